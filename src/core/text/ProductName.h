#pragma once

#include <QString>

namespace vx48 {

// The radio's name as the program shows it: window and message titles, the about box, printouts,
// the model list and the key of the settings store.
inline const QString ProductName = QStringLiteral("Tamel VX48");

} // namespace vx48
