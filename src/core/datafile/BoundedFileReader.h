#pragma once

#include <QByteArray>
#include <QString>

namespace vx48 {

enum class BoundedReadStatus {
    Ok, // the whole content, at most the limit
    TooLarge, // there is more than the limit
    Failed, // cannot be opened or read; the reason goes to *error
};

// Reads the whole content of the file at path into *bytes, but never more than limit + 1 bytes
// (the extra byte tells a larger file), whatever the file is: a regular file, a device that never
// ends (/dev/zero), a pipe or a FIFO. A FIFO without a writer reads as empty instead of waiting
// for one, and anything that is not a regular file must deliver its content within
// PipeDeadlineMs, so a writer that keeps a pipe open without sending cannot stall the program.
inline constexpr int PipeDeadlineMs = 3000;
BoundedReadStatus readFileAtMost(const QString &path, qsizetype limit, QByteArray *bytes, QString *error = nullptr);

} // namespace vx48
