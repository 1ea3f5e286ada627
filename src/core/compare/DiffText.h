#pragma once

#include "core/compare/ImageDiff.h"

#include <QString>

namespace vx48 {

// One difference as one line in the language (0 English, 1 Chinese), the before value first:
//   "channel 5 TX Power: Low -> High", "channel 7 added: 146.00000,...", "setting TOT: 3m -> 4m",
//   "key <name>: <before> -> <after>", "nonstandard <name>: ...", "0x0F12..0x0F14: 3A 3B 3C -> 3B 3C 3D".
// An empty value shows as (empty), one with blanks at either end in quotes; the power-on password
// only as "changed". Field names and values are the program's English texts in either language.
QString differenceLine(const ImageDifference &difference, int languageIndex);

} // namespace vx48
