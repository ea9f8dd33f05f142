#pragma once

#include <QString>
#include <QVariantMap>

namespace inkpane {

// Tables keyed by number: the number becomes the text key "Type:<number>".

// "Type:" followed by `type` in decimal.
QString keyFromType(quint64 type);

// The number after "Type:" in `key` (the key with every "Type:" removed, read
// as an integer); the largest signed 64-bit value when `key` holds no "Type:".
qint64 typeFromKey(const QString& key);

// Stores `value` under keyFromType(type).
void setValue(QVariantMap& dictionary, const QVariant& value, quint64 type);

// The value stored under keyFromType(type); an invalid QVariant when none is.
QVariant valueForType(const QVariantMap& dictionary, quint64 type);

} // namespace inkpane
