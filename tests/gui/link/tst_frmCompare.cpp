#include "gui/link/frmCompare.h"

#include "core/state/AppState.h"

#include <QTest>

using namespace vx48;

namespace {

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
    QTest::newRow("English") << 0 << "Differences between the open data and the radio: 2 (open data -> radio)"
                             << QStringList{"channel 4 TX Power: High -> Low", "setting Power-on password: changed"};
    QTest::newRow("Chinese") << 1 << QStringLiteral("当前数据与对讲机的差异：2 处（当前数据 -> 对讲机）")
                             << QStringList{QStringLiteral("信道 4 TX Power：High -> Low"),
                                    QStringLiteral("设置 Power-on password：已更改")};
}

// The window tells the differences in the interface language, as the program's other texts.
void tst_frmCompare::linesFollowTheInterfaceLanguage()
{
    QFETCH(int, languageIndex);
    QFETCH(QString, summary);
    QFETCH(QStringList, lines);
    AppState state;
    state.LanguageIndex = quint8(languageIndex);

    const frmCompare window(state, {powerChange(), passwordChange()});

    QCOMPARE(window.summaryText(), summary);
    QCOMPARE(window.lines(), lines);
}

QTEST_MAIN(tst_frmCompare)
#include "tst_frmCompare.moc"
