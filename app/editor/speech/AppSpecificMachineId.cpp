#include "app/editor/speech/AppSpecificMachineId.h"

#include "app/editor/speech/Hmac.h"

#include <QSysInfo>

namespace app {

namespace {

// This program's application id, fixed for good: changing it changes the
// identifier every service has seen.
const QByteArray kApplicationId = QByteArray::fromHex("4440cb96364a48b9829c04ed4a485bed");

constexpr qsizetype kIdBytes = 16;

} // namespace

QString AppSpecificMachineId::forThisMachine()
{
    return derive(QSysInfo::machineUniqueId(), kApplicationId);
}

QString AppSpecificMachineId::derive(const QByteArray& machineIdHex, const QByteArray& appId)
{
    const QByteArray trimmed = machineIdHex.trimmed();
    const QByteArray machineId = QByteArray::fromHex(trimmed);
    if (trimmed.size() != 2 * kIdBytes || machineId.size() != kIdBytes ||
        machineId.toHex() != trimmed.toLower())
        return {};
    QByteArray id = hmacSha256(machineId, appId).left(kIdBytes);
    if (id.size() != kIdBytes)
        return {};
    // Version 4, variant 1, as systemd marks it.
    id[6] = char((uchar(id[6]) & 0x0F) | 0x40);
    id[8] = char((uchar(id[8]) & 0x3F) | 0x80);
    return QString::fromLatin1(id.toHex());
}

} // namespace app
