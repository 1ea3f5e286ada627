#pragma once

#include "core/compare/ImageDiff.h"
#include "core/image/MemoryImage.h"
#include "core/protocol/CloneFrames.h"

#include <QList>

namespace vx48 {

// A radio checked against a data file without writing it: read the radio, then compare what the
// read brought with what it would have brought from a radio that holds the file.
//
// A write does not put the file's bytes into the radio one for one: it prepares its copy (the
// active-channel bytes), sends channels outside the radio's bands empty, and writes some bytes no
// read fetches; a read, in turn, fetches bytes no write sends. So a radio holds the file when every
// byte that both a read fetches and a write of the file sends is what the write sends.
namespace RadioCheck {

// The image a read of a radio that holds file would give: read, with every byte that a read
// fetches and a write of file sends (to a radio of those bands) taken from that write. Where a
// write adjusts bytes without changing what the radio does (the display mode and channel indexes,
// the bytes behind an empty channel's mark), the file's own value is expected as well.
MemoryImage expectedRead(const MemoryImage &file, const MemoryImage &read, const BandLimits &bands);

// The differences by meaning from a radio that holds file (before) to the radio read (after);
// empty when the radio holds the file.
QList<ImageDifference> differences(const MemoryImage &file, const MemoryImage &read, const BandLimits &bands);

} // namespace RadioCheck

} // namespace vx48
