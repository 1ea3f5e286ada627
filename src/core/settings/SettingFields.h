#pragma once

#include "core/image/BitField.h"
#include "core/settings/FunctionSettings.h"
#include "core/text/ChoiceList.h"

#include <optional>
#include <span>
#include <variant>

namespace vx48::FunctionSettings {

// The stored code of each list position. Without codes a position is its own code.
class CodeMap
{
public:
    static constexpr int MaxCodes = 8;

    constexpr CodeMap() = default;
    constexpr CodeMap(std::initializer_list<int> codes)
    {
        for (int code : codes)
            m_codes.at(std::size_t(m_count++)) = code;
    }

    constexpr bool isIdentity() const { return m_count == 0; }
    constexpr int size() const { return m_count; }
    constexpr int code(int position) const { return isIdentity() ? position : m_codes.at(std::size_t(position)); }

private:
    std::array<int, MaxCodes> m_codes{};
    int m_count = 0;
};

// A stored code that names no list entry shows the entry at the fallback position; with NoChoice
// nothing is chosen and storing leaves the bits as they are.
inline constexpr int NoChoice = -1;

// How a list field reads and writes its bits.
struct ListCoding
{
    BitField bits;
    CodeMap codes{};
    int fallback = 0;

    // The list position of the stored code; no value for a code without an entry and NoChoice.
    std::optional<int> load(const MemoryImage &image, int entries) const;
    // Writes the code of position; a position outside the list is taken as the nearest entry.
    void store(MemoryImage &image, int position, int entries) const;
};

// One field of the general settings row: where it lives, the list it offers, the caption the
// settings window gives it, and the member of Settings it fills. The table lists the fields in
// the order they are stored and compared.
struct GeneralField
{
    enum class Kind {
        List, // a drop-down list; the member holds the position of the choice
        Check, // a check box; positions 0 clear and 1 set, stored through codes
        Message, // the power-on message, one character code a byte
        Password, // the power-on password, one digit a byte; compared without showing it
    };
    // The settings window's frames; Hidden fields are loaded and stored but not shown.
    enum class Group { General, Vox, PowerOn, Hidden };
    // Storing takes the copy of the row between the two stages.
    enum class Stage { BeforeCopy, AfterCopy };
    using Member = std::variant<int Settings::*, std::optional<int> Settings::*, bool Settings::*, QString Settings::*>;

    const char *name; // as a comparison of two images names it
    Kind kind;
    ListCoding coding; // List and Check
    ChoiceList choices; // List
    FieldCaption caption;
    Group group;
    int order; // place in its frame, top to bottom
    const char *control; // the object name of its control
    const char *label; // the object name of its label; nullptr when the window gives it none
    Stage stage;
    Member member;
};

std::span<const GeneralField> generalFields();

// One field of a frequency-mode record, the same for VFO-A and VFO-B. The table lists the fields
// in the order they are loaded and compared; the window shows them by control number.
struct VfoField
{
    enum class Kind {
        Frequency, // stored with the unit of the step, and the step with it
        Step, // a list stored together with the frequency
        List,
        ReceiveTone, // the two tones are stored as one pair
        TransmitTone,
    };
    using Member = std::variant<int Vfo::*, QString Vfo::*>;

    const char *name;
    Kind kind;
    std::array<ListCoding, 2> coding; // Step and List: in VFO-A, in VFO-B
    ChoiceList choices; // Step and List; the tone lists are the tone list
    FieldCaption caption;
    int control; // the number of its control and label in the window
    Member member;
};

std::span<const VfoField> vfoFields();

// The list position a field holds in settings (a check: 1 when set), or the text of a text field.
std::optional<int> position(const Settings &settings, const GeneralField &field);
void setPosition(Settings &settings, const GeneralField &field, std::optional<int> position);
QString fieldText(const Settings &settings, const GeneralField &field);
void setFieldText(Settings &settings, const GeneralField &field, const QString &text);
int position(const Vfo &vfo, const VfoField &field);
void setPosition(Vfo &vfo, const VfoField &field, int position);

// The entries of a field's list in language languageIndex (0 English, 1 Chinese).
QStringList items(const GeneralField &field, int languageIndex);
QStringList items(const VfoField &field, int languageIndex);

// The field that fills member.
const GeneralField &fieldOf(int Settings::*member);
const GeneralField &fieldOf(std::optional<int> Settings::*member);
const GeneralField &fieldOf(bool Settings::*member);
const VfoField &fieldOf(int Vfo::*member);

} // namespace vx48::FunctionSettings
