#include "core/text/Mnemonic.h"

#include <QRegularExpression>

#include <limits>
#include <vector>

namespace vx48 {

namespace {

bool isKeyCharacter(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

QChar keyOf(QChar c)
{
    return c.toUpper();
}

// A word starts at the caption's start, after a character that is no letter or digit, at a capital
// after a small letter ("ScanMode") and at a digit after a letter ("P1").
bool startsWord(const QString &caption, qsizetype k)
{
    if (k == 0)
        return true;
    const QChar before = caption[k - 1];
    const QChar here = caption[k];
    if (!before.isLetterOrNumber())
        return true;
    if (before.isLower() && here.isUpper())
        return true;
    return before.isLetter() && here.isDigit();
}

QString keysOfCaption(const QString &caption, bool wordStartsOnly)
{
    QString keys;
    for (qsizetype k = 0; k < caption.size(); ++k) {
        if (isKeyCharacter(caption[k]) && (!wordStartsOnly || startsWord(caption, k)))
            keys += keyOf(caption[k]);
    }
    return keys;
}

bool appearsInOthers(const QStringList &captions, qsizetype self, QChar key)
{
    for (qsizetype other = 0; other < captions.size(); ++other) {
        if (other != self && captions[other].contains(key, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The keys every caption can have (letters and digits), in one fixed order.
const QString AllKeys = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

// Gives each caption one of its candidate keys, no key twice, so that as many captions as possible
// get a key and, among such choices, the captions together get keys as high on their lists as they
// can (a minimum-cost assignment, small enough here for the Hungarian method). The window's
// captions are few, so no caption is pushed far down its list to help another.
QList<QChar> assignKeys(const QList<QString> &candidates)
{
    const int rows = int(candidates.size());
    const int keyColumns = int(AllKeys.size());
    // A column per key, then one "no key" column per caption, which costs more than any key.
    const int columns = keyColumns + rows;
    constexpr int NoKeyCost = 1000;
    constexpr int Unusable = 1'000'000;
    const auto cost = [&](int row, int column) {
        if (column >= keyColumns)
            return NoKeyCost;
        const qsizetype rank = candidates[row].indexOf(AllKeys[column]);
        return rank < 0 ? Unusable : int(rank);
    };

    // Potentials u (rows) and v (columns), the row each column is given to, 1-based with 0 free.
    std::vector<long> u(std::size_t(rows) + 1), v(std::size_t(columns) + 1);
    std::vector<int> rowOf(std::size_t(columns) + 1), way(std::size_t(columns) + 1);
    for (int row = 1; row <= rows; ++row) {
        rowOf[0] = row;
        int column0 = 0;
        std::vector<long> least(std::size_t(columns) + 1, std::numeric_limits<long>::max());
        std::vector<bool> used(std::size_t(columns) + 1, false);
        do {
            used[std::size_t(column0)] = true;
            const int row0 = rowOf[std::size_t(column0)];
            long delta = std::numeric_limits<long>::max();
            int column1 = 0;
            for (int column = 1; column <= columns; ++column) {
                if (used[std::size_t(column)])
                    continue;
                const long reduced = cost(row0 - 1, column - 1) - u[std::size_t(row0)] - v[std::size_t(column)];
                if (reduced < least[std::size_t(column)]) {
                    least[std::size_t(column)] = reduced;
                    way[std::size_t(column)] = column0;
                }
                if (least[std::size_t(column)] < delta) {
                    delta = least[std::size_t(column)];
                    column1 = column;
                }
            }
            for (int column = 0; column <= columns; ++column) {
                if (used[std::size_t(column)]) {
                    u[std::size_t(rowOf[std::size_t(column)])] += delta;
                    v[std::size_t(column)] -= delta;
                } else {
                    least[std::size_t(column)] -= delta;
                }
            }
            column0 = column1;
        } while (rowOf[std::size_t(column0)] != 0);
        do {
            const int column1 = way[std::size_t(column0)];
            rowOf[std::size_t(column0)] = rowOf[std::size_t(column1)];
            column0 = column1;
        } while (column0 != 0);
    }

    QList<QChar> keys(rows);
    for (int column = 1; column <= keyColumns; ++column) {
        const int row = rowOf[std::size_t(column)];
        if (row != 0 && cost(row - 1, column - 1) < Unusable)
            keys[row - 1] = AllKeys[column - 1];
    }
    return keys;
}

} // namespace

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

QChar mnemonicOf(const QString &caption)
{
    for (qsizetype k = 0; k + 1 < caption.size(); ++k) {
        if (caption[k] != u'&')
            continue;
        if (caption[k + 1] == u'&') {
            ++k;
            continue;
        }
        return keyOf(caption[k + 1]);
    }
    return {};
}

QList<QChar> chooseMnemonics(const QStringList &captions, const QString &taken)
{
    const QString reserved = taken.toUpper();
    // Each caption's keys in the order it prefers them.
    QList<QString> candidates;
    for (qsizetype k = 0; k < captions.size(); ++k) {
        const QString wordStarts = keysOfCaption(captions[k], true);
        QString ordered;
        for (QChar key : wordStarts) {
            if (!appearsInOthers(captions, k, key))
                ordered += key;
        }
        ordered += wordStarts + keysOfCaption(captions[k], false);
        QString unique;
        for (QChar key : ordered) {
            if (!unique.contains(key) && !reserved.contains(key))
                unique += key;
        }
        candidates.append(unique);
    }

    return assignKeys(candidates);
}

QChar sharedMnemonic(const QString &caption, const QString &reserved)
{
    const QString upper = reserved.toUpper();
    for (const QChar key : keysOfCaption(caption, true) + keysOfCaption(caption, false)) {
        if (!upper.contains(key))
            return key;
    }
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        if (!upper.contains(QChar(letter)))
            return QChar(letter);
    }
    return {};
}

QString withMnemonic(const QString &caption, QChar key)
{
    if (key.isNull() || !mnemonicOf(caption).isNull())
        return caption;
    qsizetype place = -1;
    for (qsizetype k = 0; k < caption.size(); ++k) {
        if (keyOf(caption[k]) != key || !isKeyCharacter(caption[k]))
            continue;
        if (startsWord(caption, k)) {
            place = k;
            break;
        }
        if (place < 0)
            place = k;
    }
    if (place < 0) {
        // After the words, before any blanks that end the caption.
        qsizetype end = caption.size();
        while (end > 0 && caption[end - 1].isSpace())
            --end;
        return QString(caption).insert(end, QStringLiteral("(&") + key + u')');
    }
    return QString(caption).insert(place, u'&');
}

} // namespace vx48
