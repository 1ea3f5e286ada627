#include "settings/FunctionSettings.h"

#include "app/TextId.h"
#include "app/TextTable.h"
#include "image/FrequencyCodec.h"
#include "image/ImageMap.h"
#include "image/ToneCodes.h"
#include "settings/MessageCharset.h"
#include "settings/VfoRecord.h"

namespace vx48::FunctionSettings {

namespace {

namespace Map = ImageMap;

// A field of bits inside one byte of the settings row.
struct BitField
{
    int address;
    int shift;
    int width;

    int read(const MemoryImage &image) const { return (image.byte(address) >> shift) & ((1 << width) - 1); }
    void write(MemoryImage &image, int value) const
    {
        const int mask = ((1 << width) - 1) << shift;
        image.setBits(address, quint8(mask), quint8((value << shift) & mask));
    }
};

constexpr BitField BatterySaveBits{Map::SwitchesAddress, 0, 1};
constexpr BitField BeepBits{Map::SwitchesAddress, 1, 1};
constexpr BitField ChannelDisplayBits{Map::SwitchesAddress, 6, 1};
constexpr BitField PasswordOffBits{Map::SwitchesAddress, 7, 1};
constexpr BitField TimeOutTimerBits{Map::TimersAddress, 4, 4};
constexpr BitField AutoPowerOffBits{Map::TimersAddress, 0, 4};
constexpr BitField ScanModeBits{Map::ModesAddress, 3, 1};
constexpr BitField VoxInhibitOffBits{Map::ModesAddress, 4, 1};
constexpr BitField VoiceAnnounceBits{Map::ModesAddress, 5, 1};
constexpr BitField PowerOnDisplayBits{Map::ModesAddress, 6, 2};
constexpr BitField DisplayModeBits{Map::DisplayModeAddress, 0, 2};
constexpr BitField VoxGainBits{Map::VoxAddress, 0, 4};
constexpr BitField VoxDelayBits{Map::VoxAddress, 4, 4};
constexpr std::array SquelchBits{BitField{Map::SquelchAddress, 0, 4}, BitField{Map::SquelchAddress, 4, 4}};

// Stored codes that name no choice show a fallback.
constexpr int TimeOutTimerChoices = 8, TimeOutTimerFallback = 3;
constexpr int VoxGainChoices = 8, VoxGainFallback = 2;
constexpr int VoxDelayChoices = 10, VoxDelayFallback = 1;
constexpr int SquelchChoices = 10, SquelchFallback = 2;

// Power-on display codes of the list positions Off, Dis. Information, Batt Voltage.
constexpr std::array<int, 3> PowerOnDisplayCodes{0b11, 0b10, 0b01};

// Step list positions of the step codes 0..7, and the other way round.
constexpr std::array<int, 8> StepPositionOfCode{2, 3, 4, 5, 6, 7, 0, 1};
constexpr std::array<int, 8> StepCodeOfPosition{6, 7, 0, 1, 2, 3, 4, 5};

constexpr Frequency TenHzPerCoarseStep = 10000;
constexpr quint8 FineMask = 0x3F;
constexpr FrequencyLimits FieldLimits{};

int withFallback(int code, int choices, int fallback)
{
    return code < choices ? code : fallback;
}

QString text(TextId id, int languageIndex)
{
    return TextTable::builtIn().text(id, languageIndex);
}

constexpr std::array<VfoId, 2> Vfos{VfoId::A, VfoId::B};

// A frequency whose fine count reaches 100 kHz adds up as the counts say.
QString loadFrequency(const ConstVfoRecord &record, int unit)
{
    if (!record.hasFrequency())
        return frequencyText(0);
    const Frequency coarse = record.byte(0) * 256 + record.byte(1);
    return frequencyText(coarse * TenHzPerCoarseStep + (record.byte(2) & FineMask) * unit);
}

Vfo loadVfo(const MemoryImage &image, int k)
{
    const ConstVfoRecord record(image, Vfos[std::size_t(k)]);
    Vfo vfo;
    vfo.step = StepPositionOfCode[std::size_t(record.stepCode())];
    vfo.frequency = loadFrequency(record, stepUnit(vfo.step));
    const TonePositions tones
        = TonePairCode::decode(record.tonePairCode(), record.receiveToneByte(), record.transmitToneByte());
    vfo.receiveTone = tones.receive;
    vfo.transmitTone = tones.transmit;
    vfo.power = int(record.power());
    vfo.bandwidth = record.bandwidthWide() ? 0 : 1;
    vfo.squelch = withFallback(SquelchBits[std::size_t(k)].read(image), SquelchChoices, SquelchFallback);
    return vfo;
}

void saveFrequency(VfoRecord &record, const Vfo &vfo)
{
    if (vfo.frequency.isEmpty()) {
        for (int k = 0; k < 3; ++k)
            record.setByte(k, MemoryImage::Erased);
        return;
    }
    record.setStepCode(StepCodeOfPosition[std::size_t(vfo.step)]);
    const Frequency value = frequencyOfText(vfo.frequency);
    const int coarse = int((value / TenHzPerCoarseStep) & 0xFFFF);
    record.setByte(0, quint8(coarse >> 8));
    record.setByte(1, quint8(coarse & 0xFF));
    record.setBits(2, FineMask, quint8((value % TenHzPerCoarseStep) / stepUnit(vfo.step)));
}

void saveVfo(MemoryImage &image, int k, const Vfo &vfo)
{
    VfoRecord record(image, Vfos[std::size_t(k)]);
    saveFrequency(record, vfo);
    const ToneBytes tones = TonePairCode::encode(vfo.receiveTone, vfo.transmitTone, record.codeByte());
    record.setCodeByte(tones.byte9);
    record.setToneBytes(tones.receive, tones.transmit);
    record.setBandwidthWide(vfo.bandwidth != 1);
    record.setPower(VfoRecord::Power(qBound(0, vfo.power, 2)));
    SquelchBits[std::size_t(k)].write(image, vfo.squelch);
}

void writeBytes(MemoryImage &image, int address, int count, quint8 value)
{
    for (int k = 0; k < count; ++k)
        image.setByte(address + k, value);
}

QString loadMessage(const MemoryImage &image)
{
    QString message;
    for (int k = 0; k < Map::MessageLength; ++k) {
        const quint8 code = image.byte(Map::MessageAddress + k);
        if (code != MemoryImage::Erased && code != MessageCharset::BlankCode)
            message += MessageCharset::text(code);
    }
    return message;
}

QString loadPassword(const MemoryImage &image)
{
    QString password;
    for (int k = 0; k < Map::PasswordLength; ++k) {
        const quint8 digit = image.byte(Map::PasswordAddress + k);
        if (digit <= 9)
            password += QChar(u'0' + digit);
    }
    return password;
}

QStringList numbered(int first, int last, const QString &suffix = {})
{
    QStringList list;
    for (int n = first; n <= last; ++n)
        list.append(QString::number(n) + suffix);
    return list;
}

} // namespace

QStringList items(List list, int language)
{
    const QString off = text(TextId::Off, language);
    const QString on = text(TextId::On, language);
    switch (list) {
    case List::BatterySave:
    case List::Beep:
    case List::VoiceAnnounce:
        return {off, on};
    case List::TimeOutTimer:
        return QStringList{off} + numbered(1, 7, text(TextId::Minutes, language));
    case List::ScanMode:
        return {text(TextId::CarrierOperation, language), text(TextId::TimeOperation, language)};
    case List::AutoPowerOff:
        return QStringList{off} + numbered(1, 15, text(TextId::Hours, language));
    case List::DisplayMode: {
        const QString channel = text(TextId::ChannelNumber, language);
        return {channel, channel + u'+' + text(TextId::Freq, language), channel + u'+' + text(TextId::Name, language),
            text(TextId::Freq, language)};
    }
    case List::VoxGain:
        return numbered(1, 8);
    case List::VoxDelay: {
        QStringList delays;
        for (int code = 0; code < VoxDelayChoices; ++code)
            delays.append(QString::number(0.5 * (code + 1), 'f', 1) + u' ' + text(TextId::Seconds, language));
        return delays;
    }
    case List::ChannelDisplay:
        return {text(TextId::Alias, language), text(TextId::Frequency, language)};
    case List::PowerOnDisplay:
        return {off, text(TextId::DisplayInformation, language), text(TextId::BatteryVoltage, language)};
    case List::Power:
        return {text(TextId::Low, language), text(TextId::Mid, language), text(TextId::High, language)};
    case List::Bandwidth:
        return {text(TextId::Wide, language), text(TextId::Narrow, language)};
    case List::Step:
        return {"2.5K", "5K", "6.25K", "10K", "12.5K", "25K", "37.5K", "50K"};
    case List::Squelch:
        return numbered(0, 9);
    }
    return {};
}

int stepUnit(int step)
{
    return frequencyUnitForStepCode(StepCodeOfPosition[std::size_t(qBound(0, step, 7))]);
}

Settings LoadSetData(const MemoryImage &image)
{
    Settings settings;
    settings.batterySave = BatterySaveBits.read(image);
    settings.timeOutTimer = withFallback(TimeOutTimerBits.read(image), TimeOutTimerChoices, TimeOutTimerFallback);
    settings.scanMode = ScanModeBits.read(image);
    settings.beep = BeepBits.read(image);
    settings.voiceAnnounce = VoiceAnnounceBits.read(image);
    settings.autoPowerOff = AutoPowerOffBits.read(image);
    settings.displayMode = DisplayModeBits.read(image);
    settings.voxGain = withFallback(VoxGainBits.read(image), VoxGainChoices, VoxGainFallback);
    settings.voxDelay = withFallback(VoxDelayBits.read(image), VoxDelayChoices, VoxDelayFallback);
    settings.channelDisplay = ChannelDisplayBits.read(image);
    settings.voxInhibitOnReceive = VoxInhibitOffBits.read(image) == 0;
    for (int k = 0; k < 2; ++k)
        settings.vfo[std::size_t(k)] = loadVfo(image, k);
    const int display = PowerOnDisplayBits.read(image);
    for (int position = 0; position < int(PowerOnDisplayCodes.size()); ++position) {
        if (PowerOnDisplayCodes[std::size_t(position)] == display)
            settings.powerOnDisplay = position;
    }
    settings.message = loadMessage(image);
    settings.passwordOn = PasswordOffBits.read(image) == 0;
    settings.password = loadPassword(image);
    return settings;
}

// The order matters: the settings copy takes the row as it stands between the general fields
// and the squelch levels, power-on display and password switch.
void SaveSetData(MemoryImage &image, const Settings &settings)
{
    image.setByte(Map::ClearedSettingsAddress, 0);
    BatterySaveBits.write(image, settings.batterySave);
    TimeOutTimerBits.write(image, settings.timeOutTimer);
    ScanModeBits.write(image, settings.scanMode);
    BeepBits.write(image, settings.beep);
    VoiceAnnounceBits.write(image, settings.voiceAnnounce);
    AutoPowerOffBits.write(image, settings.autoPowerOff);
    DisplayModeBits.write(image, settings.displayMode);
    VoxGainBits.write(image, settings.voxGain);
    VoxDelayBits.write(image, settings.voxDelay);
    ChannelDisplayBits.write(image, settings.channelDisplay);
    VoxInhibitOffBits.write(image, settings.voxInhibitOnReceive ? 0 : 1);
    for (int k = 0; k < Map::SettingsCopyLength; ++k)
        image.setByte(Map::SettingsCopyAddress + k, image.byte(Map::SettingsCopySource + k));
    for (int k = 0; k < 2; ++k)
        saveVfo(image, k, settings.vfo[std::size_t(k)]);
    if (settings.powerOnDisplay)
        PowerOnDisplayBits.write(image, PowerOnDisplayCodes[std::size_t(qBound(0, *settings.powerOnDisplay, 2))]);
    saveMessage(image, settings.message);
    PasswordOffBits.write(image, settings.passwordOn ? 0 : 1);
    savePassword(image, settings.password);
}

void saveMessage(MemoryImage &image, const QString &message)
{
    if (message.isEmpty()) {
        writeBytes(image, Map::MessageAddress, Map::MessageLength, MemoryImage::Erased);
        return;
    }
    for (int k = 0; k < Map::MessageLength; ++k) {
        const quint8 code = k < message.size() ? MessageCharset::codeOf(message[k]) : MessageCharset::BlankCode;
        image.setByte(Map::MessageAddress + k, code);
    }
}

void savePassword(MemoryImage &image, const QString &password)
{
    if (password.isEmpty()) {
        writeBytes(image, Map::PasswordAddress, Map::PasswordLength, MemoryImage::Erased);
        return;
    }
    const QString digits = paddedPassword(password);
    for (int k = 0; k < Map::PasswordLength; ++k) {
        const QChar c = digits.at(k);
        image.setByte(Map::PasswordAddress + k, c.isDigit() ? quint8(c.unicode() - u'0') : MemoryImage::Erased);
    }
}

QString settledFrequency(const QString &text, int step)
{
    const QString typed = withoutLeadingZeros(text.trimmed());
    if (typed.isEmpty())
        return frequencyText(FieldLimits.low * 100000);
    const RangeCheck range = applyFrequencyLimits(typed, FieldLimits);
    if (range.outOfRange)
        return range.text;
    const Frequency value = frequencyOfText(normaliseFrequencyText(typed));
    const int unit = stepUnit(step);
    return frequencyText((2 * value + unit) / (2 * Frequency(unit)) * unit);
}

QString paddedPassword(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(ImageMap::PasswordLength).leftJustified(ImageMap::PasswordLength, u'0');
}

} // namespace vx48::FunctionSettings
