#pragma once

#include "core/channels/ChannelRowsEdit.h"
#include "core/channels/ChannelTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>

namespace vx48 {

// What an import of channels into the channel table brings, whatever it reads (a channel list,
// another data file), and what its user is told about it, in the table's language.
namespace ChannelImport {

// Something about the import: a row of the file that was not taken, or something to know about
// a channel that was. line is the line of the file it is about, 0 when it is about no one line.
struct Note
{
    int line = 0;
    QString text;
};

struct Result
{
    // The most refusals kept with their text: a file of many thousand bad rows is told by its
    // first ones and a count, in bounded time and memory.
    static constexpr qsizetype MaxListedRefusals = 1000;

    // Why nothing could be read at all; empty when the import could go on.
    QString error;
    // The rows of the channels taken, as one step.
    ChannelRowsEdit edit;
    // The channels taken, in the order they were read.
    QList<int> channels;
    QList<Note> refused; // the first MaxListedRefusals
    qsizetype unlistedRefusals = 0; // the others, only counted
    // Channels taken but changed or placed so that their user should know: a name shortened, a
    // name another channel has too, frequencies outside the band of the data file, a tone the
    // data file has no entry for.
    QList<Note> warnings;

    void refuse(const Note &note);
    qsizetype refusedCount() const { return refused.size() + unlistedRefusals; }
};

// A note as one line of a report: "Line 5: ...", in the language languageIndex; a note about no
// one line as it is.
QString describe(const Note &note, int languageIndex);
QStringList describe(const QList<Note> &notes, int languageIndex);
// The refusals as lines, and one more that counts those not listed.
QStringList describeRefusals(const Result &result, int languageIndex);

// "38 channel(s) taken, 2 row(s) refused, 1 warning(s)", in the language languageIndex.
QString summary(const Result &result, int languageIndex);

// Why channel, as row holds it, does not suit the band bandCode (the data file's): its receive
// frequency lies outside (a radio without it gets an empty channel) or its transmit frequency
// does (the radio transmits on the receive frequency). Empty when it suits the band.
QString bandWarning(const ChannelTable &table, int channel, const ChannelTable::Row &row, int bandCode);

// One line for each name that channels share once edit is applied to table, where one of them
// is among channels: "Channels 3, 7 have the same name "RPT"". Channels without a name share
// nothing.
QStringList sharedNames(const ChannelTable &table, const ChannelRowsEdit &edit, const QList<int> &channels);

// Adds the warnings every import gives once its channels are known: the band of image (the data
// file's) for each channel taken, on the line lineOfChannel gives it, and the names they share.
void addChannelWarnings(
    Result &result, const ChannelTable &table, const MemoryImage &image, const std::map<int, int> &lineOfChannel = {});

} // namespace ChannelImport

} // namespace vx48
