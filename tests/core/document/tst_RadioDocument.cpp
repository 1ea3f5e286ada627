/*
 * Checks that a memory image survives the way into YAML text and back, and that edits of the text
 * arrive as typing them in the program would store them. The path is toYaml(), in many tests one
 * replaced piece of text, then fromYaml(); the result is compared byte for byte with an expected
 * image, or its refusal texts with expected sentences. programmedImage() is the common starting
 * point and editedDocument() cuts into its text, so a change to its channels, tones or settings
 * moves the search texts, list positions and line numbers that the rows rely on. Wherever a test
 * expects a refusal, it also expects no image.
 */
#include "core/document/DocumentReader.h"
#include "core/document/RadioDocument.h"

#include "../../TestSupport.h"
#include "core/channels/ChannelRecord.h"
#include "core/image/BandByte.h"
#include "core/image/ImageMap.h"
#include "core/image/NonstandardTable.h"
#include "core/settings/FunctionSettings.h"
#include "core/settings/KeyAssignment.h"
#include "core/state/ModelChoice.h"

#include <QRandomGenerator>
#include <QTest>

using namespace vx48;

namespace {

const QString Writer = QStringLiteral("tst_RadioDocument");
// Indexes for text() and refusalLines(); refusalsFollowTheLanguage() runs the same bad tone
// through both.
constexpr int English = 0;
constexpr int Chinese = 1;

// Code 1 shows in the document as model VHF with band 136 - 150(MHz), code 4 as UHF with 400 -
// 470(MHz).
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
    // A filled slot is not enough: with the switch off the import refuses QT003, as a row of
    // refusedValuesAreNamedByPath_data() shows.
    tones.enabled = true;
    // Index 2 is QT003 in the document and index 0 of dcs is DT001: the names count from 1.
    tones.ctcss[2] = QStringLiteral("123.4");
    tones.dcs[0] = QStringLiteral("754");
    SaveNonData(image, tones);
    test::storeChannels(image, [](int row) {
        // The used rows 1, 2 and 7 leave a gap on purpose, so that the position in the document's
        // list differs from the channel number: channels[2] is channel 7.
        switch (row) {
        case 1:
            return QStringList{
                "145.50000", "145.50000", "None", "None", "High", "Wide", "Yes", "Off", "Off", "Off", "Off", "CALL"};
        case 2:
            return QStringList{
                "146.52000", "146.02000", "88.5", "88.5", "Low", "Narrow", "No", "Off", "On", "On", "Off", "RPT-1"};
        // QT003 needs slot 2 of the table above. D754N has the digits of DT001 but is a tone of
        // its own that does not need the table: switching the nonstandard tones off gets only
        // QT003 refused.
        case 7:
            return QStringList{
                "147.00000", "147.60000", "QT003", "D754N", "Mid", "Wide", "Yes", "Off", "Off", "Off", "Off", ""};
        // Twelve empty cells, one for each column, stand for a channel that is not in use and does
        // not appear in the document.
        default:
            return QStringList(12);
        }
    });
    // Loaded first and stored whole, so the settings not named here keep the values of the fresh
    // image.
    FunctionSettings::Settings settings = FunctionSettings::LoadSetData(image);
    settings.timeOutTimer = 3;
    settings.message = QStringLiteral("HELLO");
    settings.password = QStringLiteral("0420");
    // vfo[0] is the document's vfo_a and vfo[1] its vfo_b. This frequency serves as a search text,
    // so it has to differ from that of the other VFO.
    settings.vfo[1].frequency = QStringLiteral("146.00000");
    settings.vfo[1].squelch = 5;
    FunctionSettings::SaveSetData(image, settings);
    // The first entry is P1, and its value 1 reads "FM Radio" in the document.
    SaveKeyData(image, {{1, 2, 3, 4}});
    // Bits no field describes, which the document keeps in its bytes section: VFO-A's unused bytes
    // and the bits its power byte carries beside the power.
    for (int k = 3; k <= 5; ++k)
        image.setByte(ImageMap::VfoAAddress + k, quint8(0x10 * k));
    // 0xA8 lies wholly inside the mask 0xFC, and the two lowest bits are no part of this change.
    image.setBits(ImageMap::VfoAAddress + BasicRecordView<MemoryImage>::PowerByte, 0xFC, 0xA8);
    return image;
}

// The programmed image's document with one piece of text replaced; fails when from is not
// found exactly once.
QByteArray editedDocument(const QByteArray &from, const QByteArray &to)
{
    QByteArray yaml = RadioDocument::toYaml(programmedImage(), Writer);
    // An edit that matched nothing would leave the document as it was, and
    // typedFormsOfYamlToolsAreTaken() would pass without testing its form; one that matched twice
    // would change a second field as well. Callers therefore check for the empty result first.
    if (yaml.count(from) != 1)
        return {};
    return yaml.replace(from, to);
}

// A document's channel is typed as a new channel: the channel's cells with the changes, stored
// into an empty record.
test::ImageChange retypeChannel(int row, std::initializer_list<std::pair<int, const char *>> changes)
{
    // The list behind an initializer_list is gone once the data row is built, so the lambda keeps
    // a vector. The texts in it remain plain pointers and have to be string literals.
    return [row, changes = std::vector(changes)](MemoryImage &image) {
        ChannelTable table;
        table.LoadChannelTable(image);
        for (const auto &[column, text] : changes)
            table.setCell(row, column, QString::fromUtf8(text));
        // The table must be loaded before this, or the cells that do not change would be lost.
        // Clearing takes away whatever the old record held beside the twelve cells, as a channel
        // typed anew has none of it.
        ChannelRecord(image, row).clear();
        table.storeRow(image, row);
    };
}

test::ImageChange changeSettings(const std::function<void(FunctionSettings::Settings &)> &change)
{
    // Captured by copy: the parameter refers to a temporary made for the data row, which no longer
    // exists when the test calls the returned function.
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
    void typedFormsOfYamlToolsAreTaken_data();
    void typedFormsOfYamlToolsAreTaken();
    void refusedValuesAreNamedByPath_data();
    void refusedValuesAreNamedByPath();
    void notYamlIsToldInPlainWords_data();
    void notYamlIsToldInPlainWords();
    void refusalsFollowTheLanguage_data();
    void refusalsFollowTheLanguage();
    void manyRefusalsAreCountedNotKept();
    void handWrittenDocumentGivesTheTypedChannels();
};

void tst_RadioDocument::roundTripIsByteExact_data()
{
    QTest::addColumn<MemoryImage>("image");
    QTest::newRow("programmed") << programmedImage();
    // Fresh images exist only up to HighestBandCode; the codes beyond it are covered by the random
    // images below, where the band byte is overwritten.
    for (int code = 0; code <= HighestBandCode; ++code)
        QTest::addRow("fresh band %d", code) << freshImage(code);
    // Random bytes with the band byte of every model and band, also the codes 13..15 that only a
    // stored byte can hold, and random bytes as they come.
    for (int code = 0; code <= 15; ++code) {
        // Seeds 100 to 115 stay clear of the seeds 1 to 8 further down, so no image is tested
        // twice.
        MemoryImage image = test::randomImage(quint32(100 + code));
        // Has to follow the random fill, which would otherwise decide the band by chance.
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
    // Printed ahead of the checks, so that a failing row tells which value was refused and why.
    for (const auto &refusal : imported.refused)
        qWarning().noquote() << refusal.text(English);
    QVERIFY(imported.refused.isEmpty());
    QVERIFY(imported.image.has_value());
    // Compared as hex text, so that a difference is readable in the test's output.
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

    // 146.55 has to be stored like the full form 146.55000. The transmit frequency stays
    // 146.02000: it does not follow the receive frequency once it is written out.
    QTest::newRow("receive frequency, short form") << QByteArray("rx_mhz: 146.52000") << QByteArray("rx_mhz: 146.55")
                                                   << retypeChannel(2, {{Table::RxFreqColumn, "146.55000"}});
    // The receive tone of this channel is "88.5" as well; the field name in the search text makes
    // it unique.
    QTest::newRow("transmit tone") << QByteArray("tx_tone: \"88.5\"") << QByteArray("tx_tone: D023N")
                                   << retypeChannel(2, {{Table::EncodeColumn, "D023N"}});
    // DT001N is accepted because programmedImage() fills slot 0 with 754 and switches the
    // nonstandard tones on.
    QTest::newRow("nonstandard tone that is set") << QByteArray("tx_tone: D754N") << QByteArray("tx_tone: DT001N")
                                                  << retypeChannel(7, {{Table::EncodeColumn, "DT001N"}});
    // The text still says None for the transmit tone, yet 67.0 is expected in the image. The lines
    // after rx_tone belong to the search text because the VFO sections hold "rx_tone: None" too.
    QTest::newRow("receive tone without a transmit tone sends 67.0")
        << QByteArray("rx_tone: None\n    tx_tone: None\n    power: High")
        << QByteArray("rx_tone: \"77.0\"\n    tx_tone: None\n    power: High")
        << retypeChannel(1, {{Table::DecodeColumn, "77.0"}, {Table::EncodeColumn, "67.0"}});
    // Off without quotes has to mean the same as the quoted "Off" that toYaml() writes.
    QTest::newRow("power and BCL") << QByteArray("power: Low\n    bandwidth: Narrow\n    scan: \"No\"\n    bcl: \"On\"")
                                   << QByteArray("power: Mid\n    bandwidth: Narrow\n    scan: \"No\"\n    bcl: Off")
                                   << retypeChannel(2, {{Table::PowerColumn, "Mid"}, {Table::BclColumn, "Off"}});
    // Small letters are stored as capitals, so base and BASE give the same record.
    QTest::newRow("name in small letters")
        << QByteArray("name: CALL") << QByteArray("name: base") << retypeChannel(1, {{Table::NameColumn, "BASE"}});
    // The setting holds the position in the list Off, 1m to 7m, so here the number equals the
    // minutes.
    QTest::newRow("setting") << QByteArray("tot: 3m") << QByteArray("tot: 7m")
                             << changeSettings([](auto &settings) { settings.timeOutTimer = 7; });
    // The position in the list is stored and not the time: 0.5 s is choice 0.
    QTest::newRow("numbered setting") << QByteArray("vox_delay: 2.0 s") << QByteArray("vox_delay: 0.5 s")
                                      << changeSettings([](auto &settings) { settings.voxDelay = 0; });
    // programmedImage() sets 0xA8 beside this power, and those bits must survive the change to
    // Low. The closing "vfo_b" ties the search text to the section in front of it, vfo_a, since
    // both VFOs have the same lines.
    QTest::newRow("VFO power beside carried bits")
        << QByteArray("tx_power: High\n  bandwidth: Wide\n  squelch: \"5\"\nvfo_b")
        << QByteArray("tx_power: Low\n  bandwidth: Wide\n  squelch: \"5\"\nvfo_b")
        << changeSettings([](auto &settings) { settings.vfo[0].power = 0; });
    // The message may be shorter than its five characters and is turned into capitals like a
    // channel name.
    QTest::newRow("power-on message") << QByteArray("power_on_message: HELLO") << QByteArray("power_on_message: hi")
                                      << changeSettings(
                                             [](auto &settings) { settings.message = QStringLiteral("HI"); });
    // An unquoted number is taken as text, and a short password is filled up with zeros on the
    // right: 77 becomes 7700, not 0077.
    QTest::newRow("password") << QByteArray("power_on_password: \"0420\"") << QByteArray("power_on_password: 77")
                              << changeSettings([](auto &settings) { settings.password = QStringLiteral("7700"); });
    // P1 is functions[0]; the other keys must come through as they were.
    QTest::newRow("key") << QByteArray("P1: FM Radio") << QByteArray("P1: Scan Add Delete")
                         << test::ImageChange([](MemoryImage &image) {
                                KeyData keys = LoadKeyData(image);
                                keys.functions[0] = int(KeyFunction::ScanAddDelete);
                                SaveKeyData(image, keys);
                            });
    // The entry is removed with its last line break, which leaves the list well formed. A channel
    // that the document does not list has to come back as an empty record, not with its former
    // bytes.
    QTest::newRow("channel taken out") << QByteArray(
        "  - number: 7\n    rx_mhz: 147.00000\n    tx_mhz: 147.60000\n    rx_tone: QT003\n    tx_tone: "
        "D754N\n    power: Mid\n    bandwidth: Wide\n    scan: \"Yes\"\n    bcl: \"Off\"\n    vox: \"Off\"\n    "
        "option: \"Off\"\n    name: \"\"\n")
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
    // Tells a row whose search text no longer fits the document from a failure of the import.
    QVERIFY2(!yaml.isEmpty(), "the text to edit is not in the document once");
    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    for (const auto &refusal : imported.refused)
        qWarning().noquote() << refusal.text(English);
    QVERIFY(imported.image.has_value());
    // The expected image takes the program's own way through the channel table, settings or keys,
    // starting from a second programmed image. Any byte that the import changes beyond the edited
    // field therefore shows as a difference.
    MemoryImage expected = programmedImage();
    change(expected);
    QCOMPARE(imported.image->toByteArray().toHex(), expected.toByteArray().toHex());
}

// The forms a YAML library writes values back in mean what the document wrote: a frequency as a
// float prints it, an address as a decimal number, On/Off and Yes/No as true/false, texts in
// single quotes.
void tst_RadioDocument::typedFormsOfYamlToolsAreTaken_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("frequency as a float") << QByteArray("rx_mhz: 145.50000") << QByteArray("rx_mhz: 145.5");
    // The whole number 147 must give the same bytes as 147.00000.
    QTest::newRow("frequency without a fraction") << QByteArray("rx_mhz: 147.00000") << QByteArray("rx_mhz: 147");
    QTest::newRow("VFO frequency as a float") << QByteArray("frequency: 146.00000") << QByteArray("frequency: 146.0");
    // The field decides what a boolean means: false is No for scan, and true is On for bcl.
    QTest::newRow("Yes/No and On/Off as booleans")
        << QByteArray("scan: \"No\"\n    bcl: \"On\"") << QByteArray("scan: false\n    bcl: true");
    // This is the switch of the nonstandard tones. Were True not understood as On, channel 7 would
    // lose its QT003 and the import would be refused.
    QTest::newRow("switch as a capitalised boolean") << QByteArray("enabled: \"On\"") << QByteArray("enabled: True");
    // The first unused byte of VFO-A.
    QTest::newRow("address as a decimal number") << QByteArray("{address: 0x0E1F,") << QByteArray("{address: 3615,");
    // Covers both directions: a text the document writes in double quotes, and one it writes with
    // none.
    QTest::newRow("texts in single quotes")
        << QByteArray("tx_tone: \"88.5\"\n    power: Low") << QByteArray("tx_tone: '88.5'\n    power: 'Low'");
}

void tst_RadioDocument::typedFormsOfYamlToolsAreTaken()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    const QByteArray yaml = editedDocument(from, to);
    QVERIFY2(!yaml.isEmpty(), "the text to edit is not in the document once");
    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    for (const auto &refusal : imported.refused)
        qWarning().noquote() << refusal.text(English);
    QVERIFY(imported.image.has_value());
    // There is no expected change here: each form has to give back the image of the unedited
    // document.
    QCOMPARE(imported.image->toByteArray().toHex(), programmedImage().toByteArray().toHex());
}

void tst_RadioDocument::refusedValuesAreNamedByPath_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QStringList>("refusals");

    // The path gives the position in the list, counted from 0, and then the channel's number for
    // the reader.
    QTest::newRow("tone not in the list")
        << QByteArray("tx_tone: \"88.5\"") << QByteArray("tx_tone: 99.9")
        << QStringList{"channels[1] (channel 2).tx_tone: 99.9 is not in the tone list"};
    // The tone has a valid form, but programmedImage() sets no DCS slot except DT001.
    QTest::newRow("nonstandard tone not set")
        << QByteArray("tx_tone: D754N") << QByteArray("tx_tone: DT005N")
        << QStringList{
               "channels[2] (channel 7).tx_tone: DT005N is a nonstandard tone that is not set or not switched on"};
    // Slot QT003 is still filled in this text; the switch alone makes the tone unusable. The
    // refusal is told at the channel that uses the tone, not at the switch.
    QTest::newRow("nonstandard tones switched off")
        << QByteArray("enabled: \"On\"") << QByteArray("enabled: Off")
        << QStringList{
               "channels[2] (channel 7).rx_tone: QT003 is a nonstandard tone that is not set or not switched on"};
    QTest::newRow("frequency above the limit")
        << QByteArray("rx_mhz: 145.50000") << QByteArray("rx_mhz: 600")
        << QStringList{"channels[0] (channel 1).rx_mhz: 600 is outside 100.00000 to 550.00000 MHz"};
    // A decimal comma is not read as a point.
    QTest::newRow("frequency not a number")
        << QByteArray("tx_mhz: 146.02000") << QByteArray("tx_mhz: 146,02")
        << QStringList{"channels[1] (channel 2).tx_mhz: 146,02 is not a frequency in MHz"};
    QTest::newRow("choice") << QByteArray("power: Low") << QByteArray("power: Max")
                            << QStringList{"channels[1] (channel 2).power: Max is not one of: High, Mid, Low"};
    // C/LL is short enough, so the slash alone is the reason.
    QTest::newRow("name character")
        << QByteArray("name: CALL") << QByteArray("name: C/LL")
        << QStringList{"channels[0] (channel 1).name: C/LL is not a name of up to 5 letters, digits, blanks or \"-\""};
    // For an unknown field the path already holds the wrong name, so the sentence quotes no value
    // and lists the known names instead.
    QTest::newRow("unknown channel field") << QByteArray("vox: \"On\"") << QByteArray("vocks: On")
                                           << QStringList{"channels[1] (channel 2).vocks: is not a field here (known: "
                                                          "number, rx_mhz, tx_mhz, rx_tone, tx_tone, power, "
                                                          "bandwidth, scan, bcl, vox, option, name)"};
    // The label in brackets follows the edited text: position 2 in the list now calls itself
    // channel 2. The refusal falls on the later of the two entries.
    QTest::newRow("channel twice") << QByteArray("number: 7") << QByteArray("number: 2")
                                   << QStringList{"channels[2] (channel 2).number: channel 2 is listed twice"};
    // 129 is no channel, so the path has the list position alone and no channel number in
    // brackets.
    QTest::newRow("channel number") << QByteArray("number: 7") << QByteArray("number: 129")
                                    << QStringList{"channels[2].number: 129 is not a channel number 1 to 128"};
    QTest::newRow("setting") << QByteArray("tot: 3m") << QByteArray("tot: 9m")
                             << QStringList{"settings.tot: 9m is not one of: Off, 1m, 2m, 3m, 4m, 5m, 6m, 7m"};
    // The closing "settings" picks vfo_b, as the same lines in vfo_a are followed by "vfo_b".
    QTest::newRow("VFO step") << QByteArray(
        "step: 25K\n  rx_tone: None\n  tx_tone: None\n  tx_power: High\n  bandwidth: "
        "Wide\n  squelch: \"5\"\nsettings")
                              << QByteArray(
                                     "step: 3K\n  rx_tone: None\n  tx_tone: None\n  tx_power: High\n  bandwidth: "
                                     "Wide\n  squelch: \"5\"\nsettings")
                              << QStringList{
                                     "vfo_b.step: 3K is not one of: 2.5K, 5K, 6.25K, 10K, 12.5K, 25K, 37.5K, 50K"};
    QTest::newRow("key") << QByteArray("P1: FM Radio") << QByteArray("P1: Torch")
                         << QStringList{
                                "keys.P1: Torch is not one of: Scan Add Delete, FM Radio, TDR, 1750Hz, FlashLight, "
                                "Change A/B Freq"};
    // One bad value leads to two refusals: 270 lies above 260.0, so slot QT003 stays unset, and
    // then channel 7, which uses it, fails as well. The channel is told first.
    QTest::newRow("nonstandard CTCSS")
        << QByteArray("QT003: \"123.4\"") << QByteArray("QT003: 270")
        << QStringList{"channels[2] (channel 7).rx_tone: QT003 is a nonstandard tone that is not "
                       "set or not switched on",
               "nonstandard.ctcss.QT003: 270 is not a tone of 60.0 to 260.0 Hz"};
    // 758 has three digits, but 8 is not an octal digit.
    QTest::newRow("nonstandard DCS") << QByteArray("DT001: \"754\"") << QByteArray("DT001: \"758\"")
                                     << QStringList{
                                            "nonstandard.dcs.DT001: 758 is not a DCS code of 1 to 3 octal digits"};
    // HELLO! breaks both limits at once: it has six characters, and "!" is not among those
    // allowed.
    QTest::newRow("message") << QByteArray("power_on_message: HELLO") << QByteArray("power_on_message: HELLO!")
                             << QStringList{
                                    "settings.power_on_message: HELLO! is not a message of up to 5 letters, digits, "
                                    "blanks, \"_\" or \"-\""};
    // The refusal never repeats the password.
    QTest::newRow("password") << QByteArray("power_on_password: \"0420\"") << QByteArray("power_on_password: \"04205\"")
                              << QStringList{"settings.power_on_password: is not a password of up to 4 digits"};
    // The band is not refused along with it, although its list depends on the model.
    QTest::newRow("model") << QByteArray("model: VHF") << QByteArray("model: HF")
                           << QStringList{"model: HF is not one of: VHF, UHF"};
    // 400 - 470(MHz) is a valid band of UHF. The list in the refusal holds the bands of the model
    // the document names, here VHF.
    QTest::newRow("band of the other model")
        << QByteArray("band: 136 - 150(MHz)") << QByteArray("band: 400 - 470(MHz)")
        << QStringList{"band: 400 - 470(MHz) is not one of: 136 - 150(MHz), 136 - 174(MHz), "
                       "150 - 174(MHz), 216 - 223(MHz)"};
    QTest::newRow("unknown section") << QByteArray("keys:") << QByteArray("kees:")
                                     << QStringList{
                                            "kees: is not a field here (known: model, band, channels, vfo_a, vfo_b, "
                                            "settings, keys, nonstandard, bytes)"};
    // 0x0FFF is the last address, so the second byte would fall on 0x1000. The new entry is put in
    // front of the existing ones and thus is bytes[0].
    QTest::newRow("bytes outside the image")
        << QByteArray("bytes:\n") << QByteArray("bytes:\n  - {address: 0x0FFF, hex: 00 00}\n")
        << QStringList{"bytes[0].address: 0x0FFF with 2 byte(s) does not lie inside 0x0000 to 0x0FFF"};
    QTest::newRow("bytes not hex") << QByteArray("bytes:\n") << QByteArray("bytes:\n  - {address: 0x0010, hex: 0G}\n")
                                   << QStringList{"bytes[0].hex: 0G is not bytes in hex (\"0E FF\")"};
    // Booleans stand for On/Off and Yes/No only. With three choices false is not translated to
    // Off, and the refusal quotes it as written.
    QTest::newRow("true for a choice of three")
        << QByteArray("option: \"Off\"\n    name: CALL") << QByteArray("option: false\n    name: CALL")
        << QStringList{"channels[0] (channel 1).option: false is not one of: Off, Compand, Scramble"};
    // The hex part is valid here and counts as one byte, so only the form of the address is at
    // fault.
    QTest::newRow("address neither hex nor decimal")
        << QByteArray("bytes:\n") << QByteArray("bytes:\n  - {address: 0o17, hex: \"00\"}\n")
        << QStringList{"bytes[0].address: 0o17 with 1 byte(s) does not lie inside 0x0000 to 0x0FFF"};
    // QUJD without the tag would pass as a name of four capitals, so the tag alone is refused.
    QTest::newRow("a tag on a value") << QByteArray("name: CALL") << QByteArray("name: !!binary QUJD")
                                      << QStringList{
                                             "channels[0] (channel 1).name: has the YAML tag !!binary, which is "
                                             "not taken: write the value without it"};
    QTest::newRow("a tag of one's own") << QByteArray("power: Low") << QByteArray("power: !foo Low")
                                        << QStringList{"channels[1] (channel 2).power: has the YAML tag !foo, which is "
                                                       "not taken: write the value without it"};
    // A tag on a section is treated like one on a value, and nothing inside the section is
    // reported besides.
    QTest::newRow("a tag on a section")
        << QByteArray("keys:") << QByteArray("keys: !!python/object:os.system")
        << QStringList{
               "keys: has the YAML tag !!python/object:os.system, which is not taken: write the value without it"};
    // As the channel list's import does: a frequency is never moved to the grid silently.
    QTest::newRow("a frequency off the grids")
        << QByteArray("rx_mhz: 145.50000") << QByteArray("rx_mhz: 145.501")
        << QStringList{"channels[0] (channel 1).rx_mhz: 145.501 MHz cannot be held exactly; it would be stored as "
                       "145.50000"};
    // The last digit is 1 Hz, below the five decimals a frequency is written with. The refusal
    // names the value that would have been stored instead of rounding to it.
    QTest::newRow("a frequency finer than 10 Hz")
        << QByteArray("tx_mhz: 146.02000") << QByteArray("tx_mhz: 146.020001")
        << QStringList{"channels[1] (channel 2).tx_mhz: 146.020001 MHz cannot be held exactly; it would be stored as "
                       "146.02000"};
    // The receive frequency 147.00000 stays as it is; the transmit frequency would have moved by
    // 1.1 kHz to 147.60000.
    QTest::newRow("a transmit frequency off the receive frequency's grid")
        << QByteArray("tx_mhz: 147.60000") << QByteArray("tx_mhz: 147.6011")
        << QStringList{"channels[2] (channel 7).tx_mhz: 147.6011 MHz cannot be held exactly; it would be stored as "
                       "147.60000"};
    QTest::newRow("a VFO frequency off its step's grid")
        << QByteArray("frequency: 146.00000") << QByteArray("frequency: 146.0112")
        << QStringList{"vfo_b.frequency: 146.0112 MHz cannot be held exactly; it would be stored as 146.01000"};
    // Of the 5000 characters 60 are quoted, followed by an ellipsis, which keeps one bad value
    // from filling the whole message.
    QTest::newRow("a long value quoted briefly")
        << QByteArray("name: CALL") << "name: " + QByteArray(5000, 'x')
        << QStringList{"channels[0] (channel 1).name: " + QString(60, u'x')
               + "… is not a name of up to 5 letters, digits, blanks or \"-\""};
    // In a double-quoted YAML value \e is the escape character. The refusal writes it out as \x1B,
    // so a terminal that shows the message does not act on it.
    QTest::newRow("control characters shown escaped")
        << QByteArray("power: Low") << QByteArray("power: \"\\e[2J\"")
        << QStringList{"channels[1] (channel 2).power: \\x1B[2J is not one of: High, Mid, Low"};
    // A list left open is told where it opens, not where the parser lost its way.
    QTest::newRow("not YAML") << QByteArray("channels:") << QByteArray("channels: [")
                              << QStringList{"line 10, column 11: a list opened with [ is not closed with ]"};
}

void tst_RadioDocument::refusedValuesAreNamedByPath()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QStringList, refusals);

    const QByteArray yaml = editedDocument(from, to);
    QVERIFY2(!yaml.isEmpty(), "the text to edit is not in the document once");
    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    // A single refused value is enough: the document is taken whole or not at all.
    QVERIFY(!imported.image.has_value());
    QStringList texts;
    for (const auto &refused : imported.refused)
        texts.append(refused.text(English));
    // The whole list is compared, so a further refusal or another order fails too.
    QCOMPARE(texts, refusals);
}

// A text that is not YAML is refused with the line and column and a sentence a person understands;
// a message the program has no sentence for keeps the parser's words.
void tst_RadioDocument::notYamlIsToldInPlainWords_data()
{
    QTest::addColumn<QByteArray>("yaml");
    QTest::addColumn<QString>("refusal");
    // Lines and columns count from 1: "model: " fills columns 1 to 7 and the bracket stands at 8.
    QTest::newRow("list not closed") << QByteArray("model: [UHF\n")
                                     << "line 1, column 8: a list opened with [ is not closed with ]";
    QTest::newRow("map not closed, another one after it")
        << QByteArray("model: UHF\nchannels:\n  - {number: 1, rx_mhz: 446.1\n  - {number: 2, rx_mhz: 446.2}\n")
        << "line 3, column 5: a map opened with { is not closed with }";
    QTest::newRow("list not closed at the end of a file without a last line break")
        << QByteArray("model: UHF\nkeys: [P1") << "line 2, column 7: a list opened with [ is not closed with ]";
    // The first ] at column 13 closes the list, so the one at column 14 is left over.
    QTest::newRow("bracket closing nothing")
        << QByteArray("channels: [1]]\n") << "line 1, column 14: this ] or } closes nothing that was opened before it";
    // By YAML's rules the indented line goes on with the value UHF, so it is the colon at column 7
    // that cannot stand there and not the word band.
    QTest::newRow("field indented under a value")
        << QByteArray("model: UHF\n  band: 400 - 470(MHz)\n")
        << "line 2, column 7: a \": \" cannot stand here: check the indentation, or put a value that holds \": \" in "
           "quotes";
    // Three blanks put rx_mhz at column 4, behind the dash at column 3 but short of number at
    // column 5, so it belongs to neither level.
    QTest::newRow("field of a channel indented too far")
        << QByteArray("channels:\n  - number: 1\n   rx_mhz: 446.1\n")
        << "line 3, column 4: the indentation of this line does not fit the list above it";
    // tot starts at column 2, between settings at 1 and beep at 3.
    QTest::newRow("field indented less than its neighbours")
        << QByteArray("settings:\n  beep: On\n tot: 3m\n")
        << "line 3, column 2: the indentation of this line does not fit the fields above it";
    QTest::newRow("tab") << QByteArray("model: UHF\n\tband: 400 - 470(MHz)\n")
                         << "line 2, column 1: a tab indents this line; YAML indents with blanks only";
    // The place told is the opening quote, though the error shows only at the end of the text.
    QTest::newRow("quote not closed") << QByteArray("model: UHF\nband: \"400 - 470(MHz)")
                                      << "line 2, column 7: a quoted value is not closed: the file ends inside it";
    // The backslash stands at column 10 and the q at 11; the place told is the column just behind
    // them.
    QTest::newRow("unknown escape")
        << QByteArray("model: \"U\\qHF\"\n")
        << "line 1, column 12: \\q is not an escape a double-quoted value can hold (a backslash is written \\\\)";
    // YAML reserves @, so no unquoted value can start with it.
    QTest::newRow("character that starts no value") << QByteArray(
        "model: @UHF\n") << "line 1, column 8: a value cannot begin with this character: put the value in quotes";
    QTest::newRow("alias without an anchor")
        << QByteArray("model: *uhf\n") << "line 1, column 8: an alias (*name) refers to no anchor (&name) before it";
    QTest::newRow("YAML version")
        << QByteArray("%YAML 2.0\n---\nmodel: UHF\n")
        << "line 1, column 1: the document asks for a YAML version that this program does not "
           "read";
    // "a: " fills three columns, so the 16th bracket stands at column 19. With the map around it
    // as the first level, that bracket opens level 17.
    QTest::newRow("nested deeper than a document") << "a: " + QByteArray(40, '[') + QByteArray(40, ']')
                                                   << "line 1, column 19: the document nests deeper than 16 levels, "
                                                      "which no radio's document does";
    QByteArray manyValues;
    for (int k = 0; k < 30'000; ++k)
        manyValues += "- 1\n";
    QTest::newRow("more values than a document") << manyValues
                                                 << "line 20000, column 3: the document holds more than 20000 values, "
                                                    "which no radio's document does";
    // The directive has one argument where YAML asks for two. The place is still told in the
    // program's own form, and only the sentence after it is the parser's.
    QTest::newRow("parser's words kept")
        << QByteArray("%TAG !x!\n---\nmodel: UHF\n")
        << "line 1, column 1: not valid YAML: TAG directives must have exactly two arguments";
}

void tst_RadioDocument::notYamlIsToldInPlainWords()
{
    QFETCH(QByteArray, yaml);
    QFETCH(QString, refusal);
    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    QVERIFY(!imported.image.has_value());
    // Text that cannot be parsed has no fields to judge, so the parser's complaint must be the one
    // refusal.
    QCOMPARE(imported.refused.size(), 1);
    QCOMPARE(imported.refused.constFirst().text(English), refusal);
}

// A document of very many bad values keeps the first refusals with their reasons and counts the
// rest.
void tst_RadioDocument::manyRefusalsAreCountedNotKept()
{
    QByteArray yaml = "model: UHF\nband: 400 - 470(MHz)\nsettings:\n";
    // With 1000 refusals listed, 3000 unknown fields leave 2000 for the closing sentence. The 1000
    // in the last check has to move along with DocumentReader::MaxListedRefusals.
    constexpr int Unknown = 3000;
    for (int k = 0; k < Unknown; ++k)
        yaml += "  field" + QByteArray::number(k) + ": 1\n";
    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    QVERIFY(!imported.image.has_value());
    QCOMPARE(imported.refused.size(), DocumentReader::MaxListedRefusals);
    // Counts the refusals that are not listed as well, unlike the size of refused.
    QCOMPARE(imported.refusedCount(), Unknown);
    const QStringList lines = imported.refusalLines(English);
    // The line more is the closing sentence with the number of those left out.
    QCOMPARE(lines.size(), DocumentReader::MaxListedRefusals + 1);
    QCOMPARE(lines.constLast(), QStringLiteral("and %1 more values refused, not listed").arg(Unknown - 1000));
}

// The program tells a refusal in its interface language: the sentences translate, while the
// field names and the values stay the document's own.
void tst_RadioDocument::refusalsFollowTheLanguage_data()
{
    QTest::addColumn<QByteArray>("yaml");
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<QStringList>("refusals");
    // If this edit ever finds no match, the rows carry an empty text, and the test's first check
    // catches it.
    const QByteArray badTone = editedDocument("tx_tone: \"88.5\"", "tx_tone: 99.9");
    QTest::newRow("English") << badTone << English
                             << QStringList{"channels[1] (channel 2).tx_tone: 99.9 is not in the tone list"};
    QTest::newRow("Chinese") << badTone << Chinese
                             << QStringList{QStringLiteral("channels[1]（信道 2）.tx_tone：99.9 不在哑音列表中")};
    // Two faults in different sections: the channel's refusal comes before that of the settings.
    // The choices in the second sentence stay as the document spells them.
    QTest::newRow("Chinese, a setting and a channel number")
        << editedDocument("tot: 3m", "tot: 9m").replace("number: 7", "number: 129") << Chinese
        << QStringList{QStringLiteral("channels[2].number：129 不是 1 至 128 的信道号"),
               QStringLiteral("settings.tot：9m 不是以下之一：Off, 1m, 2m, 3m, 4m, 5m, 6m, 7m")};
    QTest::newRow("Chinese, not YAML") << editedDocument("channels:", "channels: [") << Chinese
                                       << QStringList{QStringLiteral("第 10 行第 11 列：以 [ 开始的列表没有用 ] 结束")};
    QTest::newRow("Chinese, parser's words")
        << QByteArray("%TAG !x!\n---\nmodel: UHF\n") << Chinese
        << QStringList{
               QStringLiteral("第 1 行第 1 列：不是有效的 YAML：TAG directives must have exactly two arguments")};
    // The dash makes the top level a list. The fault is that of the whole document, so the
    // sentence starts without a path.
    QTest::newRow("Chinese, not a map") << QByteArray("- model: UHF\n") << Chinese
                                        << QStringList{QStringLiteral(
                                               "文档不是由各部分（model、band、channels 等）组成的映射")};
}

void tst_RadioDocument::refusalsFollowTheLanguage()
{
    QFETCH(QByteArray, yaml);
    QFETCH(int, languageIndex);
    QFETCH(QStringList, refusals);
    QVERIFY(!yaml.isEmpty());
    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    QVERIFY(!imported.image.has_value());
    QStringList texts;
    for (const auto &refused : imported.refused)
        texts.append(refused.text(languageIndex));
    QCOMPARE(texts, refusals);
}

// A document written by hand with two channels: the fresh image of its band with the two channels
// as typing their fields makes them, every other field as a new channel has it.
void tst_RadioDocument::handWrittenDocumentGivesTheTypedChannels()
{
    // Channel 1 gives only a receive frequency, channel 5 a few fields more, and there are no
    // sections for VFOs, settings or keys. None of these gaps may cause a refusal.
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

    // Code 4 belongs to model UHF with the band 400 - 470(MHz), the two lines at the top of the
    // text.
    MemoryImage expected = freshImage(4);
    test::storeChannels(expected, [](int row) {
        switch (row) {
        // A channel without tx_mhz sends on its receive frequency. The other cells show what a
        // field left out becomes: no tones, High, Wide, scan Yes, the rest Off and an empty name.
        case 1:
            return QStringList{
                "446.00625", "446.00625", "None", "None", "High", "Wide", "Yes", "Off", "Off", "Off", "Off", ""};
        // 446.1 is filled up to 446.10000, 88.5 without quotes is still found as a tone, and ops
        // becomes OPS.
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
    // Cut into groups of six bits, these four bytes give 24, 25, 28, 63 and 63 with two zero bits
    // left over: O, P, S and two blanks.
    QCOMPARE(imported.image->toByteArray().mid(five.address() + ChannelRecord::NameByte, 4).toHex(), "61973ffc");
    QCOMPARE(five.byte(ChannelRecord::PowerByte) & ChannelRecord::PowerMask, 0);
    // The low half of this byte is the band code 4 from above; the check also holds the high half
    // to F.
    QCOMPARE(imported.image->byte(BandByteAddress), 0xF4);
}

QTEST_GUILESS_MAIN(tst_RadioDocument)
#include "tst_RadioDocument.moc"
