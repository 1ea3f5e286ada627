#pragma once

#include "core/document/BytePatch.h"
#include "core/image/MemoryImage.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace vx48::DocumentWriter {

// What a written document leaves out or adds to the fields of an image.
struct Options
{
    QString writer; // the program and version named at the top
    // Fields not written, by their path, where a channel is "channel#N" for channel N rather
    // than its place in the list: "channel#5.tx_tone", "channel#7" (the whole channel),
    // "settings.tot", "nonstandard.ctcss.QT003"; a section's key leaves out the whole section.
    QSet<QString> dropped;
    BytePatch bytes;
};

struct Draft
{
    QByteArray yaml;
    QList<int> channels; // the channels written, in list order
};

// The document of image: every field by meaning, then the bytes section.
Draft write(const MemoryImage &image, const Options &options);

// The key of a dropped channel or channel field: "channel#5", "channel#5.tx_tone".
QString channelKey(int channel, const QString &field = {});

} // namespace vx48::DocumentWriter
