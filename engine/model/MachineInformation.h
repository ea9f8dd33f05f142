#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace engine {

// Facts about the computer, read without running any program: the firmware's
// product name and version (DMI, from sysfs), the system version (os-release),
// the machine name (uname) and the hardware address of the first Ethernet
// interface. Every function returns new values, keeps no state and is
// thread-safe; none reports an error.

// The firmware's product fields under the platform's registry keys:
// "product-name" and "compatible" (the model identifier, which some firmware
// keeps as the DMI product name, such as "MacPro5,1") read the DMI
// product_name, "name" reads the DMI product_version. The bytes are those of
// the file without its final line feed; none for another key or a missing
// file. `dmiFolder` exists for tests.
std::optional<QByteArray>
platformExpertProperty(const QString& key, const QString& dmiFolder = QStringLiteral("/sys/class/dmi/id"));

// The registry texts, decoded as UTF-8; a NUL stored in the firmware field
// stays in the text. Empty when missing.
QString deviceProductName();
QString deviceModelIdentifier();
QString deviceRegistryName();

// VERSION_ID of the os-release file ("12"), without line feeds; empty when
// neither /etc/os-release nor /usr/lib/os-release can be read.
QString systemProductVersion();
// The same from a given os-release file.
QString systemProductVersionFromFile(const QString& osReleasePath);

// A kernel value by its dotted name: "hw.machine" is the machine of uname
// ("x86_64"); other names read /proc/sys ("kernel.ostype" is
// /proc/sys/kernel/ostype). Empty for an unknown or malformed name.
QString sysctlStringValue(const QString& name);
QString systemMachineName();

// The address of the first Ethernet interface that is not a bridge, as
// upper-case byte pairs joined by ":"; empty when there is none.
QString primaryMACAddress();
// Upper-case "%02X" byte pairs joined by ":" ("00:1A:FF:03:04:05").
QString hardwareAddressText(QByteArrayView bytes);

} // namespace engine
