#pragma once

#include <QByteArray>
#include <QString>

namespace app {

// An identifier of this computer that only this program sees: the machine id
// ("/etc/machine-id") turned into an application-specific one, the way
// systemd's sd_id128_get_machine_app_specific() makes it (HMAC-SHA256 keyed
// with the machine id over a fixed application id, cut to 128 bits and marked
// as a random UUID). The raw machine id never leaves the computer, and the
// derived one cannot be linked to what other programs send. Thread-safe.
class AppSpecificMachineId
{
public:
    // 32 lower-case hexadecimal digits; empty when the computer has no
    // machine id.
    static QString forThisMachine();
    // The derivation from a machine id of 32 hexadecimal digits and a 16-byte
    // application id; empty for a malformed machine id.
    static QString derive(const QByteArray& machineIdHex, const QByteArray& appId);
};

} // namespace app
