#pragma once

#include "core/image/MemoryImage.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vx48 {

// Every completed radio read is kept as a data file in one folder, named by the local date and
// time of the read: read-2026-12-15_093012.dat, and read-2026-12-15_093012-2.dat (-3, ...) for
// further reads in the same second. An existing file is never replaced. After each save the
// oldest backups beyond the limit are removed; files in the folder whose names do not have the
// backup form are never touched.
class ReadBackups
{
public:
    static constexpr int DefaultLimit = 200;

    // What a save did. saved is false when no backup was written; problem then says why. A saved
    // backup may still come with a problem: an old backup that could not be removed.
    struct Result
    {
        bool saved = false;
        QString path;
        QString problem;
    };

    explicit ReadBackups(QString directory, int limit = DefaultLimit);

    // $XDG_DATA_HOME/vx48/backups, or ~/.local/share/vx48/backups when the variable is unset,
    // empty or not an absolute path.
    static QString defaultDirectory();

    const QString &directory() const { return m_directory; }
    int limit() const { return m_limit; }

    // Writes image as a new backup named by when (the folder is made when missing), then removes
    // the oldest backups beyond the limit.
    Result save(const MemoryImage &image, const QDateTime &when = QDateTime::currentDateTime()) const;

    // The file names of the backups in the folder, oldest first.
    QStringList backups() const;

    // Whether a file name has the form of a backup.
    static bool isBackupName(const QString &name);

private:
    QString reserveName(const QDateTime &when, QString *problem) const;
    QString removeOldest(const QString &keep) const;

    QString m_directory;
    int m_limit;
};

} // namespace vx48
