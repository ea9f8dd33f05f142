#pragma once

#include <QStringView>

#include <cstdint>

namespace engine {

// Numbers read from the start of a text the way the model's stored texts have
// always been read: leading white space is skipped, an optional sign is
// accepted, the longest number that follows is taken and anything after it is
// ignored. A text that does not start with a number reads as 0. Independent of
// the C locale (a comma never serves as a decimal point). Thread-safe.
float floatValue(QStringView text);
double doubleValue(QStringView text);
// Whole numbers only: "12.9" reads as 12. Values beyond 64 bits saturate.
std::int64_t integerValue(QStringView text);
// True when the text, after blanks, a sign and leading zeros, starts with a
// digit 1-9 or with Y, y, T or t ("-1" and "1" are true, "0" is false).
bool boolValue(QStringView text);

} // namespace engine
