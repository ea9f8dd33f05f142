#pragma once

#include "inkpane/InkpaneExport.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>

// Brush parameter files (".qbr"): a 12-byte header (version, kind 4097, brush
// count), then per brush a 4-byte name length, the UTF-8 name, its parameter
// records and a 28-byte end record of zeros. A record is the ID, the method
// length M (at most 39), M method bytes, the type code, a 16-byte value field
// and, for texts and data blocks, a payload. Every field is little-endian and
// packed byte by byte, so a file reads the same on any host.
//
// A handle is an open file owned by the caller and used by one thread at a
// time. Reading trusts no size in the file: a record that cannot be read
// whole, or that claims a negative or oversized payload, comes back with ID 0
// and so ends its brush.
namespace inkpane {

// The header record.
struct _QBRInfo
{
    int32_t version = 0;
    int32_t kind = 0;
    int32_t brushCount = 0;
};

struct _RGBAType
{
    int16_t red;
    int16_t green;
    int16_t blue;
    int16_t alpha;
};

struct _QBRSize
{
    int32_t width;
    int32_t height;
};

// A data block is width x height x bytesPerPixel bytes; the writer uses
// (length, 1, 1).
struct _QBRTexture
{
    _QBRSize size;
    int32_t bytesPerPixel;
};

// A record's value: the member the type code names, plus the payload of the
// text (4105: the hex text) and data (4106) types.
struct _QBRParamValue
{
    union {
        bool boolValue;
        char charValue;
        int16_t shortValue;
        int32_t intValue;
        float floatValue;
        double doubleValue;
        _RGBAType color;
        _QBRTexture texture;
    };
    QByteArray payload;

    // The texture is the widest member: all of them start at zero.
    _QBRParamValue() : texture{} {}
};

// One parameter record as read from a file.
struct _QBRParamData
{
    int32_t paramID = 0;
    char method[40] = {}; // at most 39 bytes, zero-terminated
    int32_t propertyType = 0;
    _QBRParamValue value;
};

// Makes a new file at `path` for writing. The file appears (replacing an old
// one) only when QBRClose succeeds on it, so a failed write never destroys
// what was there. None for an empty path or a file that cannot be made (both
// logged).
INKPANE_EXPORT std::unique_ptr<QFileDevice> QBRCreate(const QString& path);
// Opens an existing file for reading; none, logged, when it cannot be.
INKPANE_EXPORT std::unique_ptr<QFileDevice> QBROpen(const QString& path);
// Closes the file; a file from QBRCreate replaces its target now. False when
// that fails (or nothing was written since a failed add).
INKPANE_EXPORT bool QBRClose(std::unique_ptr<QFileDevice> handle);

// Writes the header at offset 0 / reads it from offset 0 (all zero for no
// handle or a file shorter than the header).
INKPANE_EXPORT bool AddQBRInfo(QFileDevice* handle, const _QBRInfo& info);
INKPANE_EXPORT _QBRInfo ReadQBRInfo(QFileDevice* handle);

// The brush name at the current position. Reading answers none for no handle,
// a stored length below 1, or a name the file cannot hold.
INKPANE_EXPORT bool AddBrushName(QFileDevice* handle, const QByteArray& name);
INKPANE_EXPORT std::optional<QByteArray> ReadBrushName(QFileDevice* handle);

// Writes one record at the current position; a method longer than 39 bytes is
// cut. For 4106 the payload must be width x height x bytesPerPixel bytes. The
// add functions answer false for no handle or a failed write.
INKPANE_EXPORT bool AddValue(QFileDevice* handle, int32_t paramID, const QByteArray& method,
                             int32_t propertyType, const _QBRParamValue& value);
// Reads the next record; ID 0 at the end record, at the end of the file, and
// for a record that cannot be trusted.
INKPANE_EXPORT _QBRParamData NextParamData(QFileDevice* handle);

// The parameter dictionary of a record, its value converted by type code.
INKPANE_EXPORT QVariantMap paramFromRecord(const _QBRParamData& record);

// Writes a file of one brush: header (version, kind 4097, one brush), name,
// one record per parameter dictionary of `params` in order, end record. False
// when the file cannot be made or a write fails; the old file at `path` then
// stays as it was.
INKPANE_EXPORT bool writeBrushFile(const QVariantList& params, int32_t version, const QString& name,
                                   const QString& path);
// The brush dictionaries of a file in file order, each with the header's
// version; none when the file cannot be opened. `version`, when given,
// receives the header's version. Reading stops at the end of the file even
// where the header counts more brushes.
INKPANE_EXPORT std::optional<QVariantList> readBrushFile(const QString& path, int32_t* version = nullptr);

} // namespace inkpane
