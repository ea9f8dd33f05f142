#include "engine/model/MachineInformation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <ifaddrs.h>
#include <linux/if_arp.h>
#include <linux/if_packet.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <memory>

namespace engine {

namespace {

std::optional<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

struct IfAddrsDeleter
{
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

} // namespace

std::optional<QByteArray> platformExpertProperty(const QString& key, const QString& dmiFolder)
{
    QString field;
    if (key == QLatin1String("product-name") || key == QLatin1String("compatible"))
        field = QStringLiteral("product_name");
    else if (key == QLatin1String("name"))
        field = QStringLiteral("product_version");
    else
        return std::nullopt;
    auto bytes = readWholeFile(QDir(dmiFolder).filePath(field));
    if (bytes && bytes->endsWith('\n'))
        bytes->chop(1);
    return bytes;
}

QString deviceProductName()
{
    return QString::fromUtf8(platformExpertProperty(QStringLiteral("product-name")).value_or(QByteArray()));
}

QString deviceModelIdentifier()
{
    return QString::fromUtf8(platformExpertProperty(QStringLiteral("compatible")).value_or(QByteArray()));
}

QString deviceRegistryName()
{
    return QString::fromUtf8(platformExpertProperty(QStringLiteral("name")).value_or(QByteArray()));
}

QString systemProductVersion()
{
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return systemProductVersionFromFile(QString::fromLatin1(path));
    }
    return {};
}

QString systemProductVersionFromFile(const QString& osReleasePath)
{
    const auto contents = readWholeFile(osReleasePath);
    if (!contents)
        return {};
    for (const QByteArray& line : contents->split('\n')) {
        if (!line.startsWith("VERSION_ID="))
            continue;
        QString value = QString::fromUtf8(line.mid(int(qstrlen("VERSION_ID=")))).trimmed();
        if (value.size() >= 2 &&
            (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) &&
            value.endsWith(value.front()))
            value = value.mid(1, value.size() - 2);
        return value.remove(QLatin1Char('\n'));
    }
    return {};
}

QString sysctlStringValue(const QString& name)
{
    if (name == QLatin1String("hw.machine")) {
        utsname info{};
        if (uname(&info) != 0)
            return {};
        return QString::fromUtf8(info.machine);
    }
    // Only plain dotted names, so the name can never leave /proc/sys.
    static const QRegularExpression kDottedName(QStringLiteral(R"(^[A-Za-z0-9_-]+(\.[A-Za-z0-9_-]+)*$)"));
    if (!kDottedName.match(name).hasMatch())
        return {};
    const auto value = readWholeFile(QStringLiteral("/proc/sys/") +
                                     QString(name).replace(QLatin1Char('.'), QLatin1Char('/')));
    if (!value)
        return {};
    QByteArray text = *value;
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    if (text.endsWith('\n'))
        text.chop(1);
    return QString::fromUtf8(text);
}

QString systemMachineName()
{
    return sysctlStringValue(QStringLiteral("hw.machine"));
}

QString primaryMACAddress()
{
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0)
        return {};
    const std::unique_ptr<ifaddrs, IfAddrsDeleter> list(raw);
    for (const ifaddrs* entry = list.get(); entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_hatype != ARPHRD_ETHER)
            continue;
        // Bridges share the Ethernet link type here but are not hardware.
        if (QFileInfo::exists(
                QStringLiteral("/sys/class/net/%1/bridge").arg(QString::fromUtf8(entry->ifa_name))))
            continue;
        return hardwareAddressText(
            QByteArrayView(reinterpret_cast<const char*>(link->sll_addr), qsizetype(link->sll_halen)));
    }
    return {};
}

QString hardwareAddressText(QByteArrayView bytes)
{
    QString text;
    text.reserve(32);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(':');
        text += QStringLiteral("%1").arg(uint(quint8(bytes[i])), 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

} // namespace engine
