#pragma once

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/thread-mainloop.h>

#include <functional>
#include <memory>
#include <mutex>

namespace platform::audio {

// The process's one connection to the sound server: a libpulse threaded main
// loop and a context on it. Used by SoundServer and the stream classes of
// this module only.
//
// Thread-safe. `Lock` takes the main loop's lock unless the caller already
// runs on the main loop's own thread (inside a libpulse callback), where the
// lock is held already. Callbacks run on the main loop's thread and must not
// block on the server.
class PulseConnection
{
public:
    static PulseConnection& shared();

    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    class Lock
    {
    public:
        explicit Lock(PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* m_loop;
        bool m_locked;
    };

    // The connected context, connecting (again) when there is none or the
    // last one failed; nullptr when the server cannot be reached. Call with
    // the lock held.
    pa_context* context();

    pa_threaded_mainloop* mainloop() const { return m_loop.get(); }

    // Waits, with the lock held, until the operation is done; takes ownership
    // of `operation` (nullptr is a failed start). The operation's callback
    // must call `signal()`.
    bool waitFor(pa_operation* operation);
    void signal();
    void wait();

    // Called on the main loop's thread for every subscription event of the
    // context, with the lock held. One handler; set once by SoundServer.
    void setSubscriptionHandler(std::function<void(pa_subscription_event_type_t, uint32_t)> handler);

private:
    PulseConnection();
    bool connectLocked();
    void dropContextLocked();
    static void onContextState(pa_context* context, void* self);
    static void onSubscription(pa_context* context, pa_subscription_event_type_t type, uint32_t index,
                               void* self);

    struct LoopDeleter
    {
        void operator()(pa_threaded_mainloop* loop) const;
    };
    std::unique_ptr<pa_threaded_mainloop, LoopDeleter> m_loop;
    pa_context* m_context = nullptr; // owned; guarded by the main loop's lock
    std::function<void(pa_subscription_event_type_t, uint32_t)> m_subscriptionHandler;
};

} // namespace platform::audio
