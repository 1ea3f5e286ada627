#pragma once

#include "core/document/RadioDocument.h"
#include "core/image/MemoryImage.h"

#include <QByteArrayView>
#include <QList>

namespace vx48::DocumentReader {

enum class BytesSection { Apply, Ignore };

// The most refusals kept with their reasons; the others are only counted, so that a document of
// many thousand bad values is read in bounded time and memory.
inline constexpr qsizetype MaxListedRefusals = 1000;

struct Result
{
    MemoryImage image; // meaningful only when nothing was refused
    QList<RadioDocument::Refusal> refused; // the first MaxListedRefusals
    qsizetype unlistedRefusals = 0;
};

// Reads a document onto the fresh image of its band: the named fields by the rules of typing
// them, then (when asked) the bytes section.
Result read(QByteArrayView yaml, BytesSection bytes);

} // namespace vx48::DocumentReader
