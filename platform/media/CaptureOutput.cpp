#include "platform/media/CaptureOutput.h"

namespace platform::media {

CaptureConnectionPtr CaptureOutput::connectionWithMediaType(MediaType type) const
{
    const MediaType wanted = type == MediaType::Muxed ? MediaType::Video : type;
    for (const CaptureConnectionPtr& connection : connections()) {
        if (connection->mediaType() == wanted)
            return connection;
    }
    return nullptr;
}

void CaptureOutput::attachConnection(const CaptureConnectionPtr& connection)
{
    m_connections.with([&](QList<CaptureConnectionPtr>& list) { list.append(connection); });
}

void CaptureOutput::detachConnections(const CaptureInputPtr& input)
{
    m_connections.with([&](QList<CaptureConnectionPtr>& list) {
        list.removeIf([&](const CaptureConnectionPtr& c) { return !input || c->input() == input; });
    });
}

double CaptureOutput::sessionTime() const
{
    const auto clock = m_clock.copy();
    return clock ? clock() : 0.0;
}

void CaptureOutput::setSessionClock(std::function<double()> clock)
{
    m_clock.with([&](std::function<double()>& c) { c = std::move(clock); });
}

} // namespace platform::media
