#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>

namespace platform {

// The per-user settings store: one XML property list, written whole.
//
// Lookups consult the stored values first, then the registered defaults
// (which are never written to the file). Values are kept in the form the file
// gives back (int becomes qlonglong, QStringList a QVariantList, dates whole
// seconds); a value with no property-list form is refused with a log line.
// Typed getters answer the usual zero or empty value for a missing key or a
// value of another type; the bool, integer and double getters also read the
// other number types and strings that spell a number ("YES"/"true" count as
// true for `boolForKey`).
// `synchronize` merges: it re-reads the file, applies this process's own
// changes since the last synchronisation on top, and writes the result
// atomically, so two processes that synchronise in turn see each other's
// values. When the file cannot be read or written it answers false and keeps
// the changes for the next try. All members are thread-safe; lookups never
// wait for the file.
class UserDefaults
{
public:
    // The store under "$XDG_CONFIG_HOME/Vidlark Dedudo/". Created on first use
    // from the environment at that moment.
    static UserDefaults& standardUserDefaults();
    // Drops the shared store so that the next access re-reads the environment
    // (tests point XDG_CONFIG_HOME at a fresh folder, then call this). The
    // dropped store stays alive, so references taken earlier stay valid.
    static void resetStandardUserDefaults();
    static QString standardFilePath();

    // Loads `filePath` if it exists. A file that cannot be read as a
    // dictionary is moved aside (".corrupt" suffix) and the store starts empty;
    // the same happens when `synchronize` meets one.
    explicit UserDefaults(const QString& filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString filePath() const;

    void registerDefaults(const QVariantMap& defaults);

    QVariant objectForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    QStringList stringArrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    QDateTime dateForKey(const QString& key) const;

    // Setting an invalid QVariant removes the key.
    void setObject(const QVariant& value, const QString& key);
    void setBool(bool value, const QString& key);
    void setInteger(qint64 value, const QString& key);
    void setDouble(double value, const QString& key);
    void removeObjectForKey(const QString& key);

    // The stored values merged over the registered defaults.
    QVariantMap dictionaryRepresentation() const;

    bool synchronize(Error* error = nullptr);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace platform
