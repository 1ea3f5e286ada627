#pragma once

#include "document/RadioDocument.h"
#include "image/MemoryImage.h"

#include <QByteArrayView>
#include <QList>

namespace vx48::DocumentReader {

enum class BytesSection { Apply, Ignore };

struct Result
{
    MemoryImage image; // meaningful only when nothing was refused
    QList<RadioDocument::Refusal> refused;
};

// Reads a document onto the fresh image of its band: the named fields by the rules of typing
// them, then (when asked) the bytes section.
Result read(QByteArrayView yaml, BytesSection bytes);

} // namespace vx48::DocumentReader
