#pragma once

#include "core/document/Refusal.h"

#include <QByteArrayView>
#include <QString>

namespace vx48::RadioDocument {

// The refusal of a text that is not YAML, from the parser's message and the place where it
// stopped (line and column counted from 0). The messages a person editing a document meets
// become plain sentences; any other keeps the parser's words. When a list or map opened with [
// or { before that place is never closed, that is the fault told, at the bracket that opens it.
Refusal syntaxRefusal(QByteArrayView text, const QString &parserMessage, int line, int column);

} // namespace vx48::RadioDocument
