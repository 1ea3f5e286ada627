/*
 * Turns tab-separated text into a lookup from number to string, with each accepted line filling
 * two entries. The built-in table goes through the same parser once, on first use, and is shared
 * from then on.
 */
#include "core/text/TextTable.h"

#include <QFile>

namespace vx48 {

TextTable TextTable::fromTsv(QStringView tsv)
{
    TextTable table;
    for (QStringView line : tsv.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const auto fields = line.split(u'\t');
        bool ok = false;
        const int base = fields.value(0).toInt(&ok);
        if (!ok || fields.size() != 3 || base < 0)
            continue;
        // Base 12 fills entries 12 and 1012; a later line with the same base replaces both.
        table.m_entries.insert(base, fields[1].toString());
        table.m_entries.insert(base + 1000, fields[2].toString());
    }
    return table;
}

const TextTable &TextTable::builtIn()
{
    static const TextTable table = [] {
        QFile file(QStringLiteral(":/vx48/texts.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return TextTable();
        return fromTsv(QString::fromUtf8(file.readAll()));
    }();
    return table;
}

} // namespace vx48
