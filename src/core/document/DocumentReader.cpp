/*
 * Turns the YAML text of a radio document into a memory image and a list of refusals. The text
 * passes a shape check and then yaml-cpp; a problem in either ends the reading with that refusal.
 * Otherwise a Reader starts from a fresh image for the model and band and lays the sections over
 * it, mostly by loading a struct or table from the image, changing what the document names and
 * saving it back. A refused value is skipped while reading goes on, so one pass can report many
 * problems. Last, the refusals are sorted by section.
 */
#include "core/document/DocumentReader.h"

#include "core/channels/ChannelEditRules.h"
#include "core/channels/ChannelNameCharset.h"
#include "core/channels/ChannelTable.h"
#include "core/document/BytePatch.h"
#include "core/document/DocumentKeys.h"
#include "core/document/DocumentShape.h"
#include "core/document/YamlSyntaxError.h"
#include "core/image/DecimalText.h"
#include "core/image/FrequencyCodec.h"
#include "core/image/NonstandardTable.h"
#include "core/image/ToneCodes.h"
#include "core/settings/FunctionSettings.h"
#include "core/settings/KeyAssignment.h"
#include "core/settings/MessageCharset.h"
#include "core/settings/SettingFields.h"
#include "core/state/ModelChoice.h"
#include "core/text/MessageText.h"
#include "core/text/TextId.h"

#include <QRegularExpression>
#include <QSet>

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace vx48::DocumentReader {

namespace {

namespace Keys = DocumentKeys;
using namespace FunctionSettings;
using RadioDocument::Refusal;

// The list texts of settings and key functions are matched in this one language, so what a
// document may say does not vary with a language choice.
constexpr int English = 0;
// Shared by both steps of reading a channel frequency: frequency() refuses what lies outside, and
// commitText() gets the same limits when the text goes into its cell.
const FrequencyLimits Limits{};

QString qText(const std::string &text)
{
    return QString::fromStdString(text);
}

// Builds paths such as channels[3].rx_mhz from channels[3] and rx_mhz; at the top level the key
// stands alone. The sort in DocumentReader::read() cuts paths at the first point and bracket, so
// this form must stay as it is.
QString member(const QString &path, const QString &key)
{
    return path.isEmpty() ? key : path + u'.' + key;
}

// Digits are needed on both sides of a point: 145 and 145.5 pass, while .5, 145., +145 and 1e3 do
// not.
bool isDecimal(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return decimal.match(text).hasMatch();
}

// A value of the document as a refusal quotes it: briefly, and printable.
QString shown(const QString &value)
{
    return MessageText::quoted(value);
}

// Whether a node carries no tag but the ones that say what it is anyway: a tag would make a value
// something else than its text ("!!binary QUJD" is not the name QUJD).
bool hasPlainTag(const YAML::Node &node)
{
    // yaml-cpp reports "?" for a plain scalar and "!" for a quoted one, so neither means that the
    // document carries a tag of its own.
    const std::string &tag = node.Tag();
    if (tag.empty() || tag == "?" || tag == "!")
        return true;
    switch (node.Type()) {
    case YAML::NodeType::Scalar:
        return tag == "tag:yaml.org,2002:str";
    case YAML::NodeType::Map:
        return tag == "tag:yaml.org,2002:map";
    case YAML::NodeType::Sequence:
        return tag == "tag:yaml.org,2002:seq";
    default:
        return tag == "tag:yaml.org,2002:null";
    }
}

// A tag as a document writes it: "!!binary" for the standard "tag:yaml.org,2002:binary".
QString tagAsWritten(const std::string &tag)
{
    static const QString standard = QStringLiteral("tag:yaml.org,2002:");
    const QString text = QString::fromStdString(tag);
    return text.startsWith(standard) ? QStringLiteral("!!") + text.mid(standard.size()) : text;
}

// Whether a document's value is held exactly by the frequency text held (as a cell shows it).
bool heldExactly(const QString &typed, const QString &held)
{
    constexpr int MegahertzDecimals = 5; // a frequency is a count of 10 Hz
    // Compared as numbers, not as texts, so 145.5 matches a cell that shows 145.50000.
    return DecimalText::parse(typed).compare(ChannelTable::frequencyOfCell(held), MegahertzDecimals) == 0;
}

QString listOf(const QStringList &items)
{
    return items.join(QStringLiteral(", "));
}

// A choice of two, Off or On, No or Yes, may also come as the true or false that YAML tools write
// for it; any other text stays as it is.
QString spelledChoice(const QString &typed, const QStringList &items)
{
    // With the items Off and On, "true" becomes On and "False" becomes Off. A list of another
    // length, or a pair of other words, gets the text back unchanged, and choice() then looks it
    // up as typed.
    const bool isTrue = typed.compare(u"true", Qt::CaseInsensitive) == 0;
    if (items.size() != 2 || (!isTrue && typed.compare(u"false", Qt::CaseInsensitive) != 0))
        return typed;
    for (const auto &[no, yes] : {std::pair(u"Off", u"On"), std::pair(u"No", u"Yes")}) {
        if (items.contains(no) && items.contains(yes))
            return QString::fromUtf16(isTrue ? yes : no);
    }
    return typed;
}

// An address as written (0x0E96) or as a YAML tool writes the number back (3734).
std::optional<int> addressOf(const QString &text)
{
    bool isNumber = false;
    // An empty text, other characters or a number too large for int give no value. A negative
    // number does come through; byteEntry() refuses it with its range check.
    const int address
        = text.startsWith(u"0x", Qt::CaseInsensitive) ? text.mid(2).toInt(&isNumber, 16) : text.toInt(&isNumber, 10);
    return isNumber ? std::optional(address) : std::nullopt;
}

// Reads one parsed document into the image and refusals of the Result it was given. It holds
// references, so that Result must outlive it. Methods that return an optional have already
// reported the problem when a present node gives no value; callers just leave the field alone.
class Reader
{
public:
    explicit Reader(Result &result)
        : m_image(result.image)
        , m_refused(result.refused)
        , m_unlisted(result.unlistedRefusals)
    {
    }

    void read(const YAML::Node &root, BytesSection bytes)
    {
        // An empty document parses to a null node, which is not a map, and so ends here too.
        if (!root.IsMap()) {
            refuse({}, TextId::DocumentNotSectionMap);
            return;
        }
        // An unknown section is refused, but the known ones are still read.
        checkKeys(root, {}, Keys::sections());
        // The order from here on matters. The fresh image comes first because the later steps load
        // from it and change it. The nonstandard tones precede the channels, since commitChoice()
        // consults the image when a channel names a tone. The bytes come last, so that their bits
        // win over what the sections wrote.
        ModelChoice::writeFreshImage(m_image, bandCode(root));
        readNonstandard(root[Keys::Nonstandard.toStdString()]);
        readSettings(root);
        readKeys(root[Keys::Keys.toStdString()]);
        readChannels(root[Keys::Channels.toStdString()]);
        // Without Apply a bytes section is still a known key, but its content is neither checked
        // nor used.
        if (bytes == BytesSection::Apply)
            readBytes(root[Keys::Bytes.toStdString()]);
    }

private:
    void refuse(const QString &path, TextId reason, const QStringList &arguments = {})
    {
        // Once the list is full, further refusals are merely counted. The channel and the position
        // start as 0; nameChannel() fills in the channel later, when it is known.
        if (m_refused.size() < MaxListedRefusals)
            m_refused.append({path, 0, 0, 0, reason, arguments});
        else
            ++m_unlisted;
    }

    // Refuses a node with a tag; false then.
    bool untagged(const YAML::Node &node, const QString &path)
    {
        if (hasPlainTag(node))
            return true;
        refuse(path, TextId::DocumentTagged, {shown(tagAsWritten(node.Tag()))});
        return false;
    }

    // Refuses keys outside known and keys given twice; false when node is not a map.
    bool checkKeys(const YAML::Node &node, const QString &path, const QStringList &known)
    {
        if (!untagged(node, path))
            return false;
        if (!node.IsMap()) {
            refuse(path, TextId::DocumentNotFieldMap);
            return false;
        }
        // yaml-cpp keeps both entries of a repeated key when iterating, while a lookup by key
        // returns just one of them. Without this check the other value would be lost without a
        // word.
        QSet<QString> seen;
        for (auto it = node.begin(); it != node.end(); ++it) {
            // A key that is itself a map or a list reads as an empty text, which is in none of the
            // known lists, and is refused as unknown.
            const QString key = it->first.IsScalar() ? qText(it->first.Scalar()) : QString();
            if (!known.contains(key))
                refuse(member(path, shown(key)), TextId::DocumentUnknownField, {listOf(known)});
            else if (seen.contains(key))
                refuse(member(path, key), TextId::DocumentFieldTwice);
            seen.insert(key);
        }
        return true;
    }

    // The text of a single value; an empty value reads as an empty text.
    std::optional<QString> text(const YAML::Node &node, const QString &path)
    {
        // The node must exist: a lookup of a missing key in a const node gives an invalid one, and
        // yaml-cpp throws when its tag or type is asked for. That is why callers test a node
        // before passing it on.
        if (!untagged(node, path))
            return std::nullopt;
        if (node.IsNull())
            return QString();
        if (!node.IsScalar()) {
            refuse(path, TextId::DocumentNotSingleValue);
            return std::nullopt;
        }
        return qText(node.Scalar());
    }

    // The text of a value that must be one of items.
    std::optional<QString> choice(const YAML::Node &node, const QString &path, const QStringList &items)
    {
        const std::optional<QString> typed = text(node, path);
        if (!typed)
            return std::nullopt;
        // Respelled before the lookup, so an unquoted true written by a YAML tool finds the entry
        // On or Yes.
        const QString chosen = spelledChoice(*typed, items);
        if (!items.contains(chosen)) {
            refuse(path, TextId::DocumentNotOneOf, {shown(chosen), listOf(items)});
            return std::nullopt;
        }
        return chosen;
    }

    // Like choice(), but without the true and false spelling, and with a refusal that does not
    // repeat the tone list.
    std::optional<QString> tone(const YAML::Node &node, const QString &path, const QStringList &toneList)
    {
        const std::optional<QString> chosen = text(node, path);
        if (chosen && !toneList.contains(*chosen)) {
            refuse(path, TextId::DocumentNotInToneList, {shown(*chosen)});
            return std::nullopt;
        }
        return chosen;
    }

    // A frequency in MHz inside the limits of typing one; the text as typed.
    std::optional<QString> frequency(const YAML::Node &node, const QString &path)
    {
        const std::optional<QString> typed = text(node, path);
        if (!typed)
            return std::nullopt;
        if (!isDecimal(*typed)) {
            refuse(path, TextId::DocumentNotFrequency, {shown(*typed)});
            return std::nullopt;
        }
        // Just the flag is taken from the limits: a value outside is refused rather than moved
        // inside. Whether the radio can hold the value exactly is tested later, by typeFrequency()
        // for channels and by readVfo() for a VFO.
        if (applyFrequencyLimits(withoutLeadingZeros(*typed), Limits).outOfRange) {
            refuse(path, TextId::DocumentFrequencyOutside,
                {shown(*typed), frequencyText(Limits.checkLow.tenHz()), frequencyText(Limits.checkHigh.tenHz())});
            return std::nullopt;
        }
        return typed;
    }

    // Finds a band code even when the model or band is refused, because the remaining sections
    // need an image to be read into. The value -1 stands for no band named; a missing band is no
    // refusal, a missing model is.
    int bandCode(const YAML::Node &root)
    {
        const QStringList models{QStringLiteral("VHF"), QStringLiteral("UHF")};
        const YAML::Node modelNode = root[Keys::Model.toStdString()];
        if (!modelNode) {
            refuse(Keys::Model, TextId::DocumentModelMissing);
            return ModelChoice::bandCode(ModelChoice::Model::Uhf, -1);
        }
        const std::optional<QString> modelText = choice(modelNode, Keys::Model, models);
        // An empty optional equals no text, so a refused model goes on as UHF.
        const auto model = modelText == models.at(0) ? ModelChoice::Model::Vhf : ModelChoice::Model::Uhf;
        const YAML::Node bandNode = root[Keys::Band.toStdString()];
        // The band names depend on the model, so after a refused model the band is not judged at
        // all; a second refusal would only be a result of the first.
        if (!bandNode || !modelText)
            return ModelChoice::bandCode(model, -1);
        const QStringList bands = ModelChoice::bandNames(model);
        const std::optional<QString> band = choice(bandNode, Keys::Band, bands);
        return ModelChoice::bandCode(model, band ? int(bands.indexOf(*band)) : -1);
    }

    void readNonstandard(const YAML::Node &node)
    {
        if (!node || node.IsNull())
            return;
        const QString path = Keys::Nonstandard;
        if (!checkKeys(node, path, {Keys::Enabled, Keys::Ctcss, Keys::Dcs}))
            return;
        // Starts from what the fresh image holds, so keys the document leaves out keep those
        // values.
        NonstandardData data = LoadNonData(m_image);
        if (const YAML::Node enabled = node[Keys::Enabled.toStdString()]) {
            if (const auto onOff
                = choice(enabled, member(path, Keys::Enabled), {QStringLiteral("Off"), QStringLiteral("On")}))
                data.enabled = *onOff == u"On";
        }
        readEntries(node[Keys::Ctcss.toStdString()], NonstandardKind::Ctcss, data.ctcss);
        readEntries(node[Keys::Dcs.toStdString()], NonstandardKind::Dcs, data.dcs);
        SaveNonData(m_image, data);
    }

    // Reads one of the two tables. The entry names count from 1 and the array from 0, so entry 1
    // goes to entries[0].
    void readEntries(const YAML::Node &node, NonstandardKind kind, std::array<QString, NonstandardCount> &entries)
    {
        if (!node || node.IsNull())
            return;
        const QString path = member(Keys::Nonstandard, kind == NonstandardKind::Ctcss ? Keys::Ctcss : Keys::Dcs);
        QStringList names;
        for (int entry = 1; entry <= NonstandardCount; ++entry)
            names.append(nonstandardEntryName(kind, entry));
        if (!checkKeys(node, path, names))
            return;
        for (int entry = 1; entry <= NonstandardCount; ++entry) {
            const YAML::Node value = node[names.at(entry - 1).toStdString()];
            const QString entryPath = member(path, names.at(entry - 1));
            // An absent entry and one that text() refused both give no value here, and both keep
            // what was loaded.
            const std::optional<QString> typed = value ? text(value, entryPath) : std::nullopt;
            if (!typed)
                continue;
            // An empty value fits neither kind and is refused; to keep an entry as it was, a
            // document leaves its key out.
            if (!nonstandardValueFits(kind, *typed)) {
                refuse(entryPath,
                    kind == NonstandardKind::Ctcss ? TextId::DocumentCtcssEntryInvalid
                                                   : TextId::DocumentDcsEntryInvalid,
                    {shown(*typed)});
                continue;
            }
            entries[std::size_t(entry - 1)] = committedText(kind, *typed);
        }
    }

    // A DCS entry is one to three octal digits, so 23 fits and 89 does not. A CTCSS entry is
    // compared in tenths of a hertz: 67.5 becomes 675 and fits, 59.9 becomes 599 and falls below
    // the lower end of 600.
    static bool nonstandardValueFits(NonstandardKind kind, const QString &typed)
    {
        if (kind == NonstandardKind::Dcs) {
            static const QRegularExpression octal(QStringLiteral("^[0-7]{1,3}$"));
            return octal.match(typed).hasMatch();
        }
        if (!isDecimal(typed))
            return false;
        const qint64 tenths = DecimalText::parse(typed).scaled(1);
        return tenths >= 600 && tenths <= 2600;
    }

    void readSettings(const YAML::Node &root)
    {
        const YAML::Node general = root[Keys::Settings.toStdString()];
        const YAML::Node vfos[] = {root[Keys::VfoA.toStdString()], root[Keys::VfoB.toStdString()]};
        if (!general && !vfos[0] && !vfos[1])
            return;
        // General settings and both VFOs live in one Settings, so they are loaded once, changed
        // together and saved once. With none of the three sections present the image is left
        // untouched.
        Settings settings = LoadSetData(m_image);
        if (general && !general.IsNull())
            readGeneral(general, settings);
        for (int k = 0; k < 2; ++k) {
            if (vfos[k] && !vfos[k].IsNull())
                readVfo(vfos[k], Keys::vfoSection(k), settings.vfo[std::size_t(k)]);
        }
        SaveSetData(m_image, settings);
    }

    void readGeneral(const YAML::Node &node, Settings &settings)
    {
        const QString path = Keys::Settings;
        // The known keys come from the same field table that the loop below walks, so a field
        // added there is accepted and read without a second list to maintain.
        QStringList known;
        for (const GeneralField &field : generalFields())
            known.append(Keys::keyOfName(field.name));
        if (!checkKeys(node, path, known))
            return;
        for (const GeneralField &field : generalFields()) {
            const QString key = Keys::keyOfName(field.name);
            const YAML::Node value = node[key.toStdString()];
            if (!value)
                continue;
            const QString fieldPath = member(path, key);
            switch (field.kind) {
            case GeneralField::Kind::List:
            case GeneralField::Kind::Check: {
                // The stored position is the index in this list. For a field with the entries Off
                // and On, the value true is respelled to On and stored as 1.
                const QStringList entries = items(field, English);
                if (const auto chosen = choice(value, fieldPath, entries))
                    setPosition(settings, field, int(entries.indexOf(*chosen)));
                break;
            }
            case GeneralField::Kind::Message:
                if (const auto message = text(value, fieldPath)) {
                    // The characters are tested as typed; the change to upper case follows when
                    // the message is stored. An empty message passes both tests.
                    if (message->size() > ImageMap::MessageLength
                        || !std::all_of(message->cbegin(), message->cend(), MessageCharset::isTypable))
                        refuse(fieldPath, TextId::DocumentMessageInvalid, {shown(*message)});
                    else
                        setFieldText(settings, field, message->toUpper());
                }
                break;
            case GeneralField::Kind::Password: {
                // The password is never repeated in a refusal.
                static const QRegularExpression digits(QStringLiteral("^[0-9]{0,4}$"));
                const auto password = text(value, fieldPath);
                // The empty text matches as well, so a password can be given as blank; shorter
                // ones are padded before they are stored.
                if (password && !digits.match(*password).hasMatch())
                    refuse(fieldPath, TextId::DocumentPasswordInvalid);
                else if (password)
                    setFieldText(settings, field, paddedPassword(*password));
                break;
            }
            }
        }
    }

    // Fills vfo from the fields present; a field that is missing or refused keeps its loaded
    // value.
    void readVfo(const YAML::Node &node, const QString &path, Vfo &vfo)
    {
        QStringList known;
        for (const VfoField &field : vfoFields())
            known.append(Keys::keyOfName(field.name));
        if (!checkKeys(node, path, known))
            return;
        // The frequency last: the step gives its grid.
        std::optional<QString> typedFrequency;
        QString frequencyPath;
        for (const VfoField &field : vfoFields()) {
            const QString key = Keys::keyOfName(field.name);
            const YAML::Node value = node[key.toStdString()];
            if (!value)
                continue;
            const QString fieldPath = member(path, key);
            const QStringList entries = items(field, English);
            switch (field.kind) {
            case VfoField::Kind::Frequency:
                // Just remembered here, since the step may come later in the field table. A
                // refused frequency leaves no value, and the VFO then keeps the one it had.
                typedFrequency = frequency(value, fieldPath);
                frequencyPath = fieldPath;
                break;
            case VfoField::Kind::ReceiveTone:
                if (const auto chosen = tone(value, fieldPath, entries))
                    vfo.receiveTone = tonePosition(entries, *chosen);
                break;
            case VfoField::Kind::TransmitTone:
                if (const auto chosen = tone(value, fieldPath, entries))
                    vfo.transmitTone = tonePosition(entries, *chosen);
                break;
            case VfoField::Kind::Step:
            case VfoField::Kind::List:
                if (const auto chosen = choice(value, fieldPath, entries))
                    setPosition(vfo, field, int(entries.indexOf(*chosen)));
                break;
            }
        }
        if (typedFrequency) {
            // By now vfo.step is the document's step, or the loaded one when none was given or it
            // was refused. The typed text must survive the settling unchanged in value; otherwise
            // the refusal shows the frequency that would have been held.
            const QString held = settledFrequency(*typedFrequency, vfo.step);
            if (heldExactly(*typedFrequency, held))
                vfo.frequency = held;
            else
                refuse(frequencyPath, TextId::DocumentFrequencyNotExact, {shown(*typedFrequency), held});
        }
    }

    // Unlike settings, the keys go by their names in KeyFields as they stand, without keyOfName().
    // KeyFields and keys.functions run in parallel, and each function is stored as its index in
    // the function texts.
    void readKeys(const YAML::Node &node)
    {
        if (!node || node.IsNull())
            return;
        const QString path = Keys::Keys;
        QStringList names;
        for (const KeyField &key : KeyFields)
            names.append(QString::fromLatin1(key.name));
        if (!checkKeys(node, path, names))
            return;
        KeyData keys = LoadKeyData(m_image);
        const QStringList functions = KeyFunctionTexts(English);
        for (std::size_t k = 0; k < KeyFields.size(); ++k) {
            const YAML::Node value = node[KeyFields[k].name];
            if (!value)
                continue;
            if (const auto chosen = choice(value, member(path, names.at(qsizetype(k))), functions))
                keys.functions[k] = int(functions.indexOf(*chosen));
        }
        SaveKeyData(m_image, keys);
    }

    // Reads the channels into a table and writes back just the rows whose number could be read;
    // other channels stay as the fresh image has them.
    void readChannels(const YAML::Node &list)
    {
        if (!list || list.IsNull() || !untagged(list, Keys::Channels))
            return;
        if (!list.IsSequence()) {
            refuse(Keys::Channels, TextId::DocumentNotChannelList);
            return;
        }
        ChannelTable table;
        table.LoadChannelTable(m_image);
        QSet<int> numbers;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The index counts from 0 while channel numbers start at 1, so channels[0] may well be
            // channel 1 or channel 57.
            const QString path = QStringLiteral("%1[%2]").arg(Keys::Channels).arg(i);
            // The channel number is known only once readChannel() returns, so the refusals made
            // meanwhile are marked afterwards, from this index on. With the refusal list already
            // full nothing was added, and nothing is marked.
            const qsizetype firstRefusal = m_refused.size();
            if (const std::optional<int> n = readChannel(list[i], path, table)) {
                // Tested here and not by the filled row, because a first listing that was refused
                // early leaves its row empty. The second listing is then read, but still refused
                // as a repeat.
                if (numbers.contains(*n))
                    refuse(member(path, Keys::Number), TextId::DocumentChannelListedTwice, {QString::number(*n)});
                numbers.insert(*n);
                nameChannel(firstRefusal, *n);
            }
        }
        // Written after the whole list is read. A set holds each number once, so a channel listed
        // twice is stored a single time.
        for (const int n : numbers)
            table.storeRow(m_image, n);
    }

    // The refusals from first on lie in channel n.
    void nameChannel(qsizetype first, int n)
    {
        for (qsizetype k = first; k < m_refused.size(); ++k)
            m_refused[k].channel = n;
    }

    // Fills row n of table as typing the channel's fields would; the channel number, or no value
    // when the channel cannot be placed.
    std::optional<int> readChannel(const YAML::Node &node, const QString &path, ChannelTable &table)
    {
        if (!checkKeys(node, path, Keys::channelFields()))
            return std::nullopt;
        // Without a usable number there is no row to fill, so the rest of the entry is not looked
        // at.
        const std::optional<int> n = channelNumber(node, path, table);
        if (!n)
            return std::nullopt;
        if (!table.isRowEmpty(*n))
            return n; // listed twice: refused by the caller
        // The receive frequency comes first, as it turns the empty row into a channel. If it is
        // missing or refused, the other fields are skipped, yet the number is returned so that the
        // refusal gets its channel and a repeat is noticed.
        const YAML::Node receive = node[Keys::RxMhz.toStdString()];
        if (!receive) {
            refuse(member(path, Keys::RxMhz), TextId::DocumentValueMissing);
            return n;
        }
        const auto receiveText = frequency(receive, member(path, Keys::RxMhz));
        if (!receiveText)
            return n;
        if (!typeFrequency(table, *n, ChannelTable::RxFreqColumn, *receiveText, member(path, Keys::RxMhz)))
            return n;
        // A refused transmit frequency does not stop the remaining fields. When tx_mhz is left
        // out, its cell stays as typing the receive frequency left it.
        if (const YAML::Node transmit = node[Keys::TxMhz.toStdString()]) {
            if (const auto transmitText = frequency(transmit, member(path, Keys::TxMhz)))
                typeFrequency(table, *n, ChannelTable::TxFreqColumn, *transmitText, member(path, Keys::TxMhz));
        }
        const std::pair<QString, int> choices[]
            = {{Keys::RxTone, ChannelTable::DecodeColumn}, {Keys::TxTone, ChannelTable::EncodeColumn},
                {Keys::Power, ChannelTable::PowerColumn}, {Keys::Bandwidth, ChannelTable::BandwidthColumn},
                {Keys::Scan, ChannelTable::ScanAddColumn}, {Keys::Bcl, ChannelTable::BclColumn},
                {Keys::Vox, ChannelTable::VoxColumn}, {Keys::Option, ChannelTable::OptionColumn}};
        // Each choice builds on the row as the one before left it, since readChannelChoice() sets
        // the row every time it accepts a value.
        for (const auto &[key, column] : choices) {
            const YAML::Node value = node[key.toStdString()];
            if (value)
                readChannelChoice(value, member(path, key), table, *n, column);
        }
        if (const YAML::Node name = node[Keys::Name.toStdString()])
            readChannelName(name, member(path, Keys::Name), table, *n);
        return n;
    }

    // Types the frequency into its cell, as the channel list's import does: refused, with the
    // value the channel would take, when the cell would not hold it exactly.
    bool typeFrequency(ChannelTable &table, int n, int column, const QString &typed, const QString &path)
    {
        // commitText() returns a changed copy of the row; the table takes it over only after the
        // comparison, so a refused frequency leaves the row as it was.
        const ChannelTable::Row row = ChannelEditRules::commitText(table, n, column, typed, Limits).row;
        const QString held = row[std::size_t(column)];
        if (!heldExactly(typed, held)) {
            refuse(path, TextId::DocumentFrequencyNotExact, {shown(typed), held});
            return false;
        }
        table.setRow(n, row);
        return true;
    }

    std::optional<int> channelNumber(const YAML::Node &node, const QString &path, const ChannelTable &table)
    {
        const QString numberPath = member(path, Keys::Number);
        const YAML::Node number = node[Keys::Number.toStdString()];
        if (!number) {
            refuse(numberPath, TextId::DocumentValueMissing);
            return std::nullopt;
        }
        const std::optional<QString> typed = text(number, numberPath);
        if (!typed)
            return std::nullopt;
        bool isNumber = false;
        const int n = typed->toInt(&isNumber);
        // The range check protects the row access in the table. Text that is empty, not a number
        // or too large for int leaves isNumber false and gets the same refusal.
        if (!isNumber || n < 1 || n > table.channelCount()) {
            refuse(
                numberPath, TextId::DocumentNotChannelNumber, {shown(*typed), QString::number(table.channelCount())});
            return std::nullopt;
        }
        return n;
    }

    void readChannelChoice(const YAML::Node &value, const QString &path, ChannelTable &table, int n, int column)
    {
        using namespace ChannelEditRules;
        const bool toneColumn = column == ChannelTable::DecodeColumn || column == ChannelTable::EncodeColumn;
        const QStringList entries = listItems(table, column);
        const std::optional<QString> chosen = toneColumn ? tone(value, path, entries) : choice(value, path, entries);
        if (!chosen)
            return;
        // Being in the list is not enough for a nonstandard tone: commitChoice() gets the image,
        // which by now holds the document's nonstandard section, and can still turn the choice
        // down.
        const ChoiceCommit commit = commitChoice(table, m_image, column, *chosen);
        if (commit.refusedNonstandard) {
            refuse(path, TextId::DocumentNonstandardUnusable, {shown(*chosen)});
            return;
        }
        // Uses the text that commitChoice() returns, which need not be the one the document gave.
        table.setRow(n, rowWithChoice(table, n, column, commit.text));
    }

    void readChannelName(const YAML::Node &value, const QString &path, ChannelTable &table, int n)
    {
        const std::optional<QString> name = text(value, path);
        if (!name)
            return;
        // Characters are looked up in upper case, so small letters are accepted. One whose code is
        // BlankCode is refused, which is why the space needs its own test. An empty name fits.
        const bool fits
            = name->size() <= ChannelNameCharset::NameLength && std::all_of(name->cbegin(), name->cend(), [](QChar c) {
                  return c == u' ' || ChannelNameCharset::codeOf(c.toUpper()) != ChannelNameCharset::BlankCode;
              });
        if (!fits) {
            refuse(path, TextId::DocumentNameInvalid, {shown(*name)});
            return;
        }
        table.setRow(n, ChannelEditRules::commitText(table, n, ChannelTable::NameColumn, *name, Limits).row);
    }

    void readBytes(const YAML::Node &list)
    {
        if (!list || list.IsNull() || !untagged(list, Keys::Bytes))
            return;
        if (!list.IsSequence()) {
            refuse(Keys::Bytes, TextId::DocumentNotByteList);
            return;
        }
        // A refused entry drops out and the others are still applied, in list order, so where two
        // entries cover the same bits the later one wins.
        BytePatch patch;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (const auto entry = byteEntry(list[i], QStringLiteral("%1[%2]").arg(Keys::Bytes).arg(i)))
                patch.append(*entry);
        }
        applyPatch(m_image, patch);
    }

    std::optional<BytePatchEntry> byteEntry(const YAML::Node &node, const QString &path)
    {
        if (!checkKeys(node, path, {Keys::Address, Keys::Hex, Keys::Mask}))
            return std::nullopt;
        // Called just for keys that are present, as text() needs an existing node. The refusal
        // quotes the text as it was typed.
        const auto hexBytes = [&](const QString &key) -> std::optional<QByteArray> {
            const QString fieldPath = member(path, key);
            const std::optional<QString> typed = text(node[key.toStdString()], fieldPath);
            if (!typed)
                return std::nullopt;
            const std::optional<QByteArray> bytes = bytesOfHexText(*typed);
            if (!bytes)
                refuse(fieldPath, TextId::DocumentNotHexBytes, {shown(*typed)});
            return bytes;
        };
        const QString addressPath = member(path, Keys::Address);
        const std::optional<QString> addressText
            = node[Keys::Address.toStdString()] ? text(node[Keys::Address.toStdString()], addressPath) : std::nullopt;
        // Does not return yet, so a missing address and a faulty hex text are both reported in one
        // go.
        if (!node[Keys::Address.toStdString()])
            refuse(addressPath, TextId::DocumentValueMissing);
        if (!node[Keys::Hex.toStdString()]) {
            refuse(member(path, Keys::Hex), TextId::DocumentValueMissing);
            return std::nullopt;
        }
        const std::optional<QByteArray> values = hexBytes(Keys::Hex);
        // An empty array stands for no mask given. It cannot be confused with a mask that was
        // written, because bytesOfHexText() refuses an empty text.
        const std::optional<QByteArray> masks
            = node[Keys::Mask.toStdString()] ? hexBytes(Keys::Mask) : std::optional(QByteArray());
        if (!addressText || !values || !masks)
            return std::nullopt;
        const std::optional<int> address = addressOf(*addressText);
        // The end may equal Size: two bytes at Size - 2 fit, three do not. This check has to hold
        // before applyPatch(), which passes the addresses on to the image without a test of its
        // own.
        if (!address || *address < 0 || *address + values->size() > MemoryImage::Size) {
            refuse(addressPath, TextId::DocumentBytesOutside, {shown(*addressText), QString::number(values->size())});
            return std::nullopt;
        }
        // Each byte needs its own mask byte; applyPatch() reads both arrays with one index.
        if (!masks->isEmpty() && masks->size() != values->size()) {
            refuse(member(path, Keys::Mask), TextId::DocumentMaskLength,
                {QString::number(masks->size()), QString::number(values->size())});
            return std::nullopt;
        }
        // Without a mask the bytes are taken whole: hex 0E 47 gets the mask FF FF.
        return BytePatchEntry{*address, *values, masks->isEmpty() ? QByteArray(values->size(), char(0xFF)) : *masks};
    }

    MemoryImage &m_image;
    QList<Refusal> &m_refused;
    qsizetype &m_unlisted;
};

} // namespace

Result read(QByteArrayView yaml, BytesSection bytes)
{
    Result result;
    // Runs before yaml-cpp sees the text, and a problem ends the reading, so the parser gets just
    // documents that pass.
    if (const auto problem = DocumentShape::check(yaml)) {
        result.refused.append({{}, 0, problem->line, problem->column, problem->reason, problem->arguments});
        return result;
    }
    YAML::Node root;
    try {
        root = YAML::Load(std::string(yaml.data(), std::size_t(yaml.size())));
    } catch (const YAML::Exception &error) {
        result.refused.append(
            RadioDocument::syntaxRefusal(yaml, QString::fromStdString(error.msg), error.mark.line, error.mark.column));
        return result;
    }
    Reader(result).read(root, bytes);
    // The sections are read in the order their fields depend on each other; refusals are told in
    // the order of the document.
    const QStringList sections = Keys::sections();
    // Takes the section from a path: channels[3].rx_mhz is cut to channels[3] and then to
    // channels, which ranks 2. An empty path or an unknown section gives -1 and sorts to the
    // front.
    const auto rank = [&sections](const Refusal &refusal) {
        return sections.indexOf(refusal.path.section(u'.', 0, 0).section(u'[', 0, 0));
    };
    // The sort must be stable to keep the reading order within a section. It reorders just the
    // listed refusals; which ones were counted instead was settled by the order of reading.
    std::stable_sort(result.refused.begin(), result.refused.end(),
        [&rank](const Refusal &a, const Refusal &b) { return rank(a) < rank(b); });
    return result;
}

} // namespace vx48::DocumentReader
