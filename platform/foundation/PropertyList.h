#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

// Property lists as QVariant trees.
//
// Value mapping: dictionary <-> QVariantMap, array <-> QVariantList,
// string <-> QString, integer <-> qlonglong (unsigned values above INT64_MAX
// as qulonglong), real <-> double, boolean <-> bool, date <-> QDateTime (UTC,
// same instant), data <-> QByteArray. Writers also accept int, uint, float,
// QStringList and QVariantHash. A value that has no property-list form (a null
// QVariant, a QPointF, a string holding a NUL character, a date outside the
// years 1933-2069 that the format's 32-bit seconds reach...) makes the write
// fail with an error.
//
// Dates keep their instant to the millisecond in binary lists; the XML form
// holds whole seconds, so XML writes drop the fraction. A keyed-archive UID
// reads as the dictionary {"CF$UID": n}, its XML spelling.
//
// Input is checked before it reaches the parser: nesting deeper than
// kMaxDepth, and binary lists whose shared objects would expand beyond
// kMaxNodes values, are refused as malformed.
//
// All functions are thread-safe and never throw; malformed input gives an
// invalid QVariant and an error in the "PropertyList" domain.
class PropertyList
{
public:
    enum class Format { Xml, Binary };

    static inline const QString kErrorDomain = QStringLiteral("PropertyList");

    // Error codes in kErrorDomain.
    enum ErrorCode {
        ReadFailed = 1,     // the file cannot be opened or read (missing, no permission)
        Malformed,          // the bytes are not a property list we accept
        NoPropertyListForm, // a value to write has no property-list form
        WriteFailed,        // the file cannot be written; the previous one is untouched
    };

    // Most arrays and dictionaries nested inside each other.
    static constexpr int kMaxDepth = 512;
    // Most values a binary list may expand to.
    static constexpr qint64 kMaxNodes = 4 * 1024 * 1024;

    // Reads XML or binary (told apart by content).
    static QVariant fromData(const QByteArray& data, Error* error = nullptr);
    static QVariant read(const QString& path, Error* error = nullptr);

    // Returns an empty array and sets the error when `value` cannot be written.
    static QByteArray toData(const QVariant& value, Format format = Format::Xml, Error* error = nullptr);

    // Writes the whole file to a temporary file beside `path`, then renames it
    // into place: a failed write leaves the previous file untouched.
    static bool write(const QVariant& value, const QString& path, Format format = Format::Xml,
                      Error* error = nullptr);
};

} // namespace platform
