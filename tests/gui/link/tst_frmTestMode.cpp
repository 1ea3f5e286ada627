#include "LinkPace.h"
#include "ProgramFixture.h"
#include "ScriptedPrompter.h"
#include "SpecialFile.h"
#include "TestSupport.h"
#include "core/datafile/DataFile.h"
#include "core/protocol/TestModeSession.h"
#include "core/state/AppState.h"
#include "core/virtualradio/RadioEmulator.h"
#include "gui/link/frmTestMode.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <optional>

using namespace vx48;

namespace {

using State = TestModeSession::State;

// A virtual radio with known tuning bytes, and the window on it.
struct Fixture
{
    explicit Fixture(const QByteArray &radioIdent = "TEST48", const QString &path = {})
    {
        RadioEmulator::Options options = test::radioAt(test::TestPace, true);
        options.testModeIdent = radioIdent;
        radio = std::make_unique<RadioEmulator>(options);
        started = radio->start();
        MemoryImage image;
        image.setByte(0xEE2, 0x80); // A1: 128
        image.setByte(0xEEC, 0x20); // A4 High 12.5: 250
        image.setByte(0xEED, 0xA0);
        image.setByte(0xEEE, 0x10); // A5 Low 25: 16
        radio->loadImage(image);
        const QString device = path.isEmpty() ? radio->devicePath() : path;
        window = std::make_unique<frmTestMode>(
            state, [device] { return device; }, "TEST48", prompter, test::timingAt(test::TestPace).testMode);
        window->show();
        window->activateWindow();
        active = QTest::qWaitForWindowActive(window.get());
    }

    template <typename T> T *child(const char *name) const { return window->findChild<T *>(QString::fromLatin1(name)); }
    QTreeWidget *tree() const { return child<QTreeWidget>("TreeTest"); }
    QSlider *slider() const { return child<QSlider>("SldDev"); }
    QLineEdit *text() const { return child<QLineEdit>("TxtDev"); }
    QPushButton *run() const { return child<QPushButton>("CmdDev0"); }
    QPushButton *close() const { return child<QPushButton>("CmdDev1"); }
    TestModeSession &session() const { return window->session(); }

    QTreeWidgetItem *node(int item) const { return tree()->topLevelItem(0)->child(item - 1); }
    void clickNode(QTreeWidgetItem *item) const
    {
        const QRect rect = tree()->visualItemRect(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Waits until no chain runs and the port is closed.
    bool settled() const
    {
        return QTest::qWaitFor(
            [this] {
                return (session().state() == State::Idle || session().state() == State::Live)
                    && !session().exchange().device();
            },
            10000);
    }
    QStringList framesHex() const
    {
        QStringList frames;
        for (const QByteArray &frame : radio->receivedFrames())
            frames.append(frame == "TEST48" ? QStringLiteral("ident") : QString::fromLatin1(frame.toHex()));
        return frames;
    }
    // Clicks into the text box (which selects its text) and types.
    void type(const QString &keys) const
    {
        QTest::mouseClick(text(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QTest::keyClicks(text(), keys);
    }

    AppState state;
    ScriptedPrompter prompter;
    std::unique_ptr<RadioEmulator> radio;
    std::unique_ptr<frmTestMode> window;
    bool started = false;
    bool active = false;
};

} // namespace

class tst_frmTestMode : public QObject
{
    Q_OBJECT

private slots:
    void captionsAndTree_data();
    void captionsAndTree();
    void nodeClickSetsRange();
    void textBox_data();
    void textBox();
    void runAdjustAndLeave_data();
    void runAdjustAndLeave();
    void slidingEndsWithRadioAtShownValue();
    void silentRadioReturnsToIdle();
    void unacknowledgedFrameIsTold_data();
    void unacknowledgedFrameIsTold();
    void valueNeverStoredShowsNotSet();
    void portThatCannotOpen();
    void escapeActsAsSecondButton();
    void splitterMovesOnRelease();
    void programTracesTestMode();
    void traceFileThatMayNotBeWritten_data();
    void traceFileThatMayNotBeWritten();
};

void tst_frmTestMode::captionsAndTree_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions"); // title, root, A1..A6, Run, Close, Data label, Min, Max, frames
    QTest::newRow("English") << 0
                             << QStringList{"Test Mode", "Tuning Items", "RF High Power", "RF Mid Power",
                                    "RF Low Power", "Max Deviation", "QTDeviation", "DQTDeviation", "&Run", "&Close",
                                    "Data  :", "Min", "Max", "Test Frequency", "W/N", "Low", "High"};
    QTest::newRow("Chinese") << 1
                             << QStringList{"调试模式", "调试项目", "RF高功率", "RF中功率", "RF低功率", "最大频偏",
                                    "QT频偏", "DQT频偏", "运行(&R)", "退出(&C)", "数据  :", "下限", "上限", "测试频率",
                                    "宽/窄", "低", "高"};
}

void tst_frmTestMode::captionsAndTree()
{
    QFETCH(int, language);
    QFETCH(QStringList, captions);
    AppState state;
    state.LanguageIndex = quint8(language);
    ScriptedPrompter prompter;
    frmTestMode window(
        state, [] { return QString(); }, "TEST48", prompter);
    const auto child = [&window](const char *name) { return window.findChild<QWidget *>(QString::fromLatin1(name)); };
    auto *tree = window.findChild<QTreeWidget *>("TreeTest");

    QStringList shown{window.windowTitle(), tree->topLevelItem(0)->text(0)};
    QStringList keys{tree->topLevelItem(0)->data(0, Qt::UserRole).toString()};
    for (int i = 0; i < 6; ++i) {
        shown.append(tree->topLevelItem(0)->child(i)->text(0));
        keys.append(tree->topLevelItem(0)->child(i)->data(0, Qt::UserRole).toString());
    }
    for (const char *name : {"CmdDev0", "CmdDev1"})
        shown.append(static_cast<QPushButton *>(child(name))->text());
    for (const char *name : {"LblDev2", "LblDev0", "LblDev1"})
        shown.append(static_cast<QLabel *>(child(name))->text());
    for (const char *name : {"fraDev1", "fraDev2"})
        shown.append(static_cast<QGroupBox *>(child(name))->title());
    for (const char *name : {"Optdev1_0", "Optdev1_1"})
        shown.append(static_cast<QRadioButton *>(child(name))->text());
    QCOMPARE(shown, captions);
    QCOMPARE(keys, (QStringList{"Root", "A1", "A2", "A3", "A4", "A5", "A6"}));
    QCOMPARE(static_cast<QRadioButton *>(child("Optdev2_1"))->text(), QStringLiteral("12.5KHz"));

    // At load: A1 selected, Low and 25 kHz, value 0 of 255, the text box labelled.
    QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("A1"));
    QCOMPARE(static_cast<QGroupBox *>(child("FraDev"))->title(), captions.at(2));
    QVERIFY(static_cast<QRadioButton *>(child("Optdev1_0"))->isChecked());
    QVERIFY(static_cast<QRadioButton *>(child("Optdev2_0"))->isChecked());
    QCOMPARE(window.findChild<QSlider *>("SldDev")->maximum(), 255);
    QCOMPARE(window.findChild<QLineEdit *>("TxtDev")->text(), QStringLiteral("0"));
    QCOMPARE(window.findChild<QLineEdit *>("TxtDev")->maxLength(), 3);
    QCOMPARE(static_cast<QLabel *>(child("LblDev2"))->buddy(), child("TxtDev"));
    QVERIFY(!child("UpDown")->accessibleName().isEmpty());
    QVERIFY(!child("TreeTest")->accessibleName().isEmpty());
}

void tst_frmTestMode::nodeClickSetsRange()
{
    Fixture fixture;
    QVERIFY(fixture.active);
    fixture.clickNode(fixture.node(4));
    QCOMPARE(fixture.session().point().item, 4);
    QCOMPARE(fixture.slider()->maximum(), 511);
    QCOMPARE(fixture.child<QGroupBox>("FraDev")->title(), QStringLiteral("Max Deviation"));
    fixture.type("400\r");
    QCOMPARE(fixture.slider()->value(), 400);
    // Back to a one-byte item: the value is limited.
    fixture.clickNode(fixture.node(2));
    QCOMPARE(fixture.slider()->maximum(), 255);
    QCOMPARE(fixture.slider()->value(), 255);
    QCOMPARE(fixture.text()->text(), QStringLiteral("255"));
    // The root stands for A1.
    fixture.clickNode(fixture.tree()->topLevelItem(0));
    QCOMPARE(fixture.tree()->currentItem(), fixture.node(1));
    QCOMPARE(fixture.session().point().item, 1);
    QVERIFY(fixture.radio->receivedFrames().isEmpty());
}

void tst_frmTestMode::textBox_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("keys"); // \r Enter, \x1b Escape, \b Backspace
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("999 on a one-byte item") << 1 << "999\r"
                                            << "255" << 255;
    QTest::newRow("999 on A4") << 4 << "999\r"
                               << "511" << 511;
    QTest::newRow("letters dropped") << 1 << "a1-b2 .3\r"
                                     << "123" << 123;
    QTest::newRow("backspace") << 1 << "129\b8\r"
                               << "128" << 128;
    QTest::newRow("empty is 0") << 1 << "\b\r"
                                << "0" << 0;
    QTest::newRow("escape puts back the value read") << 1 << "77\x1b"
                                                     << "0" << 0;
    QTest::newRow("not taken before Enter") << 1 << "42"
                                            << "42" << 0;
}

void tst_frmTestMode::textBox()
{
    QFETCH(int, item);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, value);
    Fixture fixture;
    QVERIFY(fixture.active);
    fixture.clickNode(fixture.node(item));
    fixture.type({});
    QCOMPARE(fixture.text()->selectedText(), QStringLiteral("0"));
    for (const QChar c : keys) {
        if (c == u'\r')
            QTest::keyClick(fixture.text(), Qt::Key_Return);
        else if (c == u'\x1b')
            QTest::keyClick(fixture.text(), Qt::Key_Escape);
        else if (c == u'\b')
            QTest::keyClick(fixture.text(), Qt::Key_Backspace);
        else
            QTest::keyClicks(fixture.text(), QString(c));
    }
    QCOMPARE(fixture.text()->text(), text);
    QCOMPARE(fixture.slider()->value(), value);
    QCOMPARE(fixture.session().value(), value);
    QVERIFY(fixture.window->isVisible());
}

// Run, a typed value, then OK or Cancel, frame by frame against the radio.
void tst_frmTestMode::runAdjustAndLeave_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("high");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("read");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("A4 High 12.5, 300, OK")
        << 4 << true << true << 250 << "300" << true
        << QStringList{"ident", "54060200", "41061a60", "646f6e65", "5702aeec1a60", "444f4e45"};
    QTest::newRow("A5 Low 25, 77, OK") << 5 << false << false << 16 << "77" << true
                                       << QStringList{
                                              "ident", "54070200", "41074d00", "646f6e65", "5701aeee4d00", "444f4e45"};
    QTest::newRow("A1, 90, Cancel") << 1 << false << false << 128 << "90" << false
                                    << QStringList{"ident", "54000200", "41005a00", "646f6e65", "444f4e45"};
}

void tst_frmTestMode::runAdjustAndLeave()
{
    QFETCH(int, item);
    QFETCH(bool, high);
    QFETCH(bool, narrow);
    QFETCH(int, read);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QStringList, frames);
    Fixture fixture;
    QVERIFY(fixture.started);
    fixture.clickNode(fixture.node(item));
    if (high)
        QTest::mouseClick(fixture.child<QRadioButton>("Optdev1_1"), Qt::LeftButton);
    if (narrow)
        QTest::mouseClick(fixture.child<QRadioButton>("Optdev2_1"), Qt::LeftButton);

    QTest::mouseClick(fixture.run(), Qt::LeftButton);
    QVERIFY(!fixture.tree()->isEnabled());
    QVERIFY(fixture.settled());
    QCOMPARE(fixture.session().state(), State::Live);
    QCOMPARE(fixture.slider()->value(), read);
    QCOMPARE(fixture.text()->text(), QString::number(read));
    QCOMPARE(fixture.slider()->maximum(), item == 4 ? 511 : 255);
    QCOMPARE(fixture.run()->text(), QStringLiteral("&OK"));
    QCOMPARE(fixture.close()->text(), QStringLiteral("&Cancel"));
    QVERIFY(!fixture.tree()->isEnabled());
    QVERIFY(!fixture.child<QGroupBox>("fraDev1")->isEnabled());
    QVERIFY(!fixture.child<QGroupBox>("fraDev2")->isEnabled());

    fixture.type(typed + u'\r');
    QVERIFY(fixture.settled());
    QCOMPARE(fixture.radio->liveTuningValue(fixture.session().point().code()), std::optional(typed.toInt()));

    QTest::mouseClick(ok ? fixture.run() : fixture.close(), Qt::LeftButton);
    QVERIFY(fixture.settled());
    QCOMPARE(fixture.session().state(), State::Idle);
    QCOMPARE(fixture.run()->text(), QStringLiteral("&Run"));
    QCOMPARE(fixture.close()->text(), QStringLiteral("&Close"));
    QVERIFY(fixture.tree()->isEnabled());
    QVERIFY(fixture.window->isVisible());
    QCOMPARE(fixture.framesHex(), frames);
    QCOMPARE(fixture.radio->storedTuningValue(fixture.session().point().code()), ok ? typed.toInt() : read);
    QVERIFY(fixture.prompter.messages.isEmpty());
    // Escape in the text box shows the value read from the radio again.
    fixture.type(QStringLiteral("1"));
    QTest::keyClick(fixture.text(), Qt::Key_Escape);
    QCOMPARE(fixture.text()->text(), QString::number(read));
    QVERIFY(fixture.window->isVisible());
}

// Quick changes while a value is on its way: the radio ends at the value the window shows.
void tst_frmTestMode::slidingEndsWithRadioAtShownValue()
{
    Fixture fixture;
    QTest::mouseClick(fixture.run(), Qt::LeftButton);
    QVERIFY(fixture.settled());
    fixture.slider()->setFocus();
    for (int i = 0; i < 25; ++i)
        QTest::keyClick(fixture.slider(), Qt::Key_Right);
    QTest::keyClick(fixture.child<QScrollBar>("UpDown"), Qt::Key_Up);
    QVERIFY(fixture.settled());
    QCOMPARE(fixture.session().state(), State::Live);
    QCOMPARE(fixture.slider()->value(), 128 + 26);
    QCOMPARE(fixture.text()->text(), QStringLiteral("154"));
    QCOMPARE(fixture.radio->liveTuningValue(0), std::optional(154));
}

void tst_frmTestMode::silentRadioReturnsToIdle()
{
    Fixture fixture("OTHER1");
    QTest::mouseClick(fixture.run(), Qt::LeftButton);
    QCOMPARE(fixture.session().state(), State::Entering);
    QVERIFY(fixture.settled());
    QCOMPARE(fixture.session().state(), State::Idle);
    QCOMPARE(fixture.run()->text(), QStringLiteral("&Run"));
    QCOMPARE(fixture.close()->text(), QStringLiteral("&Close"));
    QVERIFY(fixture.tree()->isEnabled());
    QVERIFY(fixture.run()->isEnabled());
    QCOMPARE(fixture.prompter.messages.size(), 1);
    QCOMPARE(
        fixture.prompter.messages.at(0).text, QStringLiteral("The radio did not enter test mode: it does not answer"));
}

// A frame the radio does not acknowledge is told in a message naming it and what came; a store
// never looks done: the message says the radio may not hold the value.
void tst_frmTestMode::unacknowledgedFrameIsTold_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("frame"); // the first bytes of the frame whose reply changes
    QTest::addColumn<QByteArray>("reply"); // empty: none
    QTest::addColumn<QString>("message");
    QTest::newRow("store refused") << 0 << QByteArray("W") << QByteArray("\x15")
                                   << "The radio did not confirm storing the value 77: it refused (NAK)\n\n"
                                      "The radio may not hold the value 77. Run reads the value it holds.";
    QTest::newRow("store refused, Chinese")
        << 1 << QByteArray("W") << QByteArray("\x15")
        << "对讲机未确认保存数据 77：对讲机拒绝（NAK）\n\n对讲机中可能没有保存数据 77。按“运行”可读取对讲机中的数据。";
    QTest::newRow("done unanswered") << 0 << QByteArray("done") << QByteArray()
                                     << "The radio did not confirm the end of the live setting: it does not answer\n\n"
                                        "The radio may not hold the value 77. Run reads the value it holds.";
    QTest::newRow("live value answered with garbage")
        << 0 << QByteArray("A") << QByteArray("\x60")
        << "The radio did not take the value 77: it answered 60 instead of its acknowledgement";
}

void tst_frmTestMode::unacknowledgedFrameIsTold()
{
    QFETCH(int, language);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    Fixture fixture;
    fixture.state.LanguageIndex = quint8(language);
    fixture.radio->setReplyFilter([&](const QByteArray &received, const QByteArray &normal) {
        return received.startsWith(frame) ? reply : normal;
    });
    fixture.clickNode(fixture.node(5));
    QTest::mouseClick(fixture.run(), Qt::LeftButton);
    QVERIFY(fixture.settled());
    fixture.type(QStringLiteral("77\r"));
    QVERIFY(fixture.settled());
    if (fixture.session().state() == State::Live)
        QTest::mouseClick(fixture.run(), Qt::LeftButton);
    QVERIFY(fixture.settled());

    QCOMPARE(fixture.session().state(), State::Idle);
    QCOMPARE(fixture.prompter.messages.size(), 1);
    QCOMPARE(fixture.prompter.messages.at(0).icon, QMessageBox::Critical);
    QCOMPARE(fixture.prompter.messages.at(0).text, message);
    QCOMPARE(fixture.run()->text(), fixture.state.text(TextId::Run));
    QVERIFY(fixture.tree()->isEnabled());
}

// Erased memory (FF FF) holds no value: the box says "not set" instead of showing 0, Escape
// brings that back, and a typed value is sent.
void tst_frmTestMode::valueNeverStoredShowsNotSet()
{
    Fixture fixture;
    fixture.clickNode(fixture.node(4));
    QTest::mouseClick(fixture.run(), Qt::LeftButton);
    QVERIFY(fixture.settled());
    QCOMPARE(fixture.session().state(), State::Live);
    QCOMPARE(fixture.text()->text(), QString());
    QCOMPARE(fixture.text()->placeholderText(), QStringLiteral("not set"));
    QCOMPARE(fixture.slider()->value(), 0);

    fixture.type(QStringLiteral("300\r"));
    QVERIFY(fixture.settled());
    QCOMPARE(fixture.radio->liveTuningValue(fixture.session().point().code()), std::optional(300));
    QCOMPARE(fixture.text()->text(), QStringLiteral("300"));
    QTest::keyClick(fixture.text(), Qt::Key_Escape);
    QCOMPARE(fixture.text()->text(), QString());
    QVERIFY(fixture.prompter.messages.isEmpty());
}

void tst_frmTestMode::portThatCannotOpen()
{
    Fixture fixture("TEST48", QStringLiteral("/nonexistent/vx48"));
    QTest::mouseClick(fixture.run(), Qt::LeftButton);
    QCOMPARE(fixture.prompter.messages.size(), 1);
    const Prompter::Message &message = fixture.prompter.messages.at(0);
    QCOMPARE(message.icon, QMessageBox::Critical);
    QCOMPARE(message.title, QStringLiteral("Tamel VX48"));
    QCOMPARE(message.buttons, QMessageBox::Ok);
    QVERIFY(message.text.contains(u"/nonexistent/vx48"));
    QCOMPARE(fixture.session().state(), State::Idle);
    QVERIFY(fixture.tree()->isEnabled());
}

// Escape (and the close button) cancels while Live and closes only while Idle.
void tst_frmTestMode::escapeActsAsSecondButton()
{
    Fixture fixture;
    QTest::mouseClick(fixture.run(), Qt::LeftButton);
    QVERIFY(fixture.settled());
    fixture.tree()->setFocus();
    QTest::keyClick(fixture.window.get(), Qt::Key_Escape);
    QVERIFY(fixture.window->isVisible());
    QCOMPARE(fixture.session().state(), State::Leaving);
    QVERIFY(fixture.settled());
    QCOMPARE(fixture.framesHex(), (QStringList{"ident", "54000200", "646f6e65", "444f4e45"}));
    QTest::keyClick(fixture.window.get(), Qt::Key_Escape);
    QVERIFY(!fixture.window->isVisible());
    QCOMPARE(fixture.window->result(), int(QDialog::Rejected));
}

// The bar follows the mouse; the panes move when it is let go, the tree pane keeping 1500 twips.
void tst_frmTestMode::splitterMovesOnRelease()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    auto *splitter = fixture.child<QSplitter>("Splitter");
    auto *handle = fixture.child<QSplitterHandle>("ImgSplit");
    QWidget *treePane = fixture.child<QWidget>("PicTree");
    const int before = treePane->width();
    const int minimum = 1500 * fixture.window->logicalDpiX() / 1440;
    QVERIFY(before > minimum);

    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip - QPoint(before, 0));
    QCOMPARE(treePane->width(), before);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(before, 0));
    QCOMPARE(treePane->width(), minimum);
    QCOMPARE(splitter->sizes().at(0), minimum);
}

// The program's test mode writes the trace of its settings: a header, then the traffic of a Run
// and of a Cancel.
void tst_frmTestMode::programTracesTestMode()
{
    QTemporaryDir dir;
    test::setProgramPace(test::TestPace);
    RadioEmulator radio(test::radioAt(test::TestPace, true));
    QVERIFY(radio.start());
    const QString settingsPath = dir.filePath("vx48.ini");
    const QString trace = dir.filePath("trace.txt");
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue("PortMap/COM1", radio.devicePath());
        settings.setValue("Diagnostics/TraceFile", trace);
    }
    Program program(settingsPath);
    bool driven = false;
    QTimer::singleShot(0, this, [&] {
        auto *window = program.window.findChild<frmTestMode *>();
        QVERIFY(window);
        auto *run = window->findChild<QPushButton *>("CmdDev0");
        auto *close = window->findChild<QPushButton *>("CmdDev1");
        QTest::mouseClick(run, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [window] { return window->session().isLive() && !window->session().exchange().device(); }, 10000));
        QTest::mouseClick(close, Qt::LeftButton); // Cancel: leaves test mode
        QVERIFY(QTest::qWaitFor(
            [window] { return window->session().state() == State::Idle && !window->session().exchange().device(); },
            10000));
        QTest::mouseClick(close, Qt::LeftButton); // Close
        driven = true;
    });

    program.window.dispatch("miTestMode");

    QVERIFY(driven);
    QStringList lines = QString::fromUtf8(test::readFile(trace)).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty() && lines.first().endsWith(" vx48 test mode, port COM1 " + radio.devicePath()),
        qPrintable(lines.value(0)));
    lines.removeFirst();
    QStringList sent;
    for (const QString &line : std::as_const(lines)) {
        if (line.contains(" > "))
            sent.append(line.section(" > ", 1));
    }
    QCOMPARE(sent, (QStringList{"54 45 53 54 34 38", "54 00 02 00", "64 6F 6E 65", "44 4F 4E 45"}));
    QCOMPARE(lines.size(), 4 + 3); // and the three replies
}

void tst_frmTestMode::traceFileThatMayNotBeWritten_data()
{
    QTest::addColumn<bool>("fifo"); // else a symbolic link to the data file that is open
    QTest::newRow("FIFO without a reader") << true;
    QTest::newRow("the open data file") << false;
}

// Opening a FIFO that nobody reads would hang the program, and a trace in the open data file
// would damage it: the program says why there is no trace and runs the test mode without one.
void tst_frmTestMode::traceFileThatMayNotBeWritten()
{
    QFETCH(bool, fifo);
    QTemporaryDir dir;
    test::setProgramPace(test::TestPace);
    RadioEmulator radio(test::radioAt(test::TestPace, true));
    QVERIFY(radio.start());
    const QString settingsPath = dir.filePath("vx48.ini");
    const QString data = dir.filePath("radio.dat");
    MemoryImage image;
    InitMemoryImage(image);
    QVERIFY(DataFile::write(data, image));
    const QByteArray dataBefore = test::readFile(data);
    const QString trace = dir.filePath(fifo ? "trace.fifo" : "trace.dat");
    std::optional<test::SpecialFile> special;
    if (fifo) {
        special.emplace(trace, test::SpecialFile::Kind::Fifo);
        QVERIFY(special->made());
    } else {
        QVERIFY(QFile::link(data, trace));
    }
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue("PortMap/COM1", radio.devicePath());
        settings.setValue("Diagnostics/TraceFile", trace);
    }
    Program program(settingsPath);
    program.prompter.openNames.enqueue(data);
    click(program, "miFile", "miOpen");
    bool driven = false;
    QTimer::singleShot(0, this, [&] {
        auto *window = program.window.findChild<frmTestMode *>();
        QVERIFY(window);
        QTest::mouseClick(window->findChild<QPushButton *>("CmdDev0"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [window] { return window->session().isLive() && !window->session().exchange().device(); }, 10000));
        auto *close = window->findChild<QPushButton *>("CmdDev1");
        QTest::mouseClick(close, Qt::LeftButton); // Cancel
        QVERIFY(QTest::qWaitFor(
            [window] { return window->session().state() == State::Idle && !window->session().exchange().device(); },
            10000));
        QTest::mouseClick(close, Qt::LeftButton); // Close
        driven = true;
    });

    program.window.dispatch("miTestMode");

    QVERIFY(driven);
    QCOMPARE(program.prompter.messages.size(), 1);
    const Prompter::Message &message = program.prompter.messages.at(0);
    QCOMPARE(message.text, program.state.text(TextId::TraceNotOpened));
    QCOMPARE(message.detail,
        fifo ? trace + " is a named pipe (FIFO), not a file: nothing is written to it."
             : trace + " is the same file as the input " + data
                + ": writing to it would damage the input, so nothing is written.");
    QCOMPARE(radio.receivedFrames().size(), 4); // identification, read, "done", "DONE"
    QVERIFY(!special || special->isStill());
    QCOMPARE(test::readFile(data), dataBefore);
}

QTEST_MAIN(tst_frmTestMode)
#include "tst_frmTestMode.moc"
