#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

namespace platform {

// Loose values as property lists and dictionaries hold them, read the way they
// have always been read: numbers and texts convert into each other ("12" reads
// as 12, "2.5s" as 2.5, "YES" as true), and a value of an unrelated type (a
// missing one included) reads as false, 0 or nothing instead of failing. Only
// QString counts as text: bytes are data, not numbers. Every number type of
// QVariant counts as a number, booleans as 0 or 1. All functions are stateless
// and thread-safe.

// Numbers are true when not 0; texts as boolValue reads them.
bool storedBool(const QVariant& value);
// Reals are truncated toward zero; numbers beyond 64 bits saturate and "not a
// number" reads as 0. Texts as integerValue reads them.
qint64 storedInteger(const QVariant& value);
// Texts as doubleValue reads them.
double storedDouble(const QVariant& value);
// storedDouble rounded to single precision.
float storedFloat(const QVariant& value);
// Texts only; anything else is a null string.
QString storedString(const QVariant& value);
// Lists whose every element is a text; anything else is empty.
QStringList storedStringList(const QVariant& value);

// The number at the start of a text: leading white space is skipped, an
// optional sign is accepted, the longest number that follows is taken and
// anything after it is ignored ("12abc" reads as 12). A text that does not
// start with a number reads as 0. A full stop is the decimal point whatever the
// locale ("1,5" reads as 1), and hexadecimal forms are not numbers ("0x10"
// reads as its leading 0).
//
// Whole numbers only ("12.9" reads as 12, "1e3" as 1); beyond 64 bits they
// saturate.
qint64 integerValue(QStringView text);
// With exponent, "inf" and "nan"; a number too large for the type reads as
// infinity, one too small as 0.
double doubleValue(QStringView text);
// As doubleValue, rounded once, straight to single precision.
float floatValue(QStringView text);
// True when the text, after white space, an optional sign and leading zeros,
// starts with a digit 1-9 or with Y, y, T or t ("-1", "007" and "yes" are
// true; "0", "no" and "" are false).
bool boolValue(QStringView text);

} // namespace platform
