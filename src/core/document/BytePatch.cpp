/*
 * Records how two memory images differ as runs of bytes with bit masks, writes such a patch back
 * into an image, and converts bytes to and from the hex text of a document.
 */
#include "core/document/BytePatch.h"

namespace vx48 {

BytePatch patchBetween(const MemoryImage &from, const MemoryImage &to)
{
    BytePatch patch;
    for (int address = 0; address < MemoryImage::Size; ++address) {
        const quint8 differing = from.byte(address) ^ to.byte(address);
        if (differing == 0)
            continue;
        // A row start opens a new run even when the byte before it differs too: differences at
        // addresses 14, 15 and 16 give one run for 14 and 15 and another for 16.
        const bool continuesRun = !patch.isEmpty() && address % MemoryImage::ColumnCount != 0
            && patch.last().address + patch.last().values.size() == address;
        if (!continuesRun)
            patch.append({address, {}, {}});
        patch.last().values.append(char(to.byte(address)));
        patch.last().masks.append(char(differing));
    }
    return patch;
}

void applyPatch(MemoryImage &image, const BytePatch &patch)
{
    for (const BytePatchEntry &entry : patch) {
        for (int k = 0; k < entry.values.size(); ++k)
            image.setBits(entry.address + k, quint8(entry.masks.at(k)), quint8(entry.values.at(k)));
    }
}

QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

std::optional<QByteArray> bytesOfHexText(const QString &text)
{
    QString digits = text;
    digits.remove(u' ');
    if (digits.isEmpty() || digits.size() % 2 != 0)
        return std::nullopt;
    // fromHex() skips characters that are not hex digits, so they have to be turned down here
    // first.
    for (const QChar c : digits) {
        const QChar upper = c.toUpper();
        if (!(c >= u'0' && c <= u'9') && !(upper >= u'A' && upper <= u'F'))
            return std::nullopt;
    }
    return QByteArray::fromHex(digits.toLatin1());
}

} // namespace vx48
