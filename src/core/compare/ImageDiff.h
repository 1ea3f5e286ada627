#pragma once

#include "core/image/MemoryImage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vx48 {

// Some bits of one byte of the image.
struct ImageBits
{
    int address = 0;
    quint8 mask = 0;

    friend bool operator==(const ImageBits &, const ImageBits &) = default;
};

// One difference between two images, by meaning where the image has one, else by raw bytes.
struct ImageDifference
{
    enum class Kind {
        ChannelCell, // a column of a channel programmed on both sides
        ChannelAdded, // a channel programmed only on the after side
        ChannelRemoved, // a channel programmed only on the before side
        Setting, // a field of the function settings, VFO-A and VFO-B included
        Key, // a programmable key
        Nonstandard, // the nonstandard tone switch or one nonstandard entry
        Bytes, // bytes no meaning above accounts for
    };

    Kind kind = Kind::Bytes;
    int channel = 0; // the channel kinds: 1..128
    QString name; // a column name (as in the channel CSV header), a setting, key or entry name
    QString before; // the texts the program shows for the field; empty when there is none
    QString after;
    bool secret = false; // before and after are withheld: only that the field changed is told
    QStringList cells; // ChannelAdded, ChannelRemoved: the programmed side's cells, Rx Freq to Name
    int address = 0; // Bytes: the first address of a run of consecutive bytes in one 16-byte row
    QByteArray beforeBytes;
    QByteArray afterBytes;
    // The differing bits this difference accounts for. Every differing bit of the two images is
    // accounted for either by meaning (one or more differences of the other kinds) or by a Bytes
    // difference, never by both.
    QList<ImageBits> bits;
};

// The differences from before to after, in a stable order: channels 1..128 (columns in the CSV
// order), VFO-A, VFO-B and the general settings, keys P1..P4, the nonstandard switch and entries
// QT001..QT016, DT001..DT016, then the remaining bytes in address order. Texts are English.
//
// A field is reported when the text it shows differs. It accounts for the differing bits that
// its text depends on: a bit counts when changing it alone on either side changes the text, or
// when it changes the text on the way from one side to the other bit by bit. A differing bit
// that no shown text depends on (an unused bit, a stored code that shows the same choice) is
// left to the Bytes differences. A channel that is programmed on one side only accounts for the
// whole of its record. The power-on password is secret: any difference in its bytes is reported
// as a change of the field, and its bytes never appear raw.
QList<ImageDifference> diffImages(const MemoryImage &before, const MemoryImage &after);

} // namespace vx48
