// Fuzz target for the radio document: everything that reads a YAML document a user brings.
//
// Two kinds of input, chosen by the first byte:
//   - even: the rest is a document as it stands (any bytes);
//   - odd: a structured mutation. An image is made from a fresh one of either band with bytes
//     patched in, exported, and must import to the same 4096 bytes; then one value line of that
//     valid document is given another value and the result imported. Raw bytes seldom get past
//     the YAML parser; this reaches the typing of every field.
//
// Properties checked on every document read:
//   - reading never crashes; it gives either an image or at least one refusal, never both, and
//     every refusal has a message in both languages;
//   - an image read from a document, exported and read again, is the same 4096 bytes.
//
// Seeds: `fuzz_Document --write-seeds=DIR` writes inputs of both kinds into DIR and exits.

#include "core/document/RadioDocument.h"
#include "core/image/MemoryImage.h"
#include "core/state/ModelChoice.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace vx48;

namespace {

const QString Writer = QStringLiteral("fuzz_Document");
// Band codes are the low four bits of the band byte: 0..3 VHF, the others UHF.
constexpr int BandCodeCount = 16;
constexpr int PatchSize = 3; // address high, address low, value

[[noreturn]] void fail(const char *what, const QByteArray &data)
{
    std::fprintf(stderr, "vx48 fuzz property violated: %s\n  input (%lld bytes, hex): %s\n", what,
        static_cast<long long>(data.size()), data.left(512).toHex().constData());
    std::abort();
}

// Reads document and checks what every read must hold; the image it gave, if any.
std::optional<MemoryImage> readChecked(const QByteArray &document)
{
    const RadioDocument::Import read = RadioDocument::fromYaml(document);
    if (read.image.has_value() == (read.refusedCount() > 0))
        fail("a read gives neither an image nor a refusal, or both", document);
    for (const RadioDocument::Refusal &refusal : read.refused) {
        for (int language = 0; language < 2; ++language) {
            if (refusal.reasonText(language).trimmed().isEmpty())
                fail("a refusal has no message", document);
        }
    }
    if (read.image) {
        const QByteArray again = RadioDocument::toYaml(*read.image, Writer);
        const RadioDocument::Import reread = RadioDocument::fromYaml(again);
        if (!reread.image || *reread.image != *read.image)
            fail("an image read from a document does not export and read back the same", document);
    }
    return read.image;
}

// The image of a structured input: a fresh image of the chosen band with the patches applied.
// Consumes the patches from input, starting at position.
MemoryImage patchedImage(const QByteArray &input, qsizetype &position)
{
    MemoryImage image;
    const auto control = quint8(input.at(0));
    ModelChoice::writeFreshImage(image, (control >> 1) % BandCodeCount);
    const int patches = position < input.size() ? quint8(input.at(position++)) : 0;
    for (int i = 0; i < patches && position + PatchSize <= input.size(); ++i, position += PatchSize) {
        const int address = ((quint8(input.at(position)) << 8) | quint8(input.at(position + 1))) % MemoryImage::Size;
        image.setByte(address, quint8(input.at(position + 2)));
    }
    return image;
}

// document with the value of one "key: value" line replaced by value; the line is chosen by
// choice among those lines.
QByteArray withValueReplaced(const QByteArray &document, int choice, const QByteArray &value)
{
    QList<QByteArray> lines = document.split('\n');
    QList<qsizetype> valueLines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).trimmed().startsWith('#') && lines.at(i).contains(": "))
            valueLines.append(i);
    }
    if (valueLines.isEmpty())
        return document;
    QByteArray &line = lines[valueLines.at(choice % valueLines.size())];
    line = line.left(line.indexOf(": ") + 2) + value;
    return lines.join('\n');
}

void checkStructured(const QByteArray &input)
{
    qsizetype position = 1;
    const MemoryImage image = patchedImage(input, position);
    const QByteArray document = RadioDocument::toYaml(image, Writer);
    const auto exact = readChecked(document);
    if (!exact || *exact != image)
        fail("an exported image does not import to the same bytes", input);
    if (position + 2 > input.size())
        return;
    const int choice = (quint8(input.at(position)) << 8) | quint8(input.at(position + 1));
    readChecked(withValueReplaced(document, choice, input.sliced(position + 2)));
}

int writeSeed(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

int writeSeeds(const QString &directory)
{
    if (!QDir().mkpath(directory)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(directory));
        return 1;
    }
    const QDir dir(directory);
    int failures = 0;
    for (const int band : {1, 4}) { // VHF 136-174 MHz, UHF 400-470 MHz
        MemoryImage image;
        ModelChoice::writeFreshImage(image, band);
        failures += writeSeed(dir.filePath(QStringLiteral("document-%1.yaml").arg(band)),
            QByteArray(1, char(0)) + RadioDocument::toYaml(image, Writer));
        // A structured seed: a channel's bytes patched in, then a frequency changed.
        QByteArray structured(1, char(1 | band << 1));
        structured += char(2);
        structured += QByteArray::fromHex("0000140001");
        structured += char(0x01);
        structured += QByteArray::fromHex("0020");
        structured += "146.520";
        failures += writeSeed(dir.filePath(QStringLiteral("structured-%1").arg(band)), structured);
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

// See fuzz_DataFile.cpp: a smaller quarantine keeps the many short-lived arrays of a run cheap.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    constexpr const char prefix[] = "--write-seeds=";
    for (int i = 1; i < *argc; ++i) {
        const char *arg = (*argv)[i];
        if (std::strncmp(arg, prefix, sizeof prefix - 1) == 0)
            std::exit(writeSeeds(QString::fromLocal8Bit(arg + sizeof prefix - 1)));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // A real copy (not fromRawData), so the code under test works on an array of its own.
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if ((quint8(input.at(0)) & 1) == 0)
        readChecked(input.sliced(1));
    else
        checkStructured(input);
    return 0;
}
