#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace app {

// One piece of work on a thread of its own. Made idle, started once, and
// finished when the work and then the finished handler have run on that
// thread; it cannot be started again.
//
// The owner keeps a started ZTThread while it runs: destroying it waits for
// the work and the handler to return (the work cannot be interrupted, so it
// must end by itself). Destroyed from its own finished handler, it lets the
// thread end by itself: the thread touches nothing of the object after the
// handler.
//
// start() and the accessors are thread-safe.
class ZTThread
{
public:
    using Content = std::function<void()>;
    using FinishedHander = std::function<void(ZTThread& thread)>;

    // A new thread object, not started.
    static std::shared_ptr<ZTThread> startThreadWithContent(Content content,
                                                            FinishedHander finishedHander = {});
    ~ZTThread();
    ZTThread(const ZTThread&) = delete;
    ZTThread& operator=(const ZTThread&) = delete;

    QString key() const;
    void setKey(const QString& key);

    // Starts the thread; does nothing when it is running or has finished.
    void start();
    bool isExecuting() const { return *m_state == State::Executing; }
    // True once the finished handler has returned.
    bool isFinished() const { return *m_state == State::Finished; }

    // Runs the work, then the finished handler, on the calling thread.
    void threadMain();

private:
    enum class State { Idle, Executing, Finished };

    ZTThread(Content content, FinishedHander finishedHander);

    const Content m_content;
    const FinishedHander m_finishedHander;
    // Shared with the thread, which marks it finished after the handler has
    // returned, when the object may be gone.
    const std::shared_ptr<std::atomic<State>> m_state = std::make_shared<std::atomic<State>>(State::Idle);
    mutable std::mutex m_keyMutex;
    QString m_key;
    std::jthread m_thread;
};

} // namespace app
