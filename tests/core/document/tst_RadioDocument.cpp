#include "document/RadioDocument.h"

#include "../../TestSupport.h"
#include "app/ModelChoice.h"
#include "channels/ChannelRecord.h"
#include "image/BandByte.h"
#include "image/ImageMap.h"
#include "settings/FunctionSettings.h"
#include "settings/KeyAssignment.h"
#include "settings/NonstandardTable.h"

#include <QRandomGenerator>
#include <QTest>

using namespace vx48;

namespace {

const QString Writer = QStringLiteral("tst_RadioDocument");

MemoryImage freshImage(int bandCode)
{
    MemoryImage image;
    ModelChoice::writeFreshImage(image, bandCode);
    return image;
}

// A radio as the program leaves it: a few channels, settings, keys and nonstandard tones.
MemoryImage programmedImage()
{
    MemoryImage image = freshImage(1);
    NonstandardData tones = LoadNonData(image);
    tones.enabled = true;
    tones.ctcss[2] = QStringLiteral("123.4");
    tones.dcs[0] = QStringLiteral("754");
    SaveNonData(image, tones);
    test::storeChannels(image, [](int row) {
        switch (row) {
        case 1:
            return QStringList{
                "145.50000", "145.50000", "None", "None", "High", "Wide", "Yes", "Off", "Off", "Off", "Off", "CALL"};
        case 2:
            return QStringList{
                "146.52000", "146.02000", "88.5", "88.5", "Low", "Narrow", "No", "Off", "On", "On", "Off", "RPT-1"};
        case 7:
            return QStringList{
                "147.00000", "147.60000", "QT003", "D754N", "Mid", "Wide", "Yes", "Off", "Off", "Off", "Off", ""};
        default:
            return QStringList(12);
        }
    });
    FunctionSettings::Settings settings = FunctionSettings::LoadSetData(image);
    settings.timeOutTimer = 3;
    settings.message = QStringLiteral("HELLO");
    settings.password = QStringLiteral("0420");
    settings.vfo[1].frequency = QStringLiteral("146.00000");
    settings.vfo[1].squelch = 5;
    FunctionSettings::SaveSetData(image, settings);
    SaveKeyData(image, {{1, 2, 3, 4}});
    // Bits no field describes, which the document keeps in its bytes section: VFO-A's unused bytes
    // and the bits its power byte carries beside the power.
    for (int k = 3; k <= 5; ++k)
        image.setByte(ImageMap::VfoAAddress + k, quint8(0x10 * k));
    image.setBits(ImageMap::VfoAAddress + BasicRecordView<MemoryImage>::PowerByte, 0xFC, 0xA8);
    return image;
}

// The programmed image's document with one piece of text replaced; fails when from is not
// found exactly once.
QByteArray editedDocument(const QByteArray &from, const QByteArray &to)
{
    QByteArray yaml = RadioDocument::toYaml(programmedImage(), Writer);
    if (yaml.count(from) != 1)
        return {};
    return yaml.replace(from, to);
}

// A document's channel is typed as a new channel: the channel's cells with the changes, stored
// into an empty record.
test::ImageChange retypeChannel(int row, std::initializer_list<std::pair<int, const char *>> changes)
{
    return [row, changes = std::vector(changes)](MemoryImage &image) {
        ChannelTable table;
        table.LoadChannelTable(image);
        for (const auto &[column, text] : changes)
            table.setCell(row, column, QString::fromUtf8(text));
        ChannelRecord(image, row).clear();
        table.storeRow(image, row);
    };
}

test::ImageChange changeSettings(const std::function<void(FunctionSettings::Settings &)> &change)
{
    return [change](MemoryImage &image) {
        FunctionSettings::Settings settings = FunctionSettings::LoadSetData(image);
        change(settings);
        FunctionSettings::SaveSetData(image, settings);
    };
}

} // namespace

class tst_RadioDocument : public QObject
{
    Q_OBJECT

private slots:
    void roundTripIsByteExact_data();
    void roundTripIsByteExact();
    void editedFieldsChangeTheImageAsTyping_data();
    void editedFieldsChangeTheImageAsTyping();
    void refusedValuesAreNamedByPath_data();
    void refusedValuesAreNamedByPath();
    void handWrittenDocumentGivesTheTypedChannels();
};

void tst_RadioDocument::roundTripIsByteExact_data()
{
    QTest::addColumn<MemoryImage>("image");
    QTest::newRow("programmed") << programmedImage();
    for (int code = 0; code <= HighestBandCode; ++code)
        QTest::addRow("fresh band %d", code) << freshImage(code);
    // Random bytes with the band byte of every model and band, also the codes 13..15 that only a
    // stored byte can hold, and random bytes as they come.
    for (int code = 0; code <= 15; ++code) {
        MemoryImage image = test::randomImage(quint32(100 + code));
        writeBandCode(image, code);
        QTest::addRow("random band %d", code) << image;
    }
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::addRow("random %u", seed) << test::randomImage(seed);
}

void tst_RadioDocument::roundTripIsByteExact()
{
    QFETCH(MemoryImage, image);
    const QByteArray yaml = RadioDocument::toYaml(image, Writer);
    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    for (const auto &refusal : imported.refused)
        qWarning().noquote() << refusal.text();
    QVERIFY(imported.refused.isEmpty());
    QVERIFY(imported.image.has_value());
    QCOMPARE(imported.image->toByteArray().toHex(), image.toByteArray().toHex());
}

// An edit of a field in a text editor becomes the radio's field as typing it in the program makes
// it (a channel typed anew), and changes nothing else, also where the bytes section keeps other
// bits of the same byte.
void tst_RadioDocument::editedFieldsChangeTheImageAsTyping_data()
{
    using Table = ChannelTable;
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<test::ImageChange>("change");

    QTest::newRow("receive frequency, short form") << QByteArray("rx_mhz: 146.52000") << QByteArray("rx_mhz: 146.55")
                                                   << retypeChannel(2, {{Table::RxFreqColumn, "146.55000"}});
    QTest::newRow("transmit frequency off the grid snaps")
        << QByteArray("tx_mhz: 147.60000") << QByteArray("tx_mhz: 147.6011")
        << retypeChannel(7, {{Table::TxFreqColumn, "147.60000"}});
    QTest::newRow("transmit tone") << QByteArray("tx_tone: 88.5") << QByteArray("tx_tone: D023N")
                                   << retypeChannel(2, {{Table::EncodeColumn, "D023N"}});
    QTest::newRow("nonstandard tone that is set") << QByteArray("tx_tone: D754N") << QByteArray("tx_tone: DT001N")
                                                  << retypeChannel(7, {{Table::EncodeColumn, "DT001N"}});
    QTest::newRow("receive tone without a transmit tone sends 67.0")
        << QByteArray("rx_tone: None\n    tx_tone: None\n    power: High")
        << QByteArray("rx_tone: 77.0\n    tx_tone: None\n    power: High")
        << retypeChannel(1, {{Table::DecodeColumn, "77.0"}, {Table::EncodeColumn, "67.0"}});
    QTest::newRow("power and BCL") << QByteArray("power: Low\n    bandwidth: Narrow\n    scan: No\n    bcl: On")
                                   << QByteArray("power: Mid\n    bandwidth: Narrow\n    scan: No\n    bcl: Off")
                                   << retypeChannel(2, {{Table::PowerColumn, "Mid"}, {Table::BclColumn, "Off"}});
    QTest::newRow("name in small letters")
        << QByteArray("name: CALL") << QByteArray("name: base") << retypeChannel(1, {{Table::NameColumn, "BASE"}});
    QTest::newRow("setting") << QByteArray("tot: 3m") << QByteArray("tot: 7m")
                             << changeSettings([](auto &settings) { settings.timeOutTimer = 7; });
    QTest::newRow("numbered setting") << QByteArray("vox_delay: 2.0 s") << QByteArray("vox_delay: 0.5 s")
                                      << changeSettings([](auto &settings) { settings.voxDelay = 0; });
    QTest::newRow("VFO frequency on the step's grid")
        << QByteArray("frequency: 146.00000") << QByteArray("frequency: 146.0112")
        << changeSettings([](auto &settings) { settings.vfo[1].frequency = QStringLiteral("146.01000"); });
    QTest::newRow("VFO power beside carried bits")
        << QByteArray("tx_power: High\n  bandwidth: Wide\n  squelch: 5\nvfo_b")
        << QByteArray("tx_power: Low\n  bandwidth: Wide\n  squelch: 5\nvfo_b")
        << changeSettings([](auto &settings) { settings.vfo[0].power = 0; });
    QTest::newRow("power-on message") << QByteArray("power_on_message: HELLO") << QByteArray("power_on_message: hi")
                                      << changeSettings(
                                             [](auto &settings) { settings.message = QStringLiteral("HI"); });
    QTest::newRow("password") << QByteArray("power_on_password: \"0420\"") << QByteArray("power_on_password: 77")
                              << changeSettings([](auto &settings) { settings.password = QStringLiteral("7700"); });
    QTest::newRow("key") << QByteArray("P1: FM Radio") << QByteArray("P1: Scan Add Delete")
                         << test::ImageChange([](MemoryImage &image) {
                                KeyData keys = LoadKeyData(image);
                                keys.functions[0] = int(KeyFunction::ScanAddDelete);
                                SaveKeyData(image, keys);
                            });
    QTest::newRow("channel taken out") << QByteArray(
        "  - number: 7\n    rx_mhz: 147.00000\n    tx_mhz: 147.60000\n    rx_tone: QT003\n    tx_tone: "
        "D754N\n    power: Mid\n    bandwidth: Wide\n    scan: Yes\n    bcl: Off\n    vox: Off\n    "
        "option: Off\n    name: \"\"\n")
                                       << QByteArray() << test::ImageChange([](MemoryImage &image) {
                                              ChannelRecord(image, 7).clear();
                                          });
}

void tst_RadioDocument::editedFieldsChangeTheImageAsTyping()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(test::ImageChange, change);

    const QByteArray yaml = editedDocument(from, to);
    QVERIFY2(!yaml.isEmpty(), "the text to edit is not in the document once");
    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    for (const auto &refusal : imported.refused)
        qWarning().noquote() << refusal.text();
    QVERIFY(imported.image.has_value());
    MemoryImage expected = programmedImage();
    change(expected);
    QCOMPARE(imported.image->toByteArray().toHex(), expected.toByteArray().toHex());
}

void tst_RadioDocument::refusedValuesAreNamedByPath_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QStringList>("refusals");

    QTest::newRow("tone not in the list") << QByteArray("tx_tone: 88.5") << QByteArray("tx_tone: 99.9")
                                          << QStringList{"channels[1].tx_tone: 99.9 is not in the tone list"};
    QTest::newRow("nonstandard tone not set")
        << QByteArray("tx_tone: D754N") << QByteArray("tx_tone: DT005N")
        << QStringList{"channels[2].tx_tone: DT005N is a nonstandard tone that is not set or not switched on"};
    QTest::newRow("nonstandard tones switched off")
        << QByteArray("enabled: On") << QByteArray("enabled: Off")
        << QStringList{"channels[2].rx_tone: QT003 is a nonstandard tone that is not set or not switched on"};
    QTest::newRow("frequency above the limit")
        << QByteArray("rx_mhz: 145.50000") << QByteArray("rx_mhz: 600")
        << QStringList{"channels[0].rx_mhz: 600 is outside 100.00000 to 550.00000 MHz"};
    QTest::newRow("frequency not a number") << QByteArray("tx_mhz: 146.02000") << QByteArray("tx_mhz: 146,02")
                                            << QStringList{"channels[1].tx_mhz: 146,02 is not a frequency in MHz"};
    QTest::newRow("choice") << QByteArray("power: Low") << QByteArray("power: Max")
                            << QStringList{"channels[1].power: Max is not one of: High, Mid, Low"};
    QTest::newRow("name character")
        << QByteArray("name: CALL") << QByteArray("name: C/LL")
        << QStringList{"channels[0].name: C/LL is not a name of up to 5 letters, digits, blanks or \"-\""};
    QTest::newRow("unknown channel field")
        << QByteArray("vox: On") << QByteArray("vocks: On")
        << QStringList{
               "channels[1].vocks: is not a field here (known: number, rx_mhz, tx_mhz, rx_tone, tx_tone, power, "
               "bandwidth, scan, bcl, vox, option, name)"};
    QTest::newRow("channel twice") << QByteArray("number: 7") << QByteArray("number: 2")
                                   << QStringList{"channels[2].number: channel 2 is listed twice"};
    QTest::newRow("channel number") << QByteArray("number: 7") << QByteArray("number: 129")
                                    << QStringList{"channels[2].number: 129 is not a channel number 1 to 128"};
    QTest::newRow("setting") << QByteArray("tot: 3m") << QByteArray("tot: 9m")
                             << QStringList{"settings.tot: 9m is not one of: Off, 1m, 2m, 3m, 4m, 5m, 6m, 7m"};
    QTest::newRow("VFO step") << QByteArray(
        "step: 25K\n  rx_tone: None\n  tx_tone: None\n  tx_power: High\n  bandwidth: "
        "Wide\n  squelch: 5\nsettings")
                              << QByteArray(
                                     "step: 3K\n  rx_tone: None\n  tx_tone: None\n  tx_power: High\n  bandwidth: "
                                     "Wide\n  squelch: 5\nsettings")
                              << QStringList{
                                     "vfo_b.step: 3K is not one of: 2.5K, 5K, 6.25K, 10K, 12.5K, 25K, 37.5K, 50K"};
    QTest::newRow("key") << QByteArray("P1: FM Radio") << QByteArray("P1: Torch")
                         << QStringList{
                                "keys.P1: Torch is not one of: Scan Add Delete, FM Radio, TDR, 1750Hz, FlashLight, "
                                "Change A/B Freq"};
    QTest::newRow("nonstandard CTCSS") << QByteArray("QT003: 123.4") << QByteArray("QT003: 270")
                                       << QStringList{
                                              "channels[2].rx_tone: QT003 is a nonstandard tone that is not set or not "
                                              "switched on",
                                              "nonstandard.ctcss.QT003: 270 is not a tone of 60.0 to 260.0 Hz"};
    QTest::newRow("nonstandard DCS") << QByteArray("DT001: \"754\"") << QByteArray("DT001: \"758\"")
                                     << QStringList{
                                            "nonstandard.dcs.DT001: 758 is not a DCS code of 1 to 3 octal digits"};
    QTest::newRow("message") << QByteArray("power_on_message: HELLO") << QByteArray("power_on_message: HELLO!")
                             << QStringList{
                                    "settings.power_on_message: HELLO! is not a message of up to 5 letters, digits, "
                                    "blanks, \"_\" or \"-\""};
    // The refusal never repeats the password.
    QTest::newRow("password") << QByteArray("power_on_password: \"0420\"") << QByteArray("power_on_password: \"04205\"")
                              << QStringList{"settings.power_on_password: is not a password of up to 4 digits"};
    QTest::newRow("model") << QByteArray("model: VHF") << QByteArray("model: HF")
                           << QStringList{"model: HF is not one of: VHF, UHF"};
    QTest::newRow("band of the other model")
        << QByteArray("band: 136 - 150(MHz)") << QByteArray("band: 400 - 470(MHz)")
        << QStringList{"band: 400 - 470(MHz) is not one of: 136 - 150(MHz), 136 - 174(MHz), "
                       "150 - 174(MHz), 216 - 223(MHz)"};
    QTest::newRow("unknown section") << QByteArray("keys:") << QByteArray("kees:")
                                     << QStringList{
                                            "kees: is not a field here (known: model, band, channels, vfo_a, vfo_b, "
                                            "settings, keys, nonstandard, bytes)"};
    QTest::newRow("bytes outside the image")
        << QByteArray("bytes:\n") << QByteArray("bytes:\n  - {address: 0x0FFF, hex: 00 00}\n")
        << QStringList{"bytes[0].address: 0x0FFF with 2 byte(s) does not lie inside 0x0000 to 0x0FFF"};
    QTest::newRow("bytes not hex") << QByteArray("bytes:\n") << QByteArray("bytes:\n  - {address: 0x0010, hex: 0G}\n")
                                   << QStringList{"bytes[0].hex: 0G is not bytes in hex (\"0E FF\")"};
    QTest::newRow("not YAML") << QByteArray("channels:") << QByteArray("channels: [")
                              << QStringList{"line 10, column 3: illegal block entry"};
}

void tst_RadioDocument::refusedValuesAreNamedByPath()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QStringList, refusals);

    const QByteArray yaml = editedDocument(from, to);
    QVERIFY2(!yaml.isEmpty(), "the text to edit is not in the document once");
    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    QVERIFY(!imported.image.has_value());
    QStringList texts;
    for (const auto &refused : imported.refused)
        texts.append(refused.text());
    QCOMPARE(texts, refusals);
}

// A document written by hand with two channels: the fresh image of its band with the two channels
// as typing their fields makes them, every other field as a new channel has it.
void tst_RadioDocument::handWrittenDocumentGivesTheTypedChannels()
{
    const QByteArray yaml = "model: UHF\n"
                            "band: 400 - 470(MHz)\n"
                            "channels:\n"
                            "  - number: 1\n"
                            "    rx_mhz: 446.00625\n"
                            "  - number: 5\n"
                            "    rx_mhz: 446.1\n"
                            "    tx_mhz: 441.1\n"
                            "    tx_tone: 88.5\n"
                            "    power: Low\n"
                            "    name: ops\n";
    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    QVERIFY(imported.image.has_value());

    MemoryImage expected = freshImage(4);
    test::storeChannels(expected, [](int row) {
        switch (row) {
        case 1:
            return QStringList{
                "446.00625", "446.00625", "None", "None", "High", "Wide", "Yes", "Off", "Off", "Off", "Off", ""};
        case 5:
            return QStringList{
                "446.10000", "441.10000", "None", "88.5", "Low", "Wide", "Yes", "Off", "Off", "Off", "Off", "OPS"};
        default:
            return QStringList(12);
        }
    });
    QCOMPARE(imported.image->toByteArray().toHex(), expected.toByteArray().toHex());
    // The name and power as the record keeps them: five 6-bit codes (O P S blank blank) and
    // power bits 0 (Low).
    const ConstChannelRecord five(*imported.image, 5);
    QCOMPARE(imported.image->toByteArray().mid(five.address() + ChannelRecord::NameByte, 4).toHex(), "61973ffc");
    QCOMPARE(five.byte(ChannelRecord::PowerByte) & ChannelRecord::PowerMask, 0);
    QCOMPARE(imported.image->byte(BandByteAddress), 0xF4);
}

QTEST_GUILESS_MAIN(tst_RadioDocument)
#include "tst_RadioDocument.moc"
