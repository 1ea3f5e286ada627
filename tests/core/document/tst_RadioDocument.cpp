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
            return QStringList{"145.50000", "145.50000", "None", "None", "High", "Wide", "Yes", "Off", "Off", "Off",
                "Off", "CALL"};
        case 2:
            return QStringList{"146.52000", "146.02000", "88.5", "88.5", "Low", "Narrow", "No", "Off", "On", "On",
                "Off", "RPT-1"};
        case 7:
            return QStringList{"147.00000", "147.60000", "QT003", "D754N", "Mid", "Wide", "Yes", "Off", "Off", "Off",
                "Off", ""};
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
    return image;
}

} // namespace

class tst_RadioDocument : public QObject
{
    Q_OBJECT

private slots:
    void roundTripIsByteExact_data();
    void roundTripIsByteExact();
};

void tst_RadioDocument::roundTripIsByteExact_data()
{
    QTest::addColumn<MemoryImage>("image");
    QTest::newRow("programmed") << programmedImage();
    for (int code = 0; code <= HighestBandCode; ++code)
        QTest::addRow("fresh band %d", code) << freshImage(code);
    for (quint32 seed = 1; seed <= 20; ++seed)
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

QTEST_GUILESS_MAIN(tst_RadioDocument)
#include "tst_RadioDocument.moc"
