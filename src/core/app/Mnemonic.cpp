#include "app/Mnemonic.h"

#include <QRegularExpression>

namespace vx48 {

QString withoutMnemonic(const QString &caption)
{
    // "(&V)" or "（&V）" after the text, as Chinese captions add their access key.
    static const QRegularExpression bracketed(QStringLiteral("\\s*[(（]&[^&][)）]"));
    QString text = caption;
    text.remove(bracketed);
    QString plain;
    plain.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        // A marker goes and the character after it stays, so "&&" leaves one "&".
        if (text[k] == u'&' && ++k == text.size())
            break;
        plain += text[k];
    }
    return plain;
}

} // namespace vx48
