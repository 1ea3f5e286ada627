/*
 * Judges whether a run may write to an output path, and opens the outputs that are appended to.
 * check() looks first at what kind of thing the path is, then compares it with the inputs when the
 * output is appended, then with the other outputs, and the first match becomes the Refusal. These
 * comparisons go through isSameFile(), which uses the identity of existing files and the planned
 * location of missing ones. openForAppend() tests the kind again on the opened descriptor. No
 * state is kept between calls.
 */
#include "core/datafile/OutputPath.h"

#include "core/text/TextTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vx48::OutputPath {

namespace {

using Reason = Refusal::Reason;

// Where a path that does not exist yet would be made.
QString plannedLocation(const QString &path)
{
    const QFileInfo info(path);
    // canonicalPath() resolves links but is empty for a folder that does not exist; then only the
    // text of the absolute path is tidied. If /tmp/l links to /data, /tmp/l/a.dat and /data/a.dat
    // both become /data/a.dat.
    const QString folder = info.dir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

#ifdef Q_OS_UNIX

// stat() follows links, so a link yields its target's identity. Every failure gives nullopt, not
// just a missing file.
std::optional<struct stat> statOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// Regular files and folders are none of these; a folder is left to the writer, which refuses it
// in the system's words.
std::optional<Reason> kindReason(mode_t mode)
{
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Reason::Device;
    if (S_ISFIFO(mode))
        return Reason::Fifo;
    if (S_ISSOCK(mode))
        return Reason::Socket;
    return std::nullopt;
}

std::optional<Reason> kindReason(const QString &path)
{
    const auto info = statOf(path);
    // A path that cannot be examined raises no objection here, which lets a new output through.
    return info ? kindReason(info->st_mode) : std::nullopt;
}

#else

std::optional<Reason> kindReason(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo does not give the finer kinds, so whatever exists and is neither file nor folder
    // counts as a device.
    return info.exists() && !info.isFile() && !info.isDir() ? std::optional(Reason::Device) : std::nullopt;
}

#endif

TextId textOf(Reason reason)
{
    switch (reason) {
    case Reason::Device:
        return TextId::OutputIsDevice;
    case Reason::Fifo:
        return TextId::OutputIsFifo;
    case Reason::Socket:
        return TextId::OutputIsSocket;
    case Reason::SameAsInput:
        return TextId::OutputIsInput;
    case Reason::SameAsOutput:
        return TextId::OutputIsOtherOutput;
    }
    return TextId::OutputIsDevice;
}

} // namespace

QString Refusal::text(int languageIndex) const
{
    const QString text = TextTable::builtIn().text(textOf(reason), languageIndex);
    // Both values go into one arg() call, so a "%2" inside path is not mistaken for the second
    // placeholder.
    return other.isEmpty() ? text.arg(path) : text.arg(path, other);
}

std::optional<Refusal> check(const QString &path, Use use, const QStringList &inputs, const QStringList &otherOutputs)
{
    if (const auto reason = kindReason(path))
        return Refusal{*reason, path, {}};
    if (use == Use::Append) {
        for (const QString &input : inputs) {
            if (isSameFile(path, input))
                return Refusal{Reason::SameAsInput, path, input};
        }
    }
    for (const QString &output : otherOutputs) {
        if (isSameFile(path, output))
            return Refusal{Reason::SameAsOutput, path, output};
    }
    return std::nullopt;
}

bool isSameFile(const QString &a, const QString &b)
{
#ifdef Q_OS_UNIX
    const auto first = statOf(a);
    const auto second = statOf(b);
    if (first && second)
        return first->st_dev == second->st_dev && first->st_ino == second->st_ino;
    // Exactly one of them exists, so they cannot be the same file.
    if (first || second)
        return false;
#else
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    if (first.exists() || second.exists())
        return false;
#endif
    return plannedLocation(a) == plannedLocation(b);
}

bool openForAppend(QFile &file, const QString &path, QIODevice::OpenMode extra, QString *error)
{
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append | extra;
#ifdef Q_OS_UNIX
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString notRegular = TextTable::builtIn().text(TextId::NotRegularFile, 0);
    // Without O_NONBLOCK, opening a FIFO that nobody reads waits for a reader forever; with it the
    // open fails at once (ENXIO, as for a socket), or succeeds on a FIFO with a reader, which fstat
    // then refuses.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(errno == ENXIO ? notRegular : qt_error_string(errno));
    struct stat info = {};
    // The descriptor is examined, not the path, so the answer holds for the very file that will be
    // written even if the path was replaced after check().
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(notRegular);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With AutoCloseHandle, closing file also closes fd; until this open succeeds, each failure
    // branch has to close it itself.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
#else
    file.setFileName(path);
    if (file.open(mode))
        return true;
    if (error)
        *error = file.errorString();
    return false;
#endif
}

} // namespace vx48::OutputPath
