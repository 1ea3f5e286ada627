/*
 * Holds the frequency limits, title text, saved-image snapshot and remembered choices of a run.
 * readSettings and writeSettings exchange model, language and port with the settings key through
 * RegKeys; the values are checked on reading, not on writing.
 */
#include "core/state/AppState.h"
#include "core/text/ProductName.h"

#include "core/image/DecimalText.h"
#include "core/state/RegKeys.h"

namespace vx48 {

void AppState::InitLimits()
{
    FreqHigh = 550;
    FreqLow = 100;
    FreqCheckHigh = 550;
    FreqCheckLow = 100;
}

QString AppState::GetCaption()
{
    if (FileName.endsWith(u'\\'))
        FileName.chop(1);
    // The file name is filled in last, so a "%1" inside it is not taken for a marker.
    return ProductName + QStringLiteral("[%1 - %2 MHz]{ FileName: %3]").arg(FreqLow).arg(FreqHigh).arg(FileName);
}

void AppState::SaveSnapshot(const MemoryImage &image)
{
    SavedImage = image;
}

bool AppState::IsModified(const MemoryImage &image) const
{
    // Compares with the last snapshot instead of keeping a flag, so an edit that is undone counts
    // as unmodified again.
    return !(image == SavedImage);
}

namespace {

const QString PortValueName = QStringLiteral("Port");

// The rounded leading number of a stored value; nullopt when the value is missing or empty.
std::optional<qint64> storedNumber(const RegKeys &regKeys, const QString &valueName)
{
    const QString text = regKeys.GetKeyValue(RegKeys::Root::LocalMachine, SettingsKeyPath, valueName);
    if (text.isEmpty())
        return std::nullopt;
    return DecimalText::parse(text).rounded();
}

} // namespace

void AppState::readSettings(const RegKeys &regKeys)
{
    const auto model = storedNumber(regKeys, QStringLiteral("Model"));
    // writeSettings stores the whole band byte, so only the low four bits are kept here: 20 gives
    // code 4.
    BandCode = model ? quint8(*model & 0x0F) : DefaultBandCode;
    // Only English (0) and Chinese (1) exist; any other stored language starts in English.
    const auto language = storedNumber(regKeys, QStringLiteral("Language"));
    LanguageIndex = (language && *language == 1) ? 1 : 0;
    const auto port = storedNumber(regKeys, PortValueName);
    // The range is checked before narrowing to quint8; otherwise 258 would become port 2.
    PortNumber = (port && *port >= 1 && *port <= PortCount) ? quint8(*port) : 1;
}

void AppState::writeSettings(RegKeys &regKeys, const MemoryImage &image) const
{
    regKeys.SetKeyValue(RegKeys::Root::LocalMachine, SettingsKeyPath, QStringLiteral("Model"),
        QString::number(image.byte(BandByteAddress)));
    // readSettings asks for "Language"; RegKeys matches the two spellings because it ignores
    // letter case.
    regKeys.SetKeyValue(
        RegKeys::Root::LocalMachine, SettingsKeyPath, QStringLiteral("language"), QString::number(LanguageIndex));
    writePortSetting(regKeys);
}

void AppState::writePortSetting(RegKeys &regKeys) const
{
    regKeys.SetKeyValue(RegKeys::Root::LocalMachine, SettingsKeyPath, PortValueName, QString::number(PortNumber));
}

} // namespace vx48
