#include "inkpane/DrawViewQueue.h"

#include <QObject>
#include <QThread>

#include <mutex>

namespace inkpane {

namespace {

// Set on the queue's own thread, so a nested call runs its block in place
// instead of waiting for itself.
thread_local bool drawViewQueueIsCurrent = false;

// The queue's thread and the object that receives its work. Made once and
// never torn down: hosts may call in until the process ends.
QObject* drawViewQueueReceiver()
{
    static std::once_flag once;
    static QObject* receiver = nullptr;
    std::call_once(once, [] {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("com.corvantis.drawview"));
        receiver = new QObject;
        receiver->moveToThread(thread);
        QObject::connect(thread, &QThread::started, receiver, [] { drawViewQueueIsCurrent = true; },
                         Qt::DirectConnection);
        thread->start();
    });
    return receiver;
}

} // namespace

void runSyncInDrawViewQueue(const std::function<void()>& block)
{
    if (drawViewQueueIsCurrent) {
        block();
        return;
    }
    QMetaObject::invokeMethod(drawViewQueueReceiver(), block, Qt::BlockingQueuedConnection);
}

} // namespace inkpane
