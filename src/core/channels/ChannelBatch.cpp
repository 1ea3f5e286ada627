#include "core/channels/ChannelBatch.h"

#include "core/channels/ChannelEditRules.h"
#include "core/channels/ChannelTable.h"
#include "core/image/DecimalText.h"
#include "core/image/ToneCodes.h"
#include "core/text/TextId.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vx48::ChannelBatch {

namespace {

using Table = ChannelTable;

constexpr int LanguageCount = 2;
constexpr Frequency TenHzPerMegahertz = 100000;
constexpr Frequency TenHzPerKilohertz = 100;
// Receive frequencies round to the nearer grid, as the receive column of the table does.
constexpr int ReceiveColumn = Table::RxFreqColumn;
// Transmit frequencies round onto a grid the receive frequency of their own row lies on, as the
// transmit column of the table does: the record stores the transmit frequency as an offset in
// one unit with the receive frequency, so a transmit frequency off every such grid would not
// come back as it was written.
constexpr int TransmitColumn = Table::TxFreqColumn;
// The fixed-width reading of a frequency text takes its fourth character as the point.
constexpr int IntegerDigits = 3;

qint64 valueOf(QStringView text)
{
    return DecimalText::parse(text).integerPart();
}

// A number written with at least three integer digits ("005.5", "145.0125"), so that the
// fixed-width reading of SnapFrequency reads it as the number it is.
QString withThreeIntegerDigits(QString number)
{
    const qsizetype point = number.indexOf(u'.');
    const qsizetype integerDigits = point < 0 ? number.size() : point;
    if (integerDigits < IntegerDigits)
        number.prepend(QString(IntegerDigits - integerDigits, u'0'));
    return number;
}

// The grid value of f (in 10 Hz) by the rule of a typed receive frequency.
Frequency onNearerGrid(Frequency f)
{
    return frequencyOfText(SnapFrequency(withThreeIntegerDigits(frequencyText(f)), ReceiveColumn, {}));
}

// A frequency of the fill, as single precision megahertz.
float megahertz(QStringView frequencyText)
{
    return float(double(frequencyOfText(frequencyText)) / double(TenHzPerMegahertz));
}

// Above FreqHigh the frequency starts again at FreqLow, below FreqLow at FreqHigh.
float wrapped(float f, const FrequencyLimits &limits)
{
    if (f > float(limits.high.megahertz()))
        return float(limits.low.megahertz());
    if (f < float(limits.low.megahertz()))
        return float(limits.high.megahertz());
    return f;
}

// A stepped frequency as text: written with seven significant digits, the most a single
// precision value holds, then rounded to the grid of column.
QString snapped(float f, int column, QStringView rowReceive)
{
    QString digits = QString::number(double(f), 'g', 7);
    if (digits.contains(u'e'))
        digits = QString::number(double(f), 'f', 5);
    return SnapFrequency(withThreeIntegerDigits(digits), column, rowReceive);
}

// Steps and offsets come from boxes that hold plain numbers; anything else counts as 0.
double finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

int direction(Direction d)
{
    return int(d);
}

// The tone positions the fill may write: a nonstandard entry only while it has a value, since
// the radio cannot use one without.
class UsableTones
{
public:
    UsableTones(const QStringList &tones, const MemoryImage &image)
        : m_tones(tones)
        , m_image(image)
    {
    }

    bool contains(int position) const { return isNonstandardEntrySet(m_image, m_tones[position]); }

private:
    const QStringList &m_tones;
    const MemoryImage &m_image;
};

// A start position as the fill reads it.
int startPosition(const Signalling &signalling, const QStringList &tones)
{
    return std::clamp(signalling.position, 0, int(tones.size()) - 1);
}

// One step from position. Stepping past position 260 starts again at 0, below 0 at 260.
int stepped(int position, int step)
{
    position += step;
    if (position > LastSteppedTone)
        return 0;
    if (position < 0)
        return LastSteppedTone;
    return position;
}

// The signalling position of channel k of the range: drawn at random, or stepped from the
// previous channel's; entries that may not be written are drawn again or stepped over. An
// interval of 0 keeps the start for every channel, a start past 260 included. Both ends
// terminate: position 0 ("None") and the standard tones may always be written.
int nextPosition(const Signalling &signalling, int previous, int k, QRandomGenerator &random, const UsableTones &usable)
{
    int position = previous;
    if (signalling.random) {
        do
            position = int(random.generateDouble() * (LastSteppedTone + 1));
        while (!usable.contains(position));
        return position;
    }
    const int interval = std::clamp(signalling.interval, 0, MaxInterval);
    if (k == 0 || interval == 0)
        return position;
    do
        position = stepped(position, direction(signalling.direction) * interval);
    while (!usable.contains(position));
    return position;
}

constexpr std::array<CommonField, 7> CommonFields{{
    {&BatchValues::power, ChoiceList::of({TextId::High, TextId::Low}), 0, TextId::TxPower, 2, Table::PowerColumn},
    {&BatchValues::bandwidth, ChoiceList::of({TextId::Wide, TextId::Narrow}), 0, TextId::WideNarrow, 0,
        Table::BandwidthColumn},
    {&BatchValues::scanAdd, ChoiceList::of({TextId::Yes, TextId::No}), 0, TextId::ScanAdd, 1, Table::ScanAddColumn},
    {&BatchValues::beatShift, ChoiceList::of({TextId::Off, {TextId::BeatShift, "1"}, {TextId::BeatShift, "2"}}), 0,
        TextId::BeatShift, 6, Table::BeatShiftColumn},
    {&BatchValues::bcl, ChoiceList::of({TextId::Yes, TextId::No}), 1, TextId::BusyChannelLockout, 3, Table::BclColumn,
        true},
    {&BatchValues::vox, ChoiceList::of({TextId::Yes, TextId::No}), 1, TextId::Vox, 7, Table::VoxColumn, true},
    {&BatchValues::option, ChoiceList::of({TextId::Off, TextId::Compand, TextId::Scramble}), 0, TextId::Option, 8,
        Table::OptionColumn},
}};

std::optional<qsizetype> itemIndex(const CommonField &field, const QString &item)
{
    for (int language = 0; language < LanguageCount; ++language) {
        const qsizetype index = field.choices.texts(language).indexOf(item);
        if (index >= 0)
            return index;
    }
    return std::nullopt;
}

// A common value as the table shows it: in the table's language, since the window keeps the
// texts of the language it was opened in while the table may have been switched since, and a
// switch's Yes/No as On/Off.
QString inTableLanguage(const Table &table, const CommonField &field, const QString &item)
{
    const auto index = itemIndex(field, item);
    if (field.switchColumn)
        return table.text(index == 0 ? TextId::On : TextId::Off);
    return index ? field.choices.texts(table.languageIndex()).value(*index) : item;
}

Enabled::SignallingControls signallingControls(bool active, bool random)
{
    const bool chosen = active && !random;
    return {chosen, chosen, active, chosen};
}

} // namespace

std::span<const CommonField> commonFields()
{
    return CommonFields;
}

QStringList commonItems(QString BatchValues::*member, int languageIndex)
{
    for (const CommonField &field : CommonFields) {
        if (field.member == member)
            return field.choices.texts(languageIndex);
    }
    return {};
}

BatchValues startValues(int languageIndex, const FrequencyLimits &limits, int channelCount)
{
    BatchValues values;
    chooseRange(values, Range::All, channelCount);
    values.receiveStart = frequencyText(limits.low.tenHz());
    chooseTransmitFrequency(values, TransmitFrequency::Default, limits);
    chooseTransmitSignalling(values, TransmitSignalling::Default);
    for (const CommonField &field : CommonFields)
        values.*field.member = field.choices.texts(languageIndex).value(field.start);
    return values;
}

void chooseRange(BatchValues &values, Range range, int channelCount)
{
    values.range = range;
    if (range == Range::All) {
        values.first = 1;
        values.last = channelCount;
    }
}

void chooseTransmitFrequency(BatchValues &values, TransmitFrequency choice, const FrequencyLimits &limits)
{
    values.transmitFrequency = choice;
    if (choice != TransmitFrequency::Default)
        return;
    values.offsetMHz = 0;
    values.offsetDirection = Direction::Up;
    values.transmitStart = frequencyText(limits.low.tenHz());
    values.transmitStepKHz = 0;
    values.transmitDirection = Direction::Up;
}

void chooseTransmitSignalling(BatchValues &values, TransmitSignalling choice)
{
    values.transmitSignallingChoice = choice;
    if (choice == TransmitSignalling::Default)
        values.transmitSignalling = Signalling{};
}

Enabled enabledControls(const BatchValues &values)
{
    Enabled enabled;
    enabled.channelBoxes = values.range == Range::From;
    enabled.offset = values.transmitFrequency == TransmitFrequency::Offset;
    enabled.transmitStepping = values.transmitFrequency == TransmitFrequency::Incept;
    enabled.receiveSignalling = signallingControls(true, values.receiveSignalling.random);
    enabled.transmitSignalling = signallingControls(
        values.transmitSignallingChoice == TransmitSignalling::Incept, values.transmitSignalling.random);
    return enabled;
}

int maxLength(Box box)
{
    switch (box) {
    case Box::Channel:
        return 3;
    case Box::Frequency:
    case Box::Offset:
        return 9;
    case Box::Step:
        return 6;
    case Box::Interval:
        return 2;
    case Box::Name:
        return NameLength;
    }
    return 0;
}

bool accepts(Box box, QChar c)
{
    const bool digit = c >= u'0' && c <= u'9';
    switch (box) {
    case Box::Channel:
    case Box::Interval:
        return digit;
    case Box::Frequency:
    case Box::Offset:
    case Box::Step:
        return digit || c == u'.';
    case Box::Name:
        return ChannelEditRules::isNameCharacter(c);
    }
    return false;
}

QString whileTyping(Box box, QStringView text, int channelCount)
{
    switch (box) {
    case Box::Channel:
        if (text.isEmpty())
            return {};
        return QString::number(std::min<qint64>(valueOf(text), channelCount));
    case Box::Step:
        return DecimalText::parse(text).compare(MaxStepKHz) > 0 ? QString::number(MaxStepKHz) : text.toString();
    case Box::Interval:
        return valueOf(text) > MaxInterval ? QString::number(MaxInterval) : text.toString();
    case Box::Name:
        return text.toString().toUpper();
    case Box::Frequency:
    case Box::Offset:
        break;
    }
    return text.toString();
}

ChannelBoxes channelBoxesLeft(const ChannelBoxes &boxes, bool leftFirst, int channelCount)
{
    ChannelBoxes settled = boxes;
    const qint64 value = std::clamp<qint64>(valueOf(leftFirst ? boxes.first : boxes.last), 1, channelCount);
    const QString text = QString::number(value);
    if (leftFirst) {
        settled.first = text;
        if (value > valueOf(boxes.last))
            settled.last = text;
    } else {
        settled.last = text;
        if (value < valueOf(boxes.first))
            settled.first = text;
    }
    return settled;
}

QString channelAfterArrow(QStringView text, int delta, int channelCount)
{
    qint64 value = std::clamp<qint64>(valueOf(text), 0, channelCount) + delta;
    if (value < 1)
        value = channelCount;
    else if (value > channelCount)
        value = 1;
    return QString::number(value);
}

QString intervalLeft(QStringView text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    return valueOf(text) > MaxInterval ? QString::number(MaxInterval) : text.toString();
}

QString intervalAfterArrow(QStringView text, int delta)
{
    qint64 value = std::clamp<qint64>(valueOf(text), 0, MaxInterval) + delta;
    if (value < 0)
        value = MaxInterval;
    else if (value > MaxInterval)
        value = 0;
    return QString::number(value);
}

QString stepLeft(QStringView text)
{
    const DecimalText value = DecimalText::parse(text);
    const Frequency step = value.compare(MaxStepKHz) > 0 ? MaxStepKHz * TenHzPerKilohertz : value.scaled(2);
    const Frequency grid = onNearerGrid(step);
    const Frequency hundredths = grid % TenHzPerKilohertz;
    QString number = QString::number(grid / TenHzPerKilohertz);
    if (hundredths != 0) {
        QString fraction = QStringLiteral("%1").arg(hundredths, 2, 10, QChar(u'0'));
        if (fraction.endsWith(u'0'))
            fraction.chop(1);
        number += u'.' + fraction;
    }
    return number;
}

BoxText startFrequencyLeft(QStringView text, const FrequencyLimits &limits)
{
    const QString typed = withoutLeadingZeros(text);
    const FrequencyLimits replacedByLimits{limits.low, limits.high, limits.low, limits.high};
    const RangeCheck range = applyFrequencyLimits(typed, replacedByLimits);
    if (range.outOfRange)
        return {range.text, true};
    return {SnapFrequency(typed, ReceiveColumn, {}), false};
}

BoxText offsetLeft(QStringView text)
{
    const Frequency limit = MaxOffsetMHz * TenHzPerMegahertz;
    const QString replacement = frequencyText(limit - 500);
    const DecimalText value = DecimalText::parse(text);
    if (value.compare(MaxOffsetMHz) >= 0)
        return {replacement, true};
    // Just below the limit the grid may round up to it.
    const Frequency offset = onNearerGrid(value.scaled(5));
    if (offset >= limit)
        return {replacement, true};
    return {frequencyText(offset), false};
}

double boxValue(QStringView text)
{
    return double(DecimalText::parse(text).scaled(6)) / 1e6;
}

bool startTonesUsable(const Table &table, const MemoryImage &image, const BatchValues &values)
{
    const QStringList &tones = table.toneList();
    const UsableTones usable(tones, image);
    const auto chosen = [&](const Signalling &signalling) {
        return signalling.random || usable.contains(startPosition(signalling, tones));
    };
    return chosen(values.receiveSignalling)
        && (values.transmitSignallingChoice == TransmitSignalling::Default || chosen(values.transmitSignalling));
}

ChannelRowsEdit ApplyBatch(const Table &table, const MemoryImage &image, const BatchValues &values,
    const FrequencyLimits &limits, QRandomGenerator &random)
{
    ChannelRowsEdit edit;
    const int first = std::max(values.first, 1);
    const int last = std::min(values.last, table.channelCount());
    if (first > last || !startTonesUsable(table, image, values))
        return edit;

    // The start boxes are settled when they are left; a start that did not pass through a box
    // is settled the same way here, silently.
    const QString receiveStart = startFrequencyLeft(values.receiveStart, limits).text;
    const QString transmitStart = startFrequencyLeft(values.transmitStart, limits).text;
    float r = megahertz(receiveStart);
    float t = megahertz(transmitStart);
    const float receiveStep = float(finite(values.receiveStepKHz) / 1000.0);
    const float transmitStep = float(finite(values.transmitStepKHz) / 1000.0);
    const float offset = float(finite(values.offsetMHz));
    const float dr = float(direction(values.receiveDirection));
    const float dt = float(direction(values.transmitDirection));
    const float dOffset = float(direction(values.offsetDirection));
    const QStringList &tones = table.toneList();
    const UsableTones usable(tones, image);
    int a = startPosition(values.receiveSignalling, tones);
    int b = startPosition(values.transmitSignalling, tones);

    std::array<QString, CommonFields.size()> common;
    for (std::size_t k = 0; k < CommonFields.size(); ++k)
        common[k] = inTableLanguage(table, CommonFields[k], values.*CommonFields[k].member);

    for (int n = first; n <= last; ++n) {
        const int k = n - first;
        Table::Row row;

        QString receive = receiveStart;
        if (k > 0) {
            r = wrapped(r + dr * receiveStep, limits);
            receive = snapped(r, ReceiveColumn, {});
            r = megahertz(receive);
        }

        QString transmit;
        switch (values.transmitFrequency) {
        case TransmitFrequency::Default:
            transmit = receive;
            break;
        case TransmitFrequency::Offset:
            transmit = snapped(wrapped(r + dOffset * offset, limits), TransmitColumn, receive);
            break;
        case TransmitFrequency::Incept:
            if (k == 0) {
                transmit = SnapFrequency(transmitStart, TransmitColumn, receive);
            } else {
                t = wrapped(t + dt * transmitStep, limits);
                transmit = snapped(t, TransmitColumn, receive);
                t = megahertz(transmit);
            }
            break;
        }

        a = nextPosition(values.receiveSignalling, a, k, random, usable);
        if (values.transmitSignallingChoice == TransmitSignalling::Default)
            b = a;
        else
            b = nextPosition(values.transmitSignalling, b, k, random, usable);

        row[Table::RxFreqColumn] = receive;
        row[Table::TxFreqColumn] = transmit;
        row[Table::DecodeColumn] = tones[a];
        row[Table::EncodeColumn] = tones[b];
        for (std::size_t k = 0; k < CommonFields.size(); ++k)
            row[std::size_t(CommonFields[k].column)] = common[k];
        row[Table::NameColumn] = values.name;
        // A receive tone goes out with a transmit tone: the row shows what the channel stores.
        ChannelEditRules::settleTonePair(table, row);
        edit.change(table, n, row);
    }
    return edit;
}

} // namespace vx48::ChannelBatch
