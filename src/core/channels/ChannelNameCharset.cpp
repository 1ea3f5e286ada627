/*
 * Converts between channel names and their five stored codes, with character() as the single table
 * both directions use. Names pass through nameCodes on the way to a record and nameText on the way
 * back; storedName chains the two to preview what survives.
 */
#include "core/channels/ChannelNameCharset.h"

#include "core/image/CodedCharset.h"

namespace vx48::ChannelNameCharset {

namespace {

QChar character(int code)
{
    if (code >= 0 && code <= 9)
        return QChar(u'0' + code);
    if (code >= 10 && code <= 35)
        return QChar(u'A' + (code - 10));
    if (code == 38)
        return QChar(u'-');
    return {};
}

} // namespace

QString text(int code)
{
    return CodedCharset::text(character(code));
}

quint8 codeOf(QChar c)
{
    return CodedCharset::codeOf(c, EntryCount, BlankCode, character);
}

QString nameText(const NameCodes &codes)
{
    QString name;
    for (const quint8 code : codes)
        name += code == BlankCode ? QString(u' ') : text(code);
    while (name.endsWith(u' '))
        name.chop(1);
    return name;
}

NameCodes nameCodes(QStringView name)
{
    // This runs before the cut to five, so dropped blanks use up no position: three spaces and
    // "AB" become 63, 10, 11, 63, 63. Characters without a code count as blanks here too.
    while (name.size() >= 2 && codeOf(name[0]) == BlankCode && codeOf(name[1]) == BlankCode)
        name = name.sliced(1);
    NameCodes codes;
    codes.fill(BlankCode);
    for (qsizetype k = 0; k < name.size() && k < NameLength; ++k)
        codes[std::size_t(k)] = codeOf(name[k]);
    return codes;
}

QString storedName(QStringView name)
{
    return nameText(nameCodes(name));
}

} // namespace vx48::ChannelNameCharset
