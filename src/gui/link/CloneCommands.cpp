#include "link/CloneCommands.h"

#include "app/AppState.h"
#include "app/CommandContext.h"
#include "app/LinkSettings.h"
#include "app/PortMap.h"
#include "app/Prompter.h"
#include "app/RegKeys.h"
#include "link/CloneSession.h"
#include "link/SerialLink.h"
#include "link/frmClone.h"
#include "link/frmPort.h"
#include "link/frmTestMode.h"

#include <QMainWindow>
#include <QSerialPort>

namespace vx48::CloneCommands {

namespace {

const QString ProductName = QStringLiteral("Tamel VX48");

bool confirmTransfer(const CommandContext &context, int text)
{
    const QString question = context.state.text(text) + QLatin1Char('\n') + context.state.text(1606);
    return context.prompter.ask(&context.window, {QMessageBox::Question, ProductName, question,
                                                  QMessageBox::Ok | QMessageBox::Cancel})
        == QMessageBox::Ok;
}

// Runs a transfer in the clone window; false when it did not complete.
bool runClone(const CommandContext &context, bool reading)
{
    QString why;
    const QString settingsPath = context.regKeys.filePath();
    const auto ident = LinkSettings::cloneIdent(settingsPath, &why);
    if (!ident) {
        context.prompter.ask(&context.window, {QMessageBox::Warning, ProductName, context.state.text(1750),
                                               QMessageBox::Ok, QMessageBox::NoButton, why});
        return false;
    }
    const QString path = PortMap::fromSettings(settingsPath).devicePath(context.state.PortNumber);
    QSerialPort port;
    if (!openSerialPort(port, path, CloneLine, &why)) {
        context.prompter.ask(&context.window, {QMessageBox::Critical, ProductName, context.state.text(1607),
                                               QMessageBox::Ok, QMessageBox::NoButton, why});
        return false;
    }
    const auto request = reading ? CloneSession::readRequest(*ident) : CloneSession::writeRequest(*ident, context.cells);
    CloneSession session(port, context.image, request);
    session.setReopen([&port] { return reopenIfLost(port); });
    frmClone window(context.state, session, context.prompter, &context.window);
    const bool completed = window.exec() == QDialog::Accepted;
    port.close();
    return completed;
}

} // namespace

void ReadRadio(const CommandContext &context)
{
    if (!confirmTransfer(context, 1246))
        return;
    context.state.CloneDirection = 0;
    if (runClone(context, true)) {
        context.state.SaveSnapshot(context.image);
        context.state.InitLimits();
        context.imageReplaced();
        context.updateTitle();
        context.prompter.ask(&context.window, {QMessageBox::Information, ProductName, context.state.text(1332)});
    }
    context.updateTitle();
}

void WriteRadio(const CommandContext &context)
{
    if (!confirmTransfer(context, 1247))
        return;
    context.state.CloneDirection = 1;
    if (runClone(context, false))
        context.prompter.ask(&context.window, {QMessageBox::Information, ProductName, context.state.text(1333)});
}

bool choosePort(const CommandContext &context)
{
    frmPort dialog(context.state, PortMap::fromSettings(context.regKeys.filePath()));
    return dialog.exec() == QDialog::Accepted;
}

void openTestMode(const CommandContext &context)
{
    QString why;
    const QString settingsPath = context.regKeys.filePath();
    const auto ident = LinkSettings::testModeIdent(settingsPath, &why);
    if (!ident) {
        context.prompter.ask(&context.window, {QMessageBox::Warning, ProductName, context.state.text(1750),
                                               QMessageBox::Ok, QMessageBox::NoButton, why});
        return;
    }
    AppState &state = context.state;
    frmTestMode window(
        state, [settingsPath, &state] { return PortMap::fromSettings(settingsPath).devicePath(state.PortNumber); },
        *ident, context.prompter, &context.window);
    window.exec();
}

} // namespace vx48::CloneCommands
