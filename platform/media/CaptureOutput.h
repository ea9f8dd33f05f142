#pragma once

#include "platform/foundation/Guarded.h"
#include "platform/media/CaptureConnection.h"

#include <QList>

#include <functional>

namespace platform::media {

class CaptureSession;

// The contract of everything a capture session feeds: movie and sound files,
// frame callbacks, level taps.
//
// The session calls, in this order: attach (when the output is added; once
// per input media type the output accepts), sessionDidStart (on the thread
// that started the session), then handleVideo/handleAudio on each source's
// reader thread (several threads at once when there are several inputs),
// sessionWillStop (on the stopping thread, after the readers have ended),
// detach. Implementations keep handle* short: they copy or queue the sample.
class CaptureOutput
{
public:
    virtual ~CaptureOutput() = default;

    // Which media this output takes; the session connects only those.
    virtual bool acceptsMediaType(MediaType type) const = 0;

    // Thread-safe.
    QList<CaptureConnectionPtr> connections() const { return m_connections.copy(); }
    // The first connection of that type; for Muxed the video connection.
    CaptureConnectionPtr connectionWithMediaType(MediaType type) const;

protected:
    friend class CaptureSession;
    virtual void sessionDidStart() {}
    virtual void sessionWillStop() {}
    virtual void handleVideo(const CaptureConnection&, const VideoSample&) {}
    virtual void handleAudio(const CaptureConnection&, const AudioSample&) {}

    void attachConnection(const CaptureConnectionPtr& connection);
    void detachConnections(const CaptureInputPtr& input);

    // Now on the clock that samples carry (0 before the output joined a
    // session). Thread-safe.
    double sessionTime() const;

private:
    void setSessionClock(std::function<double()> clock);

    Guarded<QList<CaptureConnectionPtr>> m_connections;
    Guarded<std::function<double()>> m_clock;
};

using CaptureOutputPtr = std::shared_ptr<CaptureOutput>;

} // namespace platform::media
