#pragma once

#include "core/image/MemoryImage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vx48 {

// Bits of a run of neighbouring bytes: each byte's bits in mask take the bits of value, the
// others stay. A run never crosses a 16-byte row.
struct BytePatchEntry
{
    int address = 0;
    QByteArray values;
    QByteArray masks;

    bool hasFullMasks() const { return masks.count(char(0xFF)) == masks.size(); }
    friend bool operator==(const BytePatchEntry &, const BytePatchEntry &) = default;
};

using BytePatch = QList<BytePatchEntry>;

// The bits that differ from from to to, as runs of the bytes of to, each with the mask of its
// differing bits.
BytePatch patchBetween(const MemoryImage &from, const MemoryImage &to);

void applyPatch(MemoryImage &image, const BytePatch &patch);

// "0E 47 FF": two hex digits a byte, blanks between.
QString hexText(const QByteArray &bytes);
// The bytes of a hex text written that way (blanks optional, either case); no value for any
// other text.
std::optional<QByteArray> bytesOfHexText(const QString &text);

} // namespace vx48
