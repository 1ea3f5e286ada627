#include "core/channels/ChannelCsvExchange.h"

#include "core/channels/ChannelCsv.h"
#include "core/channels/ChannelEditRules.h"
#include "core/channels/ChannelNameCharset.h"
#include "core/image/MemoryImage.h"
#include "core/image/NonstandardTable.h"
#include "core/image/ToneCodes.h"
#include "core/text/MessageText.h"
#include "core/text/TextId.h"
#include "core/text/TextTable.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>

namespace vx48::ChannelCsvExchange {

namespace {

using Table = ChannelTable;
namespace Rules = ChannelEditRules;

enum Field {
    CsvLocation,
    CsvName,
    CsvFrequency,
    CsvDuplex,
    CsvOffset,
    CsvTone,
    CsvRToneFreq,
    CsvCToneFreq,
    CsvDtcsCode,
    CsvDtcsPolarity,
    CsvRxDtcsCode,
    CsvCrossMode,
    CsvMode,
    CsvTStep,
    CsvSkip,
    CsvPower,
    CsvComment,
    CsvUrCall,
    CsvRpt1Call,
    CsvRpt2Call,
    CsvDvCode,
    FieldCount
};

constexpr std::array<const char *, FieldCount> FieldNames{
    "Location",
    "Name",
    "Frequency",
    "Duplex",
    "Offset",
    "Tone",
    "rToneFreq",
    "cToneFreq",
    "DtcsCode",
    "DtcsPolarity",
    "RxDtcsCode",
    "CrossMode",
    "Mode",
    "TStep",
    "Skip",
    "Power",
    "Comment",
    "URCALL",
    "RPT1CALL",
    "RPT2CALL",
    "DVCODE",
};

QString fieldName(Field field)
{
    return QString::fromLatin1(FieldNames[std::size_t(field)]);
}

// Written in the tone columns a row's mode does not use.
const QString PlaceholderCtcss = QStringLiteral("88.5");
const QString PlaceholderDcs = QStringLiteral("023");
const QString PlaceholderPolarity = QStringLiteral("NN");
const QString PlaceholderCross = QStringLiteral("Tone->Tone");

const QString ToneSide = QStringLiteral("Tone");
const QString DcsSide = QStringLiteral("DTCS");
const QString Arrow = QStringLiteral("->");
const QString LineEnd = QStringLiteral("\r\n");

constexpr int StandardCtcssCount = 50;
constexpr int StandardDcsCount = 107;
// From a normal DCS position to the inverted one of the same code.
constexpr int DcsPolaritySpan = StandardDcsCount + NonstandardCount;

// The file writes frequencies to 1 Hz; a channel holds them to 10 Hz (Frequency).
constexpr qint64 HertzPerMegahertz = 1'000'000;
constexpr qint64 HertzPerFrequencyUnit = 10;

struct PowerLevel
{
    TextId text;
    const char *written;
    int fromMilliwatts;
};
// Highest first: a power takes the first level it reaches.
constexpr std::array PowerLevels{
    PowerLevel{TextId::High, "5.0W", 3500},
    PowerLevel{TextId::Mid, "2.0W", 1500},
    PowerLevel{TextId::Low, "1.0W", 0},
};

// Tuning steps in 10 Hz, coarsest first.
constexpr std::array TuningSteps{2500, 1250, 625, 500, 250};

// A plain decimal number in units of 10^-decimals; exact when no digit beyond them is lost.
struct Decimal
{
    qint64 scaled = 0;
    bool exact = true;
};

// Digits with at most one point and nothing else, at most 9 digits before the point.
std::optional<Decimal> parseDecimal(const QString &text, int decimals)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{0,9})(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch() || (match.capturedLength(1) == 0 && match.capturedLength(2) == 0))
        return std::nullopt;
    const QString fraction = match.captured(2);
    Decimal decimal{match.captured(1).toLongLong(), true};
    for (int k = 0; k < decimals; ++k)
        decimal.scaled = decimal.scaled * 10 + (k < fraction.size() ? fraction[k].digitValue() : 0);
    decimal.exact = std::all_of(fraction.cbegin() + std::min<qsizetype>(fraction.size(), decimals), fraction.cend(),
        [](QChar c) { return c == u'0'; });
    return decimal;
}

// Megahertz with six decimals, whatever the locale.
QString megahertzText(qint64 hertz)
{
    const QString sign = hertz < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = std::abs(hertz);
    return sign
        + QStringLiteral("%1.%2")
              .arg(magnitude / HertzPerMegahertz)
              .arg(magnitude % HertzPerMegahertz, 6, 10, QChar(u'0'));
}

// The value of a frequency cell; only a transmit frequency read from a malformed record is negative.
Frequency cellFrequency(QStringView text)
{
    if (text.startsWith(u'-'))
        return -frequencyOfText(text.mid(1));
    return frequencyOfText(text);
}

QString stepText(int step)
{
    return QStringLiteral("%1.%2").arg(step / 100).arg(step % 100, 2, 10, QChar(u'0'));
}

// The coarsest tuning step both frequencies lie on.
QString tuningStep(Frequency receive, Frequency transmit)
{
    for (const int step : TuningSteps) {
        if (receive % step == 0 && transmit % step == 0)
            return stepText(step);
    }
    return stepText(TuningSteps.back());
}

// A name without blanks cut to the radio's five positions. A number at its end (up to three
// digits) is kept whole and the text before it is cut instead, so that "GMRS 15" and "GMRS 1"
// stay two names (GMR15, GMRS1).
QString shortenedName(const QString &name)
{
    constexpr int Length = ChannelNameCharset::NameLength;
    constexpr int LongestKeptNumber = 3;
    QString compact = name;
    compact.remove(u' ');
    if (compact.size() <= Length)
        return compact;
    qsizetype digits = 0;
    while (digits < compact.size() && compact[compact.size() - 1 - digits].isDigit())
        ++digits;
    if (digits == 0 || digits > LongestKeptNumber)
        return compact.left(Length);
    return compact.left(Length - digits) + compact.right(digits);
}

// The name a field gives: its characters that a channel name holds, upper-cased, and its
// blanks, as a stored name shows them (one blank in front at most, none behind). A name longer
// than the radio's five positions drops its blanks before it is shortened.
QString nameOfField(QStringView field)
{
    QString characters;
    for (const QChar c : field.toString().toUpper()) {
        if (c == u' ' || ChannelNameCharset::codeOf(c) != ChannelNameCharset::BlankCode)
            characters += c;
    }
    // The positions the name takes: at most one blank in front, none behind.
    while (characters.startsWith(QStringLiteral("  ")))
        characters.remove(0, 1);
    while (characters.endsWith(u' '))
        characters.chop(1);
    if (characters.size() > ChannelNameCharset::NameLength)
        characters = shortenedName(characters);
    return ChannelNameCharset::storedName(characters);
}

// One direction of a tone pair as the file writes it.
struct Signal
{
    enum class Kind { None, Ctcss, Dcs };
    Kind kind = Kind::None;
    QString value; // "88.5" (Hz) or "023" (octal code)
    bool inverted = false;
};

Signal signalAt(const QStringList &tones, int position, const NonstandardData &nonstandard)
{
    using Kind = Signal::Kind;
    if (position >= FirstDcsPosition) {
        const int index = position - FirstDcsPosition;
        const int code = index % DcsPolaritySpan;
        const QString value = code < StandardDcsCount ? tones.value(FirstDcsPosition + code).mid(1, 3)
                                                      : nonstandard.dcs[std::size_t(code - StandardDcsCount)];
        return value.isEmpty() ? Signal{} : Signal{Kind::Dcs, value, index >= DcsPolaritySpan};
    }
    if (position >= FirstCtcssPosition) {
        const int index = position - FirstCtcssPosition;
        const QString value = index < StandardCtcssCount ? tones.value(position)
                                                         : nonstandard.ctcss[std::size_t(index - StandardCtcssCount)];
        return value.isEmpty() ? Signal{} : Signal{Kind::Ctcss, value};
    }
    return {};
}

struct ToneFields
{
    QString mode;
    QString rTone = PlaceholderCtcss;
    QString cTone = PlaceholderCtcss;
    QString dtcs = PlaceholderDcs;
    QString polarity = PlaceholderPolarity;
    QString rxDtcs = PlaceholderDcs;
    QString cross = PlaceholderCross;
};

ToneFields toneFields(const Signal &receive, const Signal &transmit)
{
    using Kind = Signal::Kind;
    const auto polarity = [](const Signal &signal) { return signal.inverted ? u'R' : u'N'; };
    ToneFields fields;
    // A stored channel never decodes without sending (see rule 4 of the tone pair).
    if (transmit.kind == Kind::None)
        return fields;
    if (transmit.kind == Kind::Ctcss && receive.kind == Kind::None) {
        fields.mode = QStringLiteral("Tone");
        fields.rTone = transmit.value;
        return fields;
    }
    if (transmit.kind == Kind::Ctcss && receive.kind == Kind::Ctcss && receive.value == transmit.value) {
        fields.mode = QStringLiteral("TSQL");
        fields.cTone = receive.value;
        return fields;
    }
    if (transmit.kind == Kind::Dcs && receive.kind == Kind::Dcs && receive.value == transmit.value) {
        fields.mode = QStringLiteral("DTCS");
        fields.dtcs = transmit.value;
        fields.polarity = QString(QChar(polarity(transmit))) + QChar(polarity(receive));
        return fields;
    }
    fields.mode = QStringLiteral("Cross");
    QString sent;
    QString decoded;
    if (transmit.kind == Kind::Ctcss) {
        sent = ToneSide;
        fields.rTone = transmit.value;
    } else {
        sent = DcsSide;
        fields.dtcs = transmit.value;
        fields.polarity[0] = polarity(transmit);
    }
    if (receive.kind == Kind::Ctcss) {
        decoded = ToneSide;
        fields.cTone = receive.value;
    } else if (receive.kind == Kind::Dcs) {
        decoded = DcsSide;
        fields.rxDtcs = receive.value;
        fields.polarity[1] = polarity(receive);
    }
    fields.cross = sent + Arrow + decoded;
    return fields;
}

QStringList exportRow(const Table &table, int row, const NonstandardData &nonstandard)
{
    const Frequency receive = cellFrequency(table.cell(row, Table::RxFreqColumn));
    // An empty transmit cell is stored as transmit equal to receive.
    const QString transmitText = table.cell(row, Table::TxFreqColumn);
    const Frequency transmit = transmitText.isEmpty() ? receive : cellFrequency(transmitText);

    const QStringList &tones = table.toneList();
    const int receivePosition = tonePosition(tones, table.cell(row, Table::DecodeColumn));
    int transmitPosition = tonePosition(tones, table.cell(row, Table::EncodeColumn));
    // A receive tone without a transmit tone is stored sending 67.0.
    if (receivePosition != 0 && transmitPosition == 0)
        transmitPosition = FirstCtcssPosition;
    const ToneFields tone
        = toneFields(signalAt(tones, receivePosition, nonstandard), signalAt(tones, transmitPosition, nonstandard));

    const QString power = table.cell(row, Table::PowerColumn);
    const PowerLevel &level = power == table.text(TextId::High) ? PowerLevels[0]
        : power == table.text(TextId::Low)                      ? PowerLevels[2]
                                                                : PowerLevels[1];

    QStringList fields(FieldCount);
    fields[CsvLocation] = QString::number(row);
    fields[CsvName] = ChannelNameCharset::storedName(table.cell(row, Table::NameColumn));
    fields[CsvFrequency] = megahertzText(receive * HertzPerFrequencyUnit);
    fields[CsvDuplex] = transmit > receive ? QStringLiteral("+") : transmit < receive ? QStringLiteral("-") : QString();
    fields[CsvOffset] = megahertzText(std::abs(transmit - receive) * HertzPerFrequencyUnit);
    fields[CsvTone] = tone.mode;
    fields[CsvRToneFreq] = tone.rTone;
    fields[CsvCToneFreq] = tone.cTone;
    fields[CsvDtcsCode] = tone.dtcs;
    fields[CsvDtcsPolarity] = tone.polarity;
    fields[CsvRxDtcsCode] = tone.rxDtcs;
    fields[CsvCrossMode] = tone.cross;
    fields[CsvMode] = table.cell(row, Table::BandwidthColumn) == table.text(TextId::Narrow) ? QStringLiteral("NFM")
                                                                                            : QStringLiteral("FM");
    fields[CsvTStep] = tuningStep(receive, transmit);
    fields[CsvSkip] = table.cell(row, Table::ScanAddColumn) == table.text(TextId::No) ? QStringLiteral("S") : QString();
    fields[CsvPower] = QString::fromLatin1(level.written);
    for (QString &field : fields)
        field = csvField(field);
    return fields;
}

// The channel 1..channelCount a Location text names; 0 when it names none.
int channelNumber(const QString &text, int channelCount)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (!digits.match(text).hasMatch())
        return 0;
    const int channel = text.toInt();
    return channel <= channelCount ? channel : 0;
}

// Why a record runs past the last column of the header: the first value it holds there. Many
// lists end every row with one separator more than their header has, which is no value.
QString valuePastLastColumn(const CsvRecord &record, const Table &table)
{
    if (record.firstValueBeyond < 0)
        return {};
    return table.text(TextId::CsvValuePastLastColumn)
        .arg(QString::number(record.firstValueBeyond + 1), MessageText::quoted(record.valueBeyond));
}

// The columns of a list looked at: far more than any channel list has.
constexpr qsizetype MaxColumns = 1024;

// Makes the row of one record in a one-channel table, by the rules of typing and choosing cells.
class RowReader
{
public:
    RowReader(const Table &table, const MemoryImage &image, const FrequencyLimits &limits, const QList<int> &columnOf)
        : m_image(image)
        , m_limits(limits)
        , m_columnOf(columnOf)
        , m_nonstandard(LoadNonData(image))
        , m_work(1)
    {
        m_work.setLanguageIndex(table.languageIndex());
        m_work.LoadChannelCaptions();
    }

    // The reason the fields cannot be taken, or empty with the new row in *row.
    QString read(const QStringList &fields, Table::Row *row)
    {
        m_fields = &fields;
        m_work.setRow(1, Table::Row{});
        for (const auto step : {&RowReader::readFrequencies, &RowReader::readTones, &RowReader::readMode,
                 &RowReader::readSkip, &RowReader::readPower, &RowReader::readName}) {
            if (const QString reason = (this->*step)(); !reason.isEmpty())
                return reason;
        }
        *row = m_work.row(1);
        return {};
    }

    // The name field of the last record read when the channel stores another name (shortened,
    // characters dropped); empty when it stores the name as given, in capitals.
    const QString &changedName() const { return m_changedName; }

private:
    QString text(TextId id) const { return m_work.text(id); }

    // A field of the record, trimmed; what a file without its column means otherwise, also for
    // a record that stops before the column.
    QString value(Field field) const
    {
        const int index = m_columnOf[field];
        if (index >= 0 && index < m_fields->size())
            return m_fields->at(index).trimmed();
        switch (field) {
        case CsvRToneFreq:
        case CsvCToneFreq:
            return PlaceholderCtcss;
        case CsvDtcsCode:
            return PlaceholderDcs;
        case CsvRxDtcsCode:
            // Files from before the receive code had its own column use one code both ways.
            return value(CsvDtcsCode);
        case CsvDtcsPolarity:
            return PlaceholderPolarity;
        case CsvCrossMode:
            return PlaceholderCross;
        default:
            return {};
        }
    }

    QString notANumber(Field field, const QString &given) const
    {
        return text(TextId::CsvNotANumber).arg(fieldName(field), MessageText::quoted(given));
    }

    QString notUnderstood(Field field, const QString &given) const
    {
        return text(TextId::CsvNotUnderstood).arg(fieldName(field), MessageText::quoted(given));
    }

    QString readFrequencies()
    {
        const QString receiveText = value(CsvFrequency);
        const auto receive = parseDecimal(receiveText, 6);
        if (!receive)
            return notANumber(CsvFrequency, receiveText);
        const QString duplex = value(CsvDuplex);
        Decimal transmit = *receive;
        if (duplex.compare(u"off", Qt::CaseInsensitive) == 0)
            return text(TextId::CsvNoTransmit);
        if (!duplex.isEmpty()) {
            const QString offsetText = value(CsvOffset);
            const bool split = duplex.compare(u"split", Qt::CaseInsensitive) == 0;
            if (split && offsetText.isEmpty())
                return text(TextId::CsvSplitWithoutOffset);
            const auto offset = parseDecimal(offsetText, 6);
            if (!offset)
                return notANumber(CsvOffset, offsetText);
            if (duplex == u"+")
                transmit = {receive->scaled + offset->scaled, receive->exact && offset->exact};
            else if (duplex == u"-")
                transmit = {receive->scaled - offset->scaled, receive->exact && offset->exact};
            else if (split)
                transmit = *offset;
            else
                return notUnderstood(CsvDuplex, duplex);
        }
        if (const QString reason = takeFrequency(Table::RxFreqColumn, *receive); !reason.isEmpty())
            return reason;
        return takeFrequency(Table::TxFreqColumn, transmit);
    }

    // Types the frequency into its cell; refused when the cell would not hold it exactly.
    QString takeFrequency(int column, Decimal hertz)
    {
        const QString header = m_work.cell(0, column);
        const QString given = megahertzText(hertz.scaled);
        if (hertz.scaled < m_limits.checkLow.hertz() || hertz.scaled > m_limits.checkHigh.hertz()) {
            return text(TextId::CsvOutsideLimits)
                .arg(header, given, QString::number(m_limits.checkLow.megahertz()),
                    QString::number(m_limits.checkHigh.megahertz()));
        }
        const QString typed = frequencyText((hertz.scaled + HertzPerFrequencyUnit / 2) / HertzPerFrequencyUnit);
        const Rules::TextCommit commit = Rules::commitText(m_work, 1, column, typed, m_limits);
        const QString held = commit.row[std::size_t(column)];
        if (!hertz.exact || hertz.scaled % HertzPerFrequencyUnit != 0 || held != typed)
            return text(TextId::CsvNotExact).arg(header, given, held);
        m_work.setRow(1, commit.row);
        return {};
    }

    QString readTones()
    {
        const QString mode = value(CsvTone);
        if (mode.isEmpty())
            return {};
        QString sent;
        QString decoded;
        Field sentField = CsvRToneFreq;
        Field decodedField = CsvCToneFreq;
        if (mode.compare(u"Tone", Qt::CaseInsensitive) == 0) {
            sent = ToneSide;
        } else if (mode.compare(u"TSQL", Qt::CaseInsensitive) == 0) {
            sent = decoded = ToneSide;
            sentField = CsvCToneFreq;
        } else if (mode.compare(u"DTCS", Qt::CaseInsensitive) == 0) {
            sent = decoded = DcsSide;
            sentField = decodedField = CsvDtcsCode;
        } else if (mode.compare(u"Cross", Qt::CaseInsensitive) == 0) {
            const QString cross = value(CsvCrossMode);
            const qsizetype arrow = cross.indexOf(Arrow);
            const auto side = [](QStringView name) -> std::optional<QString> {
                if (name.isEmpty())
                    return QString();
                for (const QString &known : {ToneSide, DcsSide}) {
                    if (name.compare(known, Qt::CaseInsensitive) == 0)
                        return known;
                }
                return std::nullopt;
            };
            const auto sentSide = arrow < 0 ? std::nullopt : side(QStringView(cross).left(arrow));
            const auto decodedSide = arrow < 0 ? std::nullopt : side(QStringView(cross).mid(arrow + Arrow.size()));
            if (!sentSide || !decodedSide || (sentSide->isEmpty() && decodedSide->isEmpty()))
                return notUnderstood(CsvCrossMode, cross);
            if (sentSide->isEmpty())
                return text(TextId::CsvDecodeOnly).arg(MessageText::quoted(cross));
            sent = *sentSide;
            decoded = *decodedSide;
            sentField = sent == ToneSide ? CsvRToneFreq : CsvDtcsCode;
            decodedField = decoded == ToneSide ? CsvCToneFreq : CsvRxDtcsCode;
        } else if (mode.compare(u"DTCS-R", Qt::CaseInsensitive) == 0
            || mode.compare(u"TSQL-R", Qt::CaseInsensitive) == 0) {
            return text(TextId::CsvReverseTone).arg(MessageText::quoted(mode));
        } else {
            return notUnderstood(CsvTone, mode);
        }

        QString polarity = PlaceholderPolarity;
        if (sent == DcsSide || decoded == DcsSide) {
            static const QRegularExpression polarityForm(QStringLiteral("^[NR]{2}$"));
            polarity = value(CsvDtcsPolarity).toUpper();
            if (!polarityForm.match(polarity).hasMatch())
                return notUnderstood(CsvDtcsPolarity, value(CsvDtcsPolarity));
        }
        int transmitPosition = 0;
        int receivePosition = 0;
        if (const QString reason = tonePositionOf(sent, sentField, polarity[0], &transmitPosition); !reason.isEmpty())
            return reason;
        if (!decoded.isEmpty()) {
            if (const QString reason = tonePositionOf(decoded, decodedField, polarity[1], &receivePosition);
                !reason.isEmpty())
                return reason;
        }
        const QStringList &tones = m_work.toneList();
        m_work.setCell(1, Table::EncodeColumn, tones[transmitPosition]);
        m_work.setCell(1, Table::DecodeColumn, tones[receivePosition]);
        return {};
    }

    // The position in the tone list of the tone of field, sent or decoded as side says.
    QString tonePositionOf(const QString &side, Field field, QChar polarity, int *position) const
    {
        const QString given = value(field);
        if (side == ToneSide) {
            const auto tenths = parseDecimal(given, 1);
            if (!tenths)
                return notANumber(field, given);
            const QString tone = QStringLiteral("%1.%2").arg(tenths->scaled / 10).arg(tenths->scaled % 10);
            const auto found = tenths->exact ? ctcssPosition(tone) : std::nullopt;
            if (!found)
                return text(TextId::CsvToneNotInList).arg(MessageText::quoted(given));
            *position = *found;
            return {};
        }
        static const QRegularExpression codeForm(QStringLiteral("^[0-9]{1,4}$"));
        if (!codeForm.match(given).hasMatch())
            return notANumber(field, given);
        const QString code = QStringLiteral("%1").arg(given.toInt(), 3, 10, QChar(u'0'));
        const auto found = dcsPosition(code, polarity == u'R');
        if (!found)
            return text(TextId::CsvCodeNotInList).arg(code);
        *position = *found;
        return {};
    }

    std::optional<int> ctcssPosition(const QString &tone) const
    {
        const QStringList &tones = m_work.toneList();
        for (int position = FirstCtcssPosition; position < FirstCtcssPosition + StandardCtcssCount; ++position) {
            if (tones[position] == tone)
                return position;
        }
        for (int entry = 0; entry < NonstandardCount; ++entry) {
            const int position = FirstCtcssPosition + StandardCtcssCount + entry;
            if (m_nonstandard.ctcss[std::size_t(entry)] == tone && usable(tones[position]))
                return position;
        }
        return std::nullopt;
    }

    std::optional<int> dcsPosition(const QString &code, bool inverted) const
    {
        const QStringList &tones = m_work.toneList();
        const int first = FirstDcsPosition + (inverted ? DcsPolaritySpan : 0);
        for (int index = 0; index < StandardDcsCount; ++index) {
            if (QStringView(tones[first + index]).mid(1, 3) == code)
                return first + index;
        }
        for (int entry = 0; entry < NonstandardCount; ++entry) {
            const int position = first + StandardDcsCount + entry;
            if (m_nonstandard.dcs[std::size_t(entry)] == code && usable(tones[position]))
                return position;
        }
        return std::nullopt;
    }

    // Whether choosing the tone in a tone cell would be taken: a nonstandard entry needs a value
    // and the entries switched on.
    bool usable(const QString &tone) const
    {
        return !Rules::commitChoice(m_work, m_image, Table::DecodeColumn, tone).refusedNonstandard;
    }

    QString readMode()
    {
        const QString mode = value(CsvMode);
        if (mode.isEmpty() || mode.compare(u"FM", Qt::CaseInsensitive) == 0)
            m_work.setCell(1, Table::BandwidthColumn, text(TextId::Wide));
        else if (mode.compare(u"NFM", Qt::CaseInsensitive) == 0)
            m_work.setCell(1, Table::BandwidthColumn, text(TextId::Narrow));
        else
            return text(TextId::CsvNotFm).arg(MessageText::quoted(mode));
        return {};
    }

    QString readSkip()
    {
        const QString skip = value(CsvSkip);
        // "P", a priority channel, is scanned too.
        if (skip.isEmpty() || skip.compare(u"P", Qt::CaseInsensitive) == 0)
            m_work.setCell(1, Table::ScanAddColumn, text(TextId::Yes));
        else if (skip.compare(u"S", Qt::CaseInsensitive) == 0)
            m_work.setCell(1, Table::ScanAddColumn, text(TextId::No));
        else
            return notUnderstood(CsvSkip, skip);
        return {};
    }

    QString readPower()
    {
        const QString power = value(CsvPower);
        if (power.isEmpty()) {
            m_work.setCell(1, Table::PowerColumn, text(PowerLevels[0].text));
            return {};
        }
        static const QRegularExpression form(
            QStringLiteral("^([0-9.]+)\\s*(mW|W)?$"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = form.match(power);
        const bool milliwatts = match.captured(2).compare(u"mW", Qt::CaseInsensitive) == 0;
        const auto amount = match.hasMatch() ? parseDecimal(match.captured(1), milliwatts ? 0 : 3) : std::nullopt;
        if (!amount)
            return notUnderstood(CsvPower, power);
        const auto level = std::find_if(PowerLevels.cbegin(), PowerLevels.cend(),
            [&amount](const PowerLevel &level) { return amount->scaled >= level.fromMilliwatts; });
        m_work.setCell(1, Table::PowerColumn, text(level->text));
        return {};
    }

    QString readName()
    {
        // Blanks in front of a name are part of it, so this field is read untrimmed.
        const QString field = m_fields->value(m_columnOf[CsvName]);
        const QString name = nameOfField(field);
        m_changedName = name.trimmed() == field.trimmed().toUpper() ? QString() : field.trimmed();
        if (!name.isEmpty())
            m_work.setRow(1, Rules::commitText(m_work, 1, Table::NameColumn, name, m_limits).row);
        return {};
    }

    const MemoryImage &m_image;
    FrequencyLimits m_limits;
    QList<int> m_columnOf;
    NonstandardData m_nonstandard;
    Table m_work;
    const QStringList *m_fields = nullptr;
    QString m_changedName;
};

} // namespace

QStringList header()
{
    QStringList names;
    for (int field = 0; field < FieldCount; ++field)
        names.append(fieldName(Field(field)));
    return names;
}

QByteArray exportCsv(const ChannelTable &table, const MemoryImage &image)
{
    const NonstandardData nonstandard = LoadNonData(image);
    QString csv = header().join(u',') + LineEnd;
    for (int row = 1; row <= table.channelCount(); ++row) {
        if (!table.isRowEmpty(row))
            csv += exportRow(table, row, nonstandard).join(u',') + LineEnd;
    }
    return csv.toUtf8();
}

QByteArray exportCsv(const MemoryImage &image)
{
    ChannelTable table;
    table.LoadChannelTable(image);
    return exportCsv(table, image);
}

Import importCsv(QByteArrayView csv, const ChannelTable &table, const MemoryImage &image, const FrequencyLimits &limits)
{
    Import result;
    // Records are read one at a time, and only as many fields of each as a list can have: a
    // file of the largest size read takes no more room than a few times its size.
    const QString text = csvText(csv);
    CsvRecordReader records(text);
    const CsvRecord header = records.next(MaxColumns).value_or(CsvRecord{});
    const qsizetype keptFields = std::min(header.fieldCount, MaxColumns);

    QList<int> columnOf(FieldCount, -1);
    for (qsizetype index = 0; header.complete && index < header.fields.size(); ++index) {
        const QString name = header.fields[index].trimmed();
        for (int field = 0; field < FieldCount; ++field) {
            if (columnOf[field] < 0 && name.compare(fieldName(Field(field)), Qt::CaseInsensitive) == 0)
                columnOf[field] = int(index);
        }
    }
    for (const Field required : {CsvLocation, CsvFrequency}) {
        if (columnOf[required] < 0) {
            result.error = table.text(TextId::CsvNotAChannelList).arg(fieldName(required));
            return result;
        }
    }

    RowReader reader(table, image, limits, columnOf);
    std::map<int, int> lineOfChannel;
    while (const std::optional<CsvRecord> next = records.next(keptFields, header.fieldCount)) {
        const CsvRecord &record = *next;
        const auto refuse = [&result, &record](const QString &reason) { result.refuse({record.line, reason}); };
        if (!record.complete) {
            refuse(table.text(TextId::CsvOpenQuote));
            continue;
        }
        // Spreadsheets end a list with rows of bare separators: they name no channel.
        if (record.firstValueBeyond < 0
            && std::all_of(record.fields.cbegin(), record.fields.cend(),
                [](const QString &field) { return field.trimmed().isEmpty(); }))
            continue;
        if (const QString past = valuePastLastColumn(record, table); !past.isEmpty()) {
            refuse(past);
            continue;
        }
        const QString location = record.fields.value(columnOf[CsvLocation]).trimmed();
        const int channel = channelNumber(location, table.channelCount());
        if (channel == 0) {
            refuse(table.text(TextId::CsvBadLocation)
                       .arg(MessageText::quoted(location), QString::number(table.channelCount())));
            continue;
        }
        if (const auto named = lineOfChannel.find(channel); named != lineOfChannel.cend()) {
            refuse(
                table.text(TextId::CsvRepeatedLocation).arg(QString::number(channel), QString::number(named->second)));
            continue;
        }
        lineOfChannel.emplace(channel, record.line);
        Table::Row row;
        if (const QString reason = reader.read(record.fields, &row); !reason.isEmpty()) {
            refuse(reason);
            continue;
        }
        result.edit.change(table, channel, row);
        result.channels.append(channel);
        if (!reader.changedName().isEmpty()) {
            result.warnings.append({record.line,
                table.text(TextId::CsvNameShortened)
                    .arg(MessageText::quoted(reader.changedName()), QString::number(channel),
                        row[std::size_t(Table::NameColumn)])});
        }
    }
    ChannelImport::addChannelWarnings(result, table, image, lineOfChannel);
    // In the order of the file; what concerns no one line last.
    std::stable_sort(result.warnings.begin(), result.warnings.end(), [](const Note &a, const Note &b) {
        return (a.line == 0 ? INT_MAX : a.line) < (b.line == 0 ? INT_MAX : b.line);
    });
    return result;
}

} // namespace vx48::ChannelCsvExchange
