#pragma once

#include <QString>

// Hexadecimal text conversions, as the network receiver and the text helpers
// read and write them. Stateless and thread-safe.
namespace app {

// Reads every character as one hexadecimal digit, most significant first;
// there is no length limit, so more than 16 digits wrap around. A character
// that is not a hexadecimal digit counts as 0.
qint64 hexValue(const QString& text);
qint64 valueWithHexString(const QString& text);
// The value 0-15 of one hexadecimal digit in either case; anything else is 0.
qint64 valueWithHexChar(const QString& character);

// Upper-case digits without leading zeros; 0 and negative values give "0".
QString hexStringWithValue(qint64 value);
// One upper-case digit of the value clamped to 0-15.
QString hexCharWithValue(qint64 value);

// Every UTF-16 code unit as hexadecimal text, at least two digits each
// ("AB" gives "4142").
QString hexString(const QString& text);
// Pairs of hexadecimal digits back to characters 0-255 ("4142" gives "AB"); a
// trailing single digit is ignored.
QString baseString(const QString& text);

} // namespace app
