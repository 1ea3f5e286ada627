/*
 * Checks which channels and VFOs are reported as losing a nonstandard tone when an edited table is
 * about to replace the one in the image. A single fixture image holds the users of a few CTCSS and
 * DCS entries, and each row states only the enable switch before and after and the entries whose
 * text is emptied. The test builds the new table from the row, asks for the losses and compares
 * them as short text lines. The query must leave the image as it was.
 */
#include "core/channels/ChannelRecord.h"
#include "core/image/ImageMap.h"
#include "core/image/MemoryImage.h"
#include "core/image/NonstandardTable.h"
#include "core/image/ToneCodes.h"
#include "core/settings/NonstandardUsers.h"
#include "core/settings/VfoRecord.h"

#include <QTest>

using namespace vx48;

namespace {

// Gives a record the tones rx and tx, by their texts in the tone list.
template <typename Record> void setTones(Record &&record, const QString &rx, const QString &tx)
{
    const QStringList tones = ToneList(QStringLiteral("None"));
    const ToneBytes bytes = TonePairCode::encode(tonePosition(tones, rx), tonePosition(tones, tx), record.codeByte());
    record.setCodeByte(bytes.byte9);
    record.setToneBytes(bytes.receive, bytes.transmit);
}

// Writes through the record land in the image itself, so the record can be dropped afterwards.
void setChannel(MemoryImage &image, int channel, const QString &rx, const QString &tx)
{
    ChannelRecord record(image, channel);
    record.setByte(0, 0x10); // any receive frequency: the channel is not empty
    setTones(record, rx, tx);
}

void setEntry(MemoryImage &image, int bitsAddress, int entry)
{
    // Entries count from 1 and eight share a byte. Entry 7 is bit 6 of the first byte, mask 0x40,
    // and entry 9 would be bit 0 of the second byte. The bit is cleared, not set: in a fresh image
    // the entries count as having no value.
    image.setBits(bitsAddress + (entry - 1) / 8, quint8(1 << ((entry - 1) % 8)), 0);
}

// QT003 and QT007 and DT005 have values; QT009 has none.
//   channel 2   QT003 / QT003        channel 12 was QT003, now empty
//   channel 5   None / DT005I        channel 14 QT009 / None
//   channel 9   DT005N / 67.0        VFO-A      None / QT003
//   VFO-B       D023N / DT005N
MemoryImage fixture()
{
    MemoryImage image;
    InitMemoryImage(image);
    for (int entry : {3, 7})
        setEntry(image, ImageMap::CtcssNonstandardBitsAddress, entry);
    setEntry(image, ImageMap::DcsNonstandardBitsAddress, 5);
    setChannel(image, 2, "QT003", "QT003");
    setChannel(image, 5, "None", "DT005I");
    setChannel(image, 9, "DT005N", "67.0");
    setChannel(image, 12, "QT003", "QT003");
    // This must follow setChannel, which writes byte 0 itself. The tone bytes stay in place, so
    // the channel is left out of the results only because it counts as empty.
    ChannelRecord(image, 12).setByte(0, MemoryImage::Erased);
    setChannel(image, 14, "QT009", "None");
    setTones(VfoRecord(image, VfoId::A), "None", "QT003");
    setTones(VfoRecord(image, VfoId::B), "D023N", "DT005N");
    return image;
}

// "QT003 emptied: 2 A", "DT005 off: 5 9 B"
QStringList described(const QList<NonstandardLoss> &losses)
{
    QStringList lines;
    for (const NonstandardLoss &loss : losses) {
        QStringList users;
        for (int channel : loss.users.channels)
            users.append(QString::number(channel));
        for (VfoId vfo : loss.users.vfos)
            users.append(vfo == VfoId::A ? QStringLiteral("A") : QStringLiteral("B"));
        lines.append(nonstandardEntryName(loss.kind, loss.entry)
            + (loss.emptied ? QStringLiteral(" emptied: ") : QStringLiteral(" off: ")) + users.join(u' '));
    }
    return lines;
}

} // namespace

class TestNonstandardUsers : public QObject
{
    Q_OBJECT

private slots:
    void losses_data();
    void losses();
};

void TestNonstandardUsers::losses_data()
{
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<bool>("enabledAfter");
    QTest::addColumn<QStringList>("emptied"); // entry names whose text the new table empties
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing changed") << true << true << QStringList() << QStringList();
    // Channel 2 has QT003 in both directions but is named once, and VFO-A counts although it only
    // transmits it. Channel 12 is empty and does not appear.
    QTest::newRow("used CTCSS entry emptied")
        << true << true << QStringList{"QT003"} << QStringList{"QT003 emptied: 2 A"};
    // Use in either direction and with either polarity counts: channel 5 transmits DT005I, channel
    // 9 receives DT005N and VFO-B transmits DT005N.
    QTest::newRow("used DCS entry emptied, both polarities")
        << true << true << QStringList{"DT005"} << QStringList{"DT005 emptied: 5 9 B"};
    QTest::newRow("unused entry emptied") << true << true << QStringList{"QT007"} << QStringList();
    // Channel 14 refers to QT009, but the entry had no value in the image, so nothing is lost.
    QTest::newRow("entry without a value emptied") << true << true << QStringList{"QT009"} << QStringList();
    // Switching off affects every entry with a value that has a user. QT007 has a value but no
    // user and gives no line. CTCSS losses come before DCS losses.
    QTest::newRow("switched off") << true << false << QStringList()
                                  << QStringList{"QT003 off: 2 A", "DT005 off: 5 9 B"};
    // An entry that is both switched off and emptied gives one line, and emptied takes precedence
    // over off.
    QTest::newRow("switched off and one emptied")
        << true << false << QStringList{"DT005"} << QStringList{"QT003 off: 2 A", "DT005 emptied: 5 9 B"};
    QTest::newRow("off before, off after") << false << false << QStringList() << QStringList();
    // Emptying a text is a loss even while the table is disabled, because the value itself
    // disappears.
    QTest::newRow("off before, emptied") << false << false << QStringList{"QT003"} << QStringList{"QT003 emptied: 2 A"};
}

void TestNonstandardUsers::losses()
{
    QFETCH(bool, enabledBefore);
    QFETCH(bool, enabledAfter);
    QFETCH(QStringList, emptied);
    QFETCH(QStringList, expected);

    MemoryImage image = fixture();
    // The state before the edit lives in the image, while the state after it is passed in the
    // table.
    image.setBits(ImageMap::NonstandardEnableAddress, ImageMap::NonstandardEnableMask,
        enabledBefore ? ImageMap::NonstandardEnableMask : 0);
    // The table as the window shows it: every entry with a value, the emptied ones without.
    NonstandardData table;
    table.enabled = enabledAfter;
    // Entry names count from 1 and the arrays from 0. Every entry that is not emptied gets a text,
    // even those without a value in the image, so only the names in the row can cause an emptied
    // loss.
    for (int entry = 1; entry <= NonstandardCount; ++entry) {
        const auto index = std::size_t(entry - 1);
        table.ctcss[index] = emptied.contains(nonstandardEntryName(NonstandardKind::Ctcss, entry)) ? "" : "100.0";
        table.dcs[index] = emptied.contains(nonstandardEntryName(NonstandardKind::Dcs, entry)) ? "" : "023";
    }

    // The copy is compared afterwards to show that asking for the losses changes nothing.
    const MemoryImage before = image;
    QCOMPARE(described(nonstandardLosses(image, table)), expected);
    QVERIFY(image == before);
}

QTEST_APPLESS_MAIN(TestNonstandardUsers)
#include "tst_NonstandardUsers.moc"
