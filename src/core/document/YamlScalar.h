#pragma once

#include <QString>

namespace vx48::YamlScalar {

// Whether a YAML reader of version 1.1 or 1.2 may take text, written as a plain scalar, for
// anything but that very string: a null (empty, ~, null), a boolean (true, yes, on, y and their
// opposites), a number (5, 05, 0x0E, 1_000, 1.5, .5, 1e5, 1:30, .inf), a date (2024-05-01) or
// YAML 1.1's merge and value keys (<<, =). Such a text has to be quoted to stay a string when a
// YAML library reads the document and writes it back. Errs on the side of yes: any spelling of
// those words in any case counts.
bool mayReadAsNonString(const QString &text);

} // namespace vx48::YamlScalar
