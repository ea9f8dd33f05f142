#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace app {

// One piece of work on a thread of its own. Made idle, started once, and
// finished when the work and then the finished handler have run on that
// thread; it cannot be started again. The thread holds the object while it
// runs, so a started ZTThread lives until its work is done even when the
// caller drops it.
//
// start() and the accessors are thread-safe.
class ZTThread : public std::enable_shared_from_this<ZTThread>
{
public:
    using Content = std::function<void()>;
    using FinishedHander = std::function<void(ZTThread& thread)>;

    // A new thread object, not started.
    static std::shared_ptr<ZTThread> startThreadWithContent(Content content,
                                                            FinishedHander finishedHander = {});

    QString key() const;
    void setKey(const QString& key);

    // Starts the thread; does nothing when it is running or has finished.
    void start();
    bool isExecuting() const { return m_state == State::Executing; }
    bool isFinished() const { return m_state == State::Finished; }

    // Runs the work, then the finished handler, on the calling thread.
    void threadMain();

private:
    enum class State { Idle, Executing, Finished };

    ZTThread(Content content, FinishedHander finishedHander);

    const Content m_content;
    const FinishedHander m_finishedHander;
    std::atomic<State> m_state{State::Idle};
    mutable std::mutex m_keyMutex;
    QString m_key;
};

} // namespace app
