#include "core/document/Refusal.h"

#include "core/text/TextTable.h"

namespace vx48::RadioDocument {

namespace {

QString textOf(TextId id, int languageIndex)
{
    return TextTable::builtIn().text(id, languageIndex);
}

// pattern with %1..%9 replaced by the arguments in one pass, so that an argument holding "%2"
// (a value from the document) stays as it is.
QString filledIn(const QString &pattern, const QStringList &arguments)
{
    QString text;
    for (qsizetype k = 0; k < pattern.size(); ++k) {
        const QChar c = pattern.at(k);
        const int number = k + 1 < pattern.size() ? pattern.at(k + 1).digitValue() : -1;
        if (c == u'%' && number >= 1 && number <= arguments.size()) {
            text += arguments.at(number - 1);
            ++k;
        } else {
            text += c;
        }
    }
    return text;
}

// "channels[3] (channel 7).tx_tone" for the path "channels[3].tx_tone" of channel 7.
QString placeOfChannel(const QString &path, int channel, int languageIndex)
{
    const qsizetype end = path.indexOf(u']') + 1;
    return filledIn(textOf(TextId::DocumentChannelPlace, languageIndex), {path.left(end), QString::number(channel)})
        + path.mid(end);
}

} // namespace

QString Refusal::reasonText(int languageIndex) const
{
    return filledIn(textOf(reason, languageIndex), arguments);
}

QString Refusal::text(int languageIndex) const
{
    const QString why = reasonText(languageIndex);
    if (line > 0) {
        return filledIn(
            textOf(TextId::DocumentTextPlace, languageIndex), {QString::number(line), QString::number(column), why});
    }
    if (path.isEmpty())
        return why;
    const QString place = channel > 0 ? placeOfChannel(path, channel, languageIndex) : path;
    return filledIn(textOf(TextId::LabelledReason, languageIndex), {place, why});
}

} // namespace vx48::RadioDocument
