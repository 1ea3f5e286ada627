#pragma once

#include "core/text/TextId.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vx48 {

struct CommandContext;

// The files the program exchanges with others beside its data files (CSV channel lists, radio
// documents): chosen in a file dialog, read within a size limit, written safely, any failure
// told in a warning.
namespace ExchangeFile {

// Asks for a file to import (the dialog showing filter) and reads it, at most maxSize bytes.
// Nothing when the user cancels or the file cannot be read (after a warning saying why); path
// gets the chosen file's path.
std::optional<QByteArray> chooseAndRead(const CommandContext &context, TextId filter, qsizetype maxSize, QString *path);

// Asks for a file to export to in a dialog titled title, proposing the open data file's name with
// suffix beside it, and writes content() there safely. The path written, or an empty string when
// the user cancelled or the write failed (after a warning saying why).
QString chooseAndWrite(const CommandContext &context, TextId title, TextId filter, const QString &suffix,
    const std::function<QByteArray()> &content);

} // namespace ExchangeFile

} // namespace vx48
