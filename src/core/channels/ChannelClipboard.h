#pragma once

#include "core/channels/ChannelRowsEdit.h"
#include "core/image/FrequencyCodec.h"

#include <QList>
#include <QString>

namespace vx48 {

class MemoryImage;

// Channel rows as tab-separated text, the form spreadsheets put on the clipboard.
namespace ChannelClipboard {

// Columns 1..12 of each row, separated by tabs, one line per row, each ending in "\n".
QString copyRows(const ChannelTable &table, const QList<int> &rows);

// A pasted cell that was not taken; column 0 stands for a whole line that found no channel.
struct Refusal
{
    int row = 0;
    int column = 0;
    QString text;
    friend bool operator==(const Refusal &, const Refusal &) = default;
};

struct Paste
{
    ChannelRowsEdit edit;
    QList<Refusal> refused;
};

// Pastes text into consecutive rows from firstRow. The fields of a line fill columns 1, 2, 3...
// in order, unless the first line is a header row (the column headers of the table in either
// language), whose names then place the fields. Each cell is taken as if typed: a frequency
// within the limits is rounded to its grid, a list cell takes a text of its list in either
// language, a tone a text of the tone list, a name may also hold the blanks a stored name can
// (inside it, and one in front). An empty field leaves its cell as it was, except
// that an empty receive frequency empties the channel and an empty name clears the name.
// Cells that cannot be taken stay as they were and are listed.
Paste paste(const ChannelTable &table, const MemoryImage &image, int firstRow, const QString &text,
    const FrequencyLimits &limits);

// A refusal as a line of the message after a paste: "CH.5 Rx Freq: 600".
QString describe(const ChannelTable &table, const Refusal &refusal);

} // namespace ChannelClipboard

} // namespace vx48
