#include "platform/audio/PulseConnection.h"

#include "platform/audio/AudioLogging.h"

#include <pulse/error.h>
#include <pulse/subscribe.h>

namespace platform::audio {

void PulseConnection::LoopDeleter::operator()(pa_threaded_mainloop* loop) const
{
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
}

PulseConnection& PulseConnection::shared()
{
    // Never destroyed: streams and observers may still use it while static
    // objects of other modules go away at exit.
    static auto* connection = new PulseConnection;
    return *connection;
}

PulseConnection::PulseConnection() : m_loop(pa_threaded_mainloop_new())
{
    pa_threaded_mainloop_set_name(m_loop.get(), "vd-pulse");
    if (pa_threaded_mainloop_start(m_loop.get()) < 0)
        qCWarning(lcAudio) << "cannot start the sound server main loop";
}

PulseConnection::~PulseConnection()
{
    {
        Lock lock(*this);
        dropContextLocked();
    }
}

PulseConnection::Lock::Lock(PulseConnection& connection)
    : m_loop(connection.m_loop.get()), m_locked(!pa_threaded_mainloop_in_thread(m_loop))
{
    if (m_locked)
        pa_threaded_mainloop_lock(m_loop);
}

PulseConnection::Lock::~Lock()
{
    if (m_locked)
        pa_threaded_mainloop_unlock(m_loop);
}

void PulseConnection::signal()
{
    pa_threaded_mainloop_signal(m_loop.get(), 0);
}

void PulseConnection::wait()
{
    pa_threaded_mainloop_wait(m_loop.get());
}

pa_context* PulseConnection::context()
{
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        return m_context;
    dropContextLocked();
    return connectLocked() ? m_context : nullptr;
}

bool PulseConnection::connectLocked()
{
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop.get()), "Vidlark Dedudo");
    if (!m_context)
        return false;
    pa_context_set_state_callback(m_context, &PulseConnection::onContextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        qCWarning(lcAudio) << "cannot reach the sound server:" << pa_strerror(pa_context_errno(m_context));
        dropContextLocked();
        return false;
    }
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            qCWarning(lcAudio) << "sound server connection failed:"
                               << pa_strerror(pa_context_errno(m_context));
            dropContextLocked();
            return false;
        }
        wait();
    }
    pa_context_set_subscribe_callback(m_context, &PulseConnection::onSubscription, this);
    const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                             PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_MODULE);
    if (pa_operation* op = pa_context_subscribe(m_context, mask, nullptr, nullptr))
        pa_operation_unref(op);
    return true;
}

void PulseConnection::dropContextLocked()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

bool PulseConnection::waitFor(pa_operation* operation)
{
    if (!operation)
        return false;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        wait();
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

void PulseConnection::setSubscriptionHandler(
    std::function<void(pa_subscription_event_type_t, uint32_t)> handler)
{
    Lock lock(*this);
    m_subscriptionHandler = std::move(handler);
}

void PulseConnection::onContextState(pa_context*, void* self)
{
    // Wakes every waiter: a context that fails also ends the operations on it.
    static_cast<PulseConnection*>(self)->signal();
}

void PulseConnection::onSubscription(pa_context*, pa_subscription_event_type_t type, uint32_t index,
                                     void* self)
{
    auto* connection = static_cast<PulseConnection*>(self);
    if (connection->m_subscriptionHandler)
        connection->m_subscriptionHandler(type, index);
}

} // namespace platform::audio
