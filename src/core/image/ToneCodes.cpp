/*
 * Translates between tone texts, their positions in a selection list and the three bytes a record
 * stores for a tone pair. ToneList fixes the position order: None, CTCSS tones, user CTCSS
 * entries, then the DCS codes and user entries with suffix N and again with suffix I. tonePosition
 * finds a text's position, encode turns two positions into tone bytes and a code in byte 9, and
 * decode goes the other way. The code decides whether a tone byte counts within the CTCSS or the
 * DCS part, so the three bytes must be read and written together.
 */
#include "core/image/ToneCodes.h"

#include "core/image/ImageMap.h"

#include <array>
#include <string_view>

namespace vx48 {

namespace {

// The order is part of the stored format: a tone's index here is its tone byte, so "67.0" is 0 and
// "69.3" is 1. Inserting or reordering would change the meaning of stored records.
constexpr std::array<std::string_view, 50> CtcssTones = {
    "67.0",
    "69.3",
    "71.9",
    "74.4",
    "77.0",
    "79.7",
    "82.5",
    "85.4",
    "88.5",
    "91.5",
    "94.8",
    "97.4",
    "100.0",
    "103.5",
    "107.2",
    "110.9",
    "114.8",
    "118.8",
    "123.0",
    "127.3",
    "131.8",
    "136.5",
    "141.3",
    "146.2",
    "151.4",
    "156.7",
    "159.8",
    "162.2",
    "165.5",
    "167.9",
    "171.3",
    "173.8",
    "177.3",
    "179.9",
    "183.5",
    "186.2",
    "189.9",
    "192.8",
    "196.6",
    "199.5",
    "203.5",
    "206.5",
    "210.7",
    "218.1",
    "225.7",
    "229.1",
    "233.6",
    "241.8",
    "250.3",
    "254.1",
};

// Octal DCS codes in list order.
constexpr std::array<std::string_view, 107> DcsCodes = {
    "017",
    "023",
    "025",
    "026",
    "031",
    "032",
    "036",
    "043",
    "047",
    "050",
    "051",
    "053",
    "054",
    "065",
    "071",
    "072",
    "073",
    "074",
    "114",
    "115",
    "116",
    "122",
    "125",
    "131",
    "132",
    "134",
    "143",
    "145",
    "152",
    "155",
    "156",
    "162",
    "165",
    "172",
    "174",
    "205",
    "212",
    "223",
    "225",
    "226",
    "243",
    "244",
    "245",
    "246",
    "251",
    "252",
    "255",
    "261",
    "263",
    "265",
    "266",
    "271",
    "274",
    "306",
    "311",
    "315",
    "325",
    "331",
    "332",
    "343",
    "346",
    "351",
    "356",
    "364",
    "365",
    "371",
    "411",
    "412",
    "413",
    "423",
    "431",
    "432",
    "445",
    "446",
    "452",
    "454",
    "455",
    "462",
    "464",
    "465",
    "466",
    "503",
    "506",
    "516",
    "523",
    "526",
    "532",
    "546",
    "565",
    "606",
    "612",
    "624",
    "627",
    "631",
    "632",
    "645",
    "654",
    "662",
    "664",
    "703",
    "712",
    "723",
    "731",
    "732",
    "734",
    "743",
    "754",
};

constexpr int NonstandardCount = 16;
constexpr int CtcssPartSize = int(CtcssTones.size()) + NonstandardCount; // 66
constexpr int DcsPolarityPartSize = int(DcsCodes.size()) + NonstandardCount; // 123
constexpr int DcsPartSize = 2 * DcsPolarityPartSize; // 246
// Ties the position constants to the table sizes, so a tone added or removed without adjusting
// them stops the build.
static_assert(FirstDcsPosition == FirstCtcssPosition + CtcssPartSize);
static_assert(ToneCount == FirstDcsPosition + DcsPartSize);

using ImageMap::CtcssNonstandardBitsAddress;
using ImageMap::DcsNonstandardBitsAddress;

QString fromAscii(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// "QT001", "DT016N": entry numbers are written with three digits.
QString nonstandardText(const char *prefix, int entry, const char *suffix = "")
{
    return QLatin1StringView(prefix) + QString::number(entry).rightJustified(3, u'0') + QLatin1StringView(suffix);
}

void appendDcsPart(QStringList &list, const char *polarity)
{
    for (std::string_view code : DcsCodes)
        list.append(u'D' + fromAscii(code) + QLatin1StringView(polarity));
    for (int entry = 1; entry <= NonstandardCount; ++entry)
        list.append(nonstandardText("DT", entry, polarity));
}

QStringList buildTonesAfterNone()
{
    QStringList list;
    list.reserve(ToneCount - 1);
    for (std::string_view tone : CtcssTones)
        list.append(fromAscii(tone));
    for (int entry = 1; entry <= NonstandardCount; ++entry)
        list.append(nonstandardText("QT", entry));
    appendDcsPart(list, "N");
    appendDcsPart(list, "I");
    return list;
}

// Positions 1..312 never change with the language; they are built once and shared.
const QStringList &tonesAfterNone()
{
    static const QStringList tones = buildTonesAfterNone();
    return tones;
}

bool isCtcssPosition(int position)
{
    return position >= FirstCtcssPosition && position < FirstDcsPosition;
}

bool isDcsPosition(int position)
{
    return position >= FirstDcsPosition && position < ToneCount;
}

int validPosition(int position)
{
    return position >= 0 && position < ToneCount ? position : 0;
}

int ctcssPositionOf(quint8 toneByte)
{
    // A byte beyond the part, from 66 up, reads as None instead of spilling into the DCS
    // positions.
    return toneByte < CtcssPartSize ? toneByte + FirstCtcssPosition : 0;
}

int dcsPositionOf(quint8 toneByte)
{
    return toneByte < DcsPartSize ? toneByte + FirstDcsPosition : 0;
}

quint8 toneByteOf(int position)
{
    if (isCtcssPosition(position))
        return quint8(position - FirstCtcssPosition);
    if (isDcsPosition(position))
        return quint8(position - FirstDcsPosition);
    // None shares byte 0 with the first tone of each part; only the code in byte 9 tells them
    // apart.
    return 0;
}

// How one encoding rule rewrites byte 9: (byte9 & keep) | set.
struct Byte9Rule
{
    quint8 keep;
    quint8 set;
};

// Each rule settles bits 0-2 completely and keeps bits 4-7, where the step code sits; CtcssCtcss
// alone also clears bit 3. For example, NoneCtcss turns 0x6E into 0x68.
constexpr Byte9Rule NoneNone{0xFE, 0x06}; // code 6
constexpr Byte9Rule NoneCtcss{0xF8, 0x00}; // code 0
constexpr Byte9Rule NoneDcs{0xFA, 0x02}; // code 2
constexpr Byte9Rule DcsCtcss{0xFC, 0x04}; // code 4
constexpr Byte9Rule CtcssCtcssKeepBit3{0xF9, 0x01}; // code 1, for a receive tone without transmit tone
constexpr Byte9Rule CtcssCtcss{0xF1, 0x01}; // code 1, clears bit 3
constexpr Byte9Rule CtcssDcs{0xFD, 0x05}; // code 5
constexpr Byte9Rule DcsDcs{0xFB, 0x03}; // code 3

// Expects positions already passed through validPosition: the fallback branches rely on a non-zero
// position being either CTCSS or DCS.
Byte9Rule byte9Rule(int receive, int transmit)
{
    if (receive == 0) {
        if (transmit == 0)
            return NoneNone;
        return isCtcssPosition(transmit) ? NoneCtcss : NoneDcs;
    }
    if (transmit == 0)
        return isDcsPosition(receive) ? DcsCtcss : CtcssCtcssKeepBit3;
    if (isCtcssPosition(receive))
        return isCtcssPosition(transmit) ? CtcssCtcss : CtcssDcs;
    return isCtcssPosition(transmit) ? DcsCtcss : DcsDcs;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The entry number k of "QTkkk" / "DTkkkP", read from its 4th and 5th characters; 0 when absent.
int nonstandardEntry(QStringView text)
{
    // For "DT016N" the characters at index 3 and 4 are 1 and 6, giving 16. The length check must
    // come first, and the digit at index 2 is not looked at.
    if (text.size() < 5 || !isAsciiDigit(text[3]) || !isAsciiDigit(text[4]))
        return 0;
    const int entry = (text[3].unicode() - u'0') * 10 + (text[4].unicode() - u'0');
    return entry >= 1 && entry <= NonstandardCount ? entry : 0;
}

} // namespace

QStringList ToneList(const QString &noneText)
{
    QStringList list;
    list.reserve(ToneCount);
    list.append(noneText);
    // With the None text at index 0, the shared tones fill 1..312, so an index in the list equals
    // the tone position.
    list.append(tonesAfterNone());
    return list;
}

int tonePosition(const QStringList &toneList, QStringView text)
{
    const qsizetype index = toneList.indexOf(text);
    // A text that is not in the list gives the same 0 as None.
    return index < 0 ? 0 : int(index);
}

TonePositions TonePairCode::decode(quint8 code, quint8 receiveByte, quint8 transmitByte)
{
    switch (code & 0x07) {
    case 0:
        return {0, ctcssPositionOf(transmitByte)};
    case 1:
        return {ctcssPositionOf(receiveByte), ctcssPositionOf(transmitByte)};
    case 2:
        return {0, dcsPositionOf(transmitByte)};
    case 3:
        return {dcsPositionOf(receiveByte), dcsPositionOf(transmitByte)};
    case 4:
        return {dcsPositionOf(receiveByte), ctcssPositionOf(transmitByte)};
    case 5:
        return {ctcssPositionOf(receiveByte), dcsPositionOf(transmitByte)};
    // Codes 6 and 7 mean no tones, whatever the tone bytes hold.
    default:
        return {0, 0};
    }
}

ToneBytes TonePairCode::encode(int receivePosition, int transmitPosition, quint8 byte9)
{
    const int receive = validPosition(receivePosition);
    int transmit = validPosition(transmitPosition);
    // Must run before transmit is replaced below: a CTCSS receive tone alone picks the rule that
    // keeps bit 3, while the replaced pair would pick the one that clears it.
    const Byte9Rule rule = byte9Rule(receive, transmit);
    // No code stores a receive tone alone: it is sent with the first CTCSS tone.
    if (receive != 0 && transmit == 0)
        transmit = FirstCtcssPosition;
    return {quint8((byte9 & rule.keep) | rule.set), toneByteOf(receive), toneByteOf(transmit)};
}

bool isNonstandardTone(QStringView text)
{
    // A standard DCS text such as "D023N" has a digit after the D and does not match.
    return text.startsWith(u"QT") || text.startsWith(u"DT");
}

bool isNonstandardEntrySet(const MemoryImage &image, QStringView text)
{
    if (!isNonstandardTone(text))
        return true;
    const int entry = nonstandardEntry(text);
    if (entry == 0)
        return false;
    const int base = text.startsWith(u"QT") ? CtcssNonstandardBitsAddress : DcsNonstandardBitsAddress;
    const int bit = (entry - 1) % 8;
    // The bits mark empty entries, so a clear bit means set: "DT010" looks at bit 1 of the second
    // byte.
    return (image.byte(base + (entry - 1) / 8) & (1 << bit)) == 0;
}

} // namespace vx48
