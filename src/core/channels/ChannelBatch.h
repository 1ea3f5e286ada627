#pragma once

#include "core/channels/ChannelRowsEdit.h"
#include "core/image/FrequencyCodec.h"
#include "core/text/ChoiceList.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

class QRandomGenerator;

namespace vx48 {

class ChannelTable;
class MemoryImage;

// The batch editor: fills a range of channels in one go. Receive frequencies start at a value
// and step up or down; transmit frequencies follow the receive frequency, an offset from it or
// a stepping of their own; receive and transmit signalling step through the tone list or are
// drawn at random; power, bandwidth, scan, beat shift, busy lock, VOX, option and name are the
// same for every channel of the range.
//
// The window (FrmBatch) only shows these values and collects input: what its boxes take, the
// controls each choice enables and the fill itself are decided here.
namespace ChannelBatch {

// ASC or Plus (+1), DESC or Minus (-1).
enum class Direction { Up = 1, Down = -1 };

enum class Range { All, From };
enum class TransmitFrequency { Default, Offset, Incept };
enum class TransmitSignalling { Default, Incept };

// Stepping and random choices use the tone list up to position 260 (the inverted DCS codes
// up to D565I); the positions beyond can be chosen as a start, not reached by stepping.
inline constexpr int LastSteppedTone = 260;
inline constexpr int MaxInterval = 20;
inline constexpr int MaxStepKHz = 1000;
// The largest offset the offset box takes, in MHz; an offset at or above it becomes
// MaxOffset - 0.005 (99.99500). A VX48 covers one band of at most some 80 MHz (the UHF model,
// 400..480 MHz), so no split of one radio comes near 100 MHz, while every repeater or
// trunking split a dealer programs (0.6, 5, 10, 45 MHz...) fits with room to spare.
inline constexpr int MaxOffsetMHz = 100;
inline constexpr int NameLength = 5;

// One signalling setting: the start position in the tone list and how it changes per channel.
struct Signalling
{
    int position = 0; // 0..312
    int interval = 0; // positions per channel, 0..20
    Direction direction = Direction::Up;
    bool random = false;
};

// Everything the batch window holds. Frequencies are texts in the "0.00000" form as their
// boxes leave them; the common values are texts of the lists, in the window's language.
struct BatchValues
{
    Range range = Range::All;
    int first = 1;
    int last = 128;

    QString receiveStart = QStringLiteral("100.00000");
    double receiveStepKHz = 0;
    Direction receiveDirection = Direction::Up;

    TransmitFrequency transmitFrequency = TransmitFrequency::Default;
    double offsetMHz = 0;
    Direction offsetDirection = Direction::Up; // Plus
    QString transmitStart = QStringLiteral("100.00000");
    double transmitStepKHz = 0;
    Direction transmitDirection = Direction::Up;

    Signalling receiveSignalling;
    TransmitSignalling transmitSignallingChoice = TransmitSignalling::Default;
    Signalling transmitSignalling;

    QString power; // "High", "Low"
    QString bandwidth; // "Wide", "Narrow"
    QString scanAdd; // "Yes", "No"
    QString beatShift; // "Off", "Beat Shift1", "Beat Shift2"
    QString bcl; // "Yes", "No"
    QString vox; // "Yes", "No"
    QString option; // "Off", "Compand", "Scramble"
    QString name; // up to five characters; empty clears the names
};

// A value the window sets alike for every channel of the range: the member of BatchValues it
// fills, its list, the entry a new window shows, its label, the number of its control in the
// window and the column of the channel table it writes. A switch column is asked as Yes/No and
// written as On/Off.
struct CommonField
{
    QString BatchValues::*member;
    ChoiceList choices;
    int start;
    FieldCaption caption;
    int control;
    int column;
    bool switchColumn = false;
};

// The common values, in their window order.
std::span<const CommonField> commonFields();
// The list of the common value that fills member, in language languageIndex.
QStringList commonItems(QString BatchValues::*member, int languageIndex);

// The values a newly opened window shows: all channels, FreqLow as start, steps and intervals
// 0, everything ascending, transmit and its signalling "Default", and High, Wide, scan Yes,
// beat shift Off, BCL No, VOX No, option Off, no name.
BatchValues startValues(int languageIndex, const FrequencyLimits &limits, int channelCount);

// A choice of option and what it resets: "All" sets the range to every channel; "Default"
// transmit frequency puts offset 0, Plus, FreqLow as transmit start, step 0 and ASC back;
// "Default" transmit signalling puts position 0, interval 0, no random and ASC back.
void chooseRange(BatchValues &values, Range range, int channelCount);
void chooseTransmitFrequency(BatchValues &values, TransmitFrequency choice, const FrequencyLimits &limits);
void chooseTransmitSignalling(BatchValues &values, TransmitSignalling choice);

// Which controls take input for the current choices.
struct Enabled
{
    struct SignallingControls
    {
        bool list = true;
        bool interval = true;
        bool random = true;
        bool direction = true;
    };
    bool channelBoxes = false;
    bool offset = false; // the offset box and Plus/Minus
    bool transmitStepping = false; // transmit start, step and ASC/DESC
    SignallingControls receiveSignalling;
    SignallingControls transmitSignalling;
};
Enabled enabledControls(const BatchValues &values);

// The text boxes and the rules of their input.
enum class Box { Channel, Frequency, Offset, Step, Interval, Name };

int maxLength(Box box);
// Whether the box takes the character (Backspace is always taken). The name box takes the
// characters a channel name can store, as the name cell of the table does.
bool accepts(Box box, QChar c);
// The text while it is typed: a channel number loses its leading zeros and stops at the
// channel count, a step stops at 1000, an interval at 20, a name is in capitals.
QString whileTyping(Box box, QStringView text, int channelCount);

// A left channel box: 0 or empty becomes 1, more than the channel count becomes the count;
// a first channel above the last moves the last up to it, a last below the first moves the
// first down to it.
struct ChannelBoxes
{
    QString first;
    QString last;
};
ChannelBoxes channelBoxesLeft(const ChannelBoxes &boxes, bool leftFirst, int channelCount);
// The Up arrow key lowers the number (from 1 to the count), the Down arrow key raises it
// (from the count to 1).
QString channelAfterArrow(QStringView text, int delta, int channelCount);

// A left interval box: above 20 becomes 20, empty becomes 0. The arrows wrap between 0 and 20.
QString intervalLeft(QStringView text);
QString intervalAfterArrow(QStringView text, int delta);

// A left step box: the value in kHz (at most 1000) on the nearer of the 2.5 kHz and 6.25 kHz
// grids, written as a plain number ("12.5", "5").
QString stepLeft(QStringView text);

// A left frequency box, or a left offset box; outOfRange asks for the out-of-range message.
struct BoxText
{
    QString text;
    bool outOfRange = false;
};
// Start frequencies: outside FreqLow..FreqHigh the limit (and the message), otherwise the text
// rounded like a typed receive frequency.
BoxText startFrequencyLeft(QStringView text, const FrequencyLimits &limits);
// Offsets: at or above MaxOffsetMHz the value just below it (and the message), otherwise the
// value rounded like a typed receive frequency. The offset is read as the number it is: the
// fixed three-digit reading of typed frequencies ("4350" is 435.0) does not apply.
BoxText offsetLeft(QStringView text);

// The numeric value of a box text (its leading decimal number), for the steps and the offset.
double boxValue(QStringView text);

// Whether the chosen signalling starts may be written: a nonstandard entry (QT, DT) is usable
// only while it has a value in image. A start drawn at random is no choice.
bool startTonesUsable(const ChannelTable &table, const MemoryImage &image, const BatchValues &values);

// The fill of the range as one edit of the table. Frequencies are stepped in single precision
// and wrap from above FreqHigh to FreqLow and from below FreqLow to FreqHigh; each stepped
// frequency is rounded to the grid through its seven-digit text, a transmit frequency to one
// the channel can hold with its receive frequency. Random signalling positions are drawn from
// random; stepping and drawing pass over the nonstandard entries without a value in image, and
// a start that is one fills nothing. Rows outside the range are not touched.
ChannelRowsEdit ApplyBatch(const ChannelTable &table, const MemoryImage &image, const BatchValues &values,
    const FrequencyLimits &limits, QRandomGenerator &random);

} // namespace ChannelBatch

} // namespace vx48
