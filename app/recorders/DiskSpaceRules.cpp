#include "app/recorders/DiskSpaceRules.h"

#include "platform/foundation/Localized.h"

namespace app {

double DiskSpaceRules::getMemorySize(int recordQuality)
{
    switch (recordQuality) {
    case 0:
        return 4.5e9;
    case 1:
        return 7.2e9;
    case 2:
        return 1.44e10;
    default:
        return 2.0e9;
    }
}

bool DiskSpaceRules::canScreen(double bytes, int recordQuality)
{
    return bytes < getMemorySize(recordQuality);
}

DiskSpaceRules::DiskCheck DiskSpaceRules::diskCheckFor(qint64 freeBytes, int recordQuality)
{
    // Free space that cannot be measured (negative) is no reason to refuse
    // or to warn: the recording starts and a full disk ends it cleanly.
    const float free = float(freeBytes);
    if (freeBytes < 0 || free >= kNoCheckFreeBytes)
        return DiskCheck::Start;
    if (free < kMinimumFreeBytes)
        return DiskCheck::CannotStart;
    return canScreen(free, recordQuality) ? DiskCheck::Estimate : DiskCheck::Start;
}

QString DiskSpaceRules::remainingTimeText(qint64 freeBytes, int recordQuality)
{
    const float free = float(freeBytes);
    const QString format = platform::localized(
        "The remaining disk space is %.1lfGB. Under the current recording quality selection, you can record "
        "for about %.lf mins. If you need to change the recording quality, please go to Preferences to "
        "modify.");
    return QString::asprintf(format.toUtf8().constData(), free / 1e9,
                             60 * free / getMemorySize(recordQuality));
}

} // namespace app
