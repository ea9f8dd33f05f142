#include "app/audio/AudioRoutingJournal.h"

#include "app/audio/AudioLogging.h"
#include "app/audio/AudioRoutingDevices.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StoredValues.h"
#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QVariantMap>

#include <mutex>

namespace app {

using platform::PropertyList;

namespace {

const QString kJournalFileName = QStringLiteral("AudioRouting.plist");
const QString kJournalProcessKey = QStringLiteral("Process");
const QString kJournalInputKey = QStringLiteral("Input");
const QString kJournalOutputKey = QStringLiteral("Output");
const QString kJournalUserDeviceKey = QStringLiteral("User");
const QString kJournalRoutedDeviceKey = QStringLiteral("Routed");
const QString kJournalDevicesKey = QStringLiteral("Devices");

std::mutex& journalMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Tells this process's note from one a process before it left.
const QString& journalProcessIdentity()
{
    static const QString identity = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return identity;
}

const QString& directionKey(bool isInput)
{
    return isInput ? kJournalInputKey : kJournalOutputKey;
}

// The note on disk: empty when there is none, nullopt when it cannot be read.
std::optional<QVariantMap> readJournal(const QString& path)
{
    if (!QFileInfo::exists(path))
        return QVariantMap();
    platform::Error error;
    const QVariant root = PropertyList::read(path, &error);
    if (root.typeId() != QMetaType::QVariantMap) {
        qCWarning(lcAudio).noquote() << "the sound routing note" << path << "cannot be read:"
                                     << (root.isValid() ? QStringLiteral("not a dictionary")
                                                        : error.message());
        return std::nullopt;
    }
    return root.toMap();
}

void removeJournal(const QString& path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        qCWarning(lcAudio).noquote() << "cannot remove the sound routing note" << path;
}

std::optional<platform::Error> writeWholeFile(const QString& path, const QByteArray& data)
{
    return platform::writeReplacing(path, [&](const QString& partial) -> std::optional<platform::Error> {
        QFile file(partial);
        if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush())
            return std::nullopt;
        return platform::Error::make(PropertyList::kErrorDomain, PropertyList::WriteFailed,
                                     QStringLiteral("cannot write %1: %2").arg(partial, file.errorString()));
    });
}

// Replaces the note whole; a note that holds nothing to put back is removed.
void writeJournal(const QString& path, QVariantMap note)
{
    if (!note.contains(kJournalInputKey) && !note.contains(kJournalOutputKey) &&
        !note.contains(kJournalDevicesKey)) {
        removeJournal(path);
        return;
    }
    note.insert(kJournalProcessKey, journalProcessIdentity());
    platform::Error error;
    const QByteArray data = PropertyList::toData(note, PropertyList::Format::Xml, &error);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::optional<platform::Error> failed =
        data.isEmpty() ? std::optional(error) : writeWholeFile(path, data);
    if (failed)
        qCWarning(lcAudio).noquote() << "the sound routing note is not up to date:" << failed->message();
}

// Applies `change` to the note under the lock; an unreadable note is started afresh.
template <typename Change> void changeJournal(Change change)
{
    std::lock_guard lock(journalMutex());
    const QString path = AudioRoutingJournal::filePath();
    QVariantMap note = readJournal(path).value_or(QVariantMap());
    const QVariantMap before = note;
    change(note);
    if (note != before || platform::storedString(note.value(kJournalProcessKey)) != journalProcessIdentity())
        writeJournal(path, note);
}

std::optional<AudioRoutingJournal::DefaultChange> defaultChangeIn(const QVariantMap& note, bool isInput)
{
    const QVariant entry = note.value(directionKey(isInput));
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = entry.toMap();
    AudioRoutingJournal::DefaultChange change{platform::storedString(map.value(kJournalUserDeviceKey)),
                                              platform::storedString(map.value(kJournalRoutedDeviceKey))};
    if (change.routedDevice.isEmpty())
        return std::nullopt;
    return change;
}

} // namespace

QString AudioRoutingJournal::filePath()
{
    return QDir(platform::userFolder(platform::UserFolder::Library)).filePath(kJournalFileName);
}

void AudioRoutingJournal::noteDefaultChange(bool isInput, const QString& currentDevice,
                                            const QString& newDevice)
{
    changeJournal([&](QVariantMap& note) {
        QVariantMap entry = note.value(directionKey(isInput)).toMap();
        if (!entry.contains(kJournalUserDeviceKey) &&
            !AudioRoutingDevices::isRoutingDeviceUID(AudioRoutingDevices::uidForServerName(currentDevice)))
            entry.insert(kJournalUserDeviceKey, currentDevice);
        entry.insert(kJournalRoutedDeviceKey, newDevice);
        note.insert(directionKey(isInput), entry);
    });
}

void AudioRoutingJournal::forgetDefaultChange(bool isInput)
{
    changeJournal([&](QVariantMap& note) { note.remove(directionKey(isInput)); });
}

void AudioRoutingJournal::noteDevice(const QString& serverName)
{
    changeJournal([&](QVariantMap& note) {
        QStringList devices = platform::storedStringList(note.value(kJournalDevicesKey));
        if (devices.contains(serverName))
            return;
        devices.append(serverName);
        note.insert(kJournalDevicesKey, devices);
    });
}

void AudioRoutingJournal::forgetDevice(const QString& serverName)
{
    changeJournal([&](QVariantMap& note) {
        QStringList devices = platform::storedStringList(note.value(kJournalDevicesKey));
        if (!devices.removeAll(serverName))
            return;
        if (devices.isEmpty())
            note.remove(kJournalDevicesKey);
        else
            note.insert(kJournalDevicesKey, devices);
    });
}

void AudioRoutingJournal::clear()
{
    std::lock_guard lock(journalMutex());
    removeJournal(filePath());
}

std::optional<AudioRoutingJournal::Leftovers> AudioRoutingJournal::leftovers()
{
    std::lock_guard lock(journalMutex());
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const std::optional<QVariantMap> note = readJournal(path);
    if (!note) {
        removeJournal(path);
        return std::nullopt;
    }
    if (platform::storedString(note->value(kJournalProcessKey)) == journalProcessIdentity())
        return std::nullopt;
    Leftovers leftovers{defaultChangeIn(*note, true), defaultChangeIn(*note, false), {}};
    for (const QString& name : platform::storedStringList(note->value(kJournalDevicesKey))) {
        if (AudioRoutingDevices::kBuiltDeviceServerNames.contains(name) && !leftovers.devices.contains(name))
            leftovers.devices.append(name);
    }
    return leftovers;
}

} // namespace app
