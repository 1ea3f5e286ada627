#pragma once

#include <QString>
#include <QStringView>

namespace vx48 {

// The characters of a channel name: 6-bit codes 0..9 are the digits, 10..35 the capital
// letters, 38 is "-"; codes 36, 37, 39 and 40 and every code from 41 up show nothing.
namespace ChannelNameCharset {

inline constexpr int EntryCount = 41;
inline constexpr quint8 BlankCode = 63;

QString text(int code);
// The first code whose text is exactly character; BlankCode when none is.
quint8 codeOf(QChar character);

} // namespace ChannelNameCharset

} // namespace vx48
