#pragma once

#include <QVariant>

#include <cstdint>

namespace engine {

// Readers of stored dictionary values, as the model reads its files: a number
// gives its value, a text its leading number ("2.5s" reads 2.5), a boolean 0
// or 1, anything else (a missing key included) 0. Integers truncate toward
// zero (2.7 reads 2). Thread-safe.
std::int64_t readInteger(const QVariant& value);
float readFloat(const QVariant& value);
double readDouble(const QVariant& value);
// A number is true when not 0; a text is true when it starts (after blanks
// and an optional sign and zeros) with a digit 1-9 or with "Y", "y", "T" or
// "t"; anything else is false.
bool readBool(const QVariant& value);

} // namespace engine
