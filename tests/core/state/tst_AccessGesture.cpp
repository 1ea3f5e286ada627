/*
 * Checks the mouse gestures written as text such as Ctrl+Shift+Right: parsing, the normal form,
 * matching against a button press and reading from the settings file. Text that does not parse
 * gives no gesture, and a settings lookup then falls back to the default passed by the caller.
 */
#include "core/state/AccessGesture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace vx48;

class tst_AccessGesture : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void matchesExactModifiers();
    void fromSettings_data();
    void fromSettings();
};

void tst_AccessGesture::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("normal");

    QTest::newRow("default") << "Ctrl+Shift+Right" << true << "Ctrl+Shift+Right";
    QTest::newRow("any order and case") << " right + SHIFT+ctrl" << true << "Ctrl+Shift+Right";
    QTest::newRow("button alone") << "Middle" << true << "Middle";
    // The normal form has a fixed order, Ctrl, Shift, Alt, Meta and then the button, whatever
    // order was typed.
    QTest::newRow("every modifier") << "Meta+Alt+Shift+Ctrl+Left" << true << "Ctrl+Shift+Alt+Meta+Left";
    // A gesture needs exactly one button, so none and two are both refused.
    QTest::newRow("no button") << "Ctrl+Shift" << false << "";
    QTest::newRow("two buttons") << "Left+Right" << false << "";
    QTest::newRow("unknown word") << "Ctrl+Right+Foot" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void tst_AccessGesture::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, normal);
    const auto gesture = AccessGesture::parse(text);
    QCOMPARE(gesture.has_value(), valid);
    // The normal form is compared only for valid text, as there is no gesture to print otherwise.
    if (gesture)
        QCOMPARE(gesture->toString(), normal);
}

void tst_AccessGesture::matchesExactModifiers()
{
    const AccessGesture gesture = *AccessGesture::parse("Ctrl+Shift+Right");
    QVERIFY(gesture.matches(Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier));
    // The keypad flag is ignored. Other modifiers have to match exactly, so a missing Shift or an
    // added Alt fails below.
    QVERIFY(gesture.matches(Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier));
    QVERIFY(!gesture.matches(Qt::RightButton, Qt::ControlModifier));
    QVERIFY(!gesture.matches(Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
    QVERIFY(!gesture.matches(Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier));
}

void tst_AccessGesture::fromSettings_data()
{
    QTest::addColumn<QString>("stored"); // null: not in the file
    QTest::addColumn<QString>("gesture");
    QTest::newRow("missing") << QString() << "Ctrl+Shift+Right";
    QTest::newRow("set") << "Alt+Middle"
                         << "Alt+Middle";
    // A modifier without a button does not parse, so the default is used as if the key were
    // missing.
    QTest::newRow("invalid") << "Ctrl"
                             << "Ctrl+Shift+Right";
}

void tst_AccessGesture::fromSettings()
{
    QFETCH(QString, stored);
    QFETCH(QString, gesture);
    QTemporaryDir dir;
    const QString path = dir.filePath("vx48.ini");
    {
        // The inner scope matters: QSettings writes its pending changes when it is destroyed, so
        // the file is complete before fromSettings opens it.
        QSettings settings(path, QSettings::IniFormat);
        // An unrelated key makes sure the file exists even in the row where the gesture is
        // missing.
        settings.setValue("Radio/CloneIdent", "PROG48");
        if (!stored.isNull())
            settings.setValue("Access/MemoryMap", stored);
    }
    QCOMPARE(AccessGestures::fromSettings(path, "MemoryMap", AccessGestures::DefaultMemoryMap).toString(), gesture);
}

QTEST_GUILESS_MAIN(tst_AccessGesture)
#include "tst_AccessGesture.moc"
