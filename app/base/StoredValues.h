#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Values read back from the user store and other property lists the way
// they were always read: numbers and texts convert into each other ("12"
// reads as 12, "YES" as true), and a value of an unrelated type reads as
// false, 0 or nothing instead of failing. Stateless and thread-safe.
namespace app {

// Numbers are true when not zero; texts starting with "Y", "T" (either case)
// or a number other than 0 are true.
bool storedBool(const QVariant& value);
// Numbers and booleans as they are (reals truncated); texts by their leading
// integer, after white space ("12 apples" reads as 12).
qint64 storedInteger(const QVariant& value);
// Texts only; anything else is a null string.
QString storedString(const QVariant& value);
// Lists whose every element is a text; anything else is empty.
QStringList storedStringList(const QVariant& value);

} // namespace app
