#pragma once

#include "core/text/TextId.h"

#include <QString>
#include <QStringList>

namespace vx48::RadioDocument {

// A value of a document that was not taken: where it is and why, told in either language of the
// program. Field names and values are the document's own and stay as they are.
struct Refusal
{
    QString path; // "channels[3].tx_tone", list places counted from 0; empty for the whole document
    int channel = 0; // the channel's own number when path lies in a channel that has one
    int line = 0; // where a text that is not YAML breaks, counted from 1; 0 when path tells the place
    int column = 0;
    TextId reason{};
    QStringList arguments; // fill the reason's %1, %2, ...

    QString reasonText(int languageIndex) const;
    // "channels[3] (channel 7).tx_tone: reason", "line 2, column 5: reason", or the reason alone.
    QString text(int languageIndex) const;
};

} // namespace vx48::RadioDocument
