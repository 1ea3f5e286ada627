#pragma once

#include <QStringList>

namespace vx48 {

// Captions of the radio's frequency bands, in the order of the model dialog (index 1..13 of
// AppState::BandCaptions is entry 0..12 here).
QStringList bandCaptionList();

} // namespace vx48
