// Fuzz target for everything that reads a data file: the data-file reader and the expansion of
// compressed data, plus the round trips through the compressor.
//
// Any crash, sanitizer report or broken property aborts. Properties checked on every input:
//   - DataFile::decode never crashes; an image it returns encodes and decodes to itself, and the
//     expansion of the same bytes gives the plain record that holds that image;
//   - DecodeData never crashes; on failure it leaves the data unchanged, on success the result
//     is no longer than the cap;
//   - a successful, non-empty, small expansion compresses (EncodeData) and expands back to itself;
//   - a small input compresses and expands back to itself;
//   - compressing gives the same bytes as the plain second implementation in
//     ReferenceCompressor.h, and DecodeData accepts exactly what the reference expansion
//     accepts (with the same cap), giving the same bytes.
//
// Seeds: `fuzz_DataFile --write-seeds=DIR` writes the data files of a fresh and of an erased
// image into DIR and exits (libFuzzer itself ignores flags that begin with "--").

#include "core/datafile/DataCompressor.h"
#include "core/datafile/DataFile.h"
#include "core/image/MemoryImage.h"

#include "ReferenceCompressor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace vx48;

namespace {

// Expansion cap for the direct DecodeData calls; keeps one run fast while leaving room for
// several passes of growth.
constexpr qsizetype DecodeCap = 64 * 1024;
// Largest expansion that is compressed again for the round trip.
constexpr qsizetype RoundTripLimit = 16 * 1024;
// Largest raw input that is compressed for the round trip.
constexpr qsizetype PlainLimit = 4 * 1024;

[[noreturn]] void fail(const char *what, const QByteArray &data)
{
    std::fprintf(stderr, "vx48 fuzz property violated: %s\n  data (%lld bytes): %s\n", what,
        static_cast<long long>(data.size()), data.left(256).toHex(' ').constData());
    std::abort();
}

reference::Bytes toBytes(const QByteArray &data)
{
    return reference::Bytes(data.begin(), data.end());
}

QByteArray fromBytes(const reference::Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// Compresses plain and expands the result; aborts unless that gives plain back and the
// compressed bytes are those of the reference compressor.
void checkRoundTrip(const QByteArray &plain, const char *what)
{
    QByteArray packed = plain;
    const bool packedOk = EncodeData(packed);
    const auto expected = reference::encodeData(toBytes(plain));
    if (packedOk != expected.has_value() || (packedOk && packed != fromBytes(*expected)))
        fail("EncodeData differs from the reference compressor", plain);
    if (!packedOk)
        fail(what, plain);
    QByteArray unpacked = packed;
    if (!DecodeData(unpacked) || unpacked != plain)
        fail(what, plain);
}

bool writeSeed(const QString &dir, const QString &name, const MemoryImage &image)
{
    const auto bytes = DataFile::encode(image);
    QFile file(QDir(dir).filePath(name));
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
        return false;
    std::printf("wrote %s (%lld bytes)\n", qPrintable(file.fileName()), static_cast<long long>(bytes->size()));
    return true;
}

int writeSeeds(const QString &dir)
{
    MemoryImage fresh;
    InitMemoryImage(fresh);
    const bool ok = QDir().mkpath(dir) && writeSeed(dir, QStringLiteral("fresh-image.dat"), fresh)
        && writeSeed(dir, QStringLiteral("erased-image.dat"), MemoryImage());
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

// AddressSanitizer keeps freed memory in quarantine (256 MB by default) before it hands it out
// again, so with the few short-lived arrays of every run each allocation lands on pages never
// touched before, and page faults took over a quarter of the time. 16 MB still holds the blocks of
// thousands of runs, far more than a use after free within one run needs to be caught.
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
    // A real copy (not fromRawData), so the code under test works on an array of its own.
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    // The data-file reader.
    const auto image = DataFile::decode(input);
    if (image) {
        // The filler between the tag and the image is not checked on reading, so only the tag and
        // the image are compared.
        QByteArray record = input;
        if (!DecodeData(record) || record.size() != DataFile::RecordSize || !record.startsWith(DataFile::Tag)
            || record.sliced(DataFile::RecordSize - MemoryImage::Size) != image->toByteArray())
            fail("a data file's image is not the expansion of its bytes", input);
        const auto again = DataFile::encode(*image);
        if (!again)
            fail("the image of a data file cannot be written again", input);
        const auto reread = DataFile::decode(*again);
        if (!reread || *reread != *image)
            fail("an image written again does not read back the same", input);
    }

    // The expansion on its own.
    QByteArray expanded = input;
    const auto expected = reference::decodeData(toBytes(input), DecodeCap);
    if (DecodeData(expanded, DecodeCap)) {
        if (expanded.size() > DecodeCap)
            fail("an expansion exceeds its cap", input);
        if (!expected || expanded != fromBytes(*expected))
            fail("DecodeData differs from the reference expansion", input);
        if (!expanded.isEmpty() && expanded.size() <= RoundTripLimit)
            checkRoundTrip(expanded, "an expansion does not compress and expand back to itself");
    } else if (expanded != input) {
        fail("a failed expansion changed its data", input);
    } else if (expected) {
        fail("DecodeData refuses what the reference expands", input);
    }

    // The compressor on the raw input.
    if (!input.isEmpty() && input.size() <= PlainLimit)
        checkRoundTrip(input, "an input does not compress and expand back to itself");
    return 0;
}
