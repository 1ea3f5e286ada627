/*
 * Builds the strings of captions and drop-down entries for one language, and lists the text
 * numbers behind them. A call passes from the list to its captions and from a caption to its
 * pieces, where a named text is looked up in the built-in table and a literal is taken as it
 * stands. Nothing is cached here, so a change of language takes effect when the strings are asked
 * for again.
 */
#include "core/text/ChoiceList.h"

#include "core/text/TextTable.h"

namespace vx48 {

QString TextPiece::text(int languageIndex) const
{
    // The pointer is tested, not the content, so a literal "" ends here too and gives an empty
    // string. The language plays no part for a literal.
    if (literal)
        return QString::fromUtf8(literal);
    // The guard keeps a default piece, whose id is TextId{} and thus number 0, from asking the
    // table for a text.
    return hasText() ? TextTable::builtIn().text(id, languageIndex) : QString();
}

QString FieldCaption::text(int languageIndex) const
{
    QString joined;
    // The loop runs over all three places. Those a caption leaves unset add an empty string, so no
    // count of used pieces is kept.
    for (const TextPiece &piece : pieces)
        joined += piece.text(languageIndex);
    return joined;
}

QList<int> textNumbers(const FieldCaption &caption)
{
    QList<int> numbers;
    for (const TextPiece &piece : caption.pieces) {
        // Literals have no number and are passed over: {TextId::ChannelNumber, "+", TextId::Freq}
        // gives 1487 and 1355. A text used twice is listed twice.
        if (piece.hasText())
            numbers.append(baseNumber(piece.id));
    }
    return numbers;
}

QStringList ChoiceList::texts(int languageIndex) const
{
    QStringList entries;
    // Bounded by m_namedCount and not by the array's size, as the unused places of m_named would
    // otherwise show up as blank entries.
    for (int k = 0; k < m_namedCount; ++k)
        entries.append(m_named[std::size_t(k)].text(languageIndex));
    const QString suffix = m_numbered.suffix.text(languageIndex);
    // Each value is worked out from first rather than by adding step again and again, so rounding
    // errors do not pile up: first 0.5, step 0.5 and decimals 1 give "0.5" at k = 0 and "5.0" at k
    // = 9. QString::number writes a decimal point whatever the locale.
    for (int k = 0; k < m_numbered.count; ++k)
        entries.append(QString::number(m_numbered.first + k * m_numbered.step, 'f', m_numbered.decimals) + suffix);
    return entries;
}

QList<int> ChoiceList::textNumbers() const
{
    // The qualifier is needed because inside the class the member textNumbers hides the free
    // function. The suffix is shared by the numbered entries, so its numbers are taken once, and
    // they are taken even when count is 0.
    QList<int> numbers = vx48::textNumbers(m_numbered.suffix);
    for (int k = 0; k < m_namedCount; ++k)
        numbers += vx48::textNumbers(m_named[std::size_t(k)]);
    return numbers;
}

} // namespace vx48
