#include "core/datafile/DataFile.h"

#include "core/datafile/BoundedFileReader.h"
#include "core/datafile/DataCompressor.h"
#include "core/datafile/SafeFileWriter.h"

#include <QCoreApplication>

namespace vx48::DataFile {

namespace {

constexpr qsizetype FillerSize = 10;
// No valid data file expands through anything near this size; a larger step is refused.
constexpr qsizetype MaxExpansion = 1024 * 1024;
// Larger files are no data files; no more than this (and one byte to tell) is ever read, whatever
// the file is: a device or a pipe has no size to check first.
constexpr qsizetype MaxFileSize = 4 * 1024 * 1024;

} // namespace

QByteArray plainRecord(const MemoryImage &image)
{
    QByteArray record;
    record.reserve(RecordSize);
    record.append(Tag.data(), Tag.size());
    record.append(FillerSize, char(0xFF));
    record.append(image.toByteArray());
    return record;
}

std::optional<QByteArray> encode(const MemoryImage &image)
{
    QByteArray bytes = plainRecord(image);
    if (!EncodeData(bytes))
        return std::nullopt;
    return bytes;
}

std::optional<MemoryImage> decode(QByteArrayView fileBytes)
{
    QByteArray record = fileBytes.toByteArray();
    if (!DecodeData(record, MaxExpansion) || record.size() != RecordSize || !record.startsWith(Tag))
        return std::nullopt;
    MemoryImage image;
    image.assign(QByteArrayView(record).sliced(RecordSize - MemoryImage::Size));
    return image;
}

ReadStatus read(const QString &path, MemoryImage &image, QString *error)
{
    QByteArray bytes;
    switch (readFileAtMost(path, MaxFileSize, &bytes, error)) {
    case BoundedReadStatus::TooLarge:
        return ReadStatus::IncorrectType;
    case BoundedReadStatus::Failed:
        return ReadStatus::Unreadable;
    case BoundedReadStatus::Ok:
        break;
    }
    if (bytes.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("DataFile", "The file is empty.");
        return ReadStatus::Unreadable;
    }
    const auto decoded = decode(bytes);
    if (!decoded)
        return ReadStatus::IncorrectType;
    image = *decoded;
    return ReadStatus::Ok;
}

bool write(const QString &path, const MemoryImage &image, QString *error)
{
    const auto bytes = encode(image);
    if (!bytes) {
        if (error)
            *error = QCoreApplication::translate("DataFile", "The data could not be compressed.");
        return false;
    }
    return writeFileSafely(path, *bytes, error);
}

} // namespace vx48::DataFile
