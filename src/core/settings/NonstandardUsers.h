#pragma once

#include "core/image/MemoryImage.h"
#include "core/image/NonstandardTable.h"
#include "core/settings/VfoRecord.h"

#include <QList>

namespace vx48 {

// The channels and VFOs whose receive or transmit tone names one nonstandard entry.
struct NonstandardUsers
{
    QList<int> channels; // 1..128, ascending
    QList<VfoId> vfos; // A before B

    bool isEmpty() const { return channels.isEmpty() && vfos.isEmpty(); }
    friend bool operator==(const NonstandardUsers &, const NonstandardUsers &) = default;
};

// The channels that are not empty and the VFOs whose tones decode to entry (1..16) of kind:
// "QTnnn" for CTCSS, "DTnnnN" or "DTnnnI" for DCS. Whether the entry has a value is not looked at.
NonstandardUsers nonstandardUsers(const MemoryImage &image, NonstandardKind kind, int entry);

// A nonstandard entry that has a value and is used, and that storing a new table takes away.
struct NonstandardLoss
{
    NonstandardKind kind = NonstandardKind::Ctcss;
    int entry = 0;
    // The new table empties the entry: the channels show "None" in its place from then on, and
    // storing them keeps "None". Otherwise the new table switches the nonstandard tones off.
    bool emptied = false;
    NonstandardUsers users;

    friend bool operator==(const NonstandardLoss &, const NonstandardLoss &) = default;
};

// What storing table over the image's nonstandard table takes from channels and VFOs: each
// entry that is set in the image (its empty bit is 0, which is what the channels go by), is used,
// and is emptied by table; and, when table switches off tones that are switched on, each other
// set entry that is used. CTCSS entries first, each kind in entry order.
QList<NonstandardLoss> nonstandardLosses(const MemoryImage &image, const NonstandardData &table);

} // namespace vx48
