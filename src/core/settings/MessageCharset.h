#pragma once

#include <QString>

namespace vx48 {

// The characters of the power-on message: codes 0..9 are the digits, 10..35 the capital
// letters, 36 "_", 37 a space, 38 "-"; 39 and 40 and every code from 41 up show nothing.
namespace MessageCharset {

inline constexpr int EntryCount = 41;
inline constexpr quint8 BlankCode = 63;

QString text(int code);
// The first code whose text is exactly character; BlankCode when none is.
quint8 codeOf(QChar character);
// Whether the message field takes the character (letters in either case).
bool isTypable(QChar character);

} // namespace MessageCharset

} // namespace vx48
