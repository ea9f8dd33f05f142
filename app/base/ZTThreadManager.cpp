#include "app/base/ZTThreadManager.h"

#include "app/base/BaseLogging.h"

#include <algorithm>
#include <iterator>

#include <unistd.h>

namespace app {

ZTThreadManager& ZTThreadManager::manager()
{
    static ZTThreadManager instance(processorCount());
    return instance;
}

ZTThreadManager::ZTThreadManager(int maxThreads)
    : m_maxThreads(std::max(maxThreads, 1)), m_freeSlots(m_maxThreads)
{
    qCInfo(lcBase, "CPU:%d", m_maxThreads);
}

ZTThreadManager::~ZTThreadManager()
{
    // A slot comes back as the last thing a thread does with the manager.
    {
        std::unique_lock lock(m_slotMutex);
        m_slotFreed.wait(lock, [this] { return m_freeSlots == m_maxThreads; });
    }
    std::vector<std::shared_ptr<ZTThread>> finished =
        m_state.with([](State& state) { return std::move(state.finished); });
    finished.clear(); // joins each, outside the lock
}

int ZTThreadManager::processorCount()
{
    return int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

quint64 ZTThreadManager::countOfThreads() const
{
    return m_state.with([](const State& state) { return quint64(state.threads.size()); });
}

void ZTThreadManager::startThreadWithContent(ZTThread::Content content, const QString& key)
{
    if (!content)
        return;
    {
        std::unique_lock lock(m_slotMutex);
        m_slotFreed.wait(lock, [this] { return m_freeSlots > 0; });
        --m_freeSlots;
    }
    auto thread = ZTThread::startThreadWithContent(std::move(content),
                                                   [this](ZTThread& finished) { threadFinished(finished); });
    thread->setKey(key);
    // The threads whose handlers have returned only end; they are joined
    // when `done` goes, outside the lock.
    std::vector<std::shared_ptr<ZTThread>> done;
    m_state.with([&](State& state) {
        const auto ended =
            std::stable_partition(state.finished.begin(), state.finished.end(),
                                  [](const auto& finished) { return !finished->isFinished(); });
        std::move(ended, state.finished.end(), std::back_inserter(done));
        state.finished.erase(ended, state.finished.end());
        state.threads.push_back(thread);
    });
    thread->start();
}

void ZTThreadManager::threadFinished(ZTThread& thread)
{
    m_state.with([&](State& state) {
        const auto running = std::find_if(state.threads.begin(), state.threads.end(),
                                          [&](const auto& running) { return running.get() == &thread; });
        if (running == state.threads.end())
            return;
        state.finished.push_back(std::move(*running));
        state.threads.erase(running);
    });
    const QString key = thread.key();
    if (!key.isEmpty())
        processTargetForKey(key);
    // Notified under the lock: once the slot is back the manager may go.
    std::lock_guard lock(m_slotMutex);
    ++m_freeSlots;
    m_slotFreed.notify_all();
}

void ZTThreadManager::setThreadFinishedHander(KeyHander hander, const QString& key)
{
    if (!hander || key.isEmpty())
        return;
    m_state.with([&](State& state) { state.targets.push_back({key, std::move(hander)}); });
}

void ZTThreadManager::processTargetForKey(const QString& key)
{
    // Taken under the lock, so that of two threads of one key finishing at
    // once exactly the later one fires the handlers.
    std::vector<KeyHander> due;
    m_state.with([&](State& state) {
        const bool stillRunning = std::any_of(state.threads.begin(), state.threads.end(),
                                              [&](const auto& thread) { return thread->key() == key; });
        if (stillRunning)
            return;
        for (auto it = state.targets.begin(); it != state.targets.end();) {
            if (it->key == key) {
                due.push_back(std::move(it->hander));
                it = state.targets.erase(it);
            } else {
                ++it;
            }
        }
    });
    // Outside the lock: a handler may start threads or register handlers.
    for (const KeyHander& hander : due)
        hander(key);
}

} // namespace app
