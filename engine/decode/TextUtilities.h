#pragma once

#include <QString>
#include <QStringList>

namespace engine {

// Small text helpers of the decoder's subtitle reading. Thread-safe.

// The pieces between the delimiters. An empty piece at the start (the text
// begins with the delimiter) is left out; every other empty piece reads "#".
// No pieces for an empty text.
QStringList splitString(const QString& text, QChar delimiter);

// The non-empty runs of characters that are not among `delimiters`.
QStringList splitByAny(const QString& text, const QString& delimiters);

// Seconds of "hours:minutes:seconds" (each a decimal number); 0 for a text of
// fewer than three pieces.
double timeStringToSeconds(const QString& text);

// The decimal number at the start of the text (after white space), in any
// locale; 0 when there is none.
double stringToFloat(const QString& text);

} // namespace engine
