#pragma once

#include "app/base/ZTThread.h"

#include "platform/foundation/Guarded.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace app {

// Runs blocks of work on threads of their own, never more at once than the
// machine has processors: a start beyond that blocks its caller until a
// running block returns. A handler registered for a key fires, once, on the
// worker thread, when the last running thread of that key has finished (a
// handler registered while no thread of its key runs waits for the next one
// that finishes).
//
// The manager owns its threads: a finished one is joined by the next start
// or by the manager's destruction, which waits for every running block and
// its handlers first.
//
// All members are thread-safe. Handlers run on worker threads; work that
// touches the interface must hop to the main queue itself.
class ZTThreadManager
{
public:
    using KeyHander = std::function<void(const QString& key)>;

    // The process's manager, created on first use.
    static ZTThreadManager& manager();

    // Bounded by `maxThreads` running threads. The application uses
    // manager(); tests make their own.
    explicit ZTThreadManager(int maxThreads);
    // Not from one of its own threads or handlers.
    ~ZTThreadManager();
    ZTThreadManager(const ZTThreadManager&) = delete;
    ZTThreadManager& operator=(const ZTThreadManager&) = delete;

    // The machine's processor count, read anew on each call.
    static int processorCount();

    quint64 countOfThreads() const;
    int maxThreads() const { return m_maxThreads; }

    // Starts `content` on a new thread, waiting for a free slot first. No
    // content does nothing.
    void startThreadWithContent(ZTThread::Content content, const QString& key = QString());
    // Registers `hander` for `key`; a missing handler or key does nothing.
    void setThreadFinishedHander(KeyHander hander, const QString& key);
    // Fires the handlers of `key` unless a thread of that key still runs.
    void processTargetForKey(const QString& key);

private:
    struct Target
    {
        QString key;
        KeyHander hander;
    };
    struct State
    {
        std::vector<std::shared_ptr<ZTThread>> threads;
        // Past their work, waiting to be joined.
        std::vector<std::shared_ptr<ZTThread>> finished;
        std::vector<Target> targets;
    };

    void threadFinished(ZTThread& thread);

    const int m_maxThreads;
    platform::Guarded<State> m_state;
    // The free slots.
    std::mutex m_slotMutex;
    std::condition_variable m_slotFreed;
    int m_freeSlots;
};

} // namespace app
