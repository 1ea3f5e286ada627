#pragma once

#include <QString>

namespace vx48 {

// A caption as a title shows it: without the access key marker. "Print Pre&view" gives
// "Print Preview", "打印预览(&V)" gives "打印预览" (a marker in brackets of its own goes with its
// brackets), and "&&" gives a plain "&".
QString withoutMnemonic(const QString &caption);

} // namespace vx48
