/*
 * Copies the cloned areas between a radio's address space and a memory image, using one area table
 * for both directions so that they stay matched.
 */
#include "core/virtualradio/RadioMemory.h"

#include "core/protocol/CloneFrames.h"

namespace vx48::RadioMemory {

MemoryImage imageOf(const QByteArray &memory)
{
    QByteArray bytes(MemoryImage::Size, char(MemoryImage::Erased));
    for (const CloneFrames::ClonedArea &area : CloneFrames::ClonedAreas)
        bytes.replace(area.image, area.length, memory.mid(area.radio, area.length));
    MemoryImage image;
    image.assign(bytes);
    return image;
}

void load(QByteArray &memory, const MemoryImage &image)
{
    const QByteArray bytes = image.toByteArray();
    // Only the listed areas are overwritten; other radio memory keeps its bytes.
    for (const CloneFrames::ClonedArea &area : CloneFrames::ClonedAreas)
        memory.replace(area.radio, area.length, bytes.mid(area.image, area.length));
}

} // namespace vx48::RadioMemory
