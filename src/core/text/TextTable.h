#pragma once

#include "core/text/TextId.h"

#include <QHash>
#include <QString>
#include <QStringView>

namespace vx48 {

// The numbered interface texts in English and Chinese. Entry n is the English text of base
// number n; entry 1000 + n is its Chinese text, so the text of base n in language L is
// entry L x 1000 + n.
class TextTable
{
public:
    // Parses the table's text form: one "base<TAB>English<TAB>Chinese" line per text;
    // lines starting with '#' and malformed lines are skipped.
    static TextTable fromTsv(QStringView tsv);

    // The table shipped with the program.
    static const TextTable &builtIn();

    // Entry by its full number; empty when there is none.
    QString entry(int number) const { return m_entries.value(number); }
    QString text(TextId id, int languageIndex) const { return entry(languageIndex * 1000 + baseNumber(id)); }
    bool contains(int number) const { return m_entries.contains(number); }
    qsizetype size() const { return m_entries.size(); }

private:
    QHash<int, QString> m_entries;
};

} // namespace vx48
