#include "core/compare/ImageDiff.h"

#include "core/channels/ChannelCsv.h"
#include "core/channels/ChannelTable.h"
#include "core/image/ImageMap.h"
#include "core/image/NonstandardTable.h"
#include "core/image/ToneCodes.h"
#include "core/settings/FunctionSettings.h"
#include "core/settings/KeyAssignment.h"
#include "core/settings/SettingFields.h"
#include "core/text/TextId.h"
#include "core/text/TextTable.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace vx48 {

namespace {

constexpr int English = 0;

// Addresses first..last, both included.
struct Span
{
    int first;
    int last;
};

Span recordSpan(int record)
{
    return {RecordAddress(record), RecordAddress(record) + RecordSize - 1};
}

// The "not set" bits of all nonstandard entries: a channel's tone shows "None" while its entry's
// bit is set.
constexpr Span NonstandardMarks{ImageMap::CtcssNonstandardBitsAddress, ImageMap::DcsNonstandardBitsAddress + 1};

// The differing bits of the two images inside the spans, one bit each, in address order.
QList<ImageBits> differingBits(const MemoryImage &a, const MemoryImage &b, const QList<Span> &spans)
{
    QList<ImageBits> bits;
    for (const Span &span : spans) {
        for (int address = span.first; address <= span.last; ++address) {
            const quint8 changed = a.byte(address) ^ b.byte(address);
            for (int bit = 0; bit < 8; ++bit) {
                if (changed & (1 << bit))
                    bits.append({address, quint8(1 << bit)});
            }
        }
    }
    return bits;
}

void flip(MemoryImage &image, ImageBits bits)
{
    image.setByte(bits.address, image.byte(bits.address) ^ bits.mask);
}

using BitsByAddress = std::map<int, quint8>;

QList<ImageBits> toList(const BitsByAddress &bits)
{
    QList<ImageBits> list;
    for (const auto &[address, mask] : bits)
        list.append({address, mask});
    return list;
}

// The texts a part of the image shows, always the same number of them in the same order.
using Reader = std::function<QStringList(const MemoryImage &)>;

// For the texts that differ between two images: the differing bits each one depends on.
//
// The decoders are the only description of which bits a text depends on, so the bits are found by
// asking them rather than by a second copy of every layout: a bit counts when flipping it alone on
// either side changes the text, or when the text changes at that bit while one side is turned
// into the other bit by bit. The walk makes sure that a text that differs depends on at least one
// differing bit, as long as the spans hold every byte its decoder reads.
class Attribution
{
public:
    Attribution(const MemoryImage &before, const MemoryImage &after, const QList<Span> &spans, const Reader &read)
        : m_before(read(before))
        , m_after(read(after))
        , m_bits(std::size_t(m_before.size()))
    {
        Q_ASSERT(m_before.size() == m_after.size());
        if (m_before == m_after)
            return;
        const QList<ImageBits> bits = differingBits(before, after, spans);
        flipEachAlone(before, m_before, bits, read);
        flipEachAlone(after, m_after, bits, read);
        walk(before, m_before, bits, read);
        walk(after, m_after, bits, read);
    }

    const QStringList &before() const { return m_before; }
    const QStringList &after() const { return m_after; }
    bool differs(int index) const { return m_before[index] != m_after[index]; }
    bool anyDiffers() const { return m_before != m_after; }
    const BitsByAddress &bitsOf(int index) const { return m_bits[std::size_t(index)]; }

private:
    void flipEachAlone(
        const MemoryImage &image, const QStringList &texts, const QList<ImageBits> &bits, const Reader &read)
    {
        MemoryImage probe = image;
        for (const ImageBits &bit : bits) {
            flip(probe, bit);
            claimChanges(texts, read(probe), bit);
            flip(probe, bit);
        }
    }

    // Turns image into the other side one bit at a time; both directions, so that the result does
    // not depend on which side is which.
    void walk(const MemoryImage &image, const QStringList &texts, const QList<ImageBits> &bits, const Reader &read)
    {
        MemoryImage probe = image;
        QStringList previous = texts;
        for (const ImageBits &bit : bits) {
            flip(probe, bit);
            QStringList current = read(probe);
            claimChanges(previous, current, bit);
            previous = std::move(current);
        }
    }

    void claimChanges(const QStringList &from, const QStringList &to, ImageBits bit)
    {
        for (int index = 0; index < from.size(); ++index) {
            if (differs(index) && from[index] != to[index])
                m_bits[std::size_t(index)][bit.address] |= bit.mask;
        }
    }

    QStringList m_before;
    QStringList m_after;
    std::vector<BitsByAddress> m_bits;
};

ImageDifference ofKind(ImageDifference::Kind kind)
{
    ImageDifference difference;
    difference.kind = kind;
    return difference;
}

// Collects the differences and the bits they account for.
class DiffBuilder
{
public:
    DiffBuilder(const MemoryImage &before, const MemoryImage &after)
        : m_before(before)
        , m_after(after)
    {
    }

    const MemoryImage &before() const { return m_before; }
    const MemoryImage &after() const { return m_after; }

    bool spansEqual(const QList<Span> &spans) const
    {
        for (const Span &span : spans) {
            for (int address = span.first; address <= span.last; ++address) {
                if (m_before.byte(address) != m_after.byte(address))
                    return false;
            }
        }
        return true;
    }

    void add(ImageDifference difference, const BitsByAddress &bits)
    {
        for (const auto &[address, mask] : bits)
            m_explained[std::size_t(address)] |= mask;
        difference.bits = toList(bits);
        m_differences.append(std::move(difference));
    }

    // A copy of prototype for each text that differs, named by names.
    void addFields(const ImageDifference &prototype, const QStringList &names, const Attribution &attribution,
        const std::function<bool(int)> &isSecret = {})
    {
        for (int index = 0; index < names.size(); ++index) {
            if (!attribution.differs(index))
                continue;
            ImageDifference difference = prototype;
            difference.name = names[index];
            difference.secret = isSecret && isSecret(index);
            if (!difference.secret) {
                difference.before = attribution.before()[index];
                difference.after = attribution.after()[index];
            }
            add(std::move(difference), attribution.bitsOf(index));
        }
    }

    // Runs of consecutive bytes inside one 16-byte row whose differing bits nothing explained.
    QList<ImageDifference> finish()
    {
        ImageDifference run;
        BitsByAddress runBits;
        const auto endRun = [&] {
            if (!run.beforeBytes.isEmpty())
                add(std::exchange(run, {}), std::exchange(runBits, {}));
        };
        for (int address = 0; address < MemoryImage::Size; ++address) {
            const quint8 left = (m_before.byte(address) ^ m_after.byte(address)) & ~m_explained[std::size_t(address)];
            const bool continues = !run.beforeBytes.isEmpty() && address % MemoryImage::ColumnCount != 0;
            if (!left || !continues)
                endRun();
            if (!left)
                continue;
            if (run.beforeBytes.isEmpty())
                run.address = address;
            run.beforeBytes.append(char(m_before.byte(address)));
            run.afterBytes.append(char(m_after.byte(address)));
            runBits[address] = left;
        }
        endRun();
        return std::move(m_differences);
    }

private:
    const MemoryImage &m_before;
    const MemoryImage &m_after;
    std::array<quint8, MemoryImage::Size> m_explained{};
    QList<ImageDifference> m_differences;
};

// Channels --------------------------------------------------------------------------------------

void diffChannels(DiffBuilder &diff)
{
    ChannelTable table; // English; a scratch copy of the rows being compared
    QStringList columnNames;
    for (std::size_t k = 1; k < ChannelCsvColumns.size(); ++k)
        columnNames.append(table.cell(0, ChannelCsvColumns[k]));

    for (int channel = 1; channel <= table.channelCount(); ++channel) {
        const Span record = recordSpan(channel - 1);
        const QList<Span> spans{record, NonstandardMarks};
        if (diff.spansEqual(spans))
            continue;
        const Reader read = [&](const MemoryImage &image) {
            table.loadRow(image, channel);
            QStringList cells;
            for (std::size_t k = 1; k < ChannelCsvColumns.size(); ++k)
                cells.append(table.cell(channel, ChannelCsvColumns[k]));
            return cells;
        };
        const Attribution attribution(diff.before(), diff.after(), spans, read);
        if (!attribution.anyDiffers())
            continue;
        const bool wasEmpty = attribution.before().constFirst().isEmpty();
        const bool isEmpty = attribution.after().constFirst().isEmpty();
        if (wasEmpty == isEmpty) {
            ImageDifference cell;
            cell.kind = ImageDifference::Kind::ChannelCell;
            cell.channel = channel;
            diff.addFields(cell, columnNames, attribution);
            continue;
        }
        // A channel that appears or goes away replaces its whole record.
        BitsByAddress bits;
        for (int index = 0; index < columnNames.size(); ++index) {
            for (const auto &[address, mask] : attribution.bitsOf(index))
                bits[address] |= mask;
        }
        for (int address = record.first; address <= record.last; ++address) {
            if (const quint8 changed = diff.before().byte(address) ^ diff.after().byte(address))
                bits[address] |= changed;
        }
        ImageDifference difference;
        difference.kind = wasEmpty ? ImageDifference::Kind::ChannelAdded : ImageDifference::Kind::ChannelRemoved;
        difference.channel = channel;
        difference.cells = wasEmpty ? attribution.after() : attribution.before();
        diff.add(std::move(difference), bits);
    }
}

// Function settings -----------------------------------------------------------------------------

using FunctionSettings::Settings;

// A named field of the settings and the text it shows.
struct SettingField
{
    QString name;
    std::function<QString(const Settings &, const MemoryImage &)> text;
    bool secret = false;
};

QString onOff(bool on)
{
    return TextTable::builtIn().text(on ? TextId::On : TextId::Off, English);
}

// The password's bytes as they are: two passwords that show the same digits may still differ.
QString passwordBytes(const MemoryImage &image)
{
    QByteArray bytes;
    for (int k = 0; k < ImageMap::PasswordLength; ++k)
        bytes.append(char(image.byte(ImageMap::PasswordAddress + k)));
    return QString::fromLatin1(bytes.toHex());
}

QList<SettingField> vfoFields(int k)
{
    using Kind = FunctionSettings::VfoField::Kind;
    const QString prefix = k == 0 ? QStringLiteral("VFO-A ") : QStringLiteral("VFO-B ");
    QList<SettingField> fields;
    for (const FunctionSettings::VfoField &field : FunctionSettings::vfoFields()) {
        const QString name = prefix + QString::fromLatin1(field.name);
        if (field.kind == Kind::Frequency) {
            fields.append(
                {name, [k](const Settings &s, const MemoryImage &) { return s.vfo[std::size_t(k)].frequency; }});
            continue;
        }
        const QStringList items = FunctionSettings::items(field, English);
        fields.append({name, [k, &field, items](const Settings &s, const MemoryImage &) {
                           return items.value(FunctionSettings::position(s.vfo[std::size_t(k)], field));
                       }});
    }
    return fields;
}

QList<SettingField> generalFields()
{
    using Kind = FunctionSettings::GeneralField::Kind;
    QList<SettingField> fields;
    for (const FunctionSettings::GeneralField &field : FunctionSettings::generalFields()) {
        const QString name = QString::fromLatin1(field.name);
        switch (field.kind) {
        case Kind::List:
        case Kind::Check: {
            const QStringList items = FunctionSettings::items(field, English);
            fields.append({name, [&field, items](const Settings &s, const MemoryImage &) {
                               const std::optional<int> chosen = FunctionSettings::position(s, field);
                               return chosen ? items.value(*chosen) : QStringLiteral("(no choice)");
                           }});
            break;
        }
        case Kind::Message:
            fields.append({name,
                [&field](const Settings &s, const MemoryImage &) { return FunctionSettings::fieldText(s, field); }});
            break;
        case Kind::Password:
            fields.append(
                {name, [](const Settings &, const MemoryImage &image) { return passwordBytes(image); }, true});
            break;
        }
    }
    return fields;
}

void diffSettings(DiffBuilder &diff)
{
    const QList<SettingField> fields = vfoFields(0) + vfoFields(1) + generalFields();
    const QList<Span> spans{recordSpan(ImageMap::VfoARecord), recordSpan(ImageMap::VfoBRecord),
        {ImageMap::KeysP1P2Address, ImageMap::PasswordAddress + ImageMap::PasswordLength - 1}};
    if (diff.spansEqual(spans))
        return;
    const Reader read = [&fields](const MemoryImage &image) {
        const Settings settings = FunctionSettings::LoadSetData(image);
        QStringList texts;
        for (const SettingField &field : fields)
            texts.append(field.text(settings, image));
        return texts;
    };
    QStringList names;
    for (const SettingField &field : fields)
        names.append(field.name);
    diff.addFields(ofKind(ImageDifference::Kind::Setting), names, Attribution(diff.before(), diff.after(), spans, read),
        [&fields](int index) { return fields[index].secret; });
}

// Keys ------------------------------------------------------------------------------------------

void diffKeys(DiffBuilder &diff)
{
    const QList<Span> spans{
        {ImageMap::KeysP1P2Address, ImageMap::KeysP1P2Address}, {ImageMap::KeysP3P4Address, ImageMap::KeysP3P4Address}};
    if (diff.spansEqual(spans))
        return;
    const QStringList functions = KeyFunctionTexts(English);
    const Reader read = [&functions](const MemoryImage &image) {
        QStringList texts;
        for (const int code : LoadKeyData(image).functions)
            texts.append(functions.value(code));
        return texts;
    };
    QStringList names;
    for (const KeyField &key : KeyFields)
        names.append(QString::fromLatin1(key.name));
    diff.addFields(ofKind(ImageDifference::Kind::Key), names, Attribution(diff.before(), diff.after(), spans, read));
}

// Nonstandard tones -----------------------------------------------------------------------------

// An entry's value as the nonstandard window shows it, with what the window does not show but the
// rest of the program reads: an entry whose "not set" bit disagrees with its value, and a CTCSS
// entry whose stored group is not the group of its tone.
QString entryMeaning(const MemoryImage &image, NonstandardKind kind, int entry, QString value)
{
    const bool marked = !isNonstandardEntrySet(image, nonstandardEntryName(kind, entry));
    if (value.isEmpty())
        return marked ? QString() : QStringLiteral("(empty, marked set)");
    if (kind == NonstandardKind::Ctcss) {
        const int groupAddress
            = ImageMap::CtcssEntriesAddress + (entry - 1) * ImageMap::CtcssEntrySize + ImageMap::CtcssGroupOffset;
        const int group = image.byte(groupAddress);
        if (group != ctsGroup(qRound(value.toDouble() * 10)))
            value += QStringLiteral(" (group %1)").arg(group);
    }
    if (marked)
        value += QStringLiteral(" (marked empty)");
    return value;
}

void diffNonstandard(DiffBuilder &diff)
{
    const QList<Span> spans{{ImageMap::NonstandardEnableAddress, ImageMap::NonstandardEnableAddress},
        {ImageMap::CtcssEntriesAddress, NonstandardMarks.last}};
    if (diff.spansEqual(spans))
        return;
    const Reader read = [](const MemoryImage &image) {
        const NonstandardData data = LoadNonData(image);
        QStringList texts{onOff(data.enabled)};
        for (int entry = 1; entry <= NonstandardCount; ++entry)
            texts.append(entryMeaning(image, NonstandardKind::Ctcss, entry, data.ctcss[std::size_t(entry - 1)]));
        for (int entry = 1; entry <= NonstandardCount; ++entry)
            texts.append(entryMeaning(image, NonstandardKind::Dcs, entry, data.dcs[std::size_t(entry - 1)]));
        return texts;
    };
    QStringList names{QStringLiteral("switch")};
    for (const NonstandardKind kind : {NonstandardKind::Ctcss, NonstandardKind::Dcs}) {
        for (int entry = 1; entry <= NonstandardCount; ++entry)
            names.append(nonstandardEntryName(kind, entry));
    }
    diff.addFields(
        ofKind(ImageDifference::Kind::Nonstandard), names, Attribution(diff.before(), diff.after(), spans, read));
}

} // namespace

QList<ImageDifference> diffImages(const MemoryImage &before, const MemoryImage &after)
{
    if (before == after)
        return {};
    DiffBuilder diff(before, after);
    diffChannels(diff);
    diffSettings(diff);
    diffKeys(diff);
    diffNonstandard(diff);
    return diff.finish();
}

} // namespace vx48
