/*
 * Handles the file side of import and export: it asks for a path, reads or writes the bytes, and
 * warns when that fails. Callers need only stop on an empty result, which covers both cancelling
 * and a failure already shown.
 */
#include "gui/datafile/ExchangeFile.h"

#include "core/datafile/BoundedFileReader.h"
#include "core/datafile/SafeFileWriter.h"
#include "core/state/AppState.h"
#include "gui/commands/CommandContext.h"
#include "gui/widgets/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

namespace vx48::ExchangeFile {

namespace {

// The data file's name with another suffix, beside it.
QString besideDataFile(const QString &dataFileName, const QString &suffix)
{
    // Only the last suffix is replaced: "radio.old.dat" with ".csv" gives "radio.old.csv". A path
    // of "." means the name had no folder, so none is added.
    const QFileInfo data(dataFileName);
    const QString name = data.completeBaseName() + suffix;
    return data.path() == u"." ? name : QDir(data.path()).filePath(name);
}

} // namespace

// The path pointer must not be null; it is written even when the user cancels.
std::optional<QByteArray> chooseAndRead(const CommandContext &context, TextId filter, qsizetype maxSize, QString *path)
{
    *path = context.prompter.openFileName(&context.window, context.state.text(filter));
    if (path->isEmpty())
        return std::nullopt;
    QByteArray bytes;
    QString error;
    switch (readFileAtMost(*path, maxSize, &bytes, &error)) {
    case BoundedReadStatus::Failed:
        context.warn(context.state.text(TextId::FileCannotBeRead).arg(error));
        return std::nullopt;
    case BoundedReadStatus::TooLarge:
        context.warn(context.state.text(TextId::IncorrectFileType));
        return std::nullopt;
    case BoundedReadStatus::Ok:
        break;
    }
    return bytes;
}

QString chooseAndWrite(const CommandContext &context, TextId title, TextId filter, const QString &suffix,
    const std::function<QByteArray()> &content)
{
    const QString path = context.prompter.saveFileName(&context.window, context.state.text(title),
        besideDataFile(context.state.FileName, suffix), context.state.text(filter));
    if (path.isEmpty())
        return {};
    QString error;
    // content() is called only here, after a path was chosen, so cancelling costs no conversion.
    if (!writeFileSafely(path, content(), &error)) {
        context.warn(error);
        return {};
    }
    return path;
}

} // namespace vx48::ExchangeFile
