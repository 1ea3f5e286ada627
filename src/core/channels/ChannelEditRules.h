#pragma once

#include "core/channels/ChannelTable.h"
#include "core/image/FrequencyCodec.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vx48 {

class MemoryImage;

// The rules of editing the channel table cell by cell: which editor a cell opens, which
// characters it takes, what a committed text or choice does to its row, and where the current
// cell goes next. Typing, pasting and the batch editor share them.
namespace ChannelEditRules {

enum class Editor {
    None, // the channel number column
    Text, // frequencies and the name
    ToneList, // the 313 signalling texts
    TwoItems, // W/N, Scan Add, BCL, VOX
    ThreeItems // TX Power, Beat Shift, OPTION
};
Editor editorFor(int column);

// Most characters the text editor of a column holds: 9 for a frequency, 5 for a name.
int maxTextLength(int column);

// Characters the text editor takes: digits and "." in a frequency column; digits, letters
// (shown as capitals) and "-" in the name column.
bool isFrequencyCharacter(QChar c);
bool isNameCharacter(QChar c);
// A name may also begin with a blank, "*", "+" or "_", typed on the table to open its editor.
bool isNameStartCharacter(QChar c);

// The column whose editor opens when the user asks to edit (row, column) with Enter or a click:
// a channel without a receive frequency opens its receive frequency; a transmit tone without a
// transmit frequency opens the transmit frequency.
int editorColumn(const ChannelTable &table, int row, int column);

// A character typed on the table while no editor is open: the column whose editor opens and
// the text it starts with; nothing when the key is ignored there.
struct TypedStart
{
    int column = 0;
    QString text;
};
std::optional<TypedStart> startByTyping(const ChannelTable &table, int row, int column, QChar c);

// The items of the list of a list column, in the table's language.
QStringList listItems(const ChannelTable &table, int column);
// The item selected when the list of a column opens on text; previousIndex stays when the
// three-item list has no item equal to the text.
int openingIndex(const ChannelTable &table, int column, const QString &text, int previousIndex);

// A committed text editor: the row after the commit, and whether a frequency was out of range
// (the limit was put in its place).
struct TextCommit
{
    ChannelTable::Row row;
    bool outOfRange = false;
};
TextCommit commitText(
    const ChannelTable &table, int row, int column, const QString &text, const FrequencyLimits &limits);

// Whether the nonstandard tone entries may be used at all.
bool nonstandardTonesEnabled(const MemoryImage &image);

// A committed list: the text the cell takes, and whether a nonstandard tone was refused
// ("None" is put in its place).
struct ChoiceCommit
{
    QString text;
    bool refusedNonstandard = false;
};
ChoiceCommit commitChoice(const ChannelTable &table, const MemoryImage &image, int column, const QString &chosen);

// The row with the cell of column set to text (a committed choice), in the form it is stored in:
// a receive tone needs a transmit tone, so a channel with a receive tone and the transmit tone
// "None" transmits 67.0 and shows it.
ChannelTable::Row rowWithChoice(const ChannelTable &table, int row, int column, const QString &text);
// The same settling of the tone pair, for a row made some other way.
void settleTonePair(const ChannelTable &table, ChannelTable::Row &row);

// The current cell after Enter in the text editor of cell, and after Enter in a list.
Cell cellAfterTextEnter(const ChannelTable &table, Cell cell);
Cell cellAfterListEnter(const ChannelTable &table, Cell cell);

// Whether a column is hidden from the user (zero width).
bool isHiddenColumn(int column);

} // namespace ChannelEditRules

} // namespace vx48
