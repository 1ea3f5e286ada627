#include "channels/ChannelNameCharset.h"

#include "image/CodedCharset.h"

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

} // namespace vx48::ChannelNameCharset
