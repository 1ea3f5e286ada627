/*
 * Creates data files, converts them to and from raw memory images, and prints their channels as
 * CSV. Every command passes through a MemoryImage: it is initialised, read from a data file or
 * read from a raw file, then written out in the form asked for. The small parsers and readRawImage
 * return nothing on bad input, and the run functions turn that into an exit status before any
 * output is written.
 */
#include "FileCommands.h"

#include "Command.h"
#include "Console.h"

#include "core/channels/ChannelCsv.h"
#include "core/datafile/BoundedFileReader.h"
#include "core/datafile/DataFile.h"
#include "core/datafile/SafeFileWriter.h"
#include "core/image/BandByte.h"
#include "core/image/MemoryImage.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace vx48::cli {

namespace {

// These names serve both the option table and the lookups in the run functions, so the two cannot
// drift apart.
constexpr char BandName[] = "band";
constexpr char LangName[] = "lang";

// Digits only: no sign, blanks or base prefix.
std::optional<int> parseBandCode(const QString &text)
{
    // The length limit keeps toInt far from overflow and also refuses padded forms: "07" gives 7,
    // but "007" is refused. "13" passes this test and is left to the range check below.
    const bool digits = !text.isEmpty() && text.size() <= 2
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits)
        return std::nullopt;
    const int code = text.toInt();
    return code <= HighestBandCode ? std::optional(code) : std::nullopt;
}

// Returns the index that channelTableCsv takes for its texts. The match is exact, so "EN" is
// refused as well as unknown languages.
std::optional<int> parseLanguage(const QString &text)
{
    if (text == u"en")
        return 0;
    if (text == u"zh")
        return 1;
    return std::nullopt;
}

// The image held by a raw image file of exactly MemoryImage::Size bytes; prints why there is none.
std::optional<MemoryImage> readRawImage(const QString &path)
{
    QByteArray bytes;
    QString error;
    // Reading stops at the image size, so a huge file or an endless device is not loaded whole.
    const BoundedReadStatus status = readFileAtMost(path, MemoryImage::Size, &bytes, &error);
    if (status == BoundedReadStatus::Failed) {
        printError(QStringLiteral("cannot read %1: %2").arg(path, error));
        return std::nullopt;
    }
    MemoryImage image;
    // The two tests cover both wrong lengths: a longer file is reported as TooLarge, while a
    // shorter one is read without error and then refused by assign.
    if (status == BoundedReadStatus::TooLarge || !image.assign(bytes)) {
        // A pipe or a device has no size to tell.
        const QFileInfo info(path);
        // The size is asked from the file system, because the bounded read does not tell how long
        // an oversized file is. A regular file of 5000 bytes is reported with that number beside
        // the 4096 expected.
        printError(info.isFile()
                ? QStringLiteral("%1 is %2 bytes long; a memory image is %3 bytes")
                      .arg(path)
                      .arg(info.size())
                      .arg(MemoryImage::Size)
                : QStringLiteral("%1 is not %2 bytes long like a memory image").arg(path).arg(MemoryImage::Size));
        return std::nullopt;
    }
    return image;
}

int writeRawImage(const QString &path, const MemoryImage &image)
{
    const QByteArray bytes = image.toByteArray();
    QString error;
    if (!writeFileSafely(path, bytes, &error))
        return failure(QStringLiteral("cannot write %1: %2").arg(path, error));
    return ExitSuccess;
}

int runNew(const Invocation &call)
{
    MemoryImage image;
    InitMemoryImage(image);
    // Without --band the image stays as InitMemoryImage made it. The code is written after that
    // call so that it changes the finished fresh image.
    if (call.isSet(BandName)) {
        const QString text = call.value(BandName);
        const auto code = parseBandCode(text);
        // A wrong code ends the command here, before the output file is touched.
        if (!code)
            return call.usageError(
                QStringLiteral("--band takes a band code 0..%1, not \"%2\"").arg(HighestBandCode).arg(text));
        writeBandCode(image, *code);
    }
    return writeDataFile(call.output(), image);
}

int runUnpack(const Invocation &call)
{
    const auto image = readDataFile(call.input());
    return image ? writeRawImage(call.output(), *image) : ExitFailure;
}

// The reverse of unpack. The length is the only thing checked on this side; the bytes themselves
// are taken as they are.
int runPack(const Invocation &call)
{
    const auto image = readRawImage(call.input());
    return image ? writeDataFile(call.output(), *image) : ExitFailure;
}

int runChannels(const Invocation &call)
{
    // Index 0 is English, the same as an explicit "en". The option is checked before the file is
    // read, so a wrong language is reported even if the file is missing.
    int languageIndex = 0;
    if (call.isSet(LangName)) {
        const QString text = call.value(LangName);
        const auto parsed = parseLanguage(text);
        if (!parsed)
            return call.usageError(QStringLiteral("--lang takes en or zh, not \"%1\"").arg(text));
        languageIndex = *parsed;
    }
    const auto image = readDataFile(call.input());
    if (!image)
        return ExitFailure;
    if (!writeStdout(channelTableCsv(*image, languageIndex)))
        return failure(QStringLiteral("cannot write to standard output"));
    return ExitSuccess;
}

} // namespace

const CommandTable &fileCommands()
{
    // The number after each help text is the count of input files: new takes none and builds its
    // image itself, the others take one, read through call.input().
    static const CommandTable table{
        {QStringLiteral("new"), QStringLiteral("new [--band N] -o OUT.dat"),
            QStringLiteral("Write the data file of a fresh memory image."), 0,
            {QCommandLineOption(QString::fromLatin1(BandName),
                 QStringLiteral("Set the band byte and the model bit for band code N (0..12)."), QStringLiteral("N")),
                outputOption(QStringLiteral("OUT.dat"), QStringLiteral("The data file to write."))},
            runNew},
        {QStringLiteral("unpack"), QStringLiteral("unpack IN.dat -o OUT.bin"),
            QStringLiteral("Write the 4096-byte memory image held by a data file."), 1,
            {outputOption(QStringLiteral("OUT.bin"), QStringLiteral("The memory image file to write."))}, runUnpack},
        {QStringLiteral("pack"), QStringLiteral("pack IN.bin -o OUT.dat"),
            QStringLiteral("Write a data file holding a raw 4096-byte memory image."), 1,
            {outputOption(QStringLiteral("OUT.dat"), QStringLiteral("The data file to write."))}, runPack},
        {QStringLiteral("channels"), QStringLiteral("channels IN.dat [--lang en|zh]"),
            QStringLiteral("Print the channel table of a data file as CSV."), 1,
            {QCommandLineOption(QString::fromLatin1(LangName),
                QStringLiteral("Language of the texts: en (the default) or zh."), QStringLiteral("en|zh"))},
            runChannels},
    };
    return table;
}

} // namespace vx48::cli
