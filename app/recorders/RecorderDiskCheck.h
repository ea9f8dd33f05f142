#pragma once

#include "app/recorders/ScreenRecordDiskAlertWindow.h"

#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace app {

// The free-space check before a recording of a recorder window that records
// one device: under DiskSpaceRules::kMinimumFreeBytes (read in single
// precision) the low-disk alert comes first, and its only button lets the
// next start skip the check once. Space that cannot be measured (-1) does
// not hold a recording back.
//
// The free space is read from one process-wide source, the recording
// folder's disk unless a test puts in its own; the screen recorder reads the
// same one. Main thread only; the check owns the alert it shows.
class RecorderDiskCheck
{
public:
    using FreeSpaceSource = std::function<qint64()>;

    // The numbers the low-disk text names: megabytes left, minutes of recording.
    static constexpr int kShownMegabytes = 700;
    static constexpr int kShownMinutes = 20;

    RecorderDiskCheck() = default;
    ~RecorderDiskCheck();
    RecorderDiskCheck(const RecorderDiskCheck&) = delete;
    RecorderDiskCheck& operator=(const RecorderDiskCheck&) = delete;

    // Free bytes of the recording folder's disk, -1 when unknown.
    static qint64 freeDiskSpace();
    // Null puts back the real measure.
    static void setFreeDiskSpaceSource(FreeSpaceSource source);

    // Whether `freeBytes` is too little to start without the alert.
    static bool isLow(qint64 freeBytes);
    // The alert's message, with the numbers in.
    static QString lowDiskText();

    // True when the recording may start now: enough space, space unknown, or
    // the skip left by the alert's button (used up here). Otherwise shows the
    // alert and answers false; its button leaves the skip and runs `retry`.
    bool passes(std::function<void()> retry);
    // The alert while it shows, else null.
    ScreenRecordDiskAlertWindow* alertWindow() const { return m_alert; }

private:
    bool m_skipOnce = false;
    QPointer<ScreenRecordDiskAlertWindow> m_alert;
};

} // namespace app
