#include "Console.h"

#include "core/text/MessageText.h"

#include <cstdio>

namespace vx48::cli {

void printError(const QString &reason)
{
    QString text = reason;
    // Reasons from the system may carry line breaks; a script reads one line per failure.
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    // What a file brought into a message never reaches the terminal as a control sequence.
    const QString line = QString::fromLatin1(ProgramName) + QStringLiteral(": ") + MessageText::printable(text);
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

bool writeStdout(QByteArrayView bytes)
{
    // Empty output may come without any storage (a null pointer), which fwrite must never see.
    const std::size_t size = std::size_t(bytes.size());
    const bool written = size == 0 || std::fwrite(bytes.data(), 1, size, stdout) == size;
    return std::fflush(stdout) == 0 && written;
}

} // namespace vx48::cli
