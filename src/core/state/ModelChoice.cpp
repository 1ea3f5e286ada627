/*
 * Translates between band codes, positions in the two band lists and the frequencies a band
 * covers. The code arrays run parallel to bandCaptionList: a code leads to a position, the
 * position to a caption, and the caption's text to the limits. Arrays and captions must therefore
 * change together.
 */
#include "core/state/ModelChoice.h"

#include "core/image/BandByte.h"
#include "core/text/BandCaptions.h"
#include "core/text/ProductName.h"

#include <QRegularExpression>

#include <array>

namespace vx48::ModelChoice {

namespace {

// Band codes in the order of the band captions: four VHF bands, then nine UHF bands.
constexpr std::array<int, 4> VhfCodes{1, 2, 0, 3};
// The index is the position in the UHF list: code 4 is at position 4, which after the four VHF
// captions is caption index 8, "400 - 470(MHz)".
constexpr std::array<int, 9> UhfCodes{10, 11, 12, 8, 4, 9, 7, 5, 6};
constexpr int ShownForUnknownCode = 4; // "400 - 470(MHz)"
constexpr int UhfCodeWithoutChoice = 6;

} // namespace

QStringList modelNames()
{
    return {ProductName + QStringLiteral("(VHF)"), ProductName + QStringLiteral("(UHF)")};
}

Model modelOf(int bandCode)
{
    return bandCode <= HighestVhfBandCode ? Model::Vhf : Model::Uhf;
}

QStringList bandNames(Model model)
{
    const QStringList all = bandCaptionList();
    return model == Model::Vhf ? all.mid(0, int(VhfCodes.size())) : all.mid(int(VhfCodes.size()));
}

int bandCode(Model model, int position)
{
    if (model == Model::Vhf)
        return position >= 0 && position < int(VhfCodes.size()) ? VhfCodes[std::size_t(position)] : VhfCodes[0];
    return position >= 0 && position < int(UhfCodes.size()) ? UhfCodes[std::size_t(position)] : UhfCodeWithoutChoice;
}

int positionOf(int code)
{
    const auto find = [code](const auto &codes) {
        for (std::size_t k = 0; k < codes.size(); ++k) {
            if (codes[k] == code)
                return int(k);
        }
        return -1;
    };
    if (modelOf(code) == Model::Vhf)
        return find(VhfCodes);
    // Codes 13..15 are not in the table, so they take the position of ShownForUnknownCode, which
    // is 4.
    const int position = find(UhfCodes);
    if (position >= 0)
        return position;
    for (std::size_t k = 0; k < UhfCodes.size(); ++k) {
        if (UhfCodes[k] == ShownForUnknownCode)
            return int(k);
    }
    return 0;
}

BandRange bandRange(int code)
{
    // The captions name whole megahertz: "400 - 470(MHz)".
    static const QRegularExpression limits(QStringLiteral("^(\\d+) - (\\d+)"));
    // Code 9 is at UHF position 5, "440 - 480(MHz)", which gives 440 and 480. A caption that does
    // not start in this form would give 0 for both limits.
    const QString caption = bandNames(modelOf(code)).value(positionOf(code));
    const QRegularExpressionMatch match = limits.match(caption);
    return {FrequencyValue::fromMHz(match.captured(1).toInt()), FrequencyValue::fromMHz(match.captured(2).toInt())};
}

int bandCodeOf(const MemoryImage &image)
{
    // The upper four bits of the band byte are not part of the code.
    return image.byte(BandByteAddress) & 0x0F;
}

QString bandText(int code)
{
    const BandRange range = bandRange(code);
    return QStringLiteral("%1 %2-%3 MHz")
        .arg(modelOf(code) == Model::Vhf ? QStringLiteral("VHF") : QStringLiteral("UHF"))
        .arg(qint64(range.low.megahertz()))
        .arg(qint64(range.high.megahertz()));
}

void writeFreshImage(MemoryImage &image, int code)
{
    InitMemoryImage(image);
    // The band goes in after the defaults, which could otherwise replace it.
    writeBandCode(image, code);
}

} // namespace vx48::ModelChoice
