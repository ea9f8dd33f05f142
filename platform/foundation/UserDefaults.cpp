#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace platform {

namespace {

const QString kFileName = QStringLiteral("defaults.plist");
const QString kCorruptSuffix = QStringLiteral(".corrupt");

// The value as the file will give it back, or an invalid QVariant when it has
// no property-list form. Storing that form up front keeps the types the same
// before and after a reload, and keeps a value that cannot be written from
// making every later synchronize fail.
QVariant fileForm(const QVariant& value, Error* error)
{
    const QByteArray data = PropertyList::toData(value, PropertyList::Format::Xml, error);
    return data.isEmpty() ? QVariant() : PropertyList::fromData(data, error);
}

// Keeps the latest unreadable file only: it replaces one moved aside before.
void moveAside(const QString& path, const QString& reason)
{
    const QString aside = path + kCorruptSuffix;
    if (const auto error = replaceFile(path, aside))
        qCWarning(lcFoundation).noquote() << "defaults file unreadable and cannot be moved aside:" << reason
                                          << "-" << error->message();
    else
        qCWarning(lcFoundation).noquote()
            << "defaults file unreadable, moved aside to" << aside << "-" << reason;
}

// The dictionary in the store's file: empty when there is no file yet or when
// it is corrupt (then moved aside); nothing when the file exists but cannot be
// read, so that the caller does not write over it.
std::optional<QVariantMap> loadFile(const QString& path, Error* error)
{
    Error readError;
    const QVariant root = PropertyList::read(path, &readError);
    if (root.typeId() == QMetaType::QVariantMap)
        return root.toMap();
    if (readError.code == PropertyList::ReadFailed) {
        if (!QFileInfo::exists(path))
            return QVariantMap();
        setError(error, readError);
        return std::nullopt;
    }
    moveAside(path, root.isValid() ? QStringLiteral("%1: the root is not a dictionary").arg(path)
                                   : readError.message());
    return QVariantMap();
}

// Changes map keys to their new values; an invalid value stands for a removal.
void applyChanges(QVariantMap& values, const QVariantMap& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value().isValid())
            values.insert(it.key(), it.value());
        else
            values.remove(it.key());
    }
}

// The number a value stands for, read as leniently as the platform store
// does: numbers as they are, booleans as 0 or 1, strings that spell a number.
QVariant numberOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return qlonglong(value.toBool());
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        bool ok = false;
        if (const qlonglong integer = text.toLongLong(&ok); ok)
            return integer;
        if (const double real = text.toDouble(&ok); ok)
            return real;
        return {};
    }
    default:
        return {};
    }
}

// Reals become integers by dropping the fraction, clamped to the range.
qint64 truncated(double real)
{
    constexpr auto kMin = std::numeric_limits<qint64>::min();
    constexpr auto kMax = std::numeric_limits<qint64>::max();
    if (std::isnan(real))
        return 0;
    if (real >= double(kMax))
        return kMax;
    if (real <= double(kMin))
        return kMin;
    return qint64(real);
}

struct Values
{
    QVariantMap stored;     // the file as last read, with this process's changes applied
    QVariantMap registered; // registered defaults, never written
    QVariantMap changes;    // changed since the last synchronize; invalid values are removals
};

// The standard store. Stores dropped by a reset stay alive, so that
// references handed out earlier never dangle.
struct Shared
{
    std::unique_ptr<UserDefaults> current;
    std::vector<std::unique_ptr<UserDefaults>> retired;
};

Guarded<Shared>& shared()
{
    static Guarded<Shared> instance;
    return instance;
}

} // namespace

struct UserDefaults::State
{
    QString filePath;
    // One synchronize at a time; it works on a snapshot of the changes so that
    // lookups and setters never wait for the file.
    std::mutex synchronizing;
    Guarded<Values> values;
};

UserDefaults& UserDefaults::standardUserDefaults()
{
    return shared().with([](Shared& s) -> UserDefaults& {
        if (!s.current)
            s.current = std::make_unique<UserDefaults>(standardFilePath());
        return *s.current;
    });
}

void UserDefaults::resetStandardUserDefaults()
{
    shared().with([](Shared& s) {
        if (s.current)
            s.retired.push_back(std::move(s.current));
    });
}

QString UserDefaults::standardFilePath()
{
    // Follows $XDG_CONFIG_HOME, ~/.config when it is unset.
    const QDir config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return config.filePath(kProgramFolderName + QLatin1Char('/') + kFileName);
}

UserDefaults::UserDefaults(const QString& filePath) : d(std::make_unique<State>())
{
    d->filePath = filePath;
    Error error;
    if (const auto stored = loadFile(filePath, &error))
        d->values.with([&](Values& v) { v.stored = *stored; });
    else
        qCWarning(lcFoundation).noquote() << "starting with empty defaults:" << error.message();
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const
{
    return d->filePath;
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    QVariantMap accepted;
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        Error error;
        const QVariant value = fileForm(it.value(), &error);
        if (value.isValid())
            accepted.insert(it.key(), value);
        else
            qCWarning(lcFoundation).noquote()
                << "not registering default" << it.key() << "-" << error.message();
    }
    d->values.with([&](Values& v) { v.registered.insert(accepted); });
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    return d->values.with([&](const Values& v) {
        const auto it = v.stored.constFind(key);
        return it != v.stored.cend() ? it.value() : v.registered.value(key);
    });
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return QString::number(int(value.toBool()));
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return {};
    }
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
    }
    const QVariant number = numberOf(value);
    return number.typeId() == QMetaType::Double ? number.toDouble() != 0.0 : number.toULongLong() != 0;
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant number = numberOf(objectForKey(key));
    switch (number.typeId()) {
    case QMetaType::LongLong:
        return number.toLongLong();
    case QMetaType::ULongLong:
        return qint64(std::min(number.toULongLong(), qulonglong(std::numeric_limits<qint64>::max())));
    case QMetaType::Double:
        return truncated(number.toDouble());
    default:
        return 0;
    }
}

double UserDefaults::doubleForKey(const QString& key) const
{
    return numberOf(objectForKey(key)).toDouble();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QStringList UserDefaults::stringArrayForKey(const QString& key) const
{
    QStringList strings;
    for (const QVariant& item : arrayForKey(key)) {
        if (item.typeId() != QMetaType::QString)
            return {};
        strings.append(item.toString());
    }
    return strings;
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QDateTime UserDefaults::dateForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    QVariant stored;
    if (value.isValid()) {
        Error error;
        stored = fileForm(value, &error);
        if (!stored.isValid()) {
            qCWarning(lcFoundation).noquote() << "not storing" << key << "-" << error.message();
            return;
        }
    }
    d->values.with([&](Values& v) {
        v.changes.insert(key, stored);
        applyChanges(v.stored, {{key, stored}});
    });
}

void UserDefaults::setBool(bool value, const QString& key)
{
    setObject(value, key);
}

void UserDefaults::setInteger(qint64 value, const QString& key)
{
    setObject(qlonglong(value), key);
}

void UserDefaults::setDouble(double value, const QString& key)
{
    setObject(value, key);
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    setObject(QVariant(), key);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    return d->values.with([](const Values& v) {
        QVariantMap all = v.registered;
        all.insert(v.stored);
        return all;
    });
}

bool UserDefaults::synchronize(Error* error)
{
    std::lock_guard lock(d->synchronizing);
    const QVariantMap changes = d->values.with([](const Values& v) { return v.changes; });

    std::optional<QVariantMap> merged = loadFile(d->filePath, error);
    if (!merged)
        return false;
    applyChanges(*merged, changes);
    if (!changes.isEmpty()) {
        QDir().mkpath(QFileInfo(d->filePath).absolutePath());
        if (!PropertyList::write(*merged, d->filePath, PropertyList::Format::Xml, error))
            return false;
    }

    d->values.with([&](Values& v) {
        // Changes made while the file was being written stay for the next round.
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            const auto now = v.changes.find(it.key());
            if (now != v.changes.end() && now.value() == it.value())
                v.changes.erase(now);
        }
        v.stored = *merged;
        applyChanges(v.stored, v.changes);
    });
    return true;
}

} // namespace platform
