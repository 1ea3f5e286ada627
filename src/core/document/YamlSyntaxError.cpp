#include "core/document/YamlSyntaxError.h"

#include <QList>

#include <yaml-cpp/exceptions.h>

#include <optional>
#include <span>

namespace vx48::RadioDocument {

namespace {

// A parser message and the sentence that tells it; a message that goes on with a detail (the
// escape character, the version) is matched by its start, and the detail fills the sentence's %1.
struct Sentence
{
    const char *parserWords;
    TextId sentence;
};

const Sentence Sentences[] = {
    {YAML::ErrorMsg::END_OF_SEQ_FLOW, TextId::YamlListNotClosed},
    {YAML::ErrorMsg::END_OF_MAP_FLOW, TextId::YamlMapNotClosed},
    {YAML::ErrorMsg::FLOW_END, TextId::YamlClosesNothing},
    {YAML::ErrorMsg::END_OF_SEQ, TextId::YamlIndentBreaksList},
    {YAML::ErrorMsg::END_OF_MAP, TextId::YamlIndentBreaksMap},
    {YAML::ErrorMsg::BLOCK_ENTRY, TextId::YamlListEntryMisplaced},
    {YAML::ErrorMsg::MAP_VALUE, TextId::YamlColonMisplaced},
    {YAML::ErrorMsg::MAP_KEY, TextId::YamlKeyMisplaced},
    {YAML::ErrorMsg::TAB_IN_INDENTATION, TextId::YamlTabIndent},
    {YAML::ErrorMsg::EOF_IN_SCALAR, TextId::YamlQuoteNotClosed},
    {YAML::ErrorMsg::DOC_IN_SCALAR, TextId::YamlDocumentMarkInQuote},
    {YAML::ErrorMsg::CHAR_IN_SCALAR, TextId::YamlCharacterNotAllowed},
    {YAML::ErrorMsg::INVALID_ESCAPE, TextId::YamlUnknownEscape},
    {YAML::ErrorMsg::INVALID_HEX, TextId::YamlEscapeNotHex},
    {YAML::ErrorMsg::INVALID_UNICODE, TextId::YamlEscapeNotUnicode},
    {YAML::ErrorMsg::UNKNOWN_TOKEN, TextId::YamlValueStartNotAllowed},
    {YAML::ErrorMsg::UNKNOWN_ANCHOR, TextId::YamlAliasUndefined},
    {YAML::ErrorMsg::ALIAS_NOT_FOUND, TextId::YamlAliasWithoutName},
    {YAML::ErrorMsg::ANCHOR_NOT_FOUND, TextId::YamlAnchorWithoutName},
    {YAML::ErrorMsg::MULTIPLE_ANCHORS, TextId::YamlTwoAnchors},
    {YAML::ErrorMsg::MULTIPLE_TAGS, TextId::YamlTwoTags},
    {YAML::ErrorMsg::CHAR_IN_BLOCK, TextId::YamlBlockTextHeader},
    {YAML::ErrorMsg::ZERO_INDENT_IN_BLOCK, TextId::YamlBlockTextHeader},
    {YAML::ErrorMsg::YAML_MAJOR_VERSION, TextId::YamlVersionNotRead},
    {YAML::ErrorMsg::YAML_VERSION, TextId::YamlVersionNotRead},
};

// The messages of a parser that lost its way in the structure, which a [ or { left open
// explains.
const char *const StructureMessages[]
    = {YAML::ErrorMsg::END_OF_SEQ_FLOW, YAML::ErrorMsg::END_OF_MAP_FLOW, YAML::ErrorMsg::END_OF_SEQ,
        YAML::ErrorMsg::END_OF_MAP, YAML::ErrorMsg::BLOCK_ENTRY, YAML::ErrorMsg::MAP_VALUE, YAML::ErrorMsg::MAP_KEY};

// A place in the text, line and column counted from 1, and the character there.
struct Opening
{
    int line = 0;
    int column = 0;
    QChar character;

    bool isAtOrBefore(int otherLine, int otherColumn) const
    {
        return line < otherLine || (line == otherLine && column <= otherColumn);
    }
};

// What a text leaves open at its end: the [ and { never closed, in the order they open, and the
// quote of a quoted value never closed.
struct LeftOpen
{
    QList<Opening> brackets;
    std::optional<Opening> quote;
};

bool startsToken(QChar before)
{
    return before.isNull() || before.isSpace() || before == u'[' || before == u'{' || before == u',';
}

// Passes over quoted values and comments; a bracket or quote counts only where a value can start,
// not inside a plain text such as "A[1" or "don't".
LeftOpen leftOpen(const QString &text)
{
    LeftOpen open;
    const QStringList lines = text.split(u'\n');
    for (int l = 0; l < lines.size(); ++l) {
        const QString &line = lines.at(l);
        for (qsizetype k = 0; k < line.size(); ++k) {
            const QChar c = line.at(k);
            const QChar before = k > 0 ? line.at(k - 1) : QChar();
            if (open.quote && open.quote->character == u'"') {
                if (c == u'\\')
                    ++k;
                else if (c == u'"')
                    open.quote.reset();
            } else if (open.quote) {
                if (c == u'\'' && k + 1 < line.size() && line.at(k + 1) == u'\'')
                    ++k;
                else if (c == u'\'')
                    open.quote.reset();
            } else if (c == u'#' && (before.isNull() || before.isSpace())) {
                break;
            } else if ((c == u'"' || c == u'\'') && (startsToken(before) || before == u':')) {
                open.quote = Opening{l + 1, int(k) + 1, c};
            } else if ((c == u'[' || c == u'{') && startsToken(before)) {
                open.brackets.append({l + 1, int(k) + 1, c});
            } else if (c == u']' || c == u'}') {
                const QChar opening = c == u']' ? u'[' : u'{';
                if (!open.brackets.isEmpty() && open.brackets.last().character == opening)
                    open.brackets.removeLast();
            }
        }
    }
    return open;
}

bool isOneOf(const QString &message, std::span<const char *const> parserWords)
{
    for (const char *words : parserWords) {
        if (message == QLatin1String(words))
            return true;
    }
    return false;
}

// The bracket a structure message is explained by: for a list or map whose end is not found, the
// last of its kind left open; for another, the last left open at or before where the parser
// stopped.
std::optional<Opening> unclosedBracket(const QList<Opening> &brackets, const QString &message, int line, int column)
{
    const bool listNotClosed = message == QLatin1String(YAML::ErrorMsg::END_OF_SEQ_FLOW);
    const bool mapNotClosed = message == QLatin1String(YAML::ErrorMsg::END_OF_MAP_FLOW);
    for (auto it = brackets.crbegin(); it != brackets.crend(); ++it) {
        if (listNotClosed || mapNotClosed) {
            if (it->character == (listNotClosed ? u'[' : u'{'))
                return *it;
        } else if (it->isAtOrBefore(line, column)) {
            return *it;
        }
    }
    return std::nullopt;
}

Refusal sentenceFor(const QString &message)
{
    for (const Sentence &known : Sentences) {
        const QLatin1String words(known.parserWords);
        if (message == words)
            return {{}, 0, 0, 0, known.sentence, {}};
        if (words.endsWith(QLatin1String(": ")) && message.startsWith(words))
            return {{}, 0, 0, 0, known.sentence, {message.mid(words.size())}};
    }
    return {{}, 0, 0, 0, TextId::YamlNotValid, {message}};
}

} // namespace

Refusal syntaxRefusal(QByteArrayView text, const QString &parserMessage, int line, int column)
{
    Refusal refusal = sentenceFor(parserMessage);
    refusal.line = line + 1;
    refusal.column = column + 1;
    const bool structure = isOneOf(parserMessage, StructureMessages);
    const bool endInQuote = parserMessage == QLatin1String(YAML::ErrorMsg::EOF_IN_SCALAR);
    if (!structure && !endInQuote)
        return refusal;
    const LeftOpen open = leftOpen(QString::fromUtf8(text));
    const std::optional<Opening> opening
        = endInQuote ? open.quote : unclosedBracket(open.brackets, parserMessage, refusal.line, refusal.column);
    if (opening) {
        refusal.line = opening->line;
        refusal.column = opening->column;
        if (structure)
            refusal.reason = opening->character == u'[' ? TextId::YamlListNotClosed : TextId::YamlMapNotClosed;
    }
    return refusal;
}

} // namespace vx48::RadioDocument
