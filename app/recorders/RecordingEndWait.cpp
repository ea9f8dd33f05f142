#include "app/recorders/RecordingEndWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace app {

void waitForRecordingEnd(const QPointer<QObject>& window, const std::function<bool()>& ended, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (window && !ended() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

} // namespace app
