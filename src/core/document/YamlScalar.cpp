#include "core/document/YamlScalar.h"

#include <QRegularExpression>

namespace vx48::YamlScalar {

namespace {

// The implicit types of YAML 1.1 (nulls, booleans with yes/no/on/off/y/n, ints with 0b, 0 (octal),
// 0x, underscores and base 60, floats with underscores and base 60, timestamps, merge and value)
// and of YAML 1.2's core schema (0o octal, exponents without a point), joined; underscores are
// taken anywhere among the digits, as some readers do.
const QRegularExpression &nonStringScalar()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A(?:"
                       "~|null|y|n|yes|no|true|false|on|off" // nulls and booleans
                       "|<<|=" // merge and value keys
                       "|[-+]?(?:0b[01_]+|0o[0-7_]+|0x[0-9a-f_]+|[0-9_]*[0-9][0-9_]*)" // ints
                       "|[-+]?[0-9_]*[0-9][0-9_]*(?::[0-5]?[0-9])+(?:\\.[0-9_]*)?" // base 60
                       "|[-+]?(?:[0-9_]+\\.[0-9_]*|\\.[0-9_]+)(?:e[-+]?[0-9]+)?" // floats
                       "|[-+]?[0-9_]*[0-9][0-9_]*e[-+]?[0-9]+" // exponent without a point
                       "|[-+]?\\.inf|\\.nan"
                       "|[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}(?:[t\\s].*)?" // dates and times
                       ")\\z"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

} // namespace

bool mayReadAsNonString(const QString &text)
{
    return text.isEmpty() || nonStringScalar().match(text).hasMatch();
}

} // namespace vx48::YamlScalar
