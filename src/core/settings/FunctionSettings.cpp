/*
 * Moves the function settings between a memory image and the Settings struct, driven by the rows
 * of generalFields and vfoFields. LoadSetData reads the general fields and then both VFO records;
 * SaveSetData writes them back in two stages, with a copy of the settings row taken in between.
 * Values that share bytes or depend on each other are handled together: the step with the
 * frequency, and the receive tone with the transmit tone. settledFrequency and paddedPassword work
 * on text alone and touch no image.
 */
#include "core/settings/FunctionSettings.h"

#include "core/image/FrequencyCodec.h"
#include "core/image/ImageMap.h"
#include "core/image/ToneCodes.h"
#include "core/settings/MessageCharset.h"
#include "core/settings/SettingFields.h"
#include "core/settings/VfoRecord.h"

#include <algorithm>

namespace vx48::FunctionSettings {

namespace {

namespace Map = ImageMap;
using Kind = GeneralField::Kind;
using Stage = GeneralField::Stage;
using VfoKind = VfoField::Kind;

// The index k used below is 0 for VFO-A and 1 for VFO-B. This array, recordOf, the coding pairs in
// the field table and Settings::vfo must all keep that order.
constexpr std::array<VfoId, 2> Vfos{VfoId::A, VfoId::B};
constexpr FrequencyLimits FieldLimits{};

const VfoField &stepField()
{
    return fieldOf(&Vfo::step);
}

int recordOf(int k)
{
    return k == 0 ? Map::VfoARecord : Map::VfoBRecord;
}

// A check box has two positions: clear and set.
int entryCount(const GeneralField &field)
{
    return field.kind == Kind::Check ? 2 : field.choices.size();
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
        // Erased and blank codes are skipped wherever they stand, not just at the end. Stored
        // codes 10, 63, 11 load as "AB", and saving that text moves the B to the second place.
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
        // Digits are stored as values 0 to 9. A larger byte is no digit and is left out, so a
        // password area of such bytes loads as an empty password.
        if (digit <= 9)
            password += QChar(u'0' + digit);
    }
    return password;
}

void loadField(const MemoryImage &image, const GeneralField &field, Settings &settings)
{
    switch (field.kind) {
    case Kind::List:
    case Kind::Check:
        // load gives no position when the bits name no choice and the field has no fallback.
        // setPosition keeps that state only for an optional member.
        setPosition(settings, field, field.coding.load(image, entryCount(field)));
        break;
    case Kind::Message:
        setFieldText(settings, field, loadMessage(image));
        break;
    case Kind::Password:
        setFieldText(settings, field, loadPassword(image));
        break;
    }
}

void storeField(MemoryImage &image, const GeneralField &field, const Settings &settings)
{
    switch (field.kind) {
    case Kind::List:
    case Kind::Check:
        // A list without a choice leaves its bits as they are.
        if (const std::optional<int> chosen = position(settings, field))
            field.coding.store(image, *chosen, entryCount(field));
        break;
    case Kind::Message:
        saveMessage(image, fieldText(settings, field));
        break;
    case Kind::Password:
        savePassword(image, fieldText(settings, field));
        break;
    }
}

// A VFO without a frequency shows 0.00000.
QString loadFrequency(const MemoryImage &image, int k, int unit)
{
    return frequencyText(decodeReceiveFrequency(image, recordOf(k), unit).value_or(0));
}

Vfo loadVfo(const MemoryImage &image, int k)
{
    Vfo vfo;
    // The lists first: the step gives the unit of the frequency.
    for (const VfoField &field : vfoFields()) {
        if (field.kind == VfoKind::Step || field.kind == VfoKind::List) {
            setPosition(vfo, field, field.coding[std::size_t(k)].load(image, field.choices.size()).value_or(0));
        }
    }
    const ConstVfoRecord record(image, Vfos[std::size_t(k)]);
    // Both tones come from one call because the pair code describes them together; neither tone
    // byte is decoded alone.
    const TonePositions tones
        = TonePairCode::decode(record.tonePairCode(), record.receiveToneByte(), record.transmitToneByte());
    for (const VfoField &field : vfoFields()) {
        switch (field.kind) {
        case VfoKind::Frequency:
            vfo.frequency = loadFrequency(image, k, stepUnit(vfo.step));
            break;
        case VfoKind::ReceiveTone:
            setPosition(vfo, field, tones.receive);
            break;
        case VfoKind::TransmitTone:
            setPosition(vfo, field, tones.transmit);
            break;
        // Step and list fields already have their values from the first loop.
        default:
            break;
        }
    }
    return vfo;
}

// An empty frequency stores "no frequency" and leaves the step; any other stores the step and
// the frequency with the step's unit.
void saveFrequency(MemoryImage &image, int k, const Vfo &vfo)
{
    VfoRecord record(image, Vfos[std::size_t(k)]);
    if (vfo.frequency.isEmpty()) {
        for (int byte = 0; byte < 3; ++byte)
            record.setByte(byte, MemoryImage::Erased);
        return;
    }
    const VfoField &step = stepField();
    // An out-of-range step becomes the nearest end of the list. The code and the unit both come
    // from this clamped position, so the stored frequency matches the stored step.
    const int position = std::clamp(vfo.step, 0, step.choices.size() - 1);
    record.setStepCode(step.coding[std::size_t(k)].codes.code(position));
    encodeReceiveFrequency(image, recordOf(k), frequencyOfText(vfo.frequency), stepUnit(position));
}

void saveVfo(MemoryImage &image, int k, const Vfo &vfo)
{
    for (const VfoField &field : vfoFields()) {
        switch (field.kind) {
        case VfoKind::Frequency:
            saveFrequency(image, k, vfo);
            break;
        case VfoKind::ReceiveTone: {
            // The code byte also holds the step code. The frequency row stands before the tone
            // rows in the table, so saveFrequency has already put the new step there; reading the
            // byte only now carries that step through encode, which gives back the whole byte.
            VfoRecord record(image, Vfos[std::size_t(k)]);
            const ToneBytes tones = TonePairCode::encode(vfo.receiveTone, vfo.transmitTone, record.codeByte());
            record.setCodeByte(tones.byte9);
            record.setToneBytes(tones.receive, tones.transmit);
            break;
        }
        case VfoKind::List:
            field.coding[std::size_t(k)].store(image, position(vfo, field), field.choices.size());
            break;
        case VfoKind::Step: // stored with the frequency
        case VfoKind::TransmitTone: // stored with the receive tone
            break;
        }
    }
}

void copySettingsRow(MemoryImage &image)
{
    // The copied range starts at the byte with the squelch levels, which saveVfo changes later in
    // the same save.
    for (int k = 0; k < Map::SettingsCopyLength; ++k)
        image.setByte(Map::SettingsCopyAddress + k, image.byte(Map::SquelchAddress + k));
}

} // namespace

int stepUnit(int step)
{
    // The coding of VFO-A serves for both VFOs, since the table gives both records the same step
    // codes.
    const VfoField &field = stepField();
    const int position = std::clamp(step, 0, field.choices.size() - 1);
    return frequencyUnitForStepCode(field.coding[0].codes.code(position));
}

Settings LoadSetData(const MemoryImage &image)
{
    Settings settings;
    for (const GeneralField &field : generalFields())
        loadField(image, field, settings);
    for (int k = 0; k < 2; ++k)
        settings.vfo[std::size_t(k)] = loadVfo(image, k);
    return settings;
}

// The order matters: the settings copy takes the row as it stands between the fields stored
// before it and the squelch levels (stored with the VFOs) and the fields stored after it.
void SaveSetData(MemoryImage &image, const Settings &settings)
{
    // This byte is set to 0 on every save, whatever the settings hold, and before the row is
    // copied.
    image.setByte(Map::ClearedSettingsAddress, 0);
    for (const GeneralField &field : generalFields()) {
        if (field.stage == Stage::BeforeCopy)
            storeField(image, field, settings);
    }
    // After changing the VFO-A squelch from 2 to 5, for example, the row ends up with 5 while the
    // copy still has 2; the copy gets the 5 with the next save.
    copySettingsRow(image);
    for (int k = 0; k < 2; ++k)
        saveVfo(image, k, settings.vfo[std::size_t(k)]);
    for (const GeneralField &field : generalFields()) {
        if (field.stage == Stage::AfterCopy)
            storeField(image, field, settings);
    }
}

void saveMessage(MemoryImage &image, const QString &message)
{
    // An empty message erases the whole area, while a short one is filled up with blank codes:
    // "AB" gives 10, 11 and then BlankCode to the end. Characters past MessageLength are dropped,
    // and one without a code, such as a small letter, is stored as blank.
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
    // The padded text has exactly PasswordLength characters, which keeps at(k) within bounds. "12"
    // is stored as the values 1 and 2 followed by zeros.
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
        return frequencyText(FieldLimits.low.tenHz());
    // The range is checked before rounding. In units of 10 Hz the limits are 10000000 and
    // 55000000, both multiples of 625 and of 250, so rounding an accepted value cannot carry it
    // out of the range.
    const RangeCheck range = applyFrequencyLimits(typed, FieldLimits);
    if (range.outOfRange)
        return range.text;
    const Frequency value = frequencyOfText(normaliseFrequencyText(typed));
    const int unit = stepUnit(step);
    // Integer division rounds to the nearest multiple of unit, a half going up. With unit 625,
    // 145.00300 is 14500300: (29000600 + 625) / 1250 gives 23200, times 625 is 14500000, shown as
    // 145.00000. 145.00400 gives 23201 and so 145.00625.
    return frequencyText((2 * value + unit) / (2 * Frequency(unit)) * unit);
}

QString paddedPassword(const QString &text)
{
    // Empty stays empty and is not filled with zeros, because savePassword takes an empty text as
    // the order to erase the password.
    if (text.isEmpty())
        return text;
    return text.left(ImageMap::PasswordLength).leftJustified(ImageMap::PasswordLength, u'0');
}

} // namespace vx48::FunctionSettings
