#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace vx48 {

// The characters of a channel name: 6-bit codes 0..9 are the digits, 10..35 the capital
// letters, 38 is "-"; codes 36, 37, 39 and 40 and every code from 41 up show nothing.
namespace ChannelNameCharset {

inline constexpr int EntryCount = 41;
inline constexpr quint8 BlankCode = 63;
inline constexpr int NameLength = 5;

using NameCodes = std::array<quint8, NameLength>;

QString text(int code);
// The first code whose text is exactly character; BlankCode when none is.
quint8 codeOf(QChar character);

// The name the codes of a record show: a blank position in front of or inside the name is a
// space, blanks at its end are not shown.
QString nameText(const NameCodes &codes);
// The codes a name is stored as, one per character, a blank for a character without a code.
// Two blank positions in front would pack the first byte to 0xFF, the mark of a channel without
// a name, so a name keeps at most one blank in front: the others are dropped.
NameCodes nameCodes(QStringView name);
// The name as the channel shows it once stored.
QString storedName(QStringView name);

} // namespace ChannelNameCharset

} // namespace vx48
