#include "core/document/RadioDocument.h"

#include "../../TestSupport.h"
#include "YamlTools.h"
#include "core/channels/ChannelRecord.h"
#include "core/image/BandByte.h"
#include "core/image/NonstandardTable.h"
#include "core/settings/FunctionSettings.h"
#include "core/state/ModelChoice.h"

#include <QTest>

using namespace vx48;

namespace {

const QString Writer = QStringLiteral("tst_DocumentInYamlTools");

// A radio whose names, message, password, tones and choices are texts that YAML reads as numbers,
// booleans, nulls or lists when they stand unquoted: octal 0123, 1E5, -1, NO, Y, NULL, TRUE, "-",
// "- 1", On/Off, Yes/No, 1_000; frequencies that a float dumper shortens (145.00000 to 145.0).
MemoryImage radioOfYamlLookalikes()
{
    MemoryImage image;
    ModelChoice::writeFreshImage(image, 1);
    NonstandardData tones = LoadNonData(image);
    tones.enabled = true;
    tones.ctcss[0] = QStringLiteral("100.0");
    tones.dcs[0] = QStringLiteral("023");
    SaveNonData(image, tones);
    test::storeChannels(image, [](int row) {
        const QStringList channels[] = {
            {"145.00000", "145.00000", "None", "67.0", "High", "Wide", "Yes", "Off", "Off", "On", "Off", "0123"},
            {"146.52000", "146.02000", "100.0", "100.0", "Low", "Narrow", "No", "Off", "Off", "Off", "Off", "NO"},
            {"147.00625", "147.60000", "QT001", "DT001N", "Mid", "Wide", "Yes", "Off", "On", "On", "Compand", "1E5"},
            {"144.02500", "144.02500", "D023N", "None", "High", "Wide", "No", "Off", "On", "Off", "Off", "-1"},
            {"145.20000", "145.80000", "None", "None", "Low", "Wide", "Yes", "Off", "Off", "Off", "Off", "Y"},
            {"146.00000", "146.00000", "None", "None", "Low", "Wide", "Yes", "Off", "Off", "Off", "Off", "NULL"},
            {"147.50000", "147.50000", "None", "None", "Low", "Wide", "Yes", "Off", "Off", "Off", "Off", "TRUE"},
            {"148.00000", "148.00000", "None", "None", "Low", "Wide", "Yes", "Off", "Off", "Off", "Off", "-"},
            {"148.50000", "148.50000", "None", "None", "Low", "Wide", "Yes", "Off", "Off", "Off", "Off", "- 1"},
        };
        return row <= 9 ? channels[row - 1] : QStringList(12);
    });
    FunctionSettings::Settings settings = FunctionSettings::LoadSetData(image);
    settings.beep = 1;
    settings.message = QStringLiteral("1_000");
    settings.password = QStringLiteral("0420");
    settings.vfo[0].frequency = QStringLiteral("145.00000");
    FunctionSettings::SaveSetData(image, settings);
    return image;
}

MemoryImage randomImageOfBand(quint32 seed, int bandCode)
{
    MemoryImage image = test::randomImage(seed);
    writeBandCode(image, bandCode);
    return image;
}

// A channel as the document's reader types it: the channel's cells with the changes, stored into
// an empty record.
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

RadioDocument::Import importOrWarn(const QByteArray &yaml)
{
    const RadioDocument::Import imported = RadioDocument::fromYaml(yaml);
    for (const auto &refusal : imported.refused)
        qWarning().noquote() << refusal.text(0);
    return imported;
}

} // namespace

class tst_DocumentInYamlTools : public QObject
{
    Q_OBJECT

private slots:
    void toolRoundTripIsByteExact_data();
    void toolRoundTripIsByteExact();
    void editMadeThroughPyYamlLands_data();
    void editMadeThroughPyYamlLands();
};

// A document read and written again by a YAML library, which drops the comments, sorts the keys,
// turns quoted texts into its own quotes and numbers into its own spelling, imports to the same
// bytes.
void tst_DocumentInYamlTools::toolRoundTripIsByteExact_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<MemoryImage>("image");
    for (const char *tool : {"pyyaml", "ruamel-rt", "ruamel-safe"}) {
        QTest::addRow("%s, YAML lookalikes", tool) << tool << radioOfYamlLookalikes();
        for (const int band : {0, 4, 12}) {
            MemoryImage fresh;
            ModelChoice::writeFreshImage(fresh, band);
            QTest::addRow("%s, fresh band %d", tool, band) << tool << fresh;
        }
        for (quint32 seed = 1; seed <= 6; ++seed)
            QTest::addRow("%s, random %u", tool, seed) << tool << test::randomImage(seed);
        // The band codes only a stored byte can hold.
        for (const int band : {13, 15})
            QTest::addRow("%s, random band %d", tool, band) << tool << randomImageOfBand(quint32(200 + band), band);
    }
}

void tst_DocumentInYamlTools::toolRoundTripIsByteExact()
{
    QFETCH(QString, tool);
    QFETCH(MemoryImage, image);
    const test::YamlToolRun passed = test::runYamlTool({tool}, RadioDocument::toYaml(image, Writer));
    QVERIFY2(passed.ran, passed.err.constData());

    const RadioDocument::Import imported = importOrWarn(passed.out);
    QVERIFY(imported.refused.isEmpty());
    QVERIFY(imported.image.has_value());
    COMPARE_IMAGES(*imported.image, image);
}

// A user's script changes the document through PyYAML with Python's own values (strings that look
// like numbers, floats, booleans); the import takes the change as typing it in the program and
// changes nothing else.
void tst_DocumentInYamlTools::editMadeThroughPyYamlLands_data()
{
    using Table = ChannelTable;
    QTest::addColumn<QString>("code");
    QTest::addColumn<test::ImageChange>("change");
    QTest::newRow("name that looks like an octal number")
        << "ch(2)['name'] = '0777'" << retypeChannel(2, {{Table::NameColumn, "0777"}});
    QTest::newRow("power") << "ch(2)['power'] = 'High'" << retypeChannel(2, {{Table::PowerColumn, "High"}});
    QTest::newRow("receive frequency as a float")
        << "ch(2)['rx_mhz'] = 146.55" << retypeChannel(2, {{Table::RxFreqColumn, "146.55000"}});
    QTest::newRow("On/Off choice as a boolean")
        << "ch(2)['bcl'] = True" << retypeChannel(2, {{Table::BclColumn, "On"}});
    QTest::newRow("Yes/No choice as a boolean")
        << "ch(2)['scan'] = True" << retypeChannel(2, {{Table::ScanAddColumn, "Yes"}});
    QTest::newRow("setting as a boolean")
        << "doc['settings']['beep'] = False" << test::ImageChange([](MemoryImage &image) {
               FunctionSettings::Settings settings = FunctionSettings::LoadSetData(image);
               settings.beep = 0;
               FunctionSettings::SaveSetData(image, settings);
           });
    QTest::newRow("channel taken out") << "doc['channels'] = [c for c in doc['channels'] if c['number'] != 7]"
                                       << test::ImageChange(
                                              [](MemoryImage &image) { ChannelRecord(image, 7).clear(); });
}

void tst_DocumentInYamlTools::editMadeThroughPyYamlLands()
{
    QFETCH(QString, code);
    QFETCH(test::ImageChange, change);
    const MemoryImage image = radioOfYamlLookalikes();
    const test::YamlToolRun edited = test::runYamlTool({"edit", code}, RadioDocument::toYaml(image, Writer));
    QVERIFY2(edited.ran, edited.err.constData());

    const RadioDocument::Import imported = importOrWarn(edited.out);
    QVERIFY(imported.image.has_value());
    MemoryImage expected = image;
    change(expected);
    QVERIFY(expected != image);
    COMPARE_IMAGES(*imported.image, expected);
}

QTEST_GUILESS_MAIN(tst_DocumentInYamlTools)
#include "tst_DocumentInYamlTools.moc"
