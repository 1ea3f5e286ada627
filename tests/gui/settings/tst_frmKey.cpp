/*
 * Drives the key assignment dialog through its real widgets, which are found by object name: four
 * lists, P1 to P4, that offer the same six functions. Two bytes of a memory image hold one
 * function code per nibble, P1 and P3 in the high halves. A test fills those bytes, builds the
 * dialog on the image, works it by keys and mouse, and then reads the same image, because the
 * dialog stores its result there when OK is pressed. Where keys are sent, the window has to be
 * active first, and its first list has the focus.
 */
#include "AccessKeyCheck.h"
#include "WidgetDriver.h"
#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"
#include "core/state/AppState.h"
#include "gui/settings/frmKey.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace vx48;
using test::button;
using test::press;

namespace {

constexpr int KeyCount = 4;

// The key number counts from 0, so P1 is Combo1_0 and P4 is Combo1_3. The result is null when no
// such child exists; captions checks for that before it uses the pointer.
QComboBox *list(const frmKey &dialog, int key)
{
    return dialog.findChild<QComboBox *>(QStringLiteral("Combo1_%1").arg(key));
}

QLabel *label(const frmKey &dialog, int key)
{
    return dialog.findChild<QLabel *>(QStringLiteral("Label1_%1").arg(key));
}

// Collects the visible texts, P1 first, so an unknown code appears here as the function the list
// falls back to and not as the number in the image.
QStringList shownFunctions(const frmKey &dialog)
{
    QStringList shown;
    for (int key = 0; key < KeyCount; ++key)
        shown.append(list(dialog, key)->currentText());
    return shown;
}

QStringList items(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts.append(box.itemText(i));
    return texts;
}

// Puts one code in each nibble: 0x52 and 0x14 mean P1 5, P2 2, P3 1 and P4 4. The other bytes stay
// as InitMemoryImage leaves them.
MemoryImage keyImage(quint8 p1p2, quint8 p3p4)
{
    MemoryImage image;
    InitMemoryImage(image);
    image.setByte(ImageMap::KeysP1P2Address, p1p2);
    image.setByte(ImageMap::KeysP3P4Address, p3p4);
    return image;
}

// Keys reach the focused widget of the active window only, so a test must wait here before it
// presses a key or asks QApplication for the focus. A false result means that the window did not
// become active in time.
bool showActive(QDialog &dialog)
{
    dialog.show();
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

// The order matters: the position in the list is the code in the nibble, so code 0 is "Scan Add
// Delete" and code 5 is "Change A/B Freq". The expected bytes in okStoresTheChoices_data rest on
// it.
const QStringList EnglishFunctions = {"Scan Add Delete", "FM Radio", "TDR", "1750Hz", "FlashLight", "Change A/B Freq"};

} // namespace

class TestFrmKey : public QObject
{
    Q_OBJECT

private slots:
    void captions_data();
    void captions();
    void fixedSizeWithoutMinimiseAndMaximise();
    void shownFromTheImage_data();
    void shownFromTheImage();
    void okStoresTheChoices_data();
    void okStoresTheChoices();
    void closingStoresNothing_data();
    void closingStoresNothing();
    void enterMovesOnLikeTab();
};

void TestFrmKey::captions_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QStringList>("functions");

    QTest::newRow("English") << 0 << "Key Assignment"
                             << "&OK"
                             << "&Cancel" << EnglishFunctions;
    // The translated texts keep the English order, since the codes do not depend on the language.
    QTest::newRow("Chinese") << 1 << QStringLiteral("键设定") << QStringLiteral("确定(&O)")
                             << QStringLiteral("取消(&C)")
                             << QStringList{QStringLiteral("扫描添加删除"), QStringLiteral("收音机"), "TDR", "1750Hz",
                                    QStringLiteral("手电功能"), QStringLiteral("A/B 频段切换")};
}

void TestFrmKey::captions()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    QFETCH(QStringList, functions);

    AppState state;
    state.LanguageIndex = quint8(language);
    MemoryImage image = keyImage(0x52, 0x14);
    frmKey dialog(image, state);
    QVERIFY(showActive(dialog));

    QCOMPARE(dialog.objectName(), QStringLiteral("frmKey"));
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(button(dialog, "Command1")->text(), ok);
    QCOMPARE(button(dialog, "Command2")->text(), cancel);
    // Starts above the dialog, so that a first list placed at the very top, 0, would still pass
    // the comparison.
    int previousBottom = -1;
    for (int key = 0; key < KeyCount; ++key) {
        QComboBox *box = list(dialog, key);
        QVERIFY2(box && label(dialog, key), qPrintable(QString::number(key)));
        const QString name = QStringLiteral("P%1").arg(key + 1);
        QCOMPARE(withoutMnemonic(label(dialog, key)->text()), name);
        // The buddy link is what carries a label's access key to its list; the accessible relation
        // checked further down comes from the same pairing.
        QCOMPARE(label(dialog, key)->buddy(), box);
        QCOMPARE(items(*box), functions);
        QVERIFY(!box->isEditable());
        // Screen readers name each list after its key's label.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
        QVERIFY(accessible);
        const auto labelledBy = accessible->relations(QAccessible::Label);
        QCOMPARE(labelledBy.size(), 1);
        QCOMPARE(labelledBy.front().first->object(), label(dialog, key));
        QCOMPARE(labelledBy.front().first->text(QAccessible::Name), name);
        // Top to bottom, each label at the left of its list.
        const QRect frame(box->mapTo(&dialog, QPoint()), box->size());
        QVERIFY(frame.top() > previousBottom);
        QVERIFY(label(dialog, key)->mapTo(&dialog, QPoint()).x() + label(dialog, key)->width() <= frame.left());
        previousBottom = frame.bottom();
    }
    QCOMPARE(dialog.focusWidget(), list(dialog, 0));
    test::checkAccessKeys(dialog, button(dialog, "Command2"));
}

void TestFrmKey::fixedSizeWithoutMinimiseAndMaximise()
{
    AppState state;
    MemoryImage image;
    frmKey dialog(image, state);
    QVERIFY(showActive(dialog));

    QCOMPARE(dialog.size(), QSize(320, 390));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog.isModal());
}

void TestFrmKey::shownFromTheImage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<quint8>("p1p2");
    QTest::addColumn<quint8>("p3p4");
    QTest::addColumn<QStringList>("shown");

    // 0x52 gives codes 5 and 2, 0x14 gives 1 and 4, which are the texts at those positions of
    // EnglishFunctions.
    QTest::newRow("new image") << 0 << quint8(0x52) << quint8(0x14)
                               << QStringList{"Change A/B Freq", "TDR", "FM Radio", "FlashLight"};
    QTest::newRow("0xF3: code 15 shows the first function")
        << 0 << quint8(0xF3) << quint8(0x14) << QStringList{"Scan Add Delete", "1750Hz", "FM Radio", "FlashLight"};
    // 0x6A holds 6 and 10, both past the last function, 5, so P3 and P4 show the first one. The P1
    // and P2 codes in 0x01 are in range and show as they are.
    QTest::newRow("codes 6..15 on P3, P4")
        << 0 << quint8(0x01) << quint8(0x6A)
        << QStringList{"Scan Add Delete", "FM Radio", "Scan Add Delete", "Scan Add Delete"};
    QTest::newRow("Chinese") << 1 << quint8(0x03) << quint8(0x25)
                             << QStringList{
                                    QStringLiteral("扫描添加删除"), "1750Hz", "TDR", QStringLiteral("A/B 频段切换")};
}

void TestFrmKey::shownFromTheImage()
{
    QFETCH(int, language);
    QFETCH(quint8, p1p2);
    QFETCH(quint8, p3p4);
    QFETCH(QStringList, shown);

    AppState state;
    state.LanguageIndex = quint8(language);
    MemoryImage image = keyImage(p1p2, p3p4);
    // The dialog is not shown here: the lists have to be filled and set by the constructor
    // already.
    const frmKey dialog(image, state);

    QCOMPARE(shownFunctions(dialog), shown);
}

void TestFrmKey::okStoresTheChoices_data()
{
    QTest::addColumn<quint8>("p1p2");
    QTest::addColumn<quint8>("p3p4");
    QTest::addColumn<QList<int>>("moves"); // Down (+) or Up (-) presses in each list, P1 first
    QTest::addColumn<quint8>("storedP1P2");
    QTest::addColumn<quint8>("storedP3P4");

    QTest::newRow("new image, no change")
        << quint8(0x52) << quint8(0x14) << QList<int>{0, 0, 0, 0} << quint8(0x52) << quint8(0x14);
    // P1 holds 15, which the list shows as function 0. OK stores what the list shows, so the high
    // nibble becomes 0 even though the user touched nothing; P2 keeps its 3.
    QTest::newRow("0xF3, no change, stored as 0x03")
        << quint8(0xF3) << quint8(0x14) << QList<int>{0, 0, 0, 0} << quint8(0x03) << quint8(0x14);
    // Three steps up from code 5 give 2, so the high nibble changes and the byte goes from 0x52 to
    // 0x22.
    QTest::newRow("P1 up to TDR") << quint8(0x52) << quint8(0x14) << QList<int>{-3, 0, 0, 0} << quint8(0x22)
                                  << quint8(0x14);
    QTest::newRow("P2 down to FlashLight")
        << quint8(0x52) << quint8(0x14) << QList<int>{0, 2, 0, 0} << quint8(0x54) << quint8(0x14);
    // P3 goes from 1 down to 5 and P4 from 4 up to 0, the two ends of the list, giving 0x50.
    QTest::newRow("P3 and P4") << quint8(0x52) << quint8(0x14) << QList<int>{0, 0, 4, -4} << quint8(0x52)
                               << quint8(0x50);
    // All four codes, 9, 15, 12 and 10, start as function 0. Moves of 1, 5, 0 and 2 then give the
    // codes 1, 5, 0 and 2, stored as 0x15 and 0x02.
    QTest::newRow("unknown codes replaced on every key")
        << quint8(0x9F) << quint8(0xCA) << QList<int>{1, 5, 0, 2} << quint8(0x15) << quint8(0x02);
}

void TestFrmKey::okStoresTheChoices()
{
    QFETCH(quint8, p1p2);
    QFETCH(quint8, p3p4);
    QFETCH(QList<int>, moves);
    QFETCH(quint8, storedP1P2);
    QFETCH(quint8, storedP3P4);

    AppState state;
    MemoryImage image = keyImage(p1p2, p3p4);
    // A copy with just the two key bytes replaced: comparing whole images at the end shows that OK
    // writes nowhere else.
    MemoryImage expected = image;
    expected.setByte(ImageMap::KeysP1P2Address, storedP1P2);
    expected.setByte(ImageMap::KeysP3P4Address, storedP3P4);
    frmKey dialog(image, state);
    QVERIFY(showActive(dialog));

    for (int key = 0; key < KeyCount; ++key) {
        list(dialog, key)->setFocus();
        // The sign picks the direction and the size is the number of presses, so a move of 0
        // leaves the list as it was.
        QVERIFY(press(moves[key] < 0 ? Qt::Key_Up : Qt::Key_Down, qAbs(moves[key])));
    }
    QTest::mouseClick(button(dialog, "Command1"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(image.byte(ImageMap::KeysP1P2Address), storedP1P2);
    QCOMPARE(image.byte(ImageMap::KeysP3P4Address), storedP3P4);
    QVERIFY(image == expected);
}

void TestFrmKey::closingStoresNothing_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("Cancel button") << "Cancel";
    QTest::newRow("Escape key") << "Escape";
    QTest::newRow("close box") << "close";
}

void TestFrmKey::closingStoresNothing()
{
    QFETCH(QString, how);

    AppState state;
    MemoryImage image = keyImage(0xF3, 0x14);
    const MemoryImage original = image;
    frmKey dialog(image, state);
    QVERIFY(showActive(dialog));
    // The first list has the focus and code 15 shows there as function 0, so one Down selects
    // function 1. This leaves an unsaved choice that closing has to drop.
    QVERIFY(press(Qt::Key_Down));
    QCOMPARE(list(dialog, 0)->currentText(), QStringLiteral("FM Radio"));

    if (how == "Cancel")
        QTest::mouseClick(button(dialog, "Command2"), Qt::LeftButton);
    else if (how == "Escape")
        QVERIFY(press(Qt::Key_Escape));
    else
        QVERIFY(dialog.close());

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    // The unknown code 15 has to survive as well: only OK replaces it.
    QVERIFY(image == original);
}

void TestFrmKey::enterMovesOnLikeTab()
{
    AppState state;
    MemoryImage image = keyImage(0x52, 0x14);
    frmKey dialog(image, state);
    QVERIFY(showActive(dialog));

    const QList<QWidget *> order = {list(dialog, 1), list(dialog, 2), list(dialog, 3), button(dialog, "Command1")};
    QCOMPARE(QApplication::focusWidget(), list(dialog, 0));
    for (QWidget *next : order) {
        // Enter in a list must not set off OK, so the dialog has to stay open after each press.
        QVERIFY(press(Qt::Key_Return));
        QCOMPARE(QApplication::focusWidget(), next);
        QVERIFY(dialog.isVisible());
    }
    // The lists kept their choices; Tab goes on to Cancel and round to the first list.
    QCOMPARE(shownFunctions(dialog), (QStringList{"Change A/B Freq", "TDR", "FM Radio", "FlashLight"}));
    QVERIFY(press(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), button(dialog, "Command2"));
    QVERIFY(press(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), list(dialog, 0));

    // A choice, then Enter through the lists to OK, and Enter on OK presses it.
    QVERIFY(press(Qt::Key_Up));
    // Four presses lead from P1 over P2, P3 and P4 to OK. Only the fifth, sent to the button
    // itself, accepts the dialog.
    QVERIFY(press(Qt::Key_Return, 4));
    QCOMPARE(QApplication::focusWidget(), button(dialog, "Command1"));
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Up took P1 from 5 to 4 and P2 kept its 2, hence 0x42.
    QCOMPARE(image.byte(ImageMap::KeysP1P2Address), quint8(0x42));
    QCOMPARE(image.byte(ImageMap::KeysP3P4Address), quint8(0x14));
}

QTEST_MAIN(TestFrmKey)
#include "tst_frmKey.moc"
