#pragma once

#include <QVariant>

// Null values in decoded documents (a JSON null, an empty QVariant) and a deep
// copy of nested lists and dictionaries without them. Stateless and
// thread-safe.
namespace app {

// True for an invalid QVariant and for one holding std::nullptr_t (what a
// JSON null becomes).
bool isNSNULL(const QVariant& value);

// Lists (QVariantList) lose their null elements and dictionaries (QVariantMap,
// QVariantHash) their null values, at every depth; other values are returned
// unchanged.
QVariant filterNullObject(const QVariant& value);

} // namespace app
