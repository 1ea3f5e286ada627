#pragma once

#include "core/image/MemoryImage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace vx48 {

// A data file is the compressed form of a plain record:
//   "SLQFEO" | ten bytes 0xFF | the 4096-byte image in address order
namespace DataFile {

inline constexpr qsizetype RecordSize = 16 + MemoryImage::Size;
inline constexpr QByteArrayView Tag = "SLQFEO";
// The file dialogs' filter.
inline constexpr char Filter[] = "DAZ Data Files (*.dat)";

QByteArray plainRecord(const MemoryImage &image);

// The file's bytes for an image; nullopt if compression fails.
std::optional<QByteArray> encode(const MemoryImage &image);

// The image held by a file's bytes; nullopt unless they expand to exactly RecordSize bytes
// beginning with the tag.
std::optional<MemoryImage> decode(QByteArrayView fileBytes);

enum class ReadStatus {
    Ok,
    Unreadable, // cannot be opened or read, or empty
    IncorrectType, // not a data file (also anything longer than any data file)
};

// Reads the data file at path into image; the image is untouched unless the status is Ok.
// On Unreadable, *error (when given) receives the system's reason. Devices, pipes and FIFOs are
// read as readFileAtMost does (BoundedFileReader.h): never more than a few MiB, never stalled.
ReadStatus read(const QString &path, MemoryImage &image, QString *error = nullptr);

// Writes image as the data file path. The previous file stays as it was until the new one is
// complete. False with the reason in *error when the file cannot be written.
bool write(const QString &path, const MemoryImage &image, QString *error = nullptr);

} // namespace DataFile

} // namespace vx48
