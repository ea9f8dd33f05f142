#include "inkpane/QBRFile.h"

#include "InkpaneLog.h"
#include "inkpane/HexString.h"
#include "inkpane/QVBrush.h"

#include <QColor>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace inkpane {

namespace {

constexpr int kQBRFileKind = 4097;
constexpr int kQBRFileMethodCapacity = 39;
constexpr qint64 kQBRFileValueFieldSize = 16;
// No text or data block of a brush comes near this; a larger size in a file
// is damage, and reading it would only exhaust memory.
constexpr qint64 kQBRFileLargestPayload = 64 * 1024 * 1024;

// Little-endian fields, byte by byte, independent of the host.
void QBRFilePutInt32(char* at, int32_t value)
{
    qToLittleEndian<qint32>(value, at);
}

void QBRFileAppendInt32(QByteArray& bytes, int32_t value)
{
    char field[4];
    QBRFilePutInt32(field, value);
    bytes.append(field, sizeof field);
}

int32_t QBRFileInt32At(const char* at)
{
    return qFromLittleEndian<qint32>(at);
}

bool QBRFileWrite(QFileDevice* handle, const QByteArray& bytes)
{
    return handle->write(bytes) == bytes.size();
}

// Exactly `size` bytes from the current position, or none when the file ends
// first.
std::optional<QByteArray> QBRFileRead(QFileDevice* handle, qint64 size)
{
    if (size > handle->bytesAvailable())
        return std::nullopt;
    QByteArray bytes(size, Qt::Uninitialized);
    if (handle->read(bytes.data(), size) != size)
        return std::nullopt;
    return bytes;
}

std::optional<int32_t> QBRFileReadInt32(QFileDevice* handle)
{
    const std::optional<QByteArray> field = QBRFileRead(handle, 4);
    if (!field)
        return std::nullopt;
    return QBRFileInt32At(field->constData());
}

// A size read from the file that cannot be right: the rest of the file is
// given up, exactly as if it had ended here.
void QBRFileGiveUp(QFileDevice* handle)
{
    handle->seek(handle->size());
}

// The payload size of a data block; none when a factor is negative or the
// product is above the largest payload.
std::optional<qint64> QBRFileTextureSize(const _QBRTexture& texture)
{
    const qint64 width = texture.size.width;
    const qint64 height = texture.size.height;
    const qint64 bytesPerPixel = texture.bytesPerPixel;
    if (width < 0 || height < 0 || bytesPerPixel < 0)
        return std::nullopt;
    const qint64 pixels = width * height;
    if (bytesPerPixel != 0 && pixels > kQBRFileLargestPayload / bytesPerPixel)
        return std::nullopt;
    return pixels * bytesPerPixel;
}

QByteArray QBRFileValueField(int32_t propertyType, const _QBRParamValue& value)
{
    QByteArray field(kQBRFileValueFieldSize, '\0');
    char* at = field.data();
    switch (propertyType) {
    case QBRPropertyBool:
        at[0] = value.boolValue ? 1 : 0;
        break;
    case QBRPropertyInt:
        QBRFilePutInt32(at, value.intValue);
        break;
    case QBRPropertyFloat:
        qToLittleEndian<quint32>(std::bit_cast<quint32>(value.floatValue), at);
        break;
    case QBRPropertyDouble:
        qToLittleEndian<quint64>(std::bit_cast<quint64>(value.doubleValue), at);
        break;
    case QBRPropertyColor:
        qToLittleEndian<qint16>(value.color.red, at);
        qToLittleEndian<qint16>(value.color.green, at + 2);
        qToLittleEndian<qint16>(value.color.blue, at + 4);
        qToLittleEndian<qint16>(value.color.alpha, at + 6);
        break;
    case QBRPropertyChar:
        at[0] = value.charValue;
        break;
    case QBRPropertyTexture:
        QBRFilePutInt32(at, value.texture.size.width);
        QBRFilePutInt32(at + 4, value.texture.size.height);
        QBRFilePutInt32(at + 8, value.texture.bytesPerPixel);
        break;
    default:
        break;
    }
    return field;
}

void QBRFileReadValueField(int32_t propertyType, const char* at, _QBRParamValue& value)
{
    switch (propertyType) {
    case QBRPropertyBool:
        value.boolValue = at[0] != 0;
        break;
    case QBRPropertyInt:
        value.intValue = QBRFileInt32At(at);
        break;
    case QBRPropertyFloat:
        value.floatValue = std::bit_cast<float>(qFromLittleEndian<quint32>(at));
        break;
    case QBRPropertyDouble:
        value.doubleValue = std::bit_cast<double>(qFromLittleEndian<quint64>(at));
        break;
    case QBRPropertyColor:
        value.color = {qFromLittleEndian<qint16>(at), qFromLittleEndian<qint16>(at + 2),
                       qFromLittleEndian<qint16>(at + 4), qFromLittleEndian<qint16>(at + 6)};
        break;
    case QBRPropertyChar:
        value.charValue = at[0];
        break;
    case QBRPropertyTexture:
        value.texture = {{QBRFileInt32At(at), QBRFileInt32At(at + 4)}, QBRFileInt32At(at + 8)};
        break;
    default:
        break;
    }
}

// A colour component in 255ths, cut toward zero, kept inside 16 bits.
int16_t QBRFileColorComponent(float component)
{
    const float scaled = std::trunc(component * 255.0f);
    if (std::isnan(scaled))
        return 0;
    return static_cast<int16_t>(std::clamp(scaled, float(std::numeric_limits<int16_t>::min()),
                                           float(std::numeric_limits<int16_t>::max())));
}

// The record value of a parameter dictionary's "Property", by type code;
// none when the value cannot be stored (a data block above 2 GiB).
std::optional<_QBRParamValue> QBRFileRecordValue(int32_t propertyType, const QVariant& property)
{
    _QBRParamValue value;
    switch (propertyType) {
    case QBRPropertyBool:
        value.boolValue = QVBrush::boolValue(property);
        break;
    case QBRPropertyInt:
        value.intValue = QVBrush::intValue(property);
        break;
    case QBRPropertyFloat:
        value.floatValue = QVBrush::floatValue(property);
        break;
    case QBRPropertyDouble:
        value.doubleValue = property.toDouble();
        break;
    case QBRPropertyColor: {
        const QColor color = property.value<QColor>();
        value.color = {QBRFileColorComponent(color.redF()), QBRFileColorComponent(color.greenF()),
                       QBRFileColorComponent(color.blueF()), QBRFileColorComponent(color.alphaF())};
        break;
    }
    case QBRPropertyChar:
        // The terminating zero of an empty text stores as 0.
        value.charValue = property.toString().toUtf8().constData()[0];
        break;
    case QBRPropertyString:
        value.payload = hexString(property.toString()).toLatin1();
        break;
    case QBRPropertyTexture:
        value.payload = property.toByteArray();
        if (value.payload.size() > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        value.texture = {{static_cast<int32_t>(value.payload.size()), 1}, 1};
        break;
    default:
        break;
    }
    return value;
}

std::unique_ptr<QFileDevice> QBRFileOpen(std::unique_ptr<QFileDevice> file, const QString& path,
                                         QIODevice::OpenMode mode)
{
    if (path.isEmpty()) {
        qCWarning(lcInkpane, "No brush file name given (%s:%d)", __FILE__, __LINE__);
        return nullptr;
    }
    if (!file->open(mode)) {
        qCWarning(lcInkpane, "Failed to open the brush file %s: %s (%s:%d)", qUtf8Printable(path),
                  qUtf8Printable(file->errorString()), __FILE__, __LINE__);
        return nullptr;
    }
    return file;
}

} // namespace

std::unique_ptr<QFileDevice> QBRCreate(const QString& path)
{
    return QBRFileOpen(std::make_unique<QSaveFile>(path), path, QIODevice::WriteOnly);
}

std::unique_ptr<QFileDevice> QBROpen(const QString& path)
{
    return QBRFileOpen(std::make_unique<QFile>(path), path, QIODevice::ReadOnly);
}

bool QBRClose(std::unique_ptr<QFileDevice> handle)
{
    if (!handle)
        return false;
    if (auto* created = qobject_cast<QSaveFile*>(handle.get())) {
        if (created->commit())
            return true;
        qCWarning(lcInkpane, "Failed to write the brush file %s: %s (%s:%d)",
                  qUtf8Printable(created->fileName()), qUtf8Printable(created->errorString()), __FILE__,
                  __LINE__);
        return false;
    }
    handle->close();
    return handle->error() == QFileDevice::NoError;
}

bool AddQBRInfo(QFileDevice* handle, const _QBRInfo& info)
{
    if (!handle || !handle->seek(0))
        return false;
    QByteArray header;
    QBRFileAppendInt32(header, info.version);
    QBRFileAppendInt32(header, info.kind);
    QBRFileAppendInt32(header, info.brushCount);
    return QBRFileWrite(handle, header);
}

_QBRInfo ReadQBRInfo(QFileDevice* handle)
{
    if (!handle || !handle->seek(0))
        return {};
    const std::optional<QByteArray> header = QBRFileRead(handle, 12);
    if (!header)
        return {};
    const char* at = header->constData();
    return {QBRFileInt32At(at), QBRFileInt32At(at + 4), QBRFileInt32At(at + 8)};
}

bool AddBrushName(QFileDevice* handle, const QByteArray& name)
{
    if (!handle || name.size() > std::numeric_limits<int32_t>::max())
        return false;
    QByteArray bytes;
    QBRFileAppendInt32(bytes, static_cast<int32_t>(name.size()));
    bytes += name;
    return QBRFileWrite(handle, bytes);
}

std::optional<QByteArray> ReadBrushName(QFileDevice* handle)
{
    if (!handle)
        return std::nullopt;
    const std::optional<int32_t> length = QBRFileReadInt32(handle);
    if (length && *length < 0)
        QBRFileGiveUp(handle);
    if (!length || *length < 1)
        return std::nullopt;
    std::optional<QByteArray> name = QBRFileRead(handle, *length);
    if (!name)
        QBRFileGiveUp(handle);
    return name;
}

bool AddValue(QFileDevice* handle, int32_t paramID, const QByteArray& method, int32_t propertyType,
              const _QBRParamValue& value)
{
    if (!handle)
        return false;
    const QByteArray storedMethod = method.left(kQBRFileMethodCapacity);
    QByteArray record;
    QBRFileAppendInt32(record, paramID);
    QBRFileAppendInt32(record, static_cast<int32_t>(storedMethod.size()));
    record += storedMethod;
    QBRFileAppendInt32(record, propertyType);
    record += QBRFileValueField(propertyType, value);
    if (propertyType == QBRPropertyString) {
        if (value.payload.size() > std::numeric_limits<int32_t>::max())
            return false;
        QBRFileAppendInt32(record, static_cast<int32_t>(value.payload.size()));
        record += value.payload;
    } else if (propertyType == QBRPropertyTexture) {
        // The sizes must describe the payload exactly, or the record could
        // not be read back.
        if (QBRFileTextureSize(value.texture) != value.payload.size())
            return false;
        record += value.payload;
    }
    return QBRFileWrite(handle, record);
}

_QBRParamData NextParamData(QFileDevice* handle)
{
    if (!handle)
        return {};
    const std::optional<int32_t> paramID = QBRFileReadInt32(handle);
    const std::optional<int32_t> methodLength = QBRFileReadInt32(handle);
    if (!paramID || !methodLength)
        return {};
    if (*methodLength < 0) {
        QBRFileGiveUp(handle);
        return {};
    }
    // A method longer than the record holds is read whole and cut, so the
    // fields after it stay in step.
    const std::optional<QByteArray> methodText =
        QBRFileRead(handle, std::min(*methodLength, kQBRFileMethodCapacity));
    const qint64 overhang = *methodLength - qint64(kQBRFileMethodCapacity);
    if (!methodText || (overhang > 0 && handle->skip(overhang) != overhang))
        return {};
    const std::optional<int32_t> propertyType = QBRFileReadInt32(handle);
    const std::optional<QByteArray> field = QBRFileRead(handle, kQBRFileValueFieldSize);
    if (!propertyType || !field)
        return {};

    _QBRParamData record;
    record.paramID = *paramID;
    std::memcpy(record.method, methodText->constData(), methodText->size());
    record.propertyType = *propertyType;
    QBRFileReadValueField(*propertyType, field->constData(), record.value);

    std::optional<qint64> payloadSize;
    if (*propertyType == QBRPropertyString) {
        const std::optional<int32_t> length = QBRFileReadInt32(handle);
        if (!length)
            return {};
        if (*length >= 0 && *length <= kQBRFileLargestPayload)
            payloadSize = *length;
    } else if (*propertyType == QBRPropertyTexture) {
        payloadSize = QBRFileTextureSize(record.value.texture);
    } else {
        return record;
    }
    if (!payloadSize) {
        QBRFileGiveUp(handle);
        return {};
    }
    std::optional<QByteArray> payload = QBRFileRead(handle, *payloadSize);
    if (!payload) {
        QBRFileGiveUp(handle);
        return {};
    }
    record.value.payload = std::move(*payload);
    return record;
}

QVariantMap paramFromRecord(const _QBRParamData& record)
{
    QVariant property;
    const _QBRParamValue& value = record.value;
    switch (record.propertyType) {
    case QBRPropertyBool:
        property = value.boolValue;
        break;
    case QBRPropertyInt:
        property = value.intValue;
        break;
    case QBRPropertyFloat:
        property = value.floatValue;
        break;
    case QBRPropertyDouble:
        property = value.doubleValue;
        break;
    case QBRPropertyColor:
        property = QColor::fromRgbF(value.color.red / 255.0f, value.color.green / 255.0f,
                                    value.color.blue / 255.0f, value.color.alpha / 255.0f);
        break;
    case QBRPropertyChar:
        property = QString(QChar::fromLatin1(value.charValue));
        break;
    case QBRPropertyString:
        property = baseString(QString::fromLatin1(value.payload));
        break;
    case QBRPropertyTexture:
        property = value.payload;
        break;
    default:
        property = 0;
        break;
    }
    return {{kBrushParamIDValueKey, record.paramID},
            {kBrushParamMethodValueKey, QString::fromUtf8(static_cast<const char*>(record.method))},
            {kBrushParamPropertyValueKey, property},
            {kBrushParamPropertyTypeKey, record.propertyType}};
}

bool writeBrushFile(const QVariantList& params, int32_t version, const QString& name, const QString& path)
{
    std::unique_ptr<QFileDevice> handle = QBRCreate(path);
    if (!handle)
        return false;
    bool written =
        AddQBRInfo(handle.get(), {version, kQBRFileKind, 1}) && AddBrushName(handle.get(), name.toUtf8());
    for (qsizetype i = 0; written && i < params.size(); ++i) {
        const QVariantMap param = params.at(i).toMap();
        const int32_t propertyType = QVBrush::type(param);
        const std::optional<_QBRParamValue> value =
            QBRFileRecordValue(propertyType, QVBrush::paramValue(param));
        written = value && AddValue(handle.get(), QVBrush::key(param), QVBrush::method(param).toUtf8(),
                                    propertyType, *value);
    }
    written = written && AddValue(handle.get(), 0, {}, 0, {});
    if (!written) {
        // The target keeps its old content: the new file is dropped unseen.
        qCWarning(lcInkpane, "Failed to write the brush file %s; it keeps its old content (%s:%d)",
                  qUtf8Printable(path), __FILE__, __LINE__);
        static_cast<QSaveFile*>(handle.get())->cancelWriting();
    }
    return QBRClose(std::move(handle)) && written;
}

std::optional<QVariantList> readBrushFile(const QString& path, int32_t* version)
{
    std::unique_ptr<QFileDevice> handle = QBROpen(path);
    if (!handle)
        return std::nullopt;
    const _QBRInfo info = ReadQBRInfo(handle.get());
    if (version)
        *version = info.version;
    QVariantList brushes;
    // The count is only a claim: a file that ends holds no more brushes.
    for (int32_t i = 0; i < info.brushCount && !handle->atEnd(); ++i) {
        const std::optional<QByteArray> storedName = ReadBrushName(handle.get());
        // A name the file cannot hold means the rest is damaged: no brush
        // is made of it (an empty name of length 0 still is one).
        if (!storedName && handle->atEnd())
            break;
        const QByteArray name = storedName.value_or(QByteArray());
        QVariantList params;
        for (_QBRParamData record = NextParamData(handle.get()); record.paramID != 0;
             record = NextParamData(handle.get()))
            params.append(paramFromRecord(record));
        brushes.append(QVariantMap{
            {kBrushNameKey, QString::fromUtf8(name.constData(), qstrnlen(name.constData(), name.size()))},
            {kBrushVersionKey, info.version},
            {kBrushParamsKey, params}});
    }
    QBRClose(std::move(handle));
    return brushes;
}

} // namespace inkpane
