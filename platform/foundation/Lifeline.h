#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

// Lets work that completes on another thread call back into its owner only
// while the owner lives. The owner keeps a Lifeline and hands out guarded
// callbacks; once the Lifeline is cut (at the latest as it is destroyed) they
// do nothing, and cutting waits for a call under way on another thread, so
// that no call outlives the owner. Thread-safe. A guarded callback may cut
// its own Lifeline (its call then runs to its end); it must not wait for the
// thread that cuts, which may be waiting for it.
class Lifeline
{
public:
    Lifeline() = default;
    ~Lifeline() { cut(); }
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;

    // `callback`, run only while the Lifeline holds.
    template <typename... Args>
    std::function<void(Args...)> guard(std::function<void(Args...)> callback) const
    {
        if (!callback)
            return {};
        return [state = m_state, callback = std::move(callback)](Args... args) {
            std::lock_guard lock(state->lock);
            if (!state->cut)
                callback(std::forward<Args>(args)...);
        };
    }

    void cut()
    {
        std::lock_guard lock(m_state->lock);
        m_state->cut = true;
    }

private:
    struct State
    {
        std::recursive_mutex lock;
        bool cut = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace platform
