#pragma once

#include <QByteArrayView>
#include <QString>

namespace vx48 {

// Replaces the file at path with bytes. The new content goes to a file beside it that takes the
// old one's place only once it is complete, so a failed write leaves the previous file as it was.
// A device, a FIFO or a socket at path is never replaced (OutputPath.h). False with the system's
// reason in *error when the file cannot be written.
bool writeFileSafely(const QString &path, QByteArrayView bytes, QString *error = nullptr);

// Whether writeFileSafely could write path now: prepares the new file beside it as that does and
// removes it again, leaving everything as it was. False with the system's reason in *error (a
// missing folder, a folder without write permission, a path that names a folder or a device).
// Lets a long operation refuse an output path before it starts rather than lose its result at the
// end.
bool canWriteFileSafely(const QString &path, QString *error = nullptr);

} // namespace vx48
