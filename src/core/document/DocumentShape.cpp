/*
 * Runs the YAML parser over a text without building a node tree and reports the first place where
 * it holds more than MaxValues values or nests deeper than MaxDepth. The parser's callbacks feed
 * two counters; passing a limit throws Stop out of the parser, and check turns that into the
 * returned Problem. A syntax error met before a limit gives no problem, and only the first
 * document of the text is looked at.
 */
#include "core/document/DocumentShape.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/yaml.h>

#include <sstream>
#include <string>

namespace vx48::DocumentShape {

namespace {

// Counts the values and follows the nesting of the parser's events, and stops the parse at the
// first value too many or too deep.
class ShapeWatch : public YAML::EventHandler
{
public:
    struct Stop
    {
        Problem problem;
    };

    void OnDocumentStart(const YAML::Mark &) override { }
    void OnDocumentEnd() override { }
    void OnNull(const YAML::Mark &mark, YAML::anchor_t) override { value(mark); }
    void OnAlias(const YAML::Mark &mark, YAML::anchor_t) override { value(mark); }
    void OnScalar(const YAML::Mark &mark, const std::string &, YAML::anchor_t, const std::string &) override
    {
        value(mark);
    }
    void OnSequenceStart(
        const YAML::Mark &mark, const std::string &, YAML::anchor_t, YAML::EmitterStyle::value) override
    {
        open(mark);
    }
    void OnSequenceEnd() override { --m_depth; }
    void OnMapStart(const YAML::Mark &mark, const std::string &, YAML::anchor_t, YAML::EmitterStyle::value) override
    {
        open(mark);
    }
    void OnMapEnd() override { --m_depth; }

private:
    void value(const YAML::Mark &mark)
    {
        // Map keys arrive as scalars too, so a map of 3 plain fields counts 7: itself, 3 keys and
        // 3 values.
        if (++m_values > MaxValues)
            throw Stop{{mark.line + 1, mark.column + 1, TextId::DocumentTooManyValues, {QString::number(MaxValues)}}};
    }
    void open(const YAML::Mark &mark)
    {
        value(mark);
        // A sixteenth nested list or map still passes, the seventeenth throws.
        if (++m_depth > MaxDepth)
            throw Stop{{mark.line + 1, mark.column + 1, TextId::DocumentTooDeep, {QString::number(MaxDepth)}}};
    }

    qsizetype m_values = 0;
    int m_depth = 0;
};

} // namespace

std::optional<Problem> check(QByteArrayView yaml)
{
    std::istringstream input(std::string(yaml.data(), std::size_t(yaml.size())));
    ShapeWatch watch;
    try {
        YAML::Parser parser(input);
        parser.HandleNextDocument(watch);
    } catch (const ShapeWatch::Stop &stop) {
        return stop.problem;
    } catch (const YAML::Exception &) {
        // Not YAML at all: the reader tells why.
    }
    return std::nullopt;
}

} // namespace vx48::DocumentShape
