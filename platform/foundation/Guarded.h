#pragma once

#include <mutex>
#include <utility>

namespace platform {

// State shared between threads, reachable only while its lock is held:
//   guarded.with([](State& s) { ... });
// Thread-safe; the callable must not call back into the same Guarded.
template <typename T>
class Guarded
{
public:
    Guarded() = default;
    template <typename... Args>
    explicit Guarded(Args&&... args) : m_value(std::forward<Args>(args)...)
    {
    }

    template <typename F>
    decltype(auto) with(F&& f)
    {
        std::lock_guard lock(m_mutex);
        return std::forward<F>(f)(m_value);
    }

    template <typename F>
    decltype(auto) with(F&& f) const
    {
        std::lock_guard lock(m_mutex);
        return std::forward<F>(f)(m_value);
    }

    T copy() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};

} // namespace platform
