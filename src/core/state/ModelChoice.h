#pragma once

#include "core/image/FrequencyCodec.h"
#include "core/image/MemoryImage.h"

#include <QStringList>

namespace vx48 {

// The model and band choice: two models, each with its list of bands, and the band code that
// each entry stands for. Codes 0..3 are the VHF model, 4..12 the UHF model; 13..15, which only
// a stored setting can hold, are shown as UHF 400 - 470 MHz.
namespace ModelChoice {

enum class Model { Vhf, Uhf };

// The product name followed by "(VHF)" and by "(UHF)".
QStringList modelNames();
Model modelOf(int bandCode);
// The band captions of a model, in list order.
QStringList bandNames(Model model);
// The band code of the band at position in the model's list; a position without an entry
// (nothing chosen) gives the UHF default 6 for the UHF model and 1 for the VHF model.
int bandCode(Model model, int position);
// The position of bandCode in its model's list.
int positionOf(int bandCode);

// The frequencies a band covers, limits included, as its caption names them.
struct BandRange
{
    FrequencyValue low;
    FrequencyValue high;

    bool contains(Frequency frequency) const { return frequency >= low.tenHz() && frequency <= high.tenHz(); }
};
// The range of the band bandCode stands for (codes 13..15 stand for UHF 400 - 470 MHz).
BandRange bandRange(int bandCode);
// The band code an image's band byte holds.
int bandCodeOf(const MemoryImage &image);
// "UHF 400-470 MHz": the model and range of a band, for messages.
QString bandText(int bandCode);

// A fresh image for the band: the new-image defaults with the band byte and model bit.
void writeFreshImage(MemoryImage &image, int bandCode);

} // namespace ModelChoice

} // namespace vx48
