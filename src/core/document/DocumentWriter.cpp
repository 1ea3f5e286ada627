/*
 * Turns a memory image into the YAML text of a radio document. One Writer is made per call, and
 * its section methods append to a shared emitter in a fixed order: model and band, channels, the
 * two VFOs, settings, keys, nonstandard tones and last the bytes entries. Before writing a
 * section, channel or field they ask kept whether its key was dropped; model, band, channel
 * numbers and the bytes section are not subject to this. The Draft also carries the numbers of the
 * channels written, so that a place in the YAML list can be led back to its channel.
 */
#include "core/document/DocumentWriter.h"

#include "core/channels/ChannelTable.h"
#include "core/document/DocumentKeys.h"
#include "core/document/YamlScalar.h"
#include "core/image/BandByte.h"
#include "core/image/NonstandardTable.h"
#include "core/image/RecordView.h"
#include "core/settings/FunctionSettings.h"
#include "core/settings/KeyAssignment.h"
#include "core/settings/SettingFields.h"
#include "core/state/ModelChoice.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"

#include <yaml-cpp/yaml.h>

namespace vx48::DocumentWriter {

namespace {

namespace Keys = DocumentKeys;
using namespace FunctionSettings;

// Fixed language index for the item lists, so that the texts written do not follow the language a
// user has chosen.
constexpr int English = 0;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString headerComment(const QString &writer)
{
    // Both texts go in with one arg call, so a "%1" inside writer is not replaced in turn.
    return QStringLiteral("%1 radio document: the whole memory of one radio, field by field.\n"
                          "Written by %2. Frequencies are in MHz; tones and choices are the texts of the\n"
                          "program's English lists, in quotes where YAML could read them as numbers or yes/no.\n"
                          "A field left out keeps the value of a new radio of the band.\n"
                          "\"bytes\" holds what no field above describes and is applied last: each entry sets\n"
                          "the bits of mask (every bit when it has no mask) of the bytes from address on to hex.")
        .arg(ProductName, writer);
}

// Good for one write call, since the emitter and m_channels only grow. It keeps references to the
// image and the options, so both must outlive it.
class Writer
{
public:
    Writer(const MemoryImage &image, const Options &options)
        : m_image(image)
        , m_options(options)
    {
    }

    Draft write()
    {
        m_out << YAML::Comment(utf8(headerComment(m_options.writer))) << YAML::Newline;
        m_out << YAML::BeginMap;
        writeModel();
        if (kept(Keys::Channels))
            writeChannels();
        // Loaded once, for both VFOs and the settings section.
        const Settings settings = LoadSetData(m_image);
        for (int k = 0; k < 2; ++k) {
            if (kept(Keys::vfoSection(k)))
                writeVfo(k, settings.vfo[std::size_t(k)]);
        }
        if (kept(Keys::Settings))
            writeSettings(settings);
        if (kept(Keys::Keys))
            writeKeys();
        if (kept(Keys::Nonstandard))
            writeNonstandard();
        writeBytes();
        m_out << YAML::EndMap << YAML::Newline;
        // The QByteArray copies the emitter's buffer, which goes away with the Writer.
        return {QByteArray(m_out.c_str(), qsizetype(m_out.size())), m_channels};
    }

private:
    // Matches the exact key only: a dropped "settings" does not match "settings.tot", so a
    // section's own key has to be asked before its fields are written.
    bool kept(const QString &key) const { return !m_options.dropped.contains(key); }

    // A text: quoted where a YAML library could read it as anything else ("Off", "05", "0123",
    // "88.5"), so that it stays the same text when a tool reads the document and writes it back.
    void value(const QString &key, const QString &text)
    {
        m_out << YAML::Key << utf8(key) << YAML::Value;
        // An empty text counts as well and comes out as "" rather than as a null.
        if (YamlScalar::mayReadAsNonString(text))
            m_out << YAML::DoubleQuoted;
        m_out << utf8(text);
    }
    // A frequency or an address: a number to every YAML reader, written plain.
    void number(const QString &key, const QString &text)
    {
        m_out << YAML::Key << utf8(key) << YAML::Value << utf8(text);
    }
    void beginSection(const QString &key) { m_out << YAML::Key << utf8(key) << YAML::Value << YAML::BeginMap; }

    void writeModel()
    {
        // Only the low four bits are the band code: a byte of 0x35 gives 5.
        const int bandCode = m_image.byte(BandByteAddress) & 0x0F;
        const ModelChoice::Model model = ModelChoice::modelOf(bandCode);
        value(Keys::Model, model == ModelChoice::Model::Vhf ? QStringLiteral("VHF") : QStringLiteral("UHF"));
        value(Keys::Band, ModelChoice::bandNames(model).value(ModelChoice::positionOf(bandCode)));
    }

    void writeChannels()
    {
        ChannelTable table;
        table.LoadChannelTable(m_image);
        m_out << YAML::Key << utf8(Keys::Channels) << YAML::Value << YAML::BeginSeq;
        for (int n = 1; n <= table.channelCount(); ++n) {
            // Skipped rows make list places and channel numbers differ. With channels 1, 2 and 5
            // written, m_channels is 1, 2, 5, and place 2 (counted from 0) is channel 5.
            if (table.isRowEmpty(n) || !kept(channelKey(n)))
                continue;
            m_channels.append(n);
            // Written without asking kept: when the number is refused, droppedKey in
            // RadioDocument.cpp drops the whole channel instead.
            m_out << YAML::BeginMap << YAML::Key << utf8(Keys::Number) << YAML::Value << n;
            using Column = ChannelTable::Column;
            const std::pair<QString, Column> fields[] = {{Keys::RxMhz, ChannelTable::RxFreqColumn},
                {Keys::TxMhz, ChannelTable::TxFreqColumn}, {Keys::RxTone, ChannelTable::DecodeColumn},
                {Keys::TxTone, ChannelTable::EncodeColumn}, {Keys::Power, ChannelTable::PowerColumn},
                {Keys::Bandwidth, ChannelTable::BandwidthColumn}, {Keys::Scan, ChannelTable::ScanAddColumn},
                {Keys::Bcl, ChannelTable::BclColumn}, {Keys::Vox, ChannelTable::VoxColumn},
                {Keys::Option, ChannelTable::OptionColumn}, {Keys::Name, ChannelTable::NameColumn}};
            for (const auto &[key, column] : fields) {
                if (!kept(channelKey(n, key)))
                    continue;
                // Through value, a frequency such as "145.5" would look like a float and be
                // quoted; number keeps it plain.
                if (column == ChannelTable::RxFreqColumn || column == ChannelTable::TxFreqColumn)
                    number(key, table.cell(n, column));
                else
                    value(key, table.cell(n, column));
            }
            m_out << YAML::EndMap;
        }
        m_out << YAML::EndSeq;
    }

    void writeVfo(int k, const Vfo &vfo)
    {
        const QString section = Keys::vfoSection(k);
        beginSection(section);
        // Needed only to ask whether the VFO has a frequency; the values themselves come from vfo.
        const BasicRecordView<const MemoryImage> record(m_image, k == 0 ? ImageMap::VfoARecord : ImageMap::VfoBRecord);
        for (const VfoField &field : vfoFields()) {
            const QString key = Keys::keyOfName(field.name);
            if (!kept(section + u'.' + key))
                continue;
            switch (field.kind) {
            case VfoField::Kind::Frequency:
                // A VFO without a frequency is left to the bytes section.
                if (record.hasFrequency())
                    number(key, vfo.frequency);
                break;
            case VfoField::Kind::ReceiveTone:
                value(key, items(field, English).value(vfo.receiveTone));
                break;
            case VfoField::Kind::TransmitTone:
                value(key, items(field, English).value(vfo.transmitTone));
                break;
            default:
                value(key, items(field, English).value(position(vfo, field)));
                break;
            }
        }
        m_out << YAML::EndMap;
    }

    void writeSettings(const Settings &settings)
    {
        beginSection(Keys::Settings);
        for (const GeneralField &field : generalFields()) {
            const QString key = Keys::keyOfName(field.name);
            if (!kept(Keys::Settings + u'.' + key))
                continue;
            switch (field.kind) {
            case GeneralField::Kind::List:
            case GeneralField::Kind::Check:
                // A setting without a position in its list is left out. The reader then keeps the
                // fresh image's value, and toYaml's patch carries the difference in the bytes
                // section.
                if (const std::optional<int> chosen = position(settings, field))
                    value(key, items(field, English).value(*chosen));
                break;
            // Written even when empty, as "", since a field left out would read back as the fresh
            // image's message.
            case GeneralField::Kind::Message:
                value(key, fieldText(settings, field));
                break;
            case GeneralField::Kind::Password:
                // Only a password that is set is written.
                if (!fieldText(settings, field).isEmpty())
                    value(key, fieldText(settings, field));
                break;
            }
        }
        m_out << YAML::EndMap;
    }

    void writeKeys()
    {
        beginSection(Keys::Keys);
        const KeyData keys = LoadKeyData(m_image);
        const QStringList functions = KeyFunctionTexts(English);
        // KeyFields and keys.functions run in parallel, so index k must mean the same key in both.
        // A function number outside the list gives an empty text, as QStringList::value does not
        // fail out of range.
        for (std::size_t k = 0; k < KeyFields.size(); ++k) {
            const QString key = QString::fromLatin1(KeyFields[k].name);
            if (kept(Keys::Keys + u'.' + key))
                value(key, functions.value(keys.functions[k]));
        }
        m_out << YAML::EndMap;
    }

    void writeNonstandard()
    {
        const NonstandardData data = LoadNonData(m_image);
        beginSection(Keys::Nonstandard);
        if (kept(Keys::Nonstandard + u'.' + Keys::Enabled))
            value(Keys::Enabled, data.enabled ? QStringLiteral("On") : QStringLiteral("Off"));
        for (const auto kind : {NonstandardKind::Ctcss, NonstandardKind::Dcs}) {
            const QString section = kind == NonstandardKind::Ctcss ? Keys::Ctcss : Keys::Dcs;
            const auto &entries = kind == NonstandardKind::Ctcss ? data.ctcss : data.dcs;
            beginSection(section);
            // Entries are numbered from 1 but stored from 0: entry 3 is entries[2]. Empty ones are
            // skipped, while the map around them is opened and closed regardless.
            for (int entry = 1; entry <= NonstandardCount; ++entry) {
                const QString name = nonstandardEntryName(kind, entry);
                const QString &text = entries[std::size_t(entry - 1)];
                if (text.isEmpty() || !kept(Keys::Nonstandard + u'.' + section + u'.' + name))
                    continue;
                value(name, text);
            }
            m_out << YAML::EndMap;
        }
        m_out << YAML::EndMap;
    }

    void writeBytes()
    {
        // Without entries even the section's key is left out. This is also how toYaml's trial
        // drafts are written, before a patch is known.
        if (m_options.bytes.isEmpty())
            return;
        m_out << YAML::Key << utf8(Keys::Bytes) << YAML::Value << YAML::BeginSeq;
        for (const BytePatchEntry &entry : m_options.bytes) {
            // Flow style holds for this one map, so each entry is a compact {...} item in the
            // list.
            m_out << YAML::Flow << YAML::BeginMap;
            // Four hex digits, padded with zeros: address 26 becomes 0x001A. Only the digits are
            // put in upper case, so the prefix keeps its small x.
            number(Keys::Address,
                QStringLiteral("0x") + QStringLiteral("%1").arg(entry.address, 4, 16, QChar(u'0')).toUpper());
            // Hex made of digits alone, such as "05", could be read as a number, so it goes
            // through value to get quotes.
            value(Keys::Hex, hexText(entry.values));
            if (!entry.hasFullMasks())
                value(Keys::Mask, hexText(entry.masks));
            m_out << YAML::EndMap;
        }
        m_out << YAML::EndSeq;
    }

    const MemoryImage &m_image;
    const Options &m_options;
    YAML::Emitter m_out;
    // In the order of the YAML list; droppedKey indexes it with the place from a refused path.
    QList<int> m_channels;
};

} // namespace

// Each call starts with an empty emitter and channel list, so toYaml can call it round after round
// while dropped grows.
Draft write(const MemoryImage &image, const Options &options)
{
    return Writer(image, options).write();
}

// writeChannels looks keys up in this form and droppedKey in RadioDocument.cpp inserts them in it,
// so both must go through this function or a refused field would be written again.
QString channelKey(int channel, const QString &field)
{
    const QString key = QStringLiteral("channel#%1").arg(channel);
    return field.isEmpty() ? key : key + u'.' + field;
}

} // namespace vx48::DocumentWriter
