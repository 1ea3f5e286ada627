#pragma once

#include <QString>
#include <QStringView>

namespace vx48 {

// Text from outside (a file's field, a document's value) as messages show it: never so long that
// a message box or a terminal line chokes on it, never a control character that a terminal would
// obey or that would reorder the text around it.
namespace MessageText {

// The most characters of a value a message quotes.
inline constexpr qsizetype QuotedLength = 60;

// The value made printable, and cut to QuotedLength characters with "…" when it is longer.
QString quoted(QStringView value);

// The text with every control character shown as an escape ("\x1B", "\u202E"): the C0 and C1
// controls, DEL and the characters that change the direction of text. Line breaks and tabs are
// escaped too, so the text stays on one line.
QString printable(QStringView text);

} // namespace MessageText

} // namespace vx48
