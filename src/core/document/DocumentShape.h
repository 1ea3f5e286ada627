#pragma once

#include "core/text/TextId.h"

#include <QByteArrayView>
#include <QStringList>

#include <optional>

namespace vx48::DocumentShape {

// A radio's document is a map of sections, lists of channels and byte entries, and maps of
// fields: three levels of nesting, a few thousand values. A text that nests far deeper or holds
// far more is no radio's document; it is refused before it is read into memory, where each value
// costs some hundred bytes.
inline constexpr int MaxDepth = 16;
inline constexpr qsizetype MaxValues = 20'000;

// Why a text cannot be a radio's document by its shape, and where (line and column from 1).
struct Problem
{
    int line = 0;
    int column = 0;
    TextId reason{};
    QStringList arguments;
};

// The first problem of the first document in yaml's shape; none for a text that is not YAML
// (the reader says what is wrong with it).
std::optional<Problem> check(QByteArrayView yaml);

} // namespace vx48::DocumentShape
