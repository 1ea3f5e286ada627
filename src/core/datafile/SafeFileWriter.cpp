#include "core/datafile/SafeFileWriter.h"

#include "core/datafile/OutputPath.h"
#include "core/text/TextTable.h"

#include <QSaveFile>

namespace vx48 {

namespace {

// Writes until all bytes are written or a write fails; a short write is followed by another,
// which then reports the system's reason (disk full, file too large).
bool writeAll(QSaveFile &file, QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// The new file would be moved over a device, a FIFO or a socket, turning it into a plain file.
bool refuseSpecialFile(const QString &path, QString *error)
{
    if (!OutputPath::check(path, OutputPath::Use::Replace))
        return false;
    if (error)
        *error = TextTable::builtIn().text(TextId::NotRegularFile, 0);
    return true;
}

} // namespace

bool writeFileSafely(const QString &path, QByteArrayView bytes, QString *error)
{
    if (refuseSpecialFile(path, error))
        return false;
    QSaveFile file(path);
    // Unbuffered, so that a short write shows in write()'s result; a buffered flush can lose it
    // and let commit() succeed with a truncated file.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, bytes) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    return false;
}

bool canWriteFileSafely(const QString &path, QString *error)
{
    if (refuseSpecialFile(path, error))
        return false;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.cancelWriting();
        return true;
    }
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace vx48
