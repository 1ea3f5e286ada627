#include "gui/link/CloneCommands.h"

#include "core/datafile/OutputPath.h"
#include "core/datafile/ReadBackups.h"
#include "core/jobs/RadioCheck.h"
#include "core/protocol/CloneSession.h"
#include "core/protocol/CloneTransfer.h"
#include "core/protocol/LinkTiming.h"
#include "core/serial/LinkSettings.h"
#include "core/serial/PortDiagnosis.h"
#include "core/serial/PortMap.h"
#include "core/serial/SerialLink.h"
#include "core/serial/SerialTrace.h"
#include "core/state/AppState.h"
#include "core/state/RegKeys.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"
#include "gui/commands/CommandContext.h"
#include "gui/datafile/FileCommands.h"
#include "gui/image/MemoryMapCommands.h"
#include "gui/link/frmClone.h"
#include "gui/link/frmCompare.h"
#include "gui/link/frmFleet.h"
#include "gui/link/frmPort.h"
#include "gui/link/frmTestMode.h"
#include "gui/widgets/Prompter.h"

#include <QFileInfo>

#include <QMainWindow>
#include <optional>

namespace vx48::CloneCommands {

namespace {

// The most channels a write's warning lists in its text; all of them are in its details.
constexpr int ListedRefusedChannels = 10;

// How long the status bar shows that a backup failed.
constexpr int StatusProblemMs = 30000;

bool confirmTransfer(const CommandContext &context, TextId text)
{
    const QString question
        = context.state.text(text) + QLatin1Char('\n') + context.state.text(TextId::ContinueQuestion);
    return context.prompter.ask(
               &context.window, {QMessageBox::Question, ProductName, question, QMessageBox::Ok | QMessageBox::Cancel})
        == QMessageBox::Ok;
}

// The write's question with the "Verify after writing" box, whose state the settings keep.
bool confirmWrite(const CommandContext &context, bool *verify)
{
    const QString settingsPath = context.regKeys.filePath();
    const QString question = context.state.text(TextId::WriteDataToRadio) + QLatin1Char('\n')
        + context.state.text(TextId::ContinueQuestion);
    bool checked = LinkSettings::verifyAfterWrite(settingsPath);
    const auto answer = context.prompter.askWithCheckBox(&context.window,
        {QMessageBox::Question, ProductName, question, QMessageBox::Ok | QMessageBox::Cancel},
        context.state.text(TextId::VerifyAfterWriting), checked);
    if (answer != QMessageBox::Ok)
        return false;
    if (checked != LinkSettings::verifyAfterWrite(settingsPath))
        LinkSettings::setVerifyAfterWrite(settingsPath, checked);
    *verify = checked;
    return true;
}

// The data file open in the program, when it has one.
QStringList openDataFiles(const CommandContext &context)
{
    const QString &name = context.state.FileName;
    return name == QLatin1String("Untitled.dat") ? QStringList() : QStringList{name};
}

// Opens the trace file of the settings, if one is set; one that cannot be opened, or may not be
// written (a device, a FIFO, a socket, the open data file: OutputPath.h), is said, and the
// transfer runs without it.
void openTrace(const CommandContext &context, SerialTrace &trace, const QString &command, const QString &port)
{
    const QString path = LinkSettings::traceFile(context.regKeys.filePath());
    if (path.isEmpty())
        return;
    QString why;
    if (const auto refusal = OutputPath::check(path, OutputPath::Use::Append, openDataFiles(context)))
        why = refusal->text(context.state.LanguageIndex);
    else if (trace.open(path, command, port, &why))
        return;
    context.prompter.ask(&context.window,
        {QMessageBox::Warning, ProductName, context.state.text(TextId::TraceNotOpened), QMessageBox::Ok,
            QMessageBox::NoButton, why});
}

QString portLabel(const CommandContext &context, const QString &devicePath)
{
    return QStringLiteral("COM%1 %2").arg(context.state.PortNumber).arg(devicePath);
}

// What a write leaves to be said once its window has closed.
struct WriteReport
{
    QList<RefusedChannel> refused;
    BandLimits bands;
};

// Adds the channels a write sent empty, as they lie outside the radio's bands, to the message at
// its end; the message becomes a warning unless it is an error already.
void addRefusedChannels(const AppState &state, const WriteReport &report, Prompter::Message &message)
{
    if (report.refused.isEmpty())
        return;
    const BandLimits &bands = report.bands;
    const QString bandsText
        = state.text(TextId::RadioBands)
              .arg(BandLimits::megahertzText(bands.band1Low), BandLimits::megahertzText(bands.band1High),
                  BandLimits::megahertzText(bands.band2Low), BandLimits::megahertzText(bands.band2High));
    QStringList lines;
    for (const RefusedChannel &channel : report.refused)
        lines.append(state.text(TextId::RefusedChannel).arg(channel.channel).arg(channel.receive, channel.transmit));
    message.text += QStringLiteral("\n\n") + state.text(TextId::RefusedChannels).arg(bandsText);
    message.text += QLatin1Char('\n') + lines.mid(0, ListedRefusedChannels).join(QLatin1Char('\n'));
    if (lines.size() > ListedRefusedChannels) {
        message.text
            += QLatin1Char('\n') + state.text(TextId::MoreRefusedChannels).arg(lines.size() - ListedRefusedChannels);
        message.detail = lines.join(QLatin1Char('\n'));
    }
    if (message.icon != QMessageBox::Critical)
        message.icon = QMessageBox::Warning;
}

void reportVerifyFailure(const CommandContext &context, const CloneSession &session)
{
    const CloneFrames::ReadBackDifference &difference = session.readBackDifference();
    const QString address = CloneTransfer::addressText(difference.firstAddress);
    QString text = difference.count == 1 ? context.state.text(TextId::VerifyFailedOneByte).arg(address)
                                         : context.state.text(TextId::VerifyFailed).arg(difference.count).arg(address);
    if (const SerialTrace *trace = session.trace())
        text += QStringLiteral("\n\n") + context.state.text(TextId::TraceLocation).arg(trace->path());
    Prompter::Message message{QMessageBox::Critical, ProductName, text};
    addRefusedChannels(context.state, {session.refusedChannels(), session.bands()}, message);
    context.prompter.ask(&context.window, message);
}

// The clone identification of the settings; a message says why there is none.
std::optional<QByteArray> cloneIdent(const CommandContext &context)
{
    QString why;
    const auto ident = LinkSettings::cloneIdent(context.regKeys.filePath(), &why);
    if (!ident)
        context.prompter.ask(&context.window,
            {QMessageBox::Warning, ProductName, context.state.text(TextId::RadioIdentInvalid), QMessageBox::Ok,
                QMessageBox::NoButton, why});
    return ident;
}

QString devicePath(const CommandContext &context)
{
    return PortMap::fromSettings(context.regKeys.filePath()).devicePath(context.state.PortNumber);
}

// Runs a transfer of image (the radio's data for a read, the source of a write) in the clone
// window; false when it did not complete. A write that completed leaves what is still to be said
// in *report; a transfer that got as far as the identification the radio's bands in *bands.
bool runClone(const CommandContext &context, MemoryImage &image, bool reading, bool verify = false,
    WriteReport *report = nullptr, BandLimits *bands = nullptr)
{
    QString why;
    const auto ident = cloneIdent(context);
    if (!ident)
        return false;
    const QString path = devicePath(context);
    const auto request
        = reading ? CloneSession::readRequest(*ident) : CloneSession::writeRequest(*ident, context.image, verify);
    SerialTrace trace; // outlives the transfer, which records into it
    CloneTransfer transfer(path, image, request);
    if (!transfer.open(&why)) {
        const PortReportRow port = diagnosePort(context.state.PortNumber, path);
        const QString text
            = context.state.text(TextId::CannotOpenPort) + u'\n' + openFailure(port, why, context.state.LanguageIndex);
        context.prompter.ask(
            &context.window, {QMessageBox::Critical, ProductName, text, QMessageBox::Ok, QMessageBox::NoButton, why});
        return false;
    }
    openTrace(
        context, trace, reading ? QStringLiteral("vx48 read") : QStringLiteral("vx48 write"), portLabel(context, path));
    if (trace.isOpen())
        transfer.setTrace(&trace);
    CloneSession &session = transfer.session();
    CloneSession::Outcome outcome = CloneSession::Outcome::Cancelled;
    QObject::connect(&session, &CloneSession::finished, [&outcome](CloneSession::Outcome result) { outcome = result; });
    frmClone window(context.state, session, context.prompter, &context.window);
    window.setConnectionDetails([&context, path] {
        return connectionDetails(diagnosePort(context.state.PortNumber, path), context.state.LanguageIndex);
    });
    const bool completed = window.exec() == QDialog::Accepted;
    if (outcome == CloneSession::Outcome::VerifyFailed)
        reportVerifyFailure(context, session);
    if (report)
        *report = {session.refusedChannels(), session.bands()};
    if (bands)
        *bands = session.bands();
    return completed;
}

// Keeps the image just read as a backup.
ReadBackups::Result backUpRead(const MemoryImage &image)
{
    return ReadBackups(ReadBackups::defaultDirectory()).save(image);
}

// The status bar names the backup, or says for longer why there is none.
void reportRead(const CommandContext &context, const ReadBackups::Result &backup)
{
    if (backup.problem.isEmpty()) {
        context.report(TextId::StatusReadAndBackup, {QFileInfo(backup.path).fileName()});
        return;
    }
    const TextId text = backup.saved ? TextId::BackupSavedBut : TextId::BackupNotSaved;
    context.report(text, {backup.problem}, StatusProblemMs);
}

} // namespace

void ReadRadio(const CommandContext &context)
{
    if (!MemoryMapCommands::closeMemoryMap(context) || !FileCommands::mayDiscardImage(context)
        || !confirmTransfer(context, TextId::ReadDataFromRadio))
        return;
    context.state.CloneDirection = 0;
    if (runClone(context, context.image, true)) {
        context.state.SaveSnapshot(context.image);
        context.state.InitLimits();
        context.imageReplaced();
        context.updateTitle();
        const ReadBackups::Result backup = backUpRead(context.image);
        context.prompter.ask(
            &context.window, {QMessageBox::Information, ProductName, context.state.text(TextId::ReadingCompleted)});
        reportRead(context, backup);
    }
    context.updateTitle();
}

void WriteRadio(const CommandContext &context)
{
    bool verify = false;
    if (!confirmWrite(context, &verify))
        return;
    context.state.CloneDirection = 1;
    WriteReport report;
    if (runClone(context, context.image, false, verify, &report)) {
        Prompter::Message message{QMessageBox::Information, ProductName, context.state.text(TextId::WritingCompleted)};
        addRefusedChannels(context.state, report, message);
        context.prompter.ask(&context.window, message);
        context.report(verify ? TextId::StatusWrittenAndVerified : TextId::StatusWritten);
    }
}

void writeSeveralRadios(const CommandContext &context)
{
    // Verify is the window's own box: the question does not ask it too.
    if (!confirmTransfer(context, TextId::WriteDataToRadio))
        return;
    const QString settingsPath = context.regKeys.filePath();
    const bool verify = LinkSettings::verifyAfterWrite(settingsPath);
    const auto ident = cloneIdent(context);
    if (!ident)
        return;
    context.state.CloneDirection = 1;
    const QString path = devicePath(context);
    SerialTrace trace; // outlives the run, which records into it
    openTrace(context, trace, QStringLiteral("vx48 write several"), portLabel(context, path));
    frmFleet window(context.state, context.prompter, path, context.image,
        CloneSession::writeRequest(*ident, context.image, verify), &context.window);
    if (trace.isOpen())
        window.setTrace(&trace);
    window.exec();
    if (window.verifyChecked() != verify)
        LinkSettings::setVerifyAfterWrite(settingsPath, window.verifyChecked());
    if (window.radiosDone() > 0)
        context.report(
            TextId::StatusFleetDone, {QString::number(window.radiosWritten()), QString::number(window.radiosDone())});
}

void compareWithRadio(const CommandContext &context)
{
    if (!confirmTransfer(context, TextId::CompareQuestion))
        return;
    MemoryImage read;
    InitMemoryImage(read);
    BandLimits bands;
    if (!runClone(context, read, true, false, nullptr, &bands))
        return;
    const ReadBackups::Result backup = backUpRead(read);
    frmCompare window(context.state, RadioCheck::differences(context.image, read, bands), &context.window);
    window.exec();
    reportRead(context, backup);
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
        context.prompter.ask(&context.window,
            {QMessageBox::Warning, ProductName, context.state.text(TextId::RadioIdentInvalid), QMessageBox::Ok,
                QMessageBox::NoButton, why});
        return;
    }
    AppState &state = context.state;
    const auto devicePath
        = [settingsPath, &state] { return PortMap::fromSettings(settingsPath).devicePath(state.PortNumber); };
    SerialTrace trace;
    openTrace(context, trace, QStringLiteral("vx48 test mode"), portLabel(context, devicePath()));
    frmTestMode window(
        state, devicePath, *ident, context.prompter, LinkTiming::fromEnvironment().testMode, &context.window);
    if (trace.isOpen())
        window.session().setTrace(&trace);
    window.exec();
}

} // namespace vx48::CloneCommands
