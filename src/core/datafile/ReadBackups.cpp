#include "core/datafile/ReadBackups.h"

#include "core/datafile/DataFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace vx48 {

namespace {

// read-YYYY-MM-DD_HHMMSS.dat, or with -N before the extension for the N-th read in that second.
const QRegularExpression &backupPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^read-(\d{4}-\d{2}-\d{2}_\d{6})(?:-([1-9]\d{0,8}))?\.dat$)"));
    return pattern;
}

// The order of backups: by the time in the name, then by the number of the read in that second.
struct BackupKey
{
    QString time;
    int sequence;

    friend bool operator<(const BackupKey &a, const BackupKey &b)
    {
        return a.time != b.time ? a.time < b.time : a.sequence < b.sequence;
    }
};

BackupKey keyOf(const QString &name)
{
    const QRegularExpressionMatch match = backupPattern().match(name);
    return {match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt()};
}

QString tr(const char *text)
{
    return QCoreApplication::translate("ReadBackups", text);
}

// Names in the same second are numbered on; far more reads in one second than this cannot happen.
constexpr int MaxSequence = 1000;

} // namespace

ReadBackups::ReadBackups(QString directory, int limit)
    : m_directory(std::move(directory))
    , m_limit(std::max(1, limit))
{
}

QString ReadBackups::defaultDirectory()
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/vx48/backups");
}

bool ReadBackups::isBackupName(const QString &name)
{
    return backupPattern().match(name).hasMatch();
}

QStringList ReadBackups::backups() const
{
    // Links are left alone: removing one would not remove a backup, and it may point anywhere.
    QStringList names = QDir(m_directory).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    names.removeIf([](const QString &name) { return !isBackupName(name); });
    std::stable_sort(
        names.begin(), names.end(), [](const QString &a, const QString &b) { return keyOf(a) < keyOf(b); });
    return names;
}

ReadBackups::Result ReadBackups::save(const MemoryImage &image, const QDateTime &when) const
{
    Result result;
    if (!QDir().mkpath(m_directory)) {
        result.problem = tr("cannot make the folder %1").arg(QDir::toNativeSeparators(m_directory));
        return result;
    }
    const QString path = reserveName(when, &result.problem);
    if (path.isEmpty())
        return result;
    QString why;
    if (!DataFile::write(path, image, &why)) {
        QFile::remove(path);
        result.problem = tr("cannot write %1: %2").arg(QDir::toNativeSeparators(path), why);
        return result;
    }
    result.saved = true;
    result.path = path;
    result.problem = removeOldest(QFileInfo(path).fileName());
    return result;
}

// Creates an empty file under the first free name for when, so that no other save takes the same
// name; the backup then replaces it. Empty with the reason in *problem when none could be made.
QString ReadBackups::reserveName(const QDateTime &when, QString *problem) const
{
    const QString stem = QStringLiteral("read-") + when.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    const QDir folder(m_directory);
    for (int sequence = 1; sequence <= MaxSequence; ++sequence) {
        const QString name
            = sequence == 1 ? stem + QStringLiteral(".dat") : QStringLiteral("%1-%2.dat").arg(stem).arg(sequence);
        const QString path = folder.filePath(name);
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            continue;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // Taken between the look and the creation: the next number.
        if (QFileInfo(path).exists())
            continue;
        *problem = tr("cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return {};
    }
    *problem = tr("too many backups named %1 in %2").arg(stem, QDir::toNativeSeparators(m_directory));
    return {};
}

// Removes the oldest backups beyond the limit, never the one just saved (after the clock was set
// back its name may sort first); the reason when one could not be removed.
QString ReadBackups::removeOldest(const QString &keep) const
{
    QStringList names = backups();
    const qsizetype excess = names.size() - m_limit;
    names.removeOne(keep);
    QStringList problems;
    for (qsizetype i = 0; i < excess; ++i) {
        QFile file(QDir(m_directory).filePath(names.at(i)));
        if (!file.remove())
            problems.append(tr("cannot remove the old backup %1: %2")
                                .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    }
    return problems.join(QStringLiteral("; "));
}

} // namespace vx48
