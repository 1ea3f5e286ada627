/*
 * Builds the compare window from two made-up differences, one channel cell and one secret setting,
 * and checks what it tells in English and in Chinese. The data method gives a row per language,
 * and the test reads the summary, the lines and the accessible texts back from a window that is
 * never shown.
 */
#include "gui/link/frmCompare.h"

#include "core/state/AppState.h"

#include <QAccessible>
#include <QTest>

using namespace vx48;

namespace {

// An ordinary cell change: with a channel number and both values, its line reads "channel 4 TX
// Power: High -> Low".
ImageDifference powerChange()
{
    ImageDifference difference;
    difference.kind = ImageDifference::Kind::ChannelCell;
    difference.channel = 4;
    difference.name = QStringLiteral("TX Power");
    difference.before = QStringLiteral("High");
    difference.after = QStringLiteral("Low");
    return difference;
}

// A secret change carries no values, and its line says only that the setting changed.
ImageDifference passwordChange()
{
    ImageDifference difference;
    difference.kind = ImageDifference::Kind::Setting;
    difference.name = QStringLiteral("Power-on password");
    difference.secret = true;
    return difference;
}

} // namespace

class tst_frmCompare : public QObject
{
    Q_OBJECT

private slots:
    void linesFollowTheInterfaceLanguage_data();
    void linesFollowTheInterfaceLanguage();
};

void tst_frmCompare::linesFollowTheInterfaceLanguage_data()
{
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("name"); // of the lines, for a screen reader
    QTest::newRow("English") << 0 << "Differences between the open data and the radio: 2 (open data -> radio)"
                             << QStringList{"channel 4 TX Power: High -> Low", "setting Power-on password: changed"}
                             << "Differences";
    // Only the window's own words and punctuation change with the language; the names and values
    // of the differences stay as given.
    QTest::newRow("Chinese") << 1 << QStringLiteral("当前数据与对讲机的差异：2 处（当前数据 -> 对讲机）")
                             << QStringList{QStringLiteral("信道 4 TX Power：High -> Low"),
                                    QStringLiteral("设置 Power-on password：已更改")}
                             << QStringLiteral("差异");
}

// The window tells the differences in the interface language, as the program's other texts.
void tst_frmCompare::linesFollowTheInterfaceLanguage()
{
    QFETCH(int, languageIndex);
    QFETCH(QString, summary);
    QFETCH(QStringList, lines);
    QFETCH(QString, name);
    AppState state;
    state.LanguageIndex = quint8(languageIndex);

    // The lines are expected in the order of this list, and its two entries make the 2 in the
    // summary.
    const frmCompare window(state, {powerChange(), passwordChange()});

    QCOMPARE(window.summaryText(), summary);
    QCOMPARE(window.lines(), lines);
    // The lines are named, and described by the summary above them.
    QAccessibleInterface *text = QAccessible::queryAccessibleInterface(window.findChild<QWidget *>("txtDifferences"));
    QCOMPARE(text->text(QAccessible::Name), name);
    QCOMPARE(text->text(QAccessible::Description), summary);
}

QTEST_MAIN(tst_frmCompare)
#include "tst_frmCompare.moc"
