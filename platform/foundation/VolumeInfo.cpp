#include "platform/foundation/VolumeInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>

#include <unistd.h>

namespace platform {

namespace {

VolumeInfo::FactsSource& substitutedVolumeFacts()
{
    static VolumeInfo::FactsSource source;
    return source;
}

// The kernel's "removable" attribute of a disk folder in sysfs.
bool sysfsFlagIsSet(const QString& diskFolder)
{
    QFile flag(QDir(diskFolder).filePath(QStringLiteral("removable")));
    return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

// A device below a USB host controller: its sysfs path passes a "usbN" bus.
bool sysfsPathIsOnUsbBus(const QString& devicePath)
{
    static const QRegularExpression bus(QStringLiteral("^usb[0-9]+$"));
    const QStringList components = devicePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(components.begin(), components.end(),
                       [](const QString& component) { return bus.match(component).hasMatch(); });
}

} // namespace

bool VolumeFacts::isFat() const
{
    return fileSystemType == QLatin1String("vfat") || fileSystemType == QLatin1String("msdos") ||
           fileSystemType == QLatin1String("fat");
}

VolumeFacts VolumeInfo::factsForPath(const QString& path)
{
    if (const FactsSource& source = substitutedVolumeFacts())
        return source(path);
    return systemFactsForPath(path);
}

void VolumeInfo::setFacts(FactsSource source)
{
    substitutedVolumeFacts() = std::move(source);
}

VolumeFacts VolumeInfo::systemFactsForPath(const QString& path)
{
    VolumeFacts facts;
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return facts;
    facts.fileSystemType = QString::fromUtf8(storage.fileSystemType());
    facts.writable = !storage.isReadOnly() && ::access(QFile::encodeName(path).constData(), W_OK) == 0;
    facts.removable = isRemovableDevice(QString::fromUtf8(storage.device()));
    return facts;
}

bool VolumeInfo::isRemovableDevice(const QString& device, const QString& sysfsRoot)
{
    // Links such as /dev/disk/by-label/... or /dev/mapper/... name the kernel's device.
    const QString resolved = QFileInfo(device).canonicalFilePath();
    const QString name = QFileInfo(resolved.isEmpty() ? device : resolved).fileName();
    if (name.isEmpty() || !device.startsWith(QLatin1String("/dev/")))
        return false;
    const QString devicePath =
        QFileInfo(QDir(sysfsRoot).filePath(QStringLiteral("class/block/") + name)).canonicalFilePath();
    if (devicePath.isEmpty())
        return false;
    if (sysfsPathIsOnUsbBus(devicePath))
        return true;
    // A partition carries no flag of its own: its disk does.
    const bool partition = QFileInfo::exists(QDir(devicePath).filePath(QStringLiteral("partition")));
    return sysfsFlagIsSet(partition ? QFileInfo(devicePath).path() : devicePath);
}

} // namespace platform
