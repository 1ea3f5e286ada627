/*
 * Drives the port dialog through real clicks and keys and checks which port ends up in AppState.
 * Most tests hand the dialog ready-made probe results, so the outcome does not depend on the
 * devices of the machine; one lets it probe a pseudo-terminal, and the last runs the whole program
 * three times on one settings file. Ports are counted from 1 in AppState, PortMap and the
 * captions, but from 0 in the widget names, the probe results and the index lists here, so COM5 is
 * index 4.
 */
#include "ProgramFixture.h"
#include "WhenModalShows.h"
#include "WidgetDriver.h"
#include "core/serial/PortMap.h"
#include "core/serial/PseudoTerminal.h"
#include "core/state/AppState.h"
#include "gui/link/frmPort.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace vx48;
using test::button;

// Lets probe results be a column of test data. The macro has to stand at global scope with the
// full name, ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(vx48::frmPort::ProbeResults)

namespace {

using ProbeResults = frmPort::ProbeResults;

// Takes indexes, not port numbers: {0, 2} makes COM1 and COM3 usable.
ProbeResults usableOnly(const QList<int> &indexes)
{
    // The empty braces start every entry at false, so the ports not listed count as unusable.
    ProbeResults usable{};
    for (int index : indexes)
        usable[index] = true;
    return usable;
}

ProbeResults allUsable()
{
    ProbeResults usable;
    usable.fill(true);
    return usable;
}

QRadioButton *option(const frmPort &dialog, int index)
{
    return dialog.findChild<QRadioButton *>(QStringLiteral("OptComPort%1").arg(index));
}

QLabel *deviceLabel(const frmPort &dialog, int index)
{
    return dialog.findChild<QLabel *>(QStringLiteral("lblComPort%1").arg(index));
}

// Returns a list instead of the first match, so that comparing it with a single index also proves
// that no second option is checked.
QList<int> checkedIndexes(const frmPort &dialog)
{
    QList<int> checked;
    for (int index = 0; index < PortCount; ++index) {
        if (option(dialog, index)->isChecked())
            checked.append(index);
    }
    return checked;
}

// Reads the enabled state from the widgets, which is how the dialog shows the outcome of its
// probes.
QList<int> enabledIndexes(const frmPort &dialog)
{
    QList<int> enabled;
    for (int index = 0; index < PortCount; ++index) {
        if (option(dialog, index)->isEnabled())
            enabled.append(index);
    }
    return enabled;
}

// Clicks on the option's round indicator, where a user aims.
void clickOption(QRadioButton *radio)
{
    // Half the indicator's width plus one pixel lands near its centre: a width of 16 gives x = 9.
    // The position is counted from the option's left edge, so this holds for a left-to-right
    // layout.
    const int indicator = radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(indicator / 2 + 1, radio->height() / 2));
}

// Focus and key tests need the active window, and activation arrives only with later events, hence
// the wait. It returns the result because QVERIFY would leave only this helper, so callers verify
// it themselves.
bool showActive(frmPort &dialog)
{
    dialog.show();
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

} // namespace

// Tests with a _data partner run once per row of it, each time with a fresh AppState and dialog.
class TestFrmPort : public QObject
{
    Q_OBJECT

private slots:
    void realProbeEnablesOnlyTheOpenableDevice();
    void captions_data();
    void captions();
    void optionsInFiveRowsOfFour();
    void fixedSizeWithoutMinimiseAndMaximise();

    void currentPortSelected_data();
    void currentPortSelected();
    void okStoresLowestSelectedPort_data();
    void okStoresLowestSelectedPort();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void enterMovesFocusOnUntilAButton();
    void arrowsChooseTheOptionTheyMoveTo_data();
    void arrowsChooseTheOptionTheyMoveTo();
    void chosenPortSurvivesARestart();
};

void TestFrmPort::realProbeEnablesOnlyTheOpenableDevice()
{
    // The dialog probes the device side; the test reads what arrived at the master.
    PseudoTerminal pty;
    QString why;
    QVERIFY2(pty.open(&why), qPrintable(why));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("ttyMissing"));

    PortMap map;
    map.setDevicePath(2, pty.slavePath());
    map.setDevicePath(5, missing);
    AppState state;
    // The current port is the one that cannot be opened, so the dialog has to keep it checked
    // while disabled and has a problem to report.
    state.PortNumber = 5;

    // Without a third argument the dialog probes the mapped devices itself, during construction.
    const frmPort dialog(state, map);

    QCOMPARE(enabledIndexes(dialog), QList<int>{1});
    QCOMPARE(checkedIndexes(dialog), QList<int>{4});
    // Equality shows that the probe was sent exactly once. Reading also empties the terminal, so
    // that the same comparison after CheckPort sees only the second probe.
    QCOMPARE(pty.readAll(), QByteArrayLiteral("ATI1\r"));

    // Each option tells which device its number stands for.
    QCOMPARE(deviceLabel(dialog, 1)->text(), pty.slavePath());
    QCOMPARE(option(dialog, 1)->toolTip(), pty.slavePath());
    // A long path is shortened in the middle.
    const QString missingLine = deviceLabel(dialog, 4)->text();
    QVERIFY2(missingLine.contains(QChar(0x2026)), qPrintable(missingLine));
    // Four characters at either end must survive the shortening; the full path is left to the
    // tooltip.
    QVERIFY(missingLine.startsWith(missing.left(4)) && missingLine.endsWith(missing.right(4)));
    QCOMPARE(option(dialog, 4)->toolTip(), missing + QStringLiteral("\nCannot be opened: missing"));
    // The current port did not take the probe: the dialog says why under the options.
    const QLabel *problem = dialog.findChild<QLabel *>(QStringLiteral("lblPortProblem"));
    // The dialog is never shown here, so isVisible() would be false in any case; isHidden() tells
    // whether the label itself was hidden.
    QVERIFY(problem && !problem->isHidden());
    QCOMPARE(problem->text(), QStringLiteral("COM5: missing"));
    QCOMPARE(deviceLabel(dialog, 0)->text(), QStringLiteral("No device"));
    QCOMPARE(option(dialog, 0)->toolTip(), QStringLiteral("No device"));
    QCOMPARE(deviceLabel(dialog, 4)->toolTip(), option(dialog, 4)->toolTip());

    // The probe call of the dialog itself.
    QVERIFY(dialog.CheckPort(2));
    QCOMPARE(pty.readAll(), QByteArrayLiteral("ATI1\r"));
    QVERIFY(!dialog.CheckPort(5));
    QVERIFY(!dialog.CheckPort(1));
}

void TestFrmPort::captions_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("noDevice");

    QTest::newRow("English") << 0 << "Communication Port"
                             << "COM"
                             << "&OK"
                             << "&Cancel"
                             << "No device";
    QTest::newRow("Chinese") << 1 << QStringLiteral("通信端口") << QStringLiteral("端口") << QStringLiteral("确定(&O)")
                             << QStringLiteral("取消(&C)") << QStringLiteral("无设备");
}

void TestFrmPort::captions()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, prefix);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    QFETCH(QString, noDevice);

    AppState state;
    state.LanguageIndex = quint8(language);
    // An empty map gives every option the "No device" line, even though the probe results call all
    // of them usable.
    const frmPort dialog(state, PortMap(), allUsable());

    QCOMPARE(dialog.objectName(), QStringLiteral("frmPort"));
    QCOMPARE(dialog.windowTitle(), title);
    for (int index = 0; index < PortCount; ++index) {
        // Checked first, with the index as its message, because the next lines dereference the
        // option.
        QVERIFY2(option(dialog, index), qPrintable(QString::number(index)));
        QCOMPARE(option(dialog, index)->text(), prefix + QString::number(index + 1));
        QCOMPARE(deviceLabel(dialog, index)->text(), noDevice);
    }
    QCOMPARE(button(dialog, "CmdOk")->text(), ok);
    QCOMPARE(button(dialog, "CmdCancel")->text(), cancel);
}

// Checks the grid by comparing neighbours instead of fixed pixels. Index 5, for example, must be
// level with 4 and to its right, and straight below 1.
void TestFrmPort::optionsInFiveRowsOfFour()
{
    AppState state;
    PortMap map;
    map.setDevicePath(
        1, QStringLiteral("/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0"));
    frmPort dialog(state, map, allUsable());
    // The layout gives the widgets their final places when the dialog is shown, so positions are
    // read only after this.
    QVERIFY(showActive(dialog));

    // Positions are converted to the dialog's coordinates, so that options and labels compare
    // correctly whatever their parents are.
    const auto at = [&](int index) { return option(dialog, index)->mapTo(&dialog, QPoint(0, 0)); };
    for (int index = 0; index < PortCount; ++index) {
        const QPoint here = at(index);
        if (index % 4 != 0) {
            QCOMPARE(here.y(), at(index - 1).y());
            QVERIFY(here.x() > at(index - 1).x());
        }
        if (index >= 4) {
            QCOMPARE(here.x(), at(index - 4).x());
            QVERIFY(here.y() > at(index - 4).y());
        }
        // The device line sits below its option, inside the same cell.
        const QPoint line = deviceLabel(dialog, index)->mapTo(&dialog, QPoint(0, 0));
        QCOMPARE(line.x(), here.x());
        QVERIFY(line.y() >= here.y() + option(dialog, index)->height());
        if (index >= 4) {
            const QLabel *lineAbove = deviceLabel(dialog, index - 4);
            // The bottom edge of the label one row up may touch this option's top but not pass it,
            // so rows do not overlap.
            QVERIFY(lineAbove->mapTo(&dialog, QPoint(0, lineAbove->height())).y() <= here.y());
        }
    }
    // A long path is shortened so that its column is no wider than the others, and shown whole in
    // the tooltip.
    const QLabel *longLine = deviceLabel(dialog, 0);
    QVERIFY(longLine->text().contains(QChar(0x2026)));
    // COM2 has no device and shows the short text, so equal widths mean that the long path did not
    // stretch its column.
    QCOMPARE(longLine->width(), deviceLabel(dialog, 1)->width());
    QCOMPARE(longLine->toolTip(), map.devicePath(1));
}

void TestFrmPort::fixedSizeWithoutMinimiseAndMaximise()
{
    AppState state;
    frmPort dialog(state, PortMap(), allUsable());
    QVERIFY(showActive(dialog));

    // Equal minimum and maximum sizes are what keeps the user from resizing the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog.isModal());
}

void TestFrmPort::currentPortSelected_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<ProbeResults>("usable");
    QTest::addColumn<QString>("problem"); // under the options; empty: none shown

    QTest::newRow("COM1 usable") << 1 << allUsable() << QString();
    // A current port that failed its probe stays selected, and the line under the options names it
    // with the reason, here an empty map.
    QTest::newRow("COM7 disabled") << 7 << usableOnly({0, 2}) << "COM7: No device";
    QTest::newRow("COM20, nothing usable") << 20 << usableOnly({}) << "COM20: No device";
}

void TestFrmPort::currentPortSelected()
{
    QFETCH(int, current);
    QFETCH(ProbeResults, usable);
    QFETCH(QString, problem);

    AppState state;
    state.PortNumber = quint8(current);
    const frmPort dialog(state, PortMap(), usable);

    // The current port is checked whether or not it is usable; only the enabled state follows the
    // probe results.
    QCOMPARE(checkedIndexes(dialog), QList<int>{current - 1});
    for (int index = 0; index < PortCount; ++index)
        QCOMPARE(option(dialog, index)->isEnabled(), usable[index]);
    const QLabel *line = dialog.findChild<QLabel *>(QStringLiteral("lblPortProblem"));
    QVERIFY(line);
    QCOMPARE(line->isHidden(), problem.isEmpty());
    if (!problem.isEmpty())
        QCOMPARE(line->text(), problem);
}

void TestFrmPort::okStoresLowestSelectedPort_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<ProbeResults>("usable");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("expected");

    QTest::newRow("COM3 chosen") << 1 << allUsable() << QList<int>{2} << 3;
    // The options exclude one another: index 2 is clicked, then 15, and COM16 alone remains.
    QTest::newRow("last click counts") << 1 << allUsable() << QList<int>{2, 15} << 16;
    QTest::newRow("COM20 chosen") << 4 << usableOnly({19}) << QList<int>{19} << 20;
    // The click goes to COM4, which is disabled, so it has no effect and COM1 stays.
    QTest::newRow("disabled option not chosen") << 1 << usableOnly({0, 2}) << QList<int>{3} << 1;
    // OK without a click stores the unusable current port again instead of moving to a usable one.
    QTest::newRow("disabled current kept") << 7 << usableOnly({0}) << QList<int>{} << 7;
    QTest::newRow("disabled current left") << 7 << usableOnly({0}) << QList<int>{0} << 1;
}

void TestFrmPort::okStoresLowestSelectedPort()
{
    QFETCH(int, current);
    QFETCH(ProbeResults, usable);
    QFETCH(QList<int>, clicks);
    QFETCH(int, expected);

    AppState state;
    state.PortNumber = quint8(current);
    frmPort dialog(state, PortMap(), usable);
    // The spy has to be connected before OK is clicked, or the signal would be missed.
    QSignalSpy chosen(&dialog, &frmPort::portChosen);
    QVERIFY(showActive(dialog));

    for (int index : clicks)
        clickOption(option(dialog, index));
    // Checked before OK, so that a failure tells a wrong selection from a wrong store.
    QCOMPARE(checkedIndexes(dialog), QList<int>{expected - 1});
    QTest::mouseClick(button(dialog, "CmdOk"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(int(state.PortNumber), expected);
    QCOMPARE(chosen.count(), 1);
    // The signal carries the port number, counted from 1, the same value as in AppState.
    QCOMPARE(chosen.at(0).at(0).toInt(), expected);
}

void TestFrmPort::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("byEscape");

    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape key") << true;
}

void TestFrmPort::cancelChangesNothing()
{
    QFETCH(bool, byEscape);

    AppState state;
    state.PortNumber = 4;
    frmPort dialog(state, PortMap(), allUsable());
    QSignalSpy chosen(&dialog, &frmPort::portChosen);
    QVERIFY(showActive(dialog));

    // COM10 is selected first, so that leaving the dialog has a choice to discard; the port must
    // still be 4 afterwards.
    clickOption(option(dialog, 9));
    QCOMPARE(checkedIndexes(dialog), QList<int>{9});
    if (byEscape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(button(dialog, "CmdCancel"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(int(state.PortNumber), 4);
    QCOMPARE(chosen.count(), 0);
}

// Return on an option moves the focus and leaves the dialog open; on the OK button it accepts.
void TestFrmPort::enterMovesFocusOnUntilAButton()
{
    AppState state;
    state.PortNumber = 2;
    frmPort dialog(state, PortMap(), allUsable());
    QVERIFY(showActive(dialog));
    // The dialog opens with the focus on the option of the current port, index 1 for COM2.
    QCOMPARE(dialog.focusWidget(), option(dialog, 1));

    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.focusWidget() != option(dialog, 1));

    QPushButton *ok = button(dialog, "CmdOk");
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(int(state.PortNumber), 2);
}

void TestFrmPort::arrowsChooseTheOptionTheyMoveTo_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<ProbeResults>("usable");
    QTest::addColumn<int>("start"); // the index of the option that has the focus first
    QTest::addColumn<QString>("keys"); // R, L, U, D: the arrows
    QTest::addColumn<int>("expected"); // the port chosen and focused

    QTest::newRow("right") << 2 << allUsable() << 1 << "R" << 3;
    // The indexes run 1, 2, 3 and back to 2, which is COM3.
    QTest::newRow("right, right, left") << 2 << allUsable() << 1 << "RRL" << 3;
    QTest::newRow("down a row") << 2 << allUsable() << 1 << "D" << 6;
    QTest::newRow("up from the top row stays") << 2 << allUsable() << 1 << "U" << 2;
    QTest::newRow("left from COM1 stays") << 1 << allUsable() << 0 << "L" << 1;
    // Right from index 0 passes the unusable 1 and 2 and stops at 3, which is COM4.
    QTest::newRow("over unusable options") << 1 << usableOnly({0, 3, 8}) << 0 << "R" << 4;
    // Down adds four to the index: 4 is unusable, so the move goes on to 8, which is COM9.
    QTest::newRow("down over an unusable option") << 1 << usableOnly({0, 8}) << 0 << "D" << 9;
    QTest::newRow("right from COM20 stays") << 20 << allUsable() << 19 << "R" << 20;
    // The current port cannot be used: the focus starts on another option, which the first arrow
    // leaves for its neighbour, chosen with it.
    QTest::newRow("from an option that is not chosen") << 7 << usableOnly({0, 1, 2}) << 1 << "R" << 3;
}

// The option an arrow moves to is chosen, so that OK, reached with Enter, takes the port the user
// sees focused.
void TestFrmPort::arrowsChooseTheOptionTheyMoveTo()
{
    QFETCH(int, current);
    QFETCH(ProbeResults, usable);
    QFETCH(int, start);
    QFETCH(QString, keys);
    QFETCH(int, expected);

    AppState state;
    state.PortNumber = quint8(current);
    frmPort dialog(state, PortMap(), usable);
    QVERIFY(showActive(dialog));
    // In all rows but the last this is the current port's own option; there it is one that is not
    // checked.
    option(dialog, start)->setFocus();
    const QHash<QChar, Qt::Key> arrows{
        {u'R', Qt::Key_Right}, {u'L', Qt::Key_Left}, {u'U', Qt::Key_Up}, {u'D', Qt::Key_Down}};
    // The focused widget is looked up anew for each key, since the key before may have moved the
    // focus.
    for (const QChar key : keys)
        QTest::keyClick(dialog.focusWidget(), arrows.value(key));
    QCOMPARE(dialog.focusWidget(), option(dialog, expected - 1));
    QCOMPARE(checkedIndexes(dialog), QList<int>{expected - 1});

    // Presses Return until the dialog closes, as a user would. The limit ends the loop when the
    // focus never reaches a button, and the result check below then fails instead of the test
    // hanging.
    for (int presses = 0; dialog.isVisible() && presses < PortCount + 2; ++presses) {
        // Return on Cancel would reject the dialog, so the focus is put on OK first.
        if (dialog.focusWidget() == button(dialog, "CmdCancel"))
            button(dialog, "CmdOk")->setFocus();
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(int(state.PortNumber), expected);
}

// The port chosen in the port dialog is the port of the next run, even when its device is gone by
// then; the dialog then says why it cannot be used.
void TestFrmPort::chosenPortSurvivesARestart()
{
    PseudoTerminal pty;
    QString why;
    QVERIFY2(pty.open(&why), qPrintable(why));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("vx48.ini"));
    // A link of our own stands for the device, so that it can go away while the terminal stays.
    const QString device = dir.filePath(QStringLiteral("radio"));
    QVERIFY(QFile::link(pty.slavePath(), device));
    // The temporary QSettings writes its value out when it is destroyed at the end of this
    // statement, before the first Program opens the file.
    QSettings(settings, QSettings::IniFormat).setValue("PortMap/COM3", device);
    {
        // Each run has its own scope, so that one Program is gone before the next reads the
        // settings.
        Program program(settings);
        QCOMPARE(program.state.PortNumber, quint8(1));
        // The handler is set up before the menu click, because the modal dialog keeps that click
        // from returning until it is closed.
        whenModalShows<frmPort>([](frmPort &dialog) {
            option(dialog, 2)->click();
            button(dialog, "CmdOk")->click();
        });
        click(program, "miSetup", "miCommunicationPort");
        QCOMPARE(program.state.PortNumber, quint8(3));
    }
    {
        Program program(settings);
        QCOMPARE(program.state.PortNumber, quint8(3));
        QCOMPARE(program.window.statusPanelText(3), QStringLiteral("COM3"));
    }
    // Removes only the link. The settings still map COM3 to its path, so the dialog reports
    // "missing", not "No device".
    QVERIFY(QFile::remove(device));
    Program program(settings);
    QCOMPARE(program.state.PortNumber, quint8(3));
    QString problem;
    // The text is copied out while the dialog is open and compared after it has closed. If the
    // label is absent or not visible, problem stays empty and the comparison fails.
    whenModalShows<frmPort>([&problem](frmPort &dialog) {
        const QLabel *label = dialog.findChild<QLabel *>("lblPortProblem");
        if (label && label->isVisible())
            problem = label->text();
        // Accepting with the device gone must keep COM3 as the port.
        button(dialog, "CmdOk")->click();
    });
    click(program, "miSetup", "miCommunicationPort");
    QCOMPARE(problem, QStringLiteral("COM3: missing"));
    QCOMPARE(program.state.PortNumber, quint8(3));
}

QTEST_MAIN(TestFrmPort)
#include "tst_frmPort.moc"
