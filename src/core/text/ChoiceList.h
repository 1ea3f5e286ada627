#pragma once

#include "core/text/TextId.h"

#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>

namespace vx48 {

// A piece of a caption or of a list entry: a named text of the text table, or a literal that
// reads the same in both languages. A text is taken by its name only (TextId), so a bare number
// does not compile.
struct TextPiece
{
    TextId id{}; // no text when it is TextId{}
    const char *literal = nullptr;

    constexpr TextPiece() = default;
    constexpr TextPiece(TextId text)
        : id(text)
    {
    }
    constexpr TextPiece(const char *text)
        : literal(text)
    {
    }
    TextPiece(int) = delete;

    constexpr bool hasText() const { return id != TextId{}; }
    constexpr bool isEmpty() const { return !hasText() && literal == nullptr; }
    QString text(int languageIndex) const;
};

// Up to three pieces joined without blanks: {TextId::Scan, TextId::Mode} reads "ScanMode",
// {TextId::ChannelNumber, "+", TextId::Freq} "Channel-No.+Freq".
struct FieldCaption
{
    static constexpr int MaxPieces = 3;
    std::array<TextPiece, MaxPieces> pieces{};

    constexpr FieldCaption() = default;
    constexpr FieldCaption(TextId text)
        : pieces{TextPiece(text)}
    {
    }
    FieldCaption(int) = delete;
    constexpr FieldCaption(const char *literal)
        : pieces{TextPiece(literal)}
    {
    }
    constexpr FieldCaption(std::initializer_list<TextPiece> list)
    {
        std::size_t k = 0;
        for (const TextPiece &piece : list)
            pieces.at(k++) = piece;
    }

    constexpr bool isEmpty() const { return pieces[0].isEmpty(); }
    QString text(int languageIndex) const;
};

// Entries that count: count numbers from first, step apart, written with decimals and followed by
// suffix ("1m" .. "7m", "0.5 s" .. "5.0 s").
struct NumberedEntries
{
    double first = 0;
    double step = 1;
    int count = 0;
    int decimals = 0;
    FieldCaption suffix{};
};

// The entries of a drop-down list in list order: the named entries, then the numbered ones.
class ChoiceList
{
public:
    static constexpr int MaxNamed = 8;

    constexpr ChoiceList() = default;
    static constexpr ChoiceList of(std::initializer_list<FieldCaption> named, NumberedEntries numbered = {})
    {
        ChoiceList list;
        for (const FieldCaption &entry : named)
            list.m_named.at(std::size_t(list.m_namedCount++)) = entry;
        list.m_numbered = numbered;
        return list;
    }
    static constexpr ChoiceList numbers(NumberedEntries numbered) { return of({}, numbered); }

    constexpr int size() const { return m_namedCount + m_numbered.count; }
    constexpr bool isEmpty() const { return size() == 0; }
    QStringList texts(int languageIndex) const;
    // The text numbers its entries use, for the check that both languages have them.
    QList<int> textNumbers() const;

private:
    std::array<FieldCaption, MaxNamed> m_named{};
    int m_namedCount = 0;
    NumberedEntries m_numbered{};
};

// The text numbers a caption uses.
QList<int> textNumbers(const FieldCaption &caption);

} // namespace vx48
