#include "platform/foundation/PropertyList.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct PlistFree
{
    void operator()(void* node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// libplist takes lengths as 32-bit numbers.
constexpr qint64 kMaxInputSize = std::numeric_limits<uint32_t>::max();

// Property-list dates count seconds from 2001-01-01T00:00:00Z.
constexpr qint64 kEpoch2001Ms = 978307200000;

// libplist reads reals with strtod, which follows the process locale (and
// QCoreApplication sets it from the environment: "0.5" would read as 0 under a
// German locale). Pin the calling thread to the C locale around each call.
class ScopedCLocale
{
public:
    ScopedCLocale() : m_previous(uselocale(cLocale())) {}
    ~ScopedCLocale() { uselocale(m_previous); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    static locale_t cLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return c;
    }
    locale_t m_previous;
};

Error malformed(const QString& why)
{
    return Error::make(PropertyList::kErrorDomain, PropertyList::Malformed,
                       QStringLiteral("not a valid property list: %1").arg(why));
}

// ---- Checks on outside input --------------------------------------------------------------------

// libplist 2.2's XML reader recurses once per nested array or dictionary, so
// a deep enough nesting overflows the stack. Counts the nesting of the tags
// first; comments and CDATA sections are skipped, empty "<array/>" tags do
// not nest.
bool xmlNestingFits(QByteArrayView xml)
{
    int depth = 0;
    qsizetype i = 0;
    while ((i = xml.indexOf('<', i)) >= 0) {
        const QByteArrayView rest = xml.sliced(i);
        const auto skipTo = [&](QByteArrayView end) {
            const qsizetype found = xml.indexOf(end, i);
            i = found < 0 ? xml.size() : found + end.size();
        };
        if (rest.startsWith("<!--")) {
            skipTo("-->");
            continue;
        }
        if (rest.startsWith("<![CDATA[")) {
            skipTo("]]>");
            continue;
        }
        const bool closing = rest.startsWith("</");
        const QByteArrayView name = rest.sliced(closing ? 2 : 1);
        const qsizetype nameLength = name.startsWith("array") ? 5 : name.startsWith("dict") ? 4 : 0;
        const char after = name.size() > nameLength ? name[nameLength] : '>';
        ++i;
        if (nameLength == 0 || !(after == '>' || after == '/' || std::isspace(uchar(after))))
            continue;
        if (closing) {
            depth = std::max(0, depth - 1);
            continue;
        }
        // Go on after the tag, so that every byte is looked at once.
        const qsizetype end = xml.indexOf('>', i);
        if (end < 0)
            break; // an unfinished tag, which the parser refuses
        const bool empty = xml[end - 1] == '/';
        if (!empty && ++depth > PropertyList::kMaxDepth)
            return false;
        i = end + 1;
    }
    return true;
}

quint64 readBigEndian(const uchar* bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Whether a string object of `length` characters of `unit` bytes holds a
// character that is all zero bytes.
bool holdsNulCharacter(const uchar* text, quint64 length, int unit)
{
    for (quint64 c = 0; c < length; ++c) {
        const uchar* character = text + c * unit;
        if (std::all_of(character, character + unit, [](uchar byte) { return byte == 0; }))
            return true;
    }
    return false;
}

// libplist 2.2 trusts the object graph of a binary list: references that nest
// deeper than the stack allows crash it, objects shared by many parents (each
// copied per reference) make it run out of time and memory, and a dictionary
// key holding a NUL character fails an assertion when the key is read. Walks
// the trailer, the offset table and every object's extent and references
// first.
//
// Layout: "bplist00", the objects, the offset table (one offset per object),
// then a 32-byte trailer: 6 unused bytes, the offset size, the reference size,
// the object count, the top object and the offset table's position (64-bit
// big-endian each).
bool binaryGraphFits(QByteArrayView data, QString* why)
{
    constexpr quint64 kHeaderSize = 8;
    constexpr quint64 kTrailerSize = 32;
    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    const quint64 size = data.size();
    if (size < kHeaderSize + kTrailerSize || !data.startsWith("bplist00")) {
        *why = QStringLiteral("not a binary property list of version 00");
        return false;
    }
    const uchar* trailer = bytes + size - kTrailerSize;
    const int offsetSize = trailer[6];
    const int refSize = trailer[7];
    const quint64 count = readBigEndian(trailer + 8, 8);
    const quint64 top = readBigEndian(trailer + 16, 8);
    const quint64 tableStart = readBigEndian(trailer + 24, 8);
    const quint64 objectsEnd = size - kTrailerSize;
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 || top >= count ||
        tableStart < kHeaderSize || tableStart > objectsEnd ||
        count > (objectsEnd - tableStart) / quint64(offsetSize)) {
        *why = QStringLiteral("corrupt trailer or offset table");
        return false;
    }
    if (count > quint64(PropertyList::kMaxNodes)) {
        *why = QStringLiteral("too many objects");
        return false;
    }

    // References of each object: refs[first, first + n) for the object's (first, n).
    std::vector<quint64> refs;
    std::vector<std::pair<size_t, size_t>> children(count);
    std::vector<bool> container(count, false);
    std::vector<bool> holdsNul(count, false);
    std::vector<std::pair<size_t, size_t>> keys; // the key references of each dictionary
    for (quint64 index = 0; index < count; ++index) {
        const quint64 offset = readBigEndian(bytes + tableStart + index * offsetSize, offsetSize);
        if (offset < kHeaderSize || offset >= tableStart) {
            *why = QStringLiteral("object offset out of range");
            return false;
        }
        const int type = bytes[offset] >> 4;
        const int info = bytes[offset] & 0x0f;
        quint64 pos = offset + 1;
        quint64 length = info;
        if (info == 0x0f && type >= 0x4 && type != 0x8) {
            // The length follows as an integer object: marker 0x1n, then 2^n bytes.
            const int lengthBytes = pos < tableStart ? 1 << (bytes[pos] & 0x0f) : 0;
            if (pos >= tableStart || (bytes[pos] >> 4) != 0x1 || lengthBytes > 8 ||
                tableStart - pos - 1 < quint64(lengthBytes)) {
                *why = QStringLiteral("corrupt object length");
                return false;
            }
            length = readBigEndian(bytes + pos + 1, lengthBytes);
            pos += 1 + lengthBytes;
        }
        quint64 unit = 1; // bytes per counted element
        switch (type) {
        case 0x0: // null, false, true, fill
            length = 0;
            break;
        case 0x1: // integer of 2^info bytes
        case 0x2: // real of 2^info bytes
            if (info > 4) {
                *why = QStringLiteral("corrupt number");
                return false;
            }
            length = quint64(1) << info;
            break;
        case 0x3: // date: a 64-bit real
            length = 8;
            break;
        case 0x4: // data
        case 0x5: // ASCII string
            break;
        case 0x6: // UTF-16 string
            unit = 2;
            break;
        case 0x8: // UID of info + 1 bytes
            length = quint64(info) + 1;
            break;
        case 0xa: // array
        case 0xc: // set
            unit = refSize;
            break;
        case 0xd: // dictionary: the key references, then the value references
            unit = 2 * quint64(refSize);
            break;
        default:
            *why = QStringLiteral("unknown object type 0x%1").arg(type, 0, 16);
            return false;
        }
        if (length > (tableStart - pos) / unit) {
            *why = QStringLiteral("object extends past its area");
            return false;
        }
        if (type == 0x5 || type == 0x6)
            holdsNul[index] = holdsNulCharacter(bytes + pos, length, int(unit));
        if (type == 0xd)
            keys.emplace_back(refs.size(), size_t(length));
        if (type == 0xa || type == 0xc || type == 0xd) {
            container[index] = true;
            const quint64 refCount = length * unit / quint64(refSize);
            children[index] = {refs.size(), size_t(refCount)};
            for (quint64 r = 0; r < refCount; ++r) {
                const quint64 ref = readBigEndian(bytes + pos + r * refSize, refSize);
                if (ref >= count) {
                    *why = QStringLiteral("object reference out of range");
                    return false;
                }
                refs.push_back(ref);
            }
        }
    }

    for (const auto& [first, n] : keys) {
        for (size_t k = first; k < first + n; ++k) {
            if (holdsNul[refs[k]]) {
                *why = QStringLiteral("a dictionary key holds a NUL character");
                return false;
            }
        }
    }

    // Depth-first walk from the top object without recursion: refuses cycles,
    // and measures the nesting of containers and the number of values the
    // parser would make, counting a shared object once per reference.
    enum : quint8 { Unvisited, OnPath, Done };
    std::vector<quint8> state(count, Unvisited);
    std::vector<int> depth(count, 0);
    std::vector<qint64> expanded(count, 0);
    struct Frame
    {
        quint64 object;
        size_t next;
    };
    std::vector<Frame> path{{top, 0}};
    state[top] = OnPath;
    while (!path.empty()) {
        const quint64 object = path.back().object;
        const auto [first, n] = children[object];
        if (path.back().next < n) {
            const quint64 child = refs[first + path.back().next++];
            if (state[child] == OnPath) {
                *why = QStringLiteral("an object contains itself");
                return false;
            }
            if (state[child] == Unvisited) {
                state[child] = OnPath;
                path.push_back({child, 0});
            }
            continue;
        }
        int objectDepth = container[object] ? 1 : 0;
        qint64 objectNodes = 1;
        for (size_t k = first; k < first + n; ++k) {
            objectDepth = std::max(objectDepth, depth[refs[k]] + 1);
            objectNodes = std::min(objectNodes + expanded[refs[k]], PropertyList::kMaxNodes + 1);
        }
        if (objectDepth > PropertyList::kMaxDepth || objectNodes > PropertyList::kMaxNodes) {
            *why = QStringLiteral("nested too deeply or too many values");
            return false;
        }
        depth[object] = objectDepth;
        expanded[object] = objectNodes;
        state[object] = Done;
        path.pop_back();
    }
    return true;
}

// ---- libplist nodes to QVariant -----------------------------------------------------------------

QVariant dateOf(plist_t node, QString* why)
{
    int32_t sec = 0;
    int32_t usec = 0;
    plist_get_date_val(node, &sec, &usec);
    // A date whose seconds do not fit in 32 bits (or that is not a number)
    // comes out of libplist 2.2 as INT32_MIN seconds with a meaningless
    // fraction: past dates and future ones alike, so it can only be refused.
    if (sec == std::numeric_limits<int32_t>::min()) {
        const PlistPtr earliest(plist_new_date(sec, 0));
        if (!plist_compare_node_value(node, earliest.get())) {
            *why = QStringLiteral("a date outside the years the format reaches");
            return {};
        }
    }
    // libplist 2.2 keeps the seconds as one real and hands out its whole part
    // (rounded toward zero) and the fraction's magnitude, so the fraction
    // takes the whole part's sign. Just below the epoch the whole part is 0:
    // compare with a node built with a negative fraction to find the sign.
    qint64 micros = qint64(sec) * 1000000 + (sec < 0 ? -usec : usec);
    if (sec == 0 && usec != 0) {
        const PlistPtr negative(plist_new_date(0, -usec));
        if (plist_compare_node_value(node, negative.get()))
            micros = -usec;
    }
    return QDateTime::fromMSecsSinceEpoch(kEpoch2001Ms + std::llround(double(micros) / 1000.0), Qt::UTC);
}

// libplist marks integers read above INT64_MAX as unsigned 128-bit values,
// which a plain node of the same 64 bits does not equal.
bool isWideUnsigned(plist_t node, uint64_t value)
{
    const PlistPtr plain(plist_new_uint(value));
    return !plist_compare_node_value(node, plain.get());
}

// `depth` counts the containers around `node`.
QVariant toVariant(plist_t node, int depth, QString* why)
{
    const plist_type type = plist_get_node_type(node);
    if ((type == PLIST_ARRAY || type == PLIST_DICT) && depth >= PropertyList::kMaxDepth) {
        *why = QStringLiteral("nested too deeply");
        return {};
    }
    switch (type) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        if (isWideUnsigned(node, value))
            return qulonglong(value);
        return qlonglong(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    case PLIST_DATE:
        return dateOf(node, why);
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QByteArray(bytes, qsizetype(length));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariantMap{{QStringLiteral("CF$UID"), qlonglong(value)}};
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        list.reserve(size);
        for (uint32_t i = 0; i < size; ++i) {
            QVariant item = toVariant(plist_array_get_item(node, i), depth + 1, why);
            if (!item.isValid())
                return {};
            list.append(std::move(item));
        }
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        const std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            const std::unique_ptr<char, decltype(&std::free)> keyOwner(key, &std::free);
            if (!key || !value)
                break;
            QVariant item = toVariant(value, depth + 1, why);
            if (!item.isValid())
                return {};
            map.insert(QString::fromUtf8(key), std::move(item));
        }
        return map;
    }
    default:
        *why = QStringLiteral("unsupported value type");
        return {};
    }
}

// ---- QVariant to libplist nodes -----------------------------------------------------------------

// libplist 2.2 offers no call that makes an integer above INT64_MAX (a plain
// node writes as negative); its XML reader does make one.
PlistPtr wideUnsignedNode(qulonglong value)
{
    const QByteArray xml = "<plist><integer>" + QByteArray::number(value) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
    return PlistPtr(node);
}

// Owned C string for libplist; fails on NUL characters, which the XML form
// cannot hold and which libplist would silently cut the text at.
bool utf8Of(const QString& text, QByteArray* utf8, QString* why)
{
    if (text.contains(QChar(0))) {
        *why = QStringLiteral("a string holds a NUL character");
        return false;
    }
    *utf8 = text.toUtf8();
    return true;
}

PlistPtr toNode(const QVariant& value, PropertyList::Format format, int depth, QString* why);

// Containers are refused as deep as readers would refuse them.
bool nestingFits(int depth, QString* why)
{
    if (depth < PropertyList::kMaxDepth)
        return true;
    *why = QStringLiteral("nested too deeply");
    return false;
}

template <typename Map>
PlistPtr dictNode(const Map& map, PropertyList::Format format, int depth, QString* why)
{
    if (!nestingFits(depth, why))
        return nullptr;
    PlistPtr dict(plist_new_dict());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QByteArray key;
        if (!utf8Of(it.key(), &key, why))
            return nullptr;
        PlistPtr item = toNode(it.value(), format, depth + 1, why);
        if (!item)
            return nullptr;
        plist_dict_set_item(dict.get(), key.constData(), item.release());
    }
    return dict;
}

template <typename List>
PlistPtr arrayNode(const List& list, PropertyList::Format format, int depth, QString* why)
{
    if (!nestingFits(depth, why))
        return nullptr;
    PlistPtr array(plist_new_array());
    for (const auto& value : list) {
        PlistPtr item = toNode(QVariant(value), format, depth + 1, why);
        if (!item)
            return nullptr;
        plist_array_append_item(array.get(), item.release());
    }
    return array;
}

PlistPtr dateNode(const QDateTime& date, PropertyList::Format format, QString* why)
{
    if (!date.isValid()) {
        *why = QStringLiteral("an invalid date");
        return nullptr;
    }
    const qint64 ms = date.toMSecsSinceEpoch() - kEpoch2001Ms;
    const qint64 sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); // rounded down
    if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max()) {
        *why = QStringLiteral("a date outside the years the format reaches");
        return nullptr;
    }
    // The XML form holds whole seconds: round down there rather than leave it
    // to libplist, which rounds toward the epoch.
    const qint64 usec = format == PropertyList::Format::Xml ? 0 : (ms - sec * 1000) * 1000;
    return PlistPtr(plist_new_date(int32_t(sec), int32_t(usec)));
}

// `depth` counts the containers around `value`.
PlistPtr toNode(const QVariant& value, PropertyList::Format format, int depth, QString* why)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return PlistPtr(plist_new_bool(value.toBool()));
    case QMetaType::Int:
    case QMetaType::LongLong:
        return PlistPtr(plist_new_uint(uint64_t(value.toLongLong())));
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return wideUnsignedNode(number);
        return PlistPtr(plist_new_uint(number));
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return PlistPtr(plist_new_real(value.toDouble()));
    case QMetaType::QString: {
        QByteArray utf8;
        if (!utf8Of(value.toString(), &utf8, why))
            return nullptr;
        return PlistPtr(plist_new_string(utf8.constData()));
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return PlistPtr(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case QMetaType::QDateTime:
        return dateNode(value.toDateTime(), format, why);
    case QMetaType::QVariantList:
        return arrayNode(value.toList(), format, depth, why);
    case QMetaType::QStringList:
        return arrayNode(value.toStringList(), format, depth, why);
    case QMetaType::QVariantMap:
        return dictNode(value.toMap(), format, depth, why);
    case QMetaType::QVariantHash:
        return dictNode(value.toHash(), format, depth, why);
    default:
        *why = value.isValid() ? QStringLiteral("a value of type %1").arg(QLatin1String(value.typeName()))
                               : QStringLiteral("a null value");
        return nullptr;
    }
}

} // namespace

QVariant PropertyList::fromData(const QByteArray& data, Error* error)
{
    QString why;
    const bool binary = data.startsWith("bplist");
    if (data.isEmpty())
        why = QStringLiteral("no data");
    else if (data.size() > kMaxInputSize)
        why = QStringLiteral("too large");
    else if (binary)
        binaryGraphFits(data, &why);
    else if (!xmlNestingFits(data))
        why = QStringLiteral("nested too deeply");
    if (!why.isEmpty()) {
        setError(error, malformed(why));
        return {};
    }

    const ScopedCLocale locale;
    plist_t parsed = nullptr;
    if (binary)
        plist_from_bin(data.constData(), uint32_t(data.size()), &parsed);
    else
        plist_from_xml(data.constData(), uint32_t(data.size()), &parsed);
    const PlistPtr root(parsed);
    if (!root) {
        setError(error, malformed(binary ? QStringLiteral("unreadable binary data")
                                         : QStringLiteral("unreadable XML")));
        return {};
    }
    QVariant value = toVariant(root.get(), 0, &why);
    if (!value.isValid())
        setError(error, malformed(why));
    return value;
}

QVariant PropertyList::read(const QString& path, Error* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, Error::make(kErrorDomain, ReadFailed,
                                    QStringLiteral("cannot open %1: %2").arg(path, file.errorString())));
        return {};
    }
    if (file.size() > kMaxInputSize) {
        setError(error, malformed(QStringLiteral("%1 is too large").arg(path)));
        return {};
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error, Error::make(kErrorDomain, ReadFailed,
                                    QStringLiteral("cannot read %1: %2").arg(path, file.errorString())));
        return {};
    }
    Error parseError;
    QVariant value = fromData(data, &parseError);
    if (!value.isValid()) {
        parseError.userInfo[Error::kMessageKey] = QStringLiteral("%1: %2").arg(path, parseError.message());
        setError(error, parseError);
    }
    return value;
}

QByteArray PropertyList::toData(const QVariant& value, Format format, Error* error)
{
    const ScopedCLocale locale;
    QString why;
    const PlistPtr root = toNode(value, format, 0, &why);
    if (!root) {
        setError(error, Error::make(kErrorDomain, NoPropertyListForm,
                                    QStringLiteral("no property-list form for %1").arg(why)));
        return {};
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    QByteArray result;
    if (format == Format::Xml) {
        plist_to_xml(root.get(), &bytes, &length);
        result = QByteArray(bytes, length);
        plist_to_xml_free(bytes);
    } else {
        plist_to_bin(root.get(), &bytes, &length);
        result = QByteArray(bytes, length);
        plist_to_bin_free(bytes);
    }
    if (result.isEmpty())
        setError(error, Error::make(kErrorDomain, NoPropertyListForm, QStringLiteral("encoding failed")));
    return result;
}

bool PropertyList::write(const QVariant& value, const QString& path, Format format, Error* error)
{
    const QByteArray data = toData(value, format, error);
    if (data.isEmpty())
        return false;
    // QSaveFile writes a temporary file beside the target and renames it over
    // the target only once everything is on disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        setError(error, Error::make(kErrorDomain, WriteFailed,
                                    QStringLiteral("cannot write %1: %2").arg(path, file.errorString())));
        return false;
    }
    return true;
}

} // namespace platform
