#pragma once

#include "inkpane/InkpaneExport.h"

#include <QString>

#include <cstdint>

// The hex text that brush files store text values in: each UTF-16 code unit
// as upper-case hexadecimal digits, at least two of them. Only texts of
// characters up to U+00FF come back unchanged. Plain functions: safe on any
// thread.
namespace inkpane {

// "Ab" -> "4162", a tab -> "09", "" -> "". Code units above 0xFF give three or
// four digits.
INKPANE_EXPORT QString hexString(const QString& text);
// The hex text read in pairs from the start, each pair's low 8 bits one
// character (U+0000 to U+00FF); a last single digit is ignored.
INKPANE_EXPORT QString baseString(const QString& hexText);

// The value of a hex text, digit by digit from the left (a character that is
// not a hex digit counts as 0); 0 for an empty text. Wraps past 64 bits.
INKPANE_EXPORT int64_t hexValue(const QString& hexText);
INKPANE_EXPORT int64_t valueWithHexString(const QString& hexText);
// The value of a one-character hex digit (either case); 0 for anything else.
INKPANE_EXPORT int valueWithHexChar(const QString& hexChar);
// The digit for 0 to 15; values outside are clamped.
INKPANE_EXPORT QString hexCharWithValue(int64_t value);
// Upper-case digits without leading zeros; "0" for 0 and negative values.
INKPANE_EXPORT QString hexStringWithValue(int64_t value);

} // namespace inkpane
