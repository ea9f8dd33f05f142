#pragma once

#include <QString>
#include <QtGlobal>

namespace app {

// What the screen recorder decides from the free disk space when Record is
// pressed, kept apart from the window so that the thresholds and the
// estimate's text can be checked on their own.
//
// The free space is read in single precision, as the recorder has always
// compared it; the thresholds below are in bytes. Stateless; any thread.
class DiskSpaceRules
{
public:
    enum class DiskCheck {
        Start,       // enough room, more than an hour's worth, or unmeasured: record at once
        Estimate,    // less than an hour's worth: show the estimate first (alert kind 1)
        CannotStart, // under 700 MB: refuse and say so (alert kind 3)
    };

    // At or above this much free space nothing is checked.
    static constexpr double kNoCheckFreeBytes = 1.45e10;
    // Below this much free space recording cannot start.
    static constexpr float kMinimumFreeBytes = 7e8f;

    // Bytes one hour of recording takes at the given recordQuality.
    static double getMemorySize(int recordQuality);
    // True when the bytes hold less than one hour at that quality.
    static bool canScreen(double bytes, int recordQuality);

    static DiskCheck diskCheckFor(qint64 freeBytes, int recordQuality);
    // The kind-1 alert's message: the free gigabytes and the minutes they
    // hold at that quality.
    static QString remainingTimeText(qint64 freeBytes, int recordQuality);
};

} // namespace app
