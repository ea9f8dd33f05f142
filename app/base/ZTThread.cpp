#include "app/base/ZTThread.h"

namespace app {

ZTThread::ZTThread(Content content, FinishedHander finishedHander)
    : m_content(std::move(content)), m_finishedHander(std::move(finishedHander))
{}

std::shared_ptr<ZTThread> ZTThread::startThreadWithContent(Content content, FinishedHander finishedHander)
{
    return std::shared_ptr<ZTThread>(new ZTThread(std::move(content), std::move(finishedHander)));
}

ZTThread::~ZTThread()
{
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    // Otherwise the member's own destructor waits for the thread.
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
    if (!m_state->compare_exchange_strong(idle, State::Executing))
        return;
    m_thread = std::jthread([this, state = m_state] {
        threadMain();
        state->store(State::Finished);
    });
}

void ZTThread::threadMain()
{
    if (m_content)
        m_content();
    // A copy: the handler may destroy this object, and with it the member.
    const FinishedHander finished = m_finishedHander;
    if (finished)
        finished(*this);
}

} // namespace app
