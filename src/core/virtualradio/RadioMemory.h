#pragma once

#include "core/image/MemoryImage.h"

#include <QByteArray>

namespace vx48 {

// A virtual radio's memory (its whole address space, RadioResponse::AddressSpace bytes) and the
// memory image its clone area maps onto: radio 0xA000..0xAEFF = image 0x000..0xEFF, radio
// 0xB210..0xB26F = image 0xF00..0xF5F (CloneFrames::ClonedAreas). The rest of the image is erased.
namespace RadioMemory {

MemoryImage imageOf(const QByteArray &memory);
void load(QByteArray &memory, const MemoryImage &image);

} // namespace RadioMemory

} // namespace vx48
