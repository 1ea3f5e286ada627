/*
 * Checks the one-line text that differenceLine gives for a difference between two images, in
 * English and in Chinese. Small builders fill an ImageDifference with the fields its kind needs,
 * the data rows pair it with both expected lines, and a single test compares them. The differences
 * are made by hand, so a failure here points to the wording and not to the comparison of images.
 */
#include "core/compare/DiffText.h"

#include <QTest>

using namespace vx48;

// Qt Test keeps row values by their meta-type, so the type has to be declared before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(vx48::ImageDifference)

namespace {

using Kind = ImageDifference::Kind;

ImageDifference field(Kind kind, int channel, const QString &name, const QString &before, const QString &after)
{
    ImageDifference difference;
    difference.kind = kind;
    difference.channel = channel;
    difference.name = name;
    difference.before = before;
    difference.after = after;
    return difference;
}

ImageDifference programmedOnOneSide(Kind kind, int channel, const QStringList &cells)
{
    // An added or removed channel has its texts in cells; name, before and after stay empty.
    ImageDifference difference = field(kind, channel, {}, {}, {});
    difference.cells = cells;
    return difference;
}

ImageDifference secretSetting(const QString &name)
{
    // Both values stay empty for a secret, so the line can say only that it changed.
    ImageDifference difference = field(Kind::Setting, 0, name, {}, {});
    difference.secret = true;
    return difference;
}

ImageDifference bytes(int address, const QByteArray &before, const QByteArray &after)
{
    // The kind is not set here, so the row "bytes" relies on the default kind printing as a run of
    // bytes.
    ImageDifference difference;
    difference.address = address;
    difference.beforeBytes = before;
    difference.afterBytes = after;
    return difference;
}

} // namespace

class tst_DiffText : public QObject
{
    Q_OBJECT

private slots:
    void linesInBothLanguages_data();
    void linesInBothLanguages();
};

// The sentence around a difference follows the language; the field names, values and bytes stay
// the program's English texts. The command line prints the English lines.
void tst_DiffText::linesInBothLanguages_data()
{
    QTest::addColumn<ImageDifference>("difference");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("channel field") << field(Kind::ChannelCell, 5, "TX Power", "Low", "High")
                                   << "channel 5 TX Power: Low -> High"
                                   << QStringLiteral("信道 5 TX Power：Low -> High");
    // Without the quotes the blank at the end of the value could not be seen.
    QTest::newRow("empty value and one with a blank at its end") << field(Kind::ChannelCell, 64, "Name", "",
        "AB ") << "channel 64 Name: (empty) -> \"AB \"" << QStringLiteral("信道 64 Name：（空） -> \"AB \"");
    // Cells are joined with commas, so the cell A,B needs quotes to stay one cell.
    QTest::newRow("channel added") << programmedOnOneSide(
        Kind::ChannelAdded, 7, {"146.00000", "146.00000", "None", "A,B"})
                                   << "channel 7 added: 146.00000,146.00000,None,\"A,B\""
                                   << QStringLiteral("信道 7 已添加：146.00000,146.00000,None,\"A,B\"");
    QTest::newRow("channel removed") << programmedOnOneSide(Kind::ChannelRemoved, 1, {"400.02500", "405.02500"})
                                     << "channel 1 removed: 400.02500,405.02500"
                                     << QStringLiteral("信道 1 已删除：400.02500,405.02500");
    QTest::newRow("setting") << field(Kind::Setting, 0, "TOT", "3m", "4m") << "setting TOT: 3m -> 4m"
                             << QStringLiteral("设置 TOT：3m -> 4m");
    QTest::newRow("password") << secretSetting("Power-on password") << "setting Power-on password: changed"
                              << QStringLiteral("设置 Power-on password：已更改");
    QTest::newRow("key") << field(Kind::Key, 0, "P1", "TDR", "FM Radio") << "key P1: TDR -> FM Radio"
                         << QStringLiteral("按键 P1：TDR -> FM Radio");
    QTest::newRow("nonstandard entry") << field(Kind::Nonstandard, 0, "QT016", "", "123.4")
                                       << "nonstandard QT016: (empty) -> 123.4"
                                       << QStringLiteral("非标哑音 QT016：（空） -> 123.4");
    // The last address is the first plus the length less one: 0xF12 + 3 - 1 = 0xF14. The literals
    // are read up to their first zero byte, so a 00 among the values would cut them short.
    QTest::newRow("bytes") << bytes(0xF12, "\x3A\x3B\x3C", "\x3B\x3C\x3D") << "0x0F12..0x0F14: 3A 3B 3C -> 3B 3C 3D"
                           << "0x0F12..0x0F14: 3A 3B 3C -> 3B 3C 3D";
}

void tst_DiffText::linesInBothLanguages()
{
    QFETCH(ImageDifference, difference);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    QCOMPARE(differenceLine(difference, 0), english);
    QCOMPARE(differenceLine(difference, 1), chinese);
}

QTEST_GUILESS_MAIN(tst_DiffText)
#include "tst_DiffText.moc"
