#include "app/base/ZTThreadManager.h"

#include "app/base/BaseLogging.h"

#include <algorithm>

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
    m_state.with([&](State& state) { state.threads.push_back(thread); });
    thread->start();
}

void ZTThreadManager::threadFinished(ZTThread& thread)
{
    m_state.with([&](State& state) {
        std::erase_if(state.threads, [&](const auto& running) { return running.get() == &thread; });
    });
    const QString key = thread.key();
    if (!key.isEmpty())
        processTargetForKey(key);
    {
        std::lock_guard lock(m_slotMutex);
        ++m_freeSlots;
    }
    m_slotFreed.notify_one();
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
