/*
 * Finds the channels and VFOs that name a nonstandard tone entry, and the entries in use that a
 * new table would take away. nonstandardUsers decodes the tones of each record and compares their
 * texts in the tone list with the entry's name. nonstandardLosses first picks the entries that are
 * set in the image and would be emptied or switched off, and runs that scan for these alone.
 */
#include "core/settings/NonstandardUsers.h"

#include "core/channels/ChannelRecord.h"
#include "core/image/ImageMap.h"
#include "core/image/ToneCodes.h"

namespace vx48 {

namespace {

// The channel records come before the two VFO records.
constexpr int ChannelCount = ImageMap::VfoARecord;

// Whether the tone at position in toneList is the entry: "QT007" for QT007, "DT007N" or "DT007I"
// for DT007.
bool namesEntry(const QStringList &toneList, int position, const QString &entryName)
{
    // Comparing only the start lets one DCS entry match both of its polarities.
    return toneList[position].startsWith(entryName);
}

bool usesEntry(const QStringList &toneList, const BasicRecordView<const MemoryImage> &record, const QString &entryName)
{
    const TonePositions tones
        = TonePairCode::decode(record.tonePairCode(), record.receiveToneByte(), record.transmitToneByte());
    return namesEntry(toneList, tones.receive, entryName) || namesEntry(toneList, tones.transmit, entryName);
}

bool isEntrySet(const MemoryImage &image, NonstandardKind kind, int entry)
{
    return isNonstandardEntrySet(image, nonstandardEntryName(kind, entry));
}

const QString &entryText(const NonstandardData &table, NonstandardKind kind, int entry)
{
    // Entries count from 1 and the arrays from 0: entry 1 is at index 0.
    return (kind == NonstandardKind::Ctcss ? table.ctcss : table.dcs)[std::size_t(entry - 1)];
}

} // namespace

NonstandardUsers nonstandardUsers(const MemoryImage &image, NonstandardKind kind, int entry)
{
    const QStringList toneList = ToneList(QString());
    const QString entryName = nonstandardEntryName(kind, entry);
    NonstandardUsers users;
    for (int channel = 1; channel <= ChannelCount; ++channel) {
        const ConstChannelRecord record(image, channel);
        // The tone bytes of an empty channel are not decoded. The VFOs below have no such test and
        // are looked at in each case.
        if (!record.isEmpty() && usesEntry(toneList, record, entryName))
            users.channels.append(channel);
    }
    for (VfoId vfo : {VfoId::A, VfoId::B}) {
        if (usesEntry(toneList, ConstVfoRecord(image, vfo), entryName))
            users.vfos.append(vfo);
    }
    return users;
}

QList<NonstandardLoss> nonstandardLosses(const MemoryImage &image, const NonstandardData &table)
{
    const bool switchedOn = image.byte(ImageMap::NonstandardEnableAddress) & ImageMap::NonstandardEnableMask;
    // Only the change from on to off counts. If the image already has the tones switched off, a
    // table that keeps them off takes nothing away by that.
    const bool switchedOff = switchedOn && !table.enabled;
    QList<NonstandardLoss> losses;
    for (NonstandardKind kind : {NonstandardKind::Ctcss, NonstandardKind::Dcs}) {
        for (int entry = 1; entry <= NonstandardCount; ++entry) {
            const bool emptied = entryText(table, kind, entry).isEmpty();
            // With the tones switched off, a set entry that keeps its text still passes, with
            // emptied false. An emptied entry passes whatever the switch says.
            if (!isEntrySet(image, kind, entry) || !(emptied || switchedOff))
                continue;
            NonstandardUsers users = nonstandardUsers(image, kind, entry);
            if (!users.isEmpty())
                losses.append({kind, entry, emptied, std::move(users)});
        }
    }
    return losses;
}

} // namespace vx48
