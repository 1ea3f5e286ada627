/*
 * Drives the batch edit window by keys and focus changes, and checks what its controls show, lock
 * and put back and which edit Apply emits. Most tests open a Window over its own table, image,
 * state and prompter, press a list of steps and read controls by object name. Apply only emits
 * applyRequested with a ChannelRowsEdit, so these tests ask that edit which rows it would leave.
 * The tests of access keys and of the status bar run the whole program on a temporary settings
 * file instead, because menus, undo and the count of changed channels belong to the main window.
 */
#include "core/text/TextId.h"
#include "gui/channels/FrmBatch.h"

#include "AccessKeyCheck.h"
#include "ProgramFixture.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"
#include "WidgetDriver.h"
#include "core/channels/ChannelRowsEdit.h"
#include "core/channels/ChannelTable.h"
#include "core/image/MemoryImage.h"
#include "core/state/AppState.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vx48;
using namespace vx48::test;

// Lets a QVariant hold the edit, so that a spy's recorded signal argument can be read back as a
// ChannelRowsEdit.
Q_DECLARE_METATYPE(vx48::ChannelRowsEdit)

namespace {

using Table = ChannelTable;

// Narrow, Compand and the name OLD differ from what the fill test expects (Wide, Off, RPT), so a
// row that was left unfilled shows up in the comparison.
const QString Existing = "430.00000|435.00000|67.0|67.0|Low|Narrow|No|Off|On|On|Compand|OLD";

// A shown, active batch window over a table whose odd rows hold a channel.
struct Window
{
    // The language goes into the state and the table before the window is built, because the
    // window keeps the captions it opened with. Typed keys need an active window, hence the wait;
    // if it runs out, a warning is printed and the test goes on.
    explicit Window(int language = 0)
    {
        state.LanguageIndex = quint8(language);
        table.setLanguageIndex(language);
        // Fills rows 1, 3 .. 127 and leaves the even ones as a new table has them, so a range of
        // channels meets filled and unfilled rows.
        for (int row = 1; row <= 128; row += 2)
            setRowText(table, row, Existing);
        InitMemoryImage(image);
        window = std::make_unique<FrmBatch>(table, image, state, prompter);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("batch window not active");
    }

    // The type is part of the search: a control of that name but of another class is not found.
    // text, checked and enabled use the result straight away, so they need a name that exists in
    // the window.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *widget = window->findChild<T *>(name);
        if (!widget)
            qWarning("no control %s", qPrintable(name));
        return widget;
    }
    QString text(const QString &box) const { return find<QLineEdit>(box)->text(); }
    bool checked(const QString &name) const { return find<QAbstractButton>(name)->isChecked(); }
    bool enabled(const QString &name) const { return find(name)->isEnabled(); }

    // Keys go where the focus is, one at a time. "@name" gives the named control the focus;
    // a step in angle brackets is a named key; anything else is typed character by character.
    void press(const QStringList &steps) const
    {
        for (const QString &step : steps) {
            if (step.startsWith(u'@')) {
                // With the Tab reason a line edit selects its whole text on entry, so the keys
                // that follow replace the old value instead of being added to it.
                find(step.mid(1))->setFocus(Qt::TabFocusReason);
                // Lets whatever the focus change has queued run before the next key arrives.
                QCoreApplication::processEvents();
                continue;
            }
            // A failure returns from this helper only: the test is marked as failed and the
            // remaining steps are skipped, but the calling test function carries on.
            QVERIFY2(test::press(test::steps({step})), qPrintable(step));
        }
    }

    AppState state;
    Table table;
    MemoryImage image;
    ScriptedPrompter prompter;
    // Declared last so that it is destroyed first, while the objects handed to it still exist. It
    // goes on using them while open: a byte set in the image later changes what Apply accepts.
    std::unique_ptr<FrmBatch> window;
};

// Rows 1..128 as an edit leaves them, each as its "|"-joined texts.
QStringList rowsAfter(const Table &table, const ChannelRowsEdit &edit)
{
    // Index 0 is channel 1, so a test finds channel 3 at [2].
    QStringList rows;
    for (int row = 1; row <= 128; ++row)
        rows.append(rowText(edit.rowAfter(table, row)));
    return rows;
}

// An edit without rows changes nothing, so the same path yields the table's present rows in a form
// that compares directly with rowsAfter.
QStringList rowsOf(const Table &table)
{
    return rowsAfter(table, ChannelRowsEdit());
}

// The edit of the only applyRequested so far.
ChannelRowsEdit appliedEdit(const QSignalSpy &applied)
{
    // The first front() is the emission, the second its first argument. Unless there was exactly
    // one emission, an empty edit comes back; its rows are those of the table as it stands, so a
    // comparison with filled rows fails instead of reading a missing entry.
    return applied.size() == 1 ? applied.front().front().value<ChannelRowsEdit>() : ChannelRowsEdit();
}

} // namespace

// Each test builds its own window or program, so none relies on what another left behind or on
// their order; only the type registration in initTestCase is shared.
class tst_FrmBatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void opensWithCaptionsAndStartValues_data();
    void opensWithCaptionsAndStartValues();
    void rangeOptionsAndChannelBoxes_data();
    void rangeOptionsAndChannelBoxes();
    void transmitFrequencyChoices();
    void signallingChoices();
    void boxesSettleWhenLeft_data();
    void boxesSettleWhenLeft();
    void enterMovesOnEnteringSelects();
    void everyControlIsReachableAndNamed();
    void applyEmitsTheFillOfTheRange();
    void applyByAccessKeySettlesTheBoxFirst();
    void randomReceiveSignallingIsCopiedByDefault();
    void applyRefusesAStartToneWithoutValue();
    void keepsItsLanguageWhileOpen();
    void closeClosesTheWindowOrItsFrame();
    void escapeClosesTheWindow_data();
    void escapeClosesTheWindow();
    void everyFieldHasAnAccessKeyOffTheMenus_data();
    void everyFieldHasAnAccessKeyOffTheMenus();
    void applyTellsHowManyChannelsChanged_data();
    void applyTellsHowManyChannelsChanged();
};

// Qt Test runs this once before the tests. A signal spy stores arguments by their metatype, so the
// edit has to be registered before the first spy on applyRequested.
void tst_FrmBatch::initTestCase()
{
    qRegisterMetaType<ChannelRowsEdit>();
}

void tst_FrmBatch::opensWithCaptionsAndStartValues_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions"); // name=text
    QTest::newRow("English") << 0
                             << QStringList{"OptBatch1_0=All C&hannel", "OptBatch1_1=&From Channel",
                                    "lblBatch1_1=&To Channel", "lblBatch2_0=Rx Freq:", "lblBatch2_1=Incept Fre&q(Mhz)",
                                    "lblBatch2_2=RX Step(&KHz)", "OptBatch3_1=&Offset Freq(Mhz)",
                                    "lblBatch3_3=TX Step(KH&z)", "OptBatch3A_1=&Minus",
                                    "lblBatch4_0=DECODE:", "lblBatch5_0=ENCODE:", "ChkBatch5=&Random",
                                    "OptBatch5A_1=&DESC", "lblBatch6_8=O&PTION",
                                    "lblBatch7=A&lias:", "Command1_0=&Apply", "Command1_1=&Close"};
    // The same keys as in English: Chinese captions carry theirs behind.
    QTest::newRow("Chinese") << 1
                             << QStringList{"OptBatch1_0=全部信道(&H)", "lblBatch2_1=起始频率(Mhz)(&Q)",
                                    "lblBatch2_2=接收步进(&KHz)", "OptBatch3_2=起始频率(Mhz)(&Q)",
                                    "lblBatch4_2=间隔(&I)", "OptBatch4A_0=递增(&S)", "Command1_0=应用(&A)"};
}

void tst_FrmBatch::opensWithCaptionsAndStartValues()
{
    QFETCH(int, language);
    QFETCH(QStringList, captions);
    Window w(language);
    // Looks expected texts up by id in the language under test, so the checks below serve both
    // data rows without a second set of strings.
    const auto text = [language](TextId id) { return TextTable::builtIn().text(id, language); };
    QCOMPARE(w.window->windowTitle(), text(TextId::BatchChannelEdit));
    for (const QString &caption : captions) {
        // "OptBatch1_1=&From Channel" is split at its first "=": the name before it, the text
        // after it. The text is compared raw, & included, so a moved access key fails just as a
        // changed word does.
        const QString name = caption.section(u'=', 0, 0);
        QWidget *control = w.find(name);
        QVERIFY2(control, qPrintable(name));
        // QLabel and QAbstractButton have no common text(), so the control is tried as a label
        // first and taken as a button otherwise. An entry in the caption list must therefore name
        // one of these two.
        const QString shown = qobject_cast<QLabel *>(control) ? qobject_cast<QLabel *>(control)->text()
                                                              : qobject_cast<QAbstractButton *>(control)->text();
        QCOMPARE(shown, caption.section(u'=', 1));
    }

    // The range: all channels, boxes locked.
    QVERIFY(w.checked("OptBatch1_0"));
    QCOMPARE(w.text("TxtBatch0_0"), QStringLiteral("1"));
    QCOMPARE(w.text("TxtBatch0_1"), QStringLiteral("128"));
    QVERIFY(!w.enabled("TxtBatch0_0") && !w.enabled("TxtBatch0_1"));
    // The frequencies: FreqLow, step 0, ascending; transmit as receive, its boxes locked.
    QCOMPARE(w.text("TxtBatch1_1"), QStringLiteral("100.00000"));
    QCOMPARE(w.text("TxtBatch2_1"), QStringLiteral("0"));
    QVERIFY(w.checked("OptBatch2A_0") && w.checked("OptBatch3_0") && w.checked("OptBatch3A_0"));
    QCOMPARE(w.text("TxtBatch1_2"), QStringLiteral("0.00000"));
    QCOMPARE(w.text("TxtBatch1_3"), QStringLiteral("100.00000"));
    QCOMPARE(w.text("TxtBatch2_2"), QStringLiteral("0"));
    for (const char *locked :
        {"TxtBatch1_2", "OptBatch3A_0", "OptBatch3A_1", "TxtBatch1_3", "TxtBatch2_2", "OptBatch3B_0", "OptBatch3B_1"})
        QVERIFY2(!w.enabled(locked), locked);
    // The signalling: the 313 tones from "None"; the transmit side follows the receive side.
    for (const char *list : {"CboBatch_0", "CboBatch_1"}) {
        QComboBox *tones = w.find<QComboBox>(list);
        // 313 entries means indexes 0 to 312, so the two item texts checked below are the first
        // and the last of the list.
        QCOMPARE(tones->count(), 313);
        QCOMPARE(tones->currentIndex(), 0);
        QCOMPARE(tones->itemText(0), text(TextId::None));
        QCOMPARE(tones->itemText(312), QStringLiteral("DT016I"));
    }
    QVERIFY(w.enabled("CboBatch_0") && w.enabled("TxtBatch3_1") && w.enabled("ChkBatch4"));
    QVERIFY(w.checked("OptBatch5_0"));
    for (const char *locked : {"CboBatch_1", "TxtBatch3_2", "ChkBatch5", "OptBatch5A_0", "OptBatch5A_1"})
        QVERIFY2(!w.enabled(locked), locked);
    // The common values.
    const QList<std::pair<const char *, QList<TextId>>> lists{
        {"CboBatch6_2", {TextId::High, TextId::Low}},
        {"CboBatch6_0", {TextId::Wide, TextId::Narrow}},
        {"CboBatch6_1", {TextId::Yes, TextId::No}},
        {"CboBatch6_3", {TextId::No, TextId::Yes, TextId::No}},
        {"CboBatch6_7", {TextId::No, TextId::Yes, TextId::No}},
        {"CboBatch6_8", {TextId::Off, TextId::Off, TextId::Compand, TextId::Scramble}},
    };
    for (const auto &[name, ids] : lists) {
        QComboBox *list = w.find<QComboBox>(name);
        // The first text is the start value, the others the entries in order.
        QCOMPARE(list->currentText(), text(ids.front()));
        QStringList entries;
        for (int k = 0; k < list->count(); ++k)
            entries.append(list->itemText(k));
        QStringList expected;
        // In a list of two ids the first one is both the start value and the first entry, so
        // reading starts at 0: {High, Low} starts on High and offers High, Low. In a longer list
        // the first id is the start value only and reading starts at 1: {No, Yes, No} starts on No
        // and offers Yes, No.
        for (qsizetype k = ids.size() == 2 ? 0 : 1; k < ids.size(); ++k)
            expected.append(text(ids[k]));
        QCOMPARE(entries, expected);
    }
    QCOMPARE(w.find<QComboBox>("CboBatch6_6")->currentText(), text(TextId::Off));
    QCOMPARE(w.find<QComboBox>("CboBatch6_6")->itemText(2), text(TextId::BeatShift) + u'2');
    QCOMPARE(w.text("TxtBatch7"), QString());
    QCOMPARE(w.prompter.messages.size(), 0);
}

void tst_FrmBatch::rangeOptionsAndChannelBoxes_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");

    const QString from = "@OptBatch1_0"; // and the Right arrow key chooses "From"
    // After <Right> the first <Tab> lands in TxtBatch0_0 and the second in TxtBatch0_1. Entering a
    // box selects its text, so 7 replaces the 1 there and 9 replaces the 128. <Enter> leaves the
    // last box, which settles it.
    QTest::newRow("From unlocks the boxes")
        << QStringList{from, "<Right>", "<Tab>", "7", "<Tab>", "9", "<Enter>"} << "7"
        << "9";
    // No key leaves the last box here, so 999 has to read 128 while it is still being typed.
    QTest::newRow("leading zeros go, above 128 stops at 128")
        << QStringList{from, "<Right>", "<Tab>", "0", "0", "5", "<Tab>", "999"} << "5"
        << "128";
    QTest::newRow("0 becomes 1 when left") << QStringList{from, "<Right>", "<Tab>", "0", "<Enter>"} << "1"
                                           << "128";
    QTest::newRow("empty becomes 1 when left") << QStringList{from, "<Right>", "<Tab>", "<Back>", "<Tab>"} << "1"
                                               << "128";
    // The box left last wins and pulls the other one along. The range is 1 to 20 when the first
    // box gets 50, so the last follows to 50; in the next row it is 50 to 128 when the last box
    // gets 20, so the first follows down to 20.
    QTest::newRow("first above last moves last up")
        << QStringList{from, "<Right>", "@TxtBatch0_1", "20", "@TxtBatch0_0", "50", "<Enter>"} << "50"
        << "50";
    QTest::newRow("last below first moves first down")
        << QStringList{from, "<Right>", "@TxtBatch0_0", "50", "@TxtBatch0_1", "20", "<Enter>"} << "20"
        << "20";
    // The arrows run as in a list: <Up> goes to the lower number and <Down> to the higher one,
    // each wrapping at its end.
    QTest::newRow("Up from 1 wraps to 128") << QStringList{from, "<Right>", "@TxtBatch0_0", "<Up>"} << "128"
                                            << "128";
    // The last box goes from 128 to 1 and is then left; the first box already holds 1, so the
    // range 1 to 1 needs no further change.
    QTest::newRow("Down from 128 wraps to 1")
        << QStringList{from, "<Right>", "@TxtBatch0_1", "<Down>", "<Enter>"} << "1"
        << "1";
    // Counts 1, 2, 3 and back to 2, which shows the direction of both keys away from the ends.
    QTest::newRow("Down and Up") << QStringList{from, "<Right>", "@TxtBatch0_0", "<Down>", "<Down>", "<Up>"} << "2"
                                 << "128";
    // The range 7 to 9 is set first, so that going back to All has something to undo.
    QTest::newRow("All puts 1 and 128 back")
        << QStringList{from, "<Right>", "<Tab>", "7", "<Tab>", "9", "@OptBatch1_1", "<Left>"} << "1"
        << "128";
}

void tst_FrmBatch::rangeOptionsAndChannelBoxes()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, first);
    QFETCH(QString, last);
    Window w;
    w.press(keys);
    QCOMPARE(w.text("TxtBatch0_0"), first);
    QCOMPARE(w.text("TxtBatch0_1"), last);
    // The boxes are unlocked exactly while From is chosen, so the expected state is read from the
    // option instead of a data column. Only the row that ends on All finds them locked.
    const bool from = w.checked("OptBatch1_1");
    QCOMPARE(w.enabled("TxtBatch0_0"), from);
    QCOMPARE(w.enabled("TxtBatch0_1"), from);
}

void tst_FrmBatch::transmitFrequencyChoices()
{
    Window w;
    const QStringList offsetControls{"TxtBatch1_2", "OptBatch3A_0", "OptBatch3A_1"};
    const QStringList steppingControls{"TxtBatch1_3", "TxtBatch2_2", "OptBatch3B_0", "OptBatch3B_1"};
    // True only if every named control is in the wanted state. Passing false therefore proves that
    // all of them are locked, which negating a check for "all enabled" would not.
    const auto enabledAre = [&w](const QStringList &names, bool enabled) {
        for (const QString &name : names) {
            if (w.enabled(name) != enabled)
                return false;
        }
        return true;
    };

    // Offset: the offset and its direction, not the stepping.
    w.press({"@OptBatch3_0", "<Down>"});
    QVERIFY(w.checked("OptBatch3_1"));
    QVERIFY(enabledAre(offsetControls, true) && enabledAre(steppingControls, false));
    // The first <Tab> goes from the option to the offset box, the second leaves that box, which
    // turns 5 into 5.00000, and reaches the direction, where <Right> chooses the other option.
    w.press({"<Tab>", "5", "<Tab>", "<Right>"});
    QCOMPARE(w.text("TxtBatch1_2"), QStringLiteral("5.00000"));
    QVERIFY(w.checked("OptBatch3A_1"));

    // Incept: the other way round; the offset stays as it was.
    w.press({"@OptBatch3_1", "<Down>"});
    QVERIFY(w.checked("OptBatch3_2"));
    QVERIFY(enabledAre(offsetControls, false) && enabledAre(steppingControls, true));
    QCOMPARE(w.text("TxtBatch1_2"), QStringLiteral("5.00000"));
    // <Tab> out of the start frequency leads to the stepping direction, so <Right> changes that;
    // the step box is then entered by name.
    w.press({"@TxtBatch1_3", "440", "<Tab>", "<Right>", "@TxtBatch2_2", "25", "<Enter>"});
    QCOMPARE(w.text("TxtBatch1_3"), QStringLiteral("440.00000"));
    QCOMPARE(w.text("TxtBatch2_2"), QStringLiteral("25"));
    QVERIFY(w.checked("OptBatch3B_1"));

    // Default: everything locked and put back.
    w.press({"@OptBatch3_2", "<Up>", "<Up>"});
    QVERIFY(w.checked("OptBatch3_0"));
    QVERIFY(enabledAre(offsetControls, false) && enabledAre(steppingControls, false));
    QCOMPARE(w.text("TxtBatch1_2"), QStringLiteral("0.00000"));
    QCOMPARE(w.text("TxtBatch1_3"), QStringLiteral("100.00000"));
    QCOMPARE(w.text("TxtBatch2_2"), QStringLiteral("0"));
    QVERIFY(w.checked("OptBatch3A_0") && w.checked("OptBatch3B_0"));
}

void tst_FrmBatch::signallingChoices()
{
    Window w;
    // Gives the enabled state of one side's controls in the order list, interval, random box,
    // direction. k is 0 for receive and 1 for transmit, and the names shift with it: 0 reads
    // CboBatch_0, TxtBatch3_1, ChkBatch4 and OptBatch4A_0; 1 reads CboBatch_1, TxtBatch3_2,
    // ChkBatch5 and OptBatch5A_0.
    const auto signallingEnabled = [&w](int k) {
        const QString n = QString::number(k + 4);
        return QList<bool>{w.enabled(QStringLiteral("CboBatch_%1").arg(k)),
            w.enabled(QStringLiteral("TxtBatch3_%1").arg(k + 1)), w.enabled("ChkBatch" + n),
            w.enabled(QStringLiteral("OptBatch%1A_0").arg(n))};
    };
    // Random locks its own list, interval and direction, and releases them again.
    w.press({"@ChkBatch4", "<Space>"});
    QVERIFY(w.checked("ChkBatch4"));
    // The third value stays true: the random box itself must remain usable, or the choice could
    // not be taken back.
    QCOMPARE(signallingEnabled(0), (QList<bool>{false, false, true, false}));
    w.press({"<Space>"});
    QCOMPARE(signallingEnabled(0), (QList<bool>{true, true, true, true}));

    // The transmit side: Incept unlocks it, Default locks it and puts it back.
    w.press({"@OptBatch5_0", "<Down>"});
    QVERIFY(w.checked("OptBatch5_1"));
    QCOMPARE(signallingEnabled(1), (QList<bool>{true, true, true, true}));
    // Moves every transmit control off its start value, so that the reset below can be seen in
    // each. The random box comes last because checking it locks the other three, which could then
    // no longer take the focus.
    w.press(
        {"@CboBatch_1", "<Down>", "<Down>", "@TxtBatch3_2", "4", "@OptBatch5A_0", "<Right>", "@ChkBatch5", "<Space>"});
    QCOMPARE(w.find<QComboBox>("CboBatch_1")->currentIndex(), 2);
    QCOMPARE(signallingEnabled(1), (QList<bool>{false, false, true, false}));
    // Choosing Default has to lock the random box too, which had stayed enabled until now, and
    // clear it.
    w.press({"@OptBatch5_1", "<Up>"});
    QVERIFY(w.checked("OptBatch5_0"));
    QCOMPARE(signallingEnabled(1), (QList<bool>{false, false, false, false}));
    QCOMPARE(w.find<QComboBox>("CboBatch_1")->currentIndex(), 0);
    QCOMPARE(w.text("TxtBatch3_2"), QStringLiteral("0"));
    QVERIFY(!w.checked("ChkBatch5"));
    QVERIFY(w.checked("OptBatch5A_0"));
}

void tst_FrmBatch::boxesSettleWhenLeft_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("keys"); // typed into the box after it took the focus
    // The text before the box is left, compared with the one after <Enter> in the next column; the
    // messages are counted for leaving only.
    QTest::addColumn<QString>("whileTyping");
    QTest::addColumn<QString>("settled");
    QTest::addColumn<int>("messages");

    // 145.0031 stays as typed while the box has the focus and moves down by 0.6 kHz to 145.00250
    // when it is left. It lies within the range, so there is no message.
    QTest::newRow("start frequency to the grid") << 0 << "TxtBatch1_1" << QStringList{"145.0031"} << "145.0031"
                                                 << "145.00250" << 0;
    // 600 may stand while it is typed, since the limit is applied on leaving: the box then takes
    // the upper end, 550.00000, and warns once. Too low a frequency goes to the lower end in the
    // same way.
    QTest::newRow("start frequency above FreqHigh") << 0 << "TxtBatch1_1" << QStringList{"600"} << "600"
                                                    << "550.00000" << 1;
    QTest::newRow("start frequency below FreqLow, Chinese") << 1 << "TxtBatch1_1" << QStringList{"99.9"} << "99.9"
                                                            << "100.00000" << 1;
    // The keys a and - are refused one by one, so 1, 4 and 5 join to 145.
    QTest::newRow("letters are not taken") << 0 << "TxtBatch1_1" << QStringList{"1a4-5"} << "145"
                                           << "145.00000" << 0;
    QTest::newRow("step to the grid") << 0 << "TxtBatch2_1" << QStringList{"7"} << "7"
                                      << "7.5" << 0;
    // Unlike a frequency, a step is limited while typing: 1, 15 and 150 stand, and the fourth key
    // would make 1500, so the box shows 1000 at once and gives no message. The interval does the
    // same at 20.
    QTest::newRow("step above 1000") << 0 << "TxtBatch2_1" << QStringList{"1500"} << "1000"
                                     << "1000" << 0;
    QTest::newRow("interval above 20") << 0 << "TxtBatch3_1" << QStringList{"25"} << "20"
                                       << "20" << 0;
    // Entering the box selected its text, so one <Back> empties it. It may stay empty while it has
    // the focus and becomes 0 only when left.
    QTest::newRow("interval empty") << 0 << "TxtBatch3_1" << QStringList{"<Back>"} << ""
                                    << "0" << 0;
    QTest::newRow("interval Up from 0 wraps to 20") << 0 << "TxtBatch3_1" << QStringList{"<Up>"} << "20"
                                                    << "20" << 0;
    QTest::newRow("interval Down from 20 wraps to 0") << 0 << "TxtBatch3_1" << QStringList{"20", "<Down>"} << "0"
                                                      << "0" << 0;
    // * and % are refused and letters turn into capitals, which gives ABC1X. That is five
    // characters, so the - and the 9 that follow are dropped, although the next row shows that -
    // is allowed in a name.
    QTest::newRow("name in capitals, five characters") << 0 << "TxtBatch7" << QStringList{"ab*c1%x-9"} << "ABC1X"
                                                       << "ABC1X" << 0;
    QTest::newRow("name: only what a channel name stores") << 0 << "TxtBatch7" << QStringList{" +/=]-[a"} << "-A"
                                                           << "-A" << 0;
}

void tst_FrmBatch::boxesSettleWhenLeft()
{
    QFETCH(int, language);
    QFETCH(QString, box);
    QFETCH(QStringList, keys);
    QFETCH(QString, whileTyping);
    QFETCH(QString, settled);
    QFETCH(int, messages);
    Window w(language);
    w.press(QStringList{"@" + box} + keys);
    QCOMPARE(w.text(box), whileTyping);
    // Settling must not warn while the user is still typing: the message may come only once the
    // box is left.
    QCOMPARE(w.prompter.messages.size(), 0);
    w.press({"<Enter>"});
    QCOMPARE(w.text(box), settled);
    // Proves that <Enter> really moved the focus away, and that correcting a value did not hold it
    // in the box.
    QVERIFY(QApplication::focusWidget() != w.find(box));
    QCOMPARE(w.prompter.messages.size(), messages);
    for (const auto &message : w.prompter.messages) {
        QCOMPARE(message.icon, QMessageBox::Warning);
        QCOMPARE(message.title, QStringLiteral("Tamel VX48"));
        QCOMPARE(message.text, TextTable::builtIn().text(TextId::FrequencyOutOfRange, language));
    }
}

void tst_FrmBatch::enterMovesOnEnteringSelects()
{
    Window w;
    // Enter in an option, a check box and a list moves on as Tab does.
    for (const char *control : {"OptBatch1_0", "ChkBatch4", "CboBatch6_2", "OptBatch2A_0"}) {
        // Notes where <Tab> leads from the control, then starts from the same control again with
        // <Enter>. Comparing the two needs no fixed successor, so a change of the tab order does
        // not break the test.
        w.press({QStringLiteral("@") + control, "<Tab>"});
        QWidget *tabbed = QApplication::focusWidget();
        w.press({QStringLiteral("@") + control, "<Enter>"});
        QCOMPARE(QApplication::focusWidget(), tabbed);
    }
    // Enter must only move on: it may neither toggle the check box nor change the option or the
    // list entry it was pressed in.
    QVERIFY(w.checked("OptBatch1_0") && !w.checked("ChkBatch4"));
    QCOMPARE(w.find<QComboBox>("CboBatch6_2")->currentIndex(), 0);

    // Entering a box selects its whole text, so typing replaces it: by a click as by Tab.
    QLineEdit *step = w.find<QLineEdit>("TxtBatch2_1");
    QTest::mouseClick(step, Qt::LeftButton, {}, QPoint(2, step->height() / 2));
    QCOMPARE(QApplication::focusWidget(), step);
    // A mouse press sets the cursor and so drops a selection made on focus alone. The check
    // retries while events run, so the text may also be selected just after the click.
    QTRY_COMPARE(step->selectedText(), QStringLiteral("0"));
    w.press({"12.5"});
    QCOMPARE(step->text(), QStringLiteral("12.5"));
}

// Tab visits every control that takes input, and a screen reader has a name for each.
void tst_FrmBatch::everyControlIsReachableAndNamed()
{
    Window w;
    // Locked controls take no focus, so the channel boxes, the offset and the transmit signalling
    // are unlocked first. Offset and Incept exclude each other, so the transmit stepping stays
    // locked and is skipped below. The last step puts the focus back at the start of the walk.
    w.press({"@OptBatch1_0", "<Right>", "@OptBatch3_0", "<Down>", "@OptBatch5_0", "<Down>", "@OptBatch1_0"});
    QSet<QWidget *> visited;
    // The tab order is a ring, so the walk ends at the first widget met twice; 200 steps bound it
    // should that never happen.
    for (int k = 0; k < 200 && !visited.contains(QApplication::focusWidget()); ++k) {
        visited.insert(QApplication::focusWidget());
        w.press({"<Tab>"});
    }
    QStringList unnamed;
    QStringList unreached;
    const QList<QWidget *> controls = w.window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        const bool input = qobject_cast<QAbstractButton *>(control) || qobject_cast<QComboBox *>(control)
            || qobject_cast<QLineEdit *>(control);
        if (!input || !control->isEnabled())
            continue;
        // Tab visits one option of a group; the arrow keys move between its options.
        auto *option = qobject_cast<QRadioButton *>(control);
        // An option counts as reached if any option of its button group was visited, because <Tab>
        // stops at only one of them.
        const bool groupVisited
            = option && option->group() && std::any_of(visited.cbegin(), visited.cend(), [option](QWidget *widget) {
                  auto *other = qobject_cast<QRadioButton *>(widget);
                  return other && other->group() == option->group();
              });
        if (!visited.contains(control) && !groupVisited)
            unreached.append(control->objectName());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        if (!accessible || accessible->text(QAccessible::Name).isEmpty())
            unnamed.append(control->objectName());
    }
    // Names are collected and compared as one string, so a failure lists all the controls
    // concerned instead of stopping at the first.
    QCOMPARE(unreached.join(u' '), QString());
    QCOMPARE(unnamed.join(u' '), QString());
    const auto nameOf = [&w](const char *control) {
        return QAccessible::queryAccessibleInterface(w.find(control))->text(QAccessible::Name);
    };
    // The receive and the transmit side have like controls for direction, interval and start
    // frequency. Having a name is not enough there: the two names must differ, or a listener could
    // not tell the sides apart.
    QVERIFY(nameOf("OptBatch2A_0") != nameOf("OptBatch3B_0"));
    QVERIFY(nameOf("TxtBatch3_1") != nameOf("TxtBatch3_2"));
    QVERIFY(nameOf("TxtBatch1_1") != nameOf("TxtBatch1_3"));
}

void tst_FrmBatch::applyEmitsTheFillOfTheRange()
{
    Window w;
    QSignalSpy applied(w.window.get(), &FrmBatch::applyRequested);
    // Taken before any key is pressed: it supplies the expected rows outside the range and shows
    // afterwards that the table itself was not touched.
    const QStringList before = rowsOf(w.table);
    // Channels 3..5 from 145.00000 up by 12.5 kHz, 5 MHz above; decode 67.0 stepped by 2;
    // low power, BCL yes, name "rpt".
    w.press({"@OptBatch1_0", "<Right>", "<Tab>", "3", "<Tab>", "5", "<Tab>", "145", "@TxtBatch2_1", "12.5", "<Enter>"});
    w.press({"@OptBatch3_0", "<Down>", "<Tab>", "5", "<Enter>"});
    w.press({"@CboBatch_0", "<Down>", "@TxtBatch3_1", "2"});
    // CboBatch6_3 starts on No with Yes above it, so <Up> chooses Yes. The rows below hold that
    // choice as On. The name is typed in small letters and stored as RPT.
    w.press({"@CboBatch6_2", "<Down>", "@CboBatch6_3", "<Up>", "@TxtBatch7", "rpt"});
    w.press({"@Command1_0", "<Enter>"});

    QCOMPARE(applied.size(), 1);
    QStringList expected = before;
    // Channel n receives on 145 + (n - 3) x 0.0125 MHz and transmits 5 MHz above: channel 5 gets
    // 145.02500 and 150.02500. The decode tone moves on by two list entries per channel, 67.0,
    // 71.9, 77.0, and the encode tone copies it because the transmit side is still on Default.
    expected[2] = "145.00000|150.00000|67.0|67.0|Low|Wide|Yes|Off|On|Off|Off|RPT";
    expected[3] = "145.01250|150.01250|71.9|71.9|Low|Wide|Yes|Off|On|Off|Off|RPT";
    expected[4] = "145.02500|150.02500|77.0|77.0|Low|Wide|Yes|Off|On|Off|Off|RPT";
    QCOMPARE(rowsAfter(w.table, appliedEdit(applied)), expected);
    // The window leaves the table to the owner of the undo stack.
    QCOMPARE(rowsOf(w.table), before);
    QCOMPARE(w.prompter.messages.size(), 0);
    QVERIFY(w.window->isVisible());
}

void tst_FrmBatch::applyByAccessKeySettlesTheBoxFirst()
{
    Window w;
    QSignalSpy applied(w.window.get(), &FrmBatch::applyRequested);
    // Sets the range to channel 2 alone and leaves 600 unsettled in the focused box: no <Tab> or
    // <Enter> follows.
    w.press({"@OptBatch1_0", "<Right>", "<Tab>", "2", "<Tab>", "2", "<Tab>", "600"});
    // Alt+A acts without the box having been left first. Apply has to settle it to 550.00000 with
    // its one message before it builds the edit, or the rows would get a frequency above the
    // range.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    // An access key presses a button through a short animation, so the click comes from the event
    // loop a moment later and has to be waited for.
    QTRY_COMPARE(applied.size(), 1);
    QCOMPARE(w.text("TxtBatch1_1"), QStringLiteral("550.00000"));
    QCOMPARE(w.prompter.messages.size(), 1);
    const Table::Row row = appliedEdit(applied).rowAfter(w.table, 2);
    QCOMPARE(row[Table::RxFreqColumn], QStringLiteral("550.00000"));
    // The list was left on No, which the row holds as Off.
    QCOMPARE(row[Table::BclColumn], QStringLiteral("Off"));
}

void tst_FrmBatch::randomReceiveSignallingIsCopiedByDefault()
{
    Window w;
    QSignalSpy applied(w.window.get(), &FrmBatch::applyRequested);
    w.press({"@ChkBatch4", "<Space>", "@Command1_0", "<Space>"});
    QCOMPARE(applied.size(), 1);
    const ChannelRowsEdit edit = appliedEdit(applied);
    const QStringList &tones = w.table.toneList();
    // Collects the different tones drawn. Even draws from 261 tones give about 101 different ones
    // in 128 rows on average, so the bound of 64 below leaves room for chance and still catches a
    // draw that hardly varies.
    QSet<QString> drawn;
    for (int row = 1; row <= 128; ++row) {
        const Table::Row cells = edit.rowAfter(w.table, row);
        const QString receive = cells[Table::DecodeColumn];
        // With the transmit side on Default each row copies the tone drawn for receive; a second
        // draw for transmit would differ in nearly every row.
        QCOMPARE(cells[Table::EncodeColumn], receive);
        QVERIFY2(tones.indexOf(receive) <= 260, qPrintable(receive));
        drawn.insert(receive);
    }
    // 128 draws from 261 tones: a handful of repeats at most, never one tone for all.
    QVERIFY(drawn.size() > 64);
}

// A nonstandard tone is written only while its entry has a value: without one, Apply says so and
// fills nothing.
void tst_FrmBatch::applyRefusesAStartToneWithoutValue()
{
    Window w;
    QSignalSpy applied(w.window.get(), &FrmBatch::applyRequested);
    // Typing into a closed list searches its entries, so the five keys together choose QT001.
    w.press({"@CboBatch_0", "QT001"});
    QCOMPARE(w.find<QComboBox>("CboBatch_0")->currentText(), QStringLiteral("QT001"));
    w.press({"@Command1_0", "<Space>"});
    QCOMPARE(applied.size(), 0);
    QCOMPARE(w.prompter.messages.size(), 1);
    QCOMPARE(w.prompter.messages[0].icon, QMessageBox::Warning);
    QCOMPARE(w.prompter.messages[0].text, TextTable::builtIn().text(TextId::NonstandardTonesInvalid, 0));

    // The byte is set after the window opened and after one refusal, so the second Apply succeeds
    // only if it looks at the image again.
    w.image.setByte(0xF50, 0xFE); // QT001 gets a value
    w.press({"@Command1_0", "<Space>"});
    QCOMPARE(applied.size(), 1);
    QCOMPARE(appliedEdit(applied).rowAfter(w.table, 128)[Table::DecodeColumn], QStringLiteral("QT001"));
    // Still the one message of the first attempt: the successful Apply adds none.
    QCOMPARE(w.prompter.messages.size(), 1);
}

// The captions stay in the language the window opened in; the table gets its own language's
// texts, and the window's messages stay in the window's language.
void tst_FrmBatch::keepsItsLanguageWhileOpen()
{
    Window w(0);
    QSignalSpy applied(w.window.get(), &FrmBatch::applyRequested);
    // Switches state and table to Chinese under the open English window, to separate the two
    // languages: what the window says from what the edit writes.
    w.state.LanguageIndex = 1;
    w.table.setLanguageIndex(1);
    // 700 is above the range and brings up the message whose language is checked. The range is
    // then cut to channel 1, and <Up> in CboBatch6_7 goes from No to Yes.
    w.press({"@TxtBatch1_1", "700", "<Enter>", "@OptBatch1_0", "<Right>", "@TxtBatch0_1", "1", "<Enter>",
        "@CboBatch6_7", "<Up>", "@Command1_0", "<Enter>"});
    QCOMPARE(w.find<QLabel>("lblBatch7")->text(), QStringLiteral("A&lias:"));
    QCOMPARE(w.prompter.messages.size(), 1);
    QCOMPARE(w.prompter.messages.front().text, QStringLiteral("Frequency is out of range."));
    QCOMPARE(applied.size(), 1);
    // The choices made in English come out in the table's Chinese: High as 高, Wide as 宽带, and the
    // Yes of CboBatch6_7 as 开. Nothing follows the last "|" because the name box was left empty.
    QCOMPARE(rowText(appliedEdit(applied).rowAfter(w.table, 1)),
        QStringLiteral("550.00000|550.00000|无|无|高|宽带|是|关|关|开|关|"));
}

void tst_FrmBatch::closeClosesTheWindowOrItsFrame()
{
    {
        Window w;
        QSignalSpy closed(w.window.get(), &FrmBatch::closed);
        w.press({"@Command1_1", "<Enter>"});
        QVERIFY(!w.window->isVisible());
        QCOMPARE(closed.size(), 1);
    }
    // As a child window of the main window: its frame closes with it.
    AppState state;
    Table table;
    MemoryImage image;
    ScriptedPrompter prompter;
    QMdiArea area;
    // Held by a plain pointer because addSubWindow makes the frame its owner. With
    // WA_DeleteOnClose the frame deletes itself and the batch window when closed, so batch must
    // not be used after that; the QPointer turns null and shows when it has happened.
    auto *batch = new FrmBatch(table, image, state, prompter);
    QPointer<QMdiSubWindow> frame = area.addSubWindow(batch);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QSignalSpy closed(batch, &FrmBatch::closed);
    batch->findChild<QPushButton *>("Command1_1")->click();
    // The frame is deleted later from the event loop, hence the wait. The spy outlives the window
    // it watched, so its count can still be read.
    QTRY_VERIFY(frame.isNull());
    QCOMPARE(closed.size(), 1);
    QVERIFY(area.subWindowList().isEmpty());

    // Closed by its frame's own close box, the window tells its owner too.
    auto *again = new FrmBatch(table, image, state, prompter);
    frame = area.addSubWindow(again);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    QSignalSpy closedAgain(again, &FrmBatch::closed);
    frame->close();
    // Read right after close(): the signal has to be sent during the closing itself, before the
    // frame and the window in it are deleted.
    QCOMPARE(closedAgain.size(), 1);
    QTRY_VERIFY(frame.isNull());
    QCOMPARE(prompter.messages.size(), 0);
}

void tst_FrmBatch::escapeClosesTheWindow_data()
{
    QTest::addColumn<QString>("control"); // where the focus is
    QTest::addColumn<QString>("typed");
    // 146 is typed and the box is not left, so Escape arrives in the middle of an edit. The other
    // rows press it on controls that might use the key themselves or have nothing typed.
    QTest::newRow("a box being typed in") << "TxtBatch1_1"
                                          << "146";
    QTest::newRow("an option") << "OptBatch1_0" << QString();
    QTest::newRow("a list") << "CboBatch6_2" << QString();
    QTest::newRow("a check box") << "ChkBatch4" << QString();
    QTest::newRow("Apply") << "Command1_0" << QString();
}

// Escape closes the window from any of its fields, as Close does, and applies nothing.
void tst_FrmBatch::escapeClosesTheWindow()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    Window w;
    QSignalSpy applied(w.window.get(), &FrmBatch::applyRequested);
    QSignalSpy closed(w.window.get(), &FrmBatch::closed);
    w.press({QStringLiteral("@") + control});
    if (!typed.isEmpty())
        w.press({typed});
    w.press({"<Esc>"});
    QCOMPARE(closed.size(), 1);
    QVERIFY(!w.window->isVisible());
    // Unlike Apply by access key, Escape drops what is being typed: no edit goes out and no
    // message appears.
    QCOMPARE(applied.size(), 0);
    QCOMPARE(w.prompter.messages.size(), 0);
}

void tst_FrmBatch::everyFieldHasAnAccessKeyOffTheMenus_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Chinese") << 1;
}

// In the main window, every field of the batch window has an access key that reaches it, and none
// is a key of the main menus, which Alt and the letter would open instead.
void tst_FrmBatch::everyFieldHasAnAccessKeyOffTheMenus()
{
    QFETCH(int, language);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString settings = dir.filePath("vx48.ini");
    // The language has to be in the settings file before the program is built on it, as nothing
    // switches it afterwards.
    storeSetting(settings, "Language", QString::number(language));
    Program program(settings);
    program.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&program.window));
    click(program, "miProgram", "miBatchEdit");
    auto *batch = program.window.findChild<FrmBatch *>();
    QVERIFY(batch);
    QString menuKeys;
    for (const QAction *menu : program.window.menuBar()->actions())
        menuKeys += mnemonicOf(menu->text());
    // Makes sure that the keys of the menus were really gathered; with an empty list the search
    // for clashes below would find none and pass.
    QCOMPARE(menuKeys.size(), 6);

    QStringList onMenuKeys;
    for (QWidget *control : batch->findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(control);
        const auto *button = qobject_cast<QAbstractButton *>(control);
        // A label counts only if it has a buddy, since its access key then moves the focus to that
        // control; without one its text is a plain heading. For a button its own caption counts,
        // and other widgets give an empty text and are skipped.
        const QString caption = label && label->buddy() ? label->text() : button ? button->text() : QString();
        if (!caption.isEmpty() && menuKeys.contains(mnemonicOf(caption)))
            onMenuKeys.append(control->objectName() + u'=' + caption);
    }
    QCOMPARE(onMenuKeys.join(u' '), QString());
    // Fields may share a key (more captions than free letters), but a push button never: it would
    // then take the focus instead of acting.
    checkAccessKeys(*batch, batch->findChild<QWidget *>("TxtBatch7"), [](const QList<QWidget *> &fields) {
        return std::none_of(fields.cbegin(), fields.cend(),
            [](const QWidget *field) { return qobject_cast<const QPushButton *>(field) != nullptr; });
    });
    // Apply keeps its A.
    QCOMPARE(mnemonicOf(batch->findChild<QPushButton *>("Command1_0")->text()), QChar(u'A'));
}

void tst_FrmBatch::applyTellsHowManyChannelsChanged_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("last"); // the last channel of the range; empty: all channels
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("toldAgain"); // after a second Apply of the same values
    // The first Apply changes all 128 rows of the new program's table; the second finds the same
    // values there and reports that no channel changed.
    QTest::newRow("all channels") << 0 << QString() << "Batch Edit changed 128 channels; Ctrl+Z undoes it"
                                  << "Batch Edit changed no channel: they already hold these values";
    QTest::newRow("channels 1 to 3") << 0 << "3"
                                     << "Batch Edit changed 3 channels; Ctrl+Z undoes it"
                                     << "Batch Edit changed no channel: they already hold these values";
    // One channel has a wording of its own, "1 channel" instead of "1 channels".
    QTest::newRow("channel 1") << 0 << "1"
                               << "Batch Edit changed 1 channel; Ctrl+Z undoes it"
                               << "Batch Edit changed no channel: they already hold these values";
    QTest::newRow("all channels, Chinese")
        << 1 << QString() << QStringLiteral("批量编辑更改了 128 个信道；按 Ctrl+Z 可撤销")
        << QStringLiteral("批量编辑未更改任何信道：这些信道已是这些值");
}

// Apply says in the status bar how many channels it changed and that Ctrl+Z takes it back.
void tst_FrmBatch::applyTellsHowManyChannelsChanged()
{
    QFETCH(int, language);
    QFETCH(QString, last);
    QFETCH(QString, told);
    QFETCH(QString, toldAgain);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString settings = dir.filePath("vx48.ini");
    storeSetting(settings, "Language", QString::number(language));
    Program program(settings);
    program.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&program.window));
    click(program, "miProgram", "miBatchEdit");
    auto *batch = program.window.findChild<FrmBatch *>();
    QVERIFY(batch);
    // With an empty text the range stays on All as the window opens. Otherwise From has to be
    // chosen first, which unlocks the two channel boxes.
    if (!last.isEmpty()) {
        batch->findChild<QRadioButton *>("OptBatch1_1")->click();
        auto *first = batch->findChild<QLineEdit *>("TxtBatch0_0");
        auto *lastBox = batch->findChild<QLineEdit *>("TxtBatch0_1");
        // Sets the boxes directly, without keys or a focus change, so Apply has to take the range
        // from what they hold at the click.
        first->setText("1");
        lastBox->setText(last);
    }
    auto *apply = batch->findChild<QPushButton *>("Command1_0");
    apply->click();
    QCOMPARE(program.window.statusBar()->currentMessage(), told);
    // The program has carried out the first edit by now, so the same fill is compared with rows
    // that already hold it.
    apply->click();
    QCOMPARE(program.window.statusBar()->currentMessage(), toldAgain);
    QCOMPARE(program.prompter.messages.size(), 0);
}

// Supplies a main with a QApplication, which widgets need. The .moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_FrmBatch)
#include "tst_FrmBatch.moc"
