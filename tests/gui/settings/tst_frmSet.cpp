/*
 * Drives the settings window with simulated keys and mouse clicks, then checks what its controls
 * show and which bytes end up in the memory image. Each test builds its own Window, which fills an
 * image, lets the test alter it, and only then creates and activates the dialog. The dialog works
 * on that image, so tests read stored values straight from it, often against a copy taken before
 * the first input. Typed keys go to the widget with the focus, so a field has to be focused before
 * anything is typed. Messages are answered and recorded by the prompter instead of opening a box.
 */
#include "gui/settings/frmSet.h"

#include "AccessKeyCheck.h"
#include "ScriptedPrompter.h"
#include "WidgetDriver.h"
#include "core/image/MemoryImage.h"
#include "core/settings/SettingFields.h"
#include "core/state/AppState.h"
#include "core/text/Mnemonic.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>

using namespace vx48;

namespace {

// The slice is cut short if the range runs past the end of the image, so a wrong address fails the
// comparison by length instead of reading beyond the data.
QByteArray bytes(const MemoryImage &image, int address, int count)
{
    return image.toByteArray().mid(address, count);
}

// Scripted answers that also note whether a mouse button was held when a message came: a message
// box that opens between the press and the release of a button takes the click away from it.
struct ClickWatchingPrompter : ScriptedPrompter
{
    // One entry for each call of ask, in call order. An entry equal to Qt::MouseButtons() means
    // that no button was down.
    QList<Qt::MouseButtons> buttonsHeld;

    QMessageBox::StandardButton ask(QWidget *parent, const Message &message) override
    {
        // Noted before the base class answers, so the entry shows the buttons at the moment the
        // message was raised.
        buttonsHeld.append(QGuiApplication::mouseButtons());
        return ScriptedPrompter::ask(parent, message);
    }
};

// A shown, active settings window over a new image.
struct Window
{
    // prepare runs after InitMemoryImage and before the dialog is created. A test can thus
    // override single defaults and have the window open with them; bytes changed later would not
    // go through that path.
    explicit Window(int language = 0, const std::function<void(MemoryImage &)> &prepare = {})
    {
        InitMemoryImage(image);
        if (prepare)
            prepare(image);
        state.LanguageIndex = quint8(language);
        dialog = std::make_unique<frmSet>(image, state, prompter);
        dialog->show();
        // Keyboard focus belongs to the active window, so the helpers below depend on this. A
        // time-out only logs a warning and the test goes on, which makes that warning the first
        // thing to look for when focus checks fail.
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("settings window not active");
    }

    // Searches all descendants and gives null when the name or the type does not match. Most
    // callers use the result unchecked, so a renamed control shows up as a crash rather than as a
    // failed comparison.
    template <typename T> T *find(const char *name) const { return dialog->findChild<T *>(QString::fromLatin1(name)); }

    // Types into the widget that has the focus, one key at a time.
    void type(const QString &text) const { QVERIFY(test::press(test::steps({text}))); }
    // A failing QVERIFY leaves only this helper. The failure is recorded, but the calling test
    // continues with its next statement.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const
    {
        QVERIFY(test::press(test::keys({{key, modifiers}})));
    }
    // The Tab reason matters: a line edit entered that way selects its whole text, so the next
    // Backspace clears it. Moving the focus also makes the previous field settle its value, and
    // processing events lets work queued by the change finish before the next key.
    void focus(const char *name) const
    {
        QWidget *field = find<QWidget>(name);
        field->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    // The dialog is given image, state and prompter, so it is declared last: members are destroyed
    // in reverse order, and the three outlive it.
    MemoryImage image;
    AppState state;
    ClickWatchingPrompter prompter;
    std::unique_ptr<frmSet> dialog;
};

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data, or once if
// there is none.
class tst_frmSet : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheStoredValues_data();
    void opensWithTheStoredValues();
    void okWithoutChangesStoresOnlyWhatItMust();
    void frequencyFieldIsSettledWhenLeft_data();
    void frequencyFieldIsSettledWhenLeft();
    void okLeavesTheFocusedFieldFirst();
    void messageAndPasswordAreStoredWhenLeft();
    void passwordShowsOnlyWhileHeld();
    void enterOnTheShowButtonMovesOn();
    void nonstandardToneNeedsAValue_data();
    void nonstandardToneNeedsAValue();
    void nonstandardToneCheckedWhenChosen_data();
    void nonstandardToneCheckedWhenChosen();
    void powerOnDisplayWithoutChoiceIsKept();
    void everyFieldShowsItsCaptionAndList_data();
    void everyFieldShowsItsCaptionAndList();
    void tabVisitsTheControlsInOrder();
    void noListEntryIsCut_data();
    void noListEntryIsCut();
    void everyFieldHasItsOwnAccessKey_data();
    void everyFieldHasItsOwnAccessKey();
};

// The expected texts are the defaults written by InitMemoryImage, so a changed default needs a
// changed row. Language 0 is English and 1 is Chinese; the time-out and VOX rows appear in both to
// show that the same stored value changes only its wording.
void tst_frmSet::opensWithTheStoredValues_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");

    QTest::newRow("time-out timer") << 0 << "CboSet2"
                                    << "3m";
    QTest::newRow("scan mode") << 0 << "CboSet3"
                               << "Time Operation";
    QTest::newRow("VOX delay") << 0 << "CboSet9"
                               << "2.0 s";
    QTest::newRow("VFO-A step") << 0 << "CboSet6_7"
                                << "25K";
    QTest::newRow("VFO-B squelch") << 0 << "CboSet7_8"
                                   << "5";
    QTest::newRow("VFO-A power") << 0 << "CboSet6_1"
                                 << "High";
    QTest::newRow("VFO-B receive tone") << 0 << "CboSet7_3"
                                        << "None";
    QTest::newRow("power-on display") << 0 << "Combo1"
                                      << "Off";
    QTest::newRow("Chinese time-out timer") << 1 << "CboSet2"
                                            << "3分";
    QTest::newRow("Chinese VOX delay") << 1 << "CboSet9"
                                       << "2.0 秒";
    QTest::newRow("Chinese bandwidth") << 1 << "CboSet6_4"
                                       << "宽带";
    QTest::newRow("Chinese tone") << 1 << "CboSet6_2"
                                  << "无";
}

void tst_frmSet::opensWithTheStoredValues()
{
    QFETCH(int, language);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    Window window(language);
    QCOMPARE(window.find<QComboBox>(control.toLatin1())->currentText(), shown);
    // Checked again for every row: the frequency has five decimals and reads the same in both
    // languages.
    QCOMPARE(window.find<QLineEdit>("TxtSet6")->text(), QStringLiteral("400.02500"));
    QCOMPARE(window.dialog->windowTitle(), language ? QStringLiteral("可选功能") : QStringLiteral("Optional Features"));
    QCOMPARE(window.dialog->size(), QSize(660, 480));
}

// OK writes to the image even when nothing was edited, so the test compares every address with a
// copy taken before the click.
void tst_frmSet::okWithoutChangesStoresOnlyWhatItMust()
{
    Window window;
    const MemoryImage before = window.image;
    QTest::mouseClick(window.find<QPushButton>("Command1_0"), Qt::LeftButton);
    QCOMPARE(window.dialog->result(), int(QDialog::Accepted));
    for (int address = 0; address < MemoryImage::Size; ++address) {
        // These eight addresses may change on OK. The seven from 0xEB5 to 0xEBB are pinned to
        // exact values after the loop; 0xE96 is left unchecked here.
        if (address == 0xE96 || (address >= 0xEB5 && address <= 0xEBB))
            continue;
        QVERIFY2(window.image.byte(address) == before.byte(address), qPrintable(QString::number(address, 16)));
    }
    QCOMPARE(bytes(window.image, 0xEB5, 7).toHex(' '), QByteArray("55 00 ce 30 32 e9 ff"));
}

// Out-of-range input is pulled to the nearer limit, and an empty field ends at the lower one. For
// 145.0031 the grid neighbours are 145.0025 and 145.0050; the value lies 0.6 kHz above the first,
// so rounding down and rounding to the nearest both give 145.00250.
void tst_frmSet::frequencyFieldIsSettledWhenLeft_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("above the limit") << "600"
                                     << "550.00000";
    QTest::newRow("below the limit") << "99"
                                     << "100.00000";
    QTest::newRow("empty") << ""
                           << "100.00000";
    QTest::newRow("on the 2.5 kHz grid of 25K") << "145.0031"
                                                << "145.00250";
    QTest::newRow("letters are not typed") << "1a4b6"
                                           << "146.00000";
}

void tst_frmSet::frequencyFieldIsSettledWhenLeft()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Window window;
    window.focus("TxtSet6");
    window.key(Qt::Key_Backspace); // the whole text is selected when the field is entered
    window.type(typed);
    window.key(Qt::Key_Return); // Enter moves on as Tab does
    QCOMPARE(window.find<QLineEdit>("TxtSet6")->text(), shown);
    // Enter must neither stay in the field nor raise a message: the correction is silent.
    QVERIFY(QApplication::focusWidget() != window.find<QLineEdit>("TxtSet6"));
    QVERIFY(window.prompter.messages.isEmpty());
}

// A push button clicked through its access key does not take the focus, so TxtSet7 is still being
// edited when OK runs. Its text has to be settled and stored all the same.
void tst_frmSet::okLeavesTheFocusedFieldFirst()
{
    Window window;
    window.focus("TxtSet7");
    window.key(Qt::Key_Backspace);
    window.type("146.52");
    window.key(Qt::Key_O, Qt::AltModifier); // the button clicks itself a moment later
    QTRY_VERIFY(!window.dialog->isVisible());
    QCOMPARE(window.dialog->result(), int(QDialog::Accepted));
    // 05 b9 read as one number is 1465, which is 146.5 MHz in units of 100 kHz. The 20 kHz left
    // over are the 8 fine steps.
    QCOMPARE(bytes(window.image, 0xE2A, 3).toHex(' '), QByteArray("05 b9 c8")); // 146.52 MHz, fine 8 x 2.5 kHz

    // A step change puts the frequency on the new step's grid before it is stored.
    Window stepped;
    stepped.focus("TxtSet6");
    stepped.key(Qt::Key_Backspace);
    stepped.type("145.0025");
    // Leaving TxtSet6 settles it under 25K first, where 145.0025 is on the 2.5 kHz grid and stays.
    // Under 12.5K the neighbours are 145.00000 and 145.00625, and the text moves to the first as
    // soon as the step changes.
    stepped.focus("CboSet6_7");
    stepped.key(Qt::Key_Up); // 12.5K, a 6.25 kHz step
    QCOMPARE(stepped.find<QLineEdit>("TxtSet6")->text(), QStringLiteral("145.00000"));
}

// These two fields are stored as soon as they are left, not on OK, so the Cancel at the end must
// not take them back.
void tst_frmSet::messageAndPasswordAreStoredWhenLeft()
{
    Window window;
    window.focus("Text1");
    // Small letters become capitals and the exclamation mark is refused. The stored codes are 0a
    // for A, 0b for B, 26 for the hyphen and 01 for 1; the place after the text holds 3f.
    window.type("ab-1!");
    QCOMPARE(window.find<QLineEdit>("Text1")->text(), QStringLiteral("AB-1"));
    window.key(Qt::Key_Tab);
    QCOMPARE(bytes(window.image, 0xE9D, 5).toHex(' '), QByteArray("0a 0b 26 01 3f"));

    window.focus("Text2");
    // The letter is refused and the single digit is filled up with zeros to four, stored as one
    // byte per digit.
    window.type("7x");
    window.key(Qt::Key_Return);
    QCOMPARE(window.find<QLineEdit>("Text2")->text(), QStringLiteral("7000"));
    QCOMPARE(bytes(window.image, 0xEA2, 4).toHex(' '), QByteArray("07 00 00 00"));

    QTest::mouseClick(window.find<QPushButton>("Command1_1"), Qt::LeftButton);
    QCOMPARE(window.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(bytes(window.image, 0xE9D, 5).toHex(' '), QByteArray("0a 0b 26 01 3f"));
    QCOMPARE(bytes(window.image, 0xEA2, 4).toHex(' '), QByteArray("07 00 00 00"));
    // 0xE96 is among the bytes that okWithoutChangesStoresOnlyWhatItMust lets OK change, which
    // makes it a good sign that Cancel skipped that storing.
    QCOMPARE(window.image.byte(0xE96), quint8(0x05)); // nothing else was stored
}

void tst_frmSet::passwordShowsOnlyWhileHeld()
{
    // One digit per byte, so the bytes 1, 2, 3 and 4 must open as the text 1234.
    Window window(0, [](MemoryImage &image) {
        for (int k = 0; k < 4; ++k)
            image.setByte(0xEA2 + k, quint8(k + 1));
    });
    auto *password = window.find<QLineEdit>("Text2");
    QCOMPARE(password->text(), QStringLiteral("1234"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    auto *show = window.find<QToolButton>("ShowPassword");
    // Press and release are sent separately because the readable state exists only between them; a
    // full click would show just the end state.
    QTest::mousePress(show, Qt::LeftButton);
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(show, Qt::LeftButton);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
}

// Return on this button has to act as Tab does. If it reached the OK button instead, the window
// would close and the image would change.
void tst_frmSet::enterOnTheShowButtonMovesOn()
{
    Window window;
    const MemoryImage before = window.image;
    window.focus("ShowPassword");
    window.key(Qt::Key_Return);
    QVERIFY(window.dialog->isVisible());
    QVERIFY(QApplication::focusWidget() != window.find<QWidget>("ShowPassword"));
    QCOMPARE(window.image, before); // nothing stored early
}

// 0xFF and 0xEF differ in bit 4, which belongs to entry 5 counted from 1: set means empty, clear
// means a value is there. 0xCE and 0x4E differ in bit 7, the table's switch. The last row shows
// that only the empty bit decides whether the choice is accepted.
void tst_frmSet::nonstandardToneNeedsAValue_data()
{
    QTest::addColumn<quint8>("emptyBits"); // 0xF50
    QTest::addColumn<quint8>("enableByte"); // 0xE97
    QTest::addColumn<QString>("chosen");
    QTest::newRow("entry 5 empty") << quint8(0xFF) << quint8(0xCE) << "None";
    QTest::newRow("entry 5 set") << quint8(0xEF) << quint8(0xCE) << "QT005";
    QTest::newRow("entry 5 set, table switched off") << quint8(0xEF) << quint8(0x4E) << "QT005";
}

void tst_frmSet::nonstandardToneNeedsAValue()
{
    QFETCH(quint8, emptyBits);
    QFETCH(quint8, enableByte);
    QFETCH(QString, chosen);
    Window window(0, [=](MemoryImage &image) {
        image.setByte(0xF50, emptyBits);
        image.setByte(0xE97, enableByte);
    });
    window.focus("CboSet6_2");
    // Letters typed on a closed list search its entries by their beginning, so this selects QT005
    // without opening the list. The check comes with the Return that leaves it.
    window.type("QT005");
    window.key(Qt::Key_Return);
    auto *tones = window.find<QComboBox>("CboSet6_2");
    QCOMPARE(tones->currentText(), chosen);
    const bool refused = chosen == QStringLiteral("None");
    // Must come before the text is read: a mismatch ends the test here, so messages[0] is reached
    // only when there is exactly one message.
    QCOMPARE(window.prompter.messages.size(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(window.prompter.messages[0].text,
            QStringLiteral("Nonstandard CTS/DCS is invalid,Please set Nonstandard CTS/DCS"));
}

// The last two columns are the count right after the choice and the total after the button. Picked
// rows stay at 1, so the button raises no second message; typed rows go from 0 to 1 with OK and
// stay at 0 with Cancel.
void tst_frmSet::nonstandardToneCheckedWhenChosen_data()
{
    QTest::addColumn<bool>("picked"); // from the open list; otherwise typed on the closed list
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("messagesAtTheChoice");
    QTest::addColumn<int>("messages");

    QTest::newRow("picked, then OK") << true << "Command1_0" << 1 << 1;
    QTest::newRow("picked, then Cancel") << true << "Command1_1" << 1 << 1;
    QTest::newRow("typed, then OK") << false << "Command1_0" << 0 << 1;
    QTest::newRow("typed, then Cancel") << false << "Command1_1" << 0 << 0;
}

// QT005 has no value. Picked in the open list it is refused at once; typed on the closed list
// it is refused when the list is left, but a click on OK or Cancel is never cut short by the
// message: OK refuses it after the click and stores "None", Cancel stores nothing.
void tst_frmSet::nonstandardToneCheckedWhenChosen()
{
    QFETCH(bool, picked);
    QFETCH(QString, button);
    QFETCH(int, messagesAtTheChoice);
    QFETCH(int, messages);

    Window window;
    const MemoryImage before = window.image;
    auto *tones = window.find<QComboBox>("CboSet6_2");
    window.focus("CboSet6_2");
    if (picked) {
        tones->showPopup();
        QAbstractItemView *popup = tones->view();
        QTRY_VERIFY(popup->isVisible());
        // Moving the current index only highlights the row; the Return sent to the view makes it
        // the choice. The keys go to the popup directly because it is a window of its own.
        popup->setCurrentIndex(popup->model()->index(tones->findText("QT005"), 0));
        QTest::keyClick(popup, Qt::Key_Return);
    } else {
        window.type("QT005");
        QCOMPARE(tones->currentText(), QStringLiteral("QT005"));
    }
    QCOMPARE(window.prompter.messages.size(), messagesAtTheChoice);

    QTest::mouseClick(window.find<QPushButton>(button.toLatin1()), Qt::LeftButton);

    const bool ok = button == QStringLiteral("Command1_0");
    QCOMPARE(window.dialog->result(), int(ok ? QDialog::Accepted : QDialog::Rejected));
    QVERIFY(!window.dialog->isVisible());
    QCOMPARE(window.prompter.messages.size(), messages);
    // Each message must have come with all buttons up. With typed text and Cancel the list is
    // empty and the loop checks nothing; the count above covers that row.
    for (const Qt::MouseButtons held : window.prompter.buttonsHeld)
        QCOMPARE(held, Qt::MouseButtons());
    if (ok) {
        QCOMPARE(tones->currentText(), QStringLiteral("None"));
        QCOMPARE(window.image.byte(0xE23), quint8(0)); // TX tone byte
        QCOMPARE(window.image.byte(0xE25) & 0x07, 6); // "None" / "None"
    } else {
        QCOMPARE(window.image, before);
    }
}

// With the top two bits of 0xE9A at 00 no list entry matches, so the list opens with index -1. OK
// must then leave the bits alone rather than store some entry in their place.
void tst_frmSet::powerOnDisplayWithoutChoiceIsKept()
{
    Window window(0, [](MemoryImage &image) { image.setBits(0xE9A, 0xC0, 0x00); });
    QCOMPARE(window.find<QComboBox>("Combo1")->currentIndex(), -1);
    QTest::mouseClick(window.find<QPushButton>("Command1_0"), Qt::LeftButton);
    QCOMPARE(window.image.byte(0xE9A) & 0xC0, 0x00);

    Window chosen(0, [](MemoryImage &image) { image.setBits(0xE9A, 0xC0, 0x00); });
    chosen.focus("Combo1");
    // Down moves from index -1 to 0, and that entry is stored as 0xC0, so a real choice does
    // replace the unmatched bits.
    chosen.key(Qt::Key_Down); // the first entry, "Off"
    QTest::mouseClick(chosen.find<QPushButton>("Command1_0"), Qt::LeftButton);
    QCOMPARE(chosen.image.byte(0xE9A) & 0xC0, 0xC0);
}

// Two other tests call this function for their own rows, so a language added here is covered by
// all three.
void tst_frmSet::everyFieldShowsItsCaptionAndList_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Chinese") << 1;
}

// Each field of the tables has its control, labelled with its caption, and a list with its entries.
void tst_frmSet::everyFieldShowsItsCaptionAndList()
{
    QFETCH(int, language);
    Window window(language);
    // A check box carries its own caption; other controls are found through the label that has
    // them as buddy. Without such a label the result is empty and fails against the table's
    // caption. The text still contains the access key mark, which callers remove before comparing.
    const auto captionOf = [&](QWidget *control) {
        if (auto *check = qobject_cast<QCheckBox *>(control))
            return check->text();
        for (QLabel *label : window.dialog->findChildren<QLabel *>()) {
            if (label->buddy() == control)
                return label->text();
        }
        return QString();
    };
    // Controls that are not lists pass without a check. Comparing the counts first keeps
    // entries[k] in range, as a mismatch leaves the lambda before the loop.
    const auto checkList = [&](QWidget *control, const QStringList &entries) {
        if (auto *list = qobject_cast<QComboBox *>(control)) {
            QCOMPARE(list->count(), entries.size());
            for (int k = 0; k < list->count(); ++k)
                QCOMPARE(list->itemText(k), entries[k]);
        }
    };
    for (const FunctionSettings::GeneralField &field : FunctionSettings::generalFields()) {
        auto *control = window.find<QWidget>(field.control);
        QVERIFY2(control, field.control);
        QCOMPARE(withoutMnemonic(captionOf(control)), field.caption.text(language));
        // Fields of the Hidden group still need a control with the right caption and entries; they
        // just must not be visible.
        QCOMPARE(control->isVisible(), field.group != FunctionSettings::GeneralField::Group::Hidden);
        checkList(control, FunctionSettings::items(field, language));
    }
    for (const FunctionSettings::VfoField &field : FunctionSettings::vfoFields()) {
        // Every table entry stands for two controls, 6 for VFO-A and 7 for VFO-B. Control 7 of the
        // first frame is thus CboSet6_7, while the frequency fields are TxtSet6 and TxtSet7.
        for (const char *suffix : {"6", "7"}) {
            const QString name = field.kind == FunctionSettings::VfoField::Kind::Frequency
                ? QStringLiteral("TxtSet%1").arg(QLatin1String(suffix))
                : QStringLiteral("CboSet%1_%2").arg(QLatin1String(suffix)).arg(field.control);
            auto *control = window.find<QWidget>(name.toLatin1());
            QVERIFY2(control, qPrintable(name));
            QCOMPARE(withoutMnemonic(captionOf(control)), field.caption.text(language));
            checkList(control, FunctionSettings::items(field, language));
        }
    }
}

void tst_frmSet::tabVisitsTheControlsInOrder()
{
    Window window;
    window.focus("CboSet1");
    QStringList visited{QApplication::focusWidget()->objectName()};
    // 28 presses plus the starting field give the 29 names expected, ending on OK. A control added
    // to the order needs a higher count as well as a new name.
    for (int k = 0; k < 28; ++k) {
        window.key(Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    const QStringList expected{"CboSet1", "CboSet2", "CboSet3", "CboSet4", "CboSet5", "CboSet6", "CboSet7", "CboSet8",
        "CboSet9", "TxtSet6", "CboSet6_1", "CboSet6_2", "CboSet6_3", "CboSet6_4", "CboSet6_7", "CboSet6_8", "TxtSet7",
        "CboSet7_1", "CboSet7_2", "CboSet7_3", "CboSet7_4", "CboSet7_7", "CboSet7_8", "Check1", "Text2", "ShowPassword",
        "Combo1", "Text1", "Command1_0"};
    QCOMPARE(visited, expected);
}

void tst_frmSet::noListEntryIsCut_data()
{
    everyFieldShowsItsCaptionAndList_data();
}

// Every entry of every list fits the list's closed box, and the window keeps its size.
void tst_frmSet::noListEntryIsCut()
{
    QFETCH(int, language);
    Window window(language);
    const QSize size = window.dialog->size();
    // Collected instead of failing at the first, so one run names every entry that is too wide.
    QStringList cut;
    for (QComboBox *list : window.dialog->findChildren<QComboBox *>()) {
        if (!list->isVisible())
            continue;
        // initFrom copies the general widget state but knows nothing of combo boxes, so editable
        // is set by hand. The style then gives the width left for text inside the frame and beside
        // the arrow.
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        const int room
            = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width();
        for (int k = 0; k < list->count(); ++k) {
            const int needed = list->fontMetrics().horizontalAdvance(list->itemText(k));
            if (needed > room) {
                cut.append(QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                               .arg(list->objectName(), list->itemText(k))
                               .arg(needed)
                               .arg(room));
            }
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    QCOMPARE(window.dialog->size(), size);
    // The window opens at its minimum size, so the widths measured above are the narrowest a user
    // can get.
    QCOMPARE(window.dialog->size(), window.dialog->minimumSize());
}

void tst_frmSet::everyFieldHasItsOwnAccessKey_data()
{
    everyFieldShowsItsCaptionAndList_data();
}

// Alt and the key a caption marks reaches its field, in both languages; two fields share a key only
// when they are the same field of the two frequency-mode frames, and then a second press goes on.
void tst_frmSet::everyFieldHasItsOwnAccessKey()
{
    QFETCH(int, language);
    Window window(language);
    // The function passed in decides whether fields with the same key are allowed to share it;
    // groups of any size other than two are refused.
    test::checkAccessKeys(*window.dialog, window.find<QWidget>("Command1_1"), [](const QList<QWidget *> &fields) {
        if (fields.size() != 2)
            return false;
        // The same field of VFO-A and VFO-B: names differ only in the frame's number.
        QString first = fields[0]->objectName(), second = fields[1]->objectName();
        // Both names are compared after each 6 becomes 7: CboSet6_4 and CboSet7_4 both end as
        // CboSet7_4 and match. The inequality has to be tested first, because replace changes the
        // strings in place.
        return first != second && first.replace(u'6', u'7') == second.replace(u'6', u'7');
    });
}

// Creates the QApplication the widgets need and runs the slots. The moc include after it is
// required because a Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_frmSet)
#include "tst_frmSet.moc"
