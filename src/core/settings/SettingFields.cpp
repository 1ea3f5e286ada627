/*
 * Describes each settings field by one table row: where its bits lie, which codes stand for its
 * choices, its captions and the struct member that holds its value. The accessors take a row, find
 * out which type of member pointer it holds and read or write the struct through it, so callers
 * can loop over the tables without naming fields. ListCoding turns stored bits into a list
 * position and back. The order of the rows matters, as callers load and store in table order.
 */
#include "core/settings/SettingFields.h"

#include "core/image/ImageMap.h"
#include "core/image/RecordView.h"
#include "core/image/ToneCodes.h"
#include "core/text/TextId.h"

#include <QtGlobal>

#include <algorithm>

namespace vx48::FunctionSettings {

namespace {

namespace Map = ImageMap;
using Record = BasicRecordView<const MemoryImage>;
using General = GeneralField;
using Group = GeneralField::Group;
using Stage = GeneralField::Stage;

// A check box is set at position 1; the settings store these switches inverted (0 = on).
constexpr CodeMap InvertedSwitch{1, 0};

// The general settings, in the order they are stored: the copy of the row is taken between the
// stages, and the comparison of two images reports them in this order.
constexpr std::array<GeneralField, 15> GeneralFields{{
    {"Battery save", General::Kind::List, {{Map::SwitchesAddress, 0, 1}}, ChoiceList::of({TextId::Off, TextId::On}),
        TextId::BatterySave, Group::General, 1, "CboSet1", "LblSet1", Stage::BeforeCopy, &Settings::batterySave},
    {"TOT", General::Kind::List, {{Map::TimersAddress, 4, 4}, {}, 3},
        ChoiceList::of({TextId::Off}, {1, 1, 7, 0, TextId::Minutes}), TextId::TimeOutTimer, Group::General, 2,
        "CboSet2", "LblSet2", Stage::BeforeCopy, &Settings::timeOutTimer},
    {"Scan mode", General::Kind::List, {{Map::ModesAddress, 3, 1}},
        ChoiceList::of({TextId::CarrierOperation, TextId::TimeOperation}), {TextId::Scan, TextId::Mode}, Group::General,
        3, "CboSet3", "LblSet3", Stage::BeforeCopy, &Settings::scanMode},
    {"Beep", General::Kind::List, {{Map::SwitchesAddress, 1, 1}}, ChoiceList::of({TextId::Off, TextId::On}),
        TextId::Beep, Group::General, 4, "CboSet4", "LblSet4", Stage::BeforeCopy, &Settings::beep},
    {"Voice announce", General::Kind::List, {{Map::ModesAddress, 5, 1}}, ChoiceList::of({TextId::Off, TextId::On}),
        TextId::VoiceAnnounce, Group::General, 5, "CboSet5", "LblSet5", Stage::BeforeCopy, &Settings::voiceAnnounce},
    {"APO", General::Kind::List, {{Map::TimersAddress, 0, 4}},
        ChoiceList::of({TextId::Off}, {1, 1, 15, 0, TextId::Hours}), TextId::AutoPowerOffHours, Group::General, 6,
        "CboSet6", "LblSet6", Stage::BeforeCopy, &Settings::autoPowerOff},
    {"Display mode", General::Kind::List, {{Map::DisplayModeAddress, 0, 2}},
        ChoiceList::of({TextId::ChannelNumber, {TextId::ChannelNumber, "+", TextId::Freq},
            {TextId::ChannelNumber, "+", TextId::Name}, TextId::Freq}),
        TextId::WorkMode, Group::General, 7, "CboSet7", "LblSet7", Stage::BeforeCopy, &Settings::displayMode},
    {"VOX gain", General::Kind::List, {{Map::VoxAddress, 0, 4}, {}, 2}, ChoiceList::numbers({1, 1, 8}),
        TextId::VoxGainLevel, Group::Vox, 1, "CboSet8", "LblSet8", Stage::BeforeCopy, &Settings::voxGain},
    {"VOX delay", General::Kind::List, {{Map::VoxAddress, 4, 4}, {}, 1},
        ChoiceList::numbers({0.5, 0.5, 10, 1, {" ", TextId::Seconds}}), TextId::VoxDelayTime, Group::Vox, 2, "CboSet9",
        "LblSet9", Stage::BeforeCopy, &Settings::voxDelay},
    {"Channel display", General::Kind::List, {{Map::SwitchesAddress, 6, 1}},
        ChoiceList::of({TextId::Alias, TextId::Frequency}), TextId::ChannelDisplay, Group::Hidden, 1, "CboSet10",
        "LblSet10", Stage::BeforeCopy, &Settings::channelDisplay},
    {"VOX inhibit on receive", General::Kind::Check, {{Map::ModesAddress, 4, 1}, InvertedSwitch}, {},
        TextId::VoxInhibitOnReceive, Group::Hidden, 2, "ChkSet1", nullptr, Stage::BeforeCopy,
        &Settings::voxInhibitOnReceive},
    {"Power-on display", General::Kind::List, {{Map::ModesAddress, 6, 2}, {0b11, 0b10, 0b01}, NoChoice},
        ChoiceList::of({TextId::Off, TextId::DisplayInformation, TextId::BatteryVoltage}), TextId::PowerOnDisplay,
        Group::PowerOn, 3, "Combo1", nullptr, Stage::AfterCopy, &Settings::powerOnDisplay},
    {"Power-on message", General::Kind::Message, {}, {}, TextId::DisplayInformation, Group::PowerOn, 4, "Text1",
        nullptr, Stage::AfterCopy, &Settings::message},
    {"Power-on password switch", General::Kind::Check, {{Map::SwitchesAddress, 7, 1}, InvertedSwitch}, {},
        TextId::PowerOnPassword, Group::PowerOn, 1, "Check1", nullptr, Stage::AfterCopy, &Settings::passwordOn},
    {"Power-on password", General::Kind::Password, {}, {}, TextId::PasswordLabel, Group::PowerOn, 2, "Text2", nullptr,
        Stage::AfterCopy, &Settings::password},
}};

// The same bits of both frequency-mode records.
constexpr std::array<ListCoding, 2> inBothRecords(int byte, int shift, int width, CodeMap codes = {}, int fallback = 0)
{
    // byte is an offset within the record, so both codings differ in their address alone. Squelch
    // cannot be built this way: its two levels share one byte outside the records, four bits each.
    return {{{{Map::VfoAAddress + byte, shift, width}, codes, fallback},
        {{Map::VfoBAddress + byte, shift, width}, codes, fallback}}};
}

// The frequency-mode fields, in the order they are loaded (the step before the frequency it gives
// the unit of) and compared.
constexpr std::array<VfoField, 7> VfoFields{{
    {"frequency", VfoField::Kind::Frequency, {}, {}, TextId::CurrentFrequency, 0, &Vfo::frequency},
    {"step", VfoField::Kind::Step, inBothRecords(Record::CodeByte, Record::StepCodeShift, 3, {6, 7, 0, 1, 2, 3, 4, 5}),
        ChoiceList::of({"2.5K", "5K", "6.25K", "10K", "12.5K", "25K", "37.5K", "50K"}), TextId::Step, 7, &Vfo::step},
    {"RX tone", VfoField::Kind::ReceiveTone, {}, {}, TextId::RxCtcss, 3, &Vfo::receiveTone},
    {"TX tone", VfoField::Kind::TransmitTone, {}, {}, TextId::TxCtcss, 2, &Vfo::transmitTone},
    {"TX power", VfoField::Kind::List, inBothRecords(Record::PowerByte, 0, 2, {}, 2),
        ChoiceList::of({TextId::Low, TextId::Mid, TextId::High}), TextId::TxPower, 1, &Vfo::power},
    {"bandwidth", VfoField::Kind::List, inBothRecords(Record::BandwidthByte, 6, 1, {1, 0}),
        ChoiceList::of({TextId::Wide, TextId::Narrow}), TextId::WideNarrow, 4, &Vfo::bandwidth},
    {"squelch", VfoField::Kind::List, {{{{Map::SquelchAddress, 0, 4}, {}, 2}, {{Map::SquelchAddress, 4, 4}, {}, 2}}},
        ChoiceList::numbers({0, 1, 10}), TextId::SquelchLevel, 8, &Vfo::squelch},
}};

// Finds a row by the struct member it describes, which spares callers any knowledge of row
// numbers. It works for both tables, as each row type has a variant called member.
template <typename Field, std::size_t N, typename Member>
const Field &findField(const std::array<Field, N> &fields, Member member)
{
    const auto found = std::find_if(fields.begin(), fields.end(), [member](const Field &field) {
        // get_if gives null when the row holds a pointer of another type. That test has to come
        // before the comparison, since it decides whether held may be read.
        const Member *held = std::get_if<Member>(&field.member);
        return held && *held == member;
    });
    // The caller must pass a member that has a row. The assertion checks this in debug builds
    // only.
    Q_ASSERT(found != fields.end());
    return *found;
}

} // namespace

std::optional<int> ListCoding::load(const MemoryImage &image, int entries) const
{
    const int code = bits.read(image);
    // Without a code map the stored code is the position itself and only has to lie within the
    // list. TX power has three choices in two bits, so a stored 3 is outside and falls back to
    // position 2, High.
    if (codes.isIdentity()) {
        if (code < entries)
            return code;
    } else {
        // With a map the position is where the code stands in it. For the step, whose codes begin
        // 6, 7, 0, a stored 6 gives position 0, "2.5K", and a stored 0 gives position 2, "6.25K".
        for (int position = 0; position < codes.size(); ++position) {
            if (codes.code(position) == code)
                return position;
        }
    }
    // NoChoice means that the caller is told there is no valid position. Power-on display uses it:
    // its codes are 3, 2 and 1, so a stored 0 loads as no value.
    return fallback == NoChoice ? std::nullopt : std::optional<int>(fallback);
}

void ListCoding::store(MemoryImage &image, int position, int entries) const
{
    // A position outside the list is stored as the nearest choice: with the eight steps, 9 becomes
    // 7, which is code 5. entries must be at least 1, because std::clamp needs a lower bound that
    // does not exceed the upper one.
    bits.write(image, codes.code(std::clamp(position, 0, entries - 1)));
}

std::span<const GeneralField> generalFields()
{
    // The span points into a constant table that lives as long as the program, so callers may keep
    // it and references to its rows.
    return GeneralFields;
}

std::span<const VfoField> vfoFields()
{
    return VfoFields;
}

std::optional<int> position(const Settings &settings, const GeneralField &field)
{
    if (const auto *member = std::get_if<int Settings::*>(&field.member))
        return settings.*(*member);
    // An empty optional is passed on as it is; storeField then writes nothing for the field.
    if (const auto *member = std::get_if<std::optional<int> Settings::*>(&field.member))
        return settings.*(*member);
    // A switch becomes position 0 or 1, and the field's code map decides the stored bit. With
    // InvertedSwitch, passwordOn set to true gives position 1 and is stored as 0.
    if (const auto *member = std::get_if<bool Settings::*>(&field.member))
        return settings.*(*member) ? 1 : 0;
    // Text fields end here, as they have no position in a list.
    return std::nullopt;
}

void setPosition(Settings &settings, const GeneralField &field, std::optional<int> position)
{
    // A missing position is handled by member type: a plain int becomes 0, an optional becomes
    // empty, and a bool becomes false because an empty optional never equals 1. A text field is
    // left unchanged.
    if (const auto *member = std::get_if<int Settings::*>(&field.member))
        settings.*(*member) = position.value_or(0);
    else if (const auto *member = std::get_if<std::optional<int> Settings::*>(&field.member))
        settings.*(*member) = position;
    else if (const auto *member = std::get_if<bool Settings::*>(&field.member))
        settings.*(*member) = position == 1;
}

QString fieldText(const Settings &settings, const GeneralField &field)
{
    // A field that is not text gives an empty string here, and setFieldText ignores it, so neither
    // call needs a check of the kind first.
    const auto *member = std::get_if<QString Settings::*>(&field.member);
    return member ? settings.*(*member) : QString();
}

void setFieldText(Settings &settings, const GeneralField &field, const QString &text)
{
    if (const auto *member = std::get_if<QString Settings::*>(&field.member))
        settings.*(*member) = text;
}

int position(const Vfo &vfo, const VfoField &field)
{
    // The frequency is the one VFO row with a text member. It reads as 0 here, and setPosition
    // leaves it alone.
    const auto *member = std::get_if<int Vfo::*>(&field.member);
    return member ? vfo.*(*member) : 0;
}

void setPosition(Vfo &vfo, const VfoField &field, int position)
{
    if (const auto *member = std::get_if<int Vfo::*>(&field.member))
        vfo.*(*member) = position;
}

QStringList items(const GeneralField &field, int languageIndex)
{
    // A check box row has an empty choice list, so its two texts are made here. Off comes first to
    // agree with the positions 0 and 1 that the bool members use.
    if (field.kind == GeneralField::Kind::Check)
        return {TextPiece(TextId::Off).text(languageIndex), TextPiece(TextId::On).text(languageIndex)};
    return field.choices.texts(languageIndex);
}

QStringList items(const VfoField &field, int languageIndex)
{
    // The tone rows have no choices of their own: their texts come from ToneList, with the word
    // for no tone in the chosen language. The frequency is typed text and has no items.
    switch (field.kind) {
    case VfoField::Kind::ReceiveTone:
    case VfoField::Kind::TransmitTone:
        return ToneList(TextPiece(TextId::None).text(languageIndex));
    case VfoField::Kind::Frequency:
        return {};
    default:
        return field.choices.texts(languageIndex);
    }
}

// There is one overload for each member type, since findField only matches rows whose variant
// holds exactly that type of pointer.
const GeneralField &fieldOf(int Settings::*member)
{
    return findField(GeneralFields, member);
}

const GeneralField &fieldOf(std::optional<int> Settings::*member)
{
    return findField(GeneralFields, member);
}

const GeneralField &fieldOf(bool Settings::*member)
{
    return findField(GeneralFields, member);
}

const VfoField &fieldOf(int Vfo::*member)
{
    return findField(VfoFields, member);
}

} // namespace vx48::FunctionSettings
