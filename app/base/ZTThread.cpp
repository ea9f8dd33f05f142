#include "app/base/ZTThread.h"

#include <thread>

namespace app {

ZTThread::ZTThread(Content content, FinishedHander finishedHander)
    : m_content(std::move(content)), m_finishedHander(std::move(finishedHander))
{}

std::shared_ptr<ZTThread> ZTThread::startThreadWithContent(Content content, FinishedHander finishedHander)
{
    return std::shared_ptr<ZTThread>(new ZTThread(std::move(content), std::move(finishedHander)));
}

QString ZTThread::key() const
{
    std::lock_guard lock(m_keyMutex);
    return m_key;
}

void ZTThread::setKey(const QString& key)
{
    std::lock_guard lock(m_keyMutex);
    m_key = key;
}

void ZTThread::start()
{
    State idle = State::Idle;
    if (!m_state.compare_exchange_strong(idle, State::Executing))
        return;
    // The thread keeps the object alive until its work is done, then lets go.
    std::thread([self = shared_from_this()]() mutable {
        self->threadMain();
        self->m_state = State::Finished;
        self.reset();
    }).detach();
}

void ZTThread::threadMain()
{
    if (m_content)
        m_content();
    if (m_finishedHander)
        m_finishedHander(*this);
}

} // namespace app
