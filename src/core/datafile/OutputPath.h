#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>

class QFile;

namespace vx48 {

// The rules every file the programs write follows, checked before anything is sent or written:
//
// - An existing output must be a regular file. A device, a named pipe (FIFO) or a socket is never
//   written: replacing one turns it into a plain file (as root, /dev/null would stop being the
//   null device), and opening a FIFO that nobody reads waits forever.
// - An appended output (a serial trace, a fleet log) is never the same file as an input: its
//   lines would end up inside the input.
// - No two outputs of one run are the same file: one would overwrite or mix into the other.
// - A replaced output (a data file, an export) may be the same file as an input: it takes the
//   input's place only after every input has been read whole, as an edit in place does
//   (import-csv L.csv --into B.dat -o B.dat).
//
// "The same file" means the same device and inode, so a hard link or a symbolic link to a file
// is that file; two paths of which neither exists yet are the same when they name the same place.
namespace OutputPath {

enum class Use {
    Replace, // written whole beside the path, then moved into its place
    Append, // added to as the run goes
};

// Why an output path is refused.
struct Refusal
{
    enum class Reason { Device, Fifo, Socket, SameAsInput, SameAsOutput };
    Reason reason = Reason::Device;
    QString path;
    QString other; // the input or output it is the same file as

    // One sentence for people, naming the path, in the language of the text table.
    QString text(int languageIndex) const;
};

// Whether path may be written as use by a run that also reads inputs and writes otherOutputs;
// the refusal when it may not.
std::optional<Refusal> check(
    const QString &path, Use use, const QStringList &inputs = {}, const QStringList &otherOutputs = {});

// Whether the two paths are the same file (see above).
bool isSameFile(const QString &a, const QString &b);

// Opens path for appending (created when missing) with the extra mode flags, without ever waiting
// for a reader, and only when it is a regular file. False with the reason in *error.
bool openForAppend(QFile &file, const QString &path, QIODevice::OpenMode extra = {}, QString *error = nullptr);

} // namespace OutputPath

} // namespace vx48
