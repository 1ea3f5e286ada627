#include "core/channels/ChannelClipboard.h"

#include "core/channels/ChannelEditRules.h"
#include "core/channels/ChannelNameCharset.h"
#include "core/image/ToneCodes.h"
#include "core/text/TextId.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>

namespace vx48::ChannelClipboard {

namespace {

using Table = ChannelTable;
namespace Rules = ChannelEditRules;

constexpr int LanguageCount = 2;

QStringList splitLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A field as spreadsheets quote it when it holds a tab or a quote.
QString unquoted(const QString &field)
{
    if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
        return field.mid(1, field.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return field;
}

// Tables with no channels, one per language, for the texts of either language.
struct Languages
{
    std::array<Table, LanguageCount> tables{Table(0), Table(0)};
    Languages()
    {
        for (int language = 0; language < LanguageCount; ++language) {
            tables[std::size_t(language)].setLanguageIndex(language);
            tables[std::size_t(language)].LoadChannelCaptions();
        }
    }
};

// The position of text among the list items of column, in either language.
std::optional<qsizetype> listPosition(const Languages &languages, int column, const QString &text)
{
    for (const Table &table : languages.tables) {
        const QStringList items = Rules::listItems(table, column);
        const qsizetype exact = items.indexOf(text);
        if (exact >= 0)
            return exact;
        // Spreadsheets and people write "high" or "d023n" as readily as "High" and "D023N".
        const auto sameLetters = std::find_if(items.cbegin(), items.cend(),
            [&text](const QString &item) { return item.compare(text, Qt::CaseInsensitive) == 0; });
        if (sameLetters != items.cend())
            return sameLetters - items.cbegin();
    }
    return std::nullopt;
}

// Field index -> column, from a header line or in plain order.
QList<int> columnsOf(const Languages &languages, const QStringList &firstLine, bool *isHeader)
{
    QList<int> columns;
    *isHeader = false;
    for (const Table &table : languages.tables) {
        if (!firstLine.contains(table.cell(0, Table::RxFreqColumn)))
            continue;
        *isHeader = true;
        for (const QString &name : firstLine) {
            int column = 0;
            for (int candidate = Table::FirstEditableColumn; candidate < Table::ColumnCount; ++candidate) {
                if (table.cell(0, candidate) == unquoted(name).trimmed())
                    column = candidate;
            }
            columns.append(column);
        }
        return columns;
    }
    for (int column = Table::FirstEditableColumn; column < Table::ColumnCount; ++column)
        columns.append(column);
    return columns;
}

bool isFrequencyText(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), Rules::isFrequencyCharacter);
}

// A name as the editor starts it, with the blanks a stored name can hold after its first
// character: never a second blank position in front.
bool isNameText(const QString &text)
{
    if (text.size() > Rules::maxTextLength(Table::NameColumn) || !Rules::isNameStartCharacter(text.front()))
        return false;
    const auto blank = [](QChar c) { return c == u' '; };
    if (text.size() > 1 && ChannelNameCharset::codeOf(text[0]) == ChannelNameCharset::BlankCode && blank(text[1]))
        return false;
    return std::all_of(
        text.cbegin() + 1, text.cend(), [&blank](QChar c) { return Rules::isNameCharacter(c) || blank(c); });
}

// Pastes the fields of one line into one row, kept in a one-channel working table.
class RowPaster
{
public:
    RowPaster(const Table &table, const MemoryImage &image, const Languages &languages, const FrequencyLimits &limits)
        : m_image(image)
        , m_languages(languages)
        , m_limits(limits)
        , m_work(1)
    {
        m_work.setLanguageIndex(table.languageIndex());
    }

    // The row after pasting fields; refused cells are appended to refused. The fields are taken
    // in column order, so that the receive frequency makes the channel the others belong to.
    Table::Row paste(
        const Table::Row &start, int row, const QList<int> &columns, const QStringList &fields, QList<Refusal> &refused)
    {
        std::array<std::optional<QString>, Table::ColumnCount> byColumn;
        for (qsizetype k = 0; k < fields.size() && k < columns.size(); ++k) {
            if (columns[k] != 0)
                byColumn[std::size_t(columns[k])] = unquoted(fields[k]);
        }
        m_work.setRow(1, start);
        // A channel whose transmit cell is empty transmits on its receive frequency, and so does
        // its copy: it does not take over the transmit frequency and tone of the row it lands on.
        const auto &transmitField = byColumn[Table::TxFreqColumn];
        const bool emptyTransmit = transmitField && transmitField->trimmed().isEmpty();
        bool receiveTaken = false;
        for (int column = Table::FirstEditableColumn; column < Table::ColumnCount; ++column) {
            if (!byColumn[std::size_t(column)])
                continue;
            QString field = *byColumn[std::size_t(column)];
            if (column != Table::NameColumn)
                field = field.trimmed();
            if (emptyTransmit && receiveTaken && field.isEmpty()) {
                if (column == Table::TxFreqColumn)
                    field = m_work.cell(1, Table::RxFreqColumn);
                else if (column == Table::EncodeColumn)
                    field = m_work.text(TextId::None);
            }
            const bool taken = take(column, field);
            if (!taken)
                refused.append({row, column, field});
            if (column == Table::RxFreqColumn)
                receiveTaken = taken && !field.isEmpty();
        }
        Table::Row pasted = m_work.row(1);
        Rules::settleTonePair(m_work, pasted);
        return pasted;
    }

private:
    bool take(int column, const QString &field)
    {
        // A spreadsheet leaves the cells it has no value for empty: they keep what they hold. An
        // empty receive frequency is an empty channel, and an empty name no name.
        if (field.isEmpty() && column != Table::RxFreqColumn) {
            if (column == Table::NameColumn)
                m_work.setCell(1, column, QString());
            return true;
        }
        if (column == Table::RxFreqColumn || column == Table::TxFreqColumn)
            return takeFrequency(column, field);
        if (m_work.isRowEmpty(1))
            return false;
        if (column == Table::NameColumn)
            return takeName(field);
        return takeChoice(column, field);
    }

    bool takeFrequency(int column, const QString &field)
    {
        // A transmit frequency belongs to a channel, which the receive frequency makes.
        if (column == Table::TxFreqColumn && m_work.isRowEmpty(1))
            return false;
        if (!isFrequencyText(field))
            return false;
        const Rules::TextCommit commit = Rules::commitText(m_work, 1, column, field, m_limits);
        if (commit.outOfRange)
            return false;
        m_work.setRow(1, commit.row);
        return true;
    }

    bool takeName(const QString &field)
    {
        const QString name = field.toUpper();
        if (!isNameText(name))
            return false;
        m_work.setCell(1, Table::NameColumn, name);
        return true;
    }

    bool takeChoice(int column, const QString &field)
    {
        if (column == Table::EncodeColumn && m_work.cell(1, Table::TxFreqColumn).isEmpty())
            return false;
        const auto position = listPosition(m_languages, column, field);
        if (!position)
            return false;
        const QString chosen = Rules::listItems(m_work, column).value(*position);
        const Rules::ChoiceCommit commit = Rules::commitChoice(m_work, m_image, column, chosen);
        if (commit.refusedNonstandard)
            return false;
        m_work.setCell(1, column, commit.text);
        return true;
    }

    const MemoryImage &m_image;
    const Languages &m_languages;
    FrequencyLimits m_limits;
    Table m_work;
};

} // namespace

QString copyRows(const Table &table, const QList<int> &rows)
{
    QString text;
    for (int row : rows) {
        QStringList fields;
        for (int column = Table::FirstEditableColumn; column < Table::ColumnCount; ++column)
            fields.append(table.cell(row, column));
        text += fields.join(u'\t') + u'\n';
    }
    return text;
}

Paste paste(
    const Table &table, const MemoryImage &image, int firstRow, const QString &text, const FrequencyLimits &limits)
{
    Paste result;
    QStringList lines = splitLines(text);
    if (lines.isEmpty())
        return result;
    const Languages languages;
    bool hasHeader = false;
    const QList<int> columns = columnsOf(languages, lines.first().split(u'\t'), &hasHeader);
    if (hasHeader)
        lines.removeFirst();

    RowPaster paster(table, image, languages, limits);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const int row = firstRow + int(k);
        if (row > table.channelCount()) {
            result.refused.append({row, 0, lines[k]});
            continue;
        }
        result.edit.change(
            table, row, paster.paste(table.row(row), row, columns, lines[k].split(u'\t'), result.refused));
    }
    return result;
}

QString describe(const Table &table, const Refusal &refusal)
{
    const QString channel = table.cell(0, Table::ChannelColumn) + QString::number(refusal.row);
    if (refusal.column == 0)
        return channel + QStringLiteral(": ") + refusal.text;
    return channel + u' ' + table.cell(0, refusal.column) + QStringLiteral(": ") + refusal.text;
}

} // namespace vx48::ChannelClipboard
