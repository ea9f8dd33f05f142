#include "app/airplay/AirPictureFeed.h"

#include <utility>

namespace app {

AirPictureFeed::AirPictureFeed(RecordingFrameClock::Clock clock, PictureWaiting pictureWaiting)
    : m_frameClock(std::make_shared<RecordingFrameClock>(std::move(clock))),
      m_pictureWaiting(std::move(pictureWaiting))
{}

void AirPictureFeed::pictureArrived(const platform::media::PixelBufferPtr& picture, double arrivedAt)
{
    if (!picture)
        return;
    m_frameClock->pictureArrived(BufferObject::objectForPixbuffer(picture), arrivedAt);
    const bool wasEmpty = m_mailbox.with([&](Mailbox& box) {
        const bool empty = !box.newest;
        if (!empty)
            ++box.dropped;
        box.newest = picture;
        return empty;
    });
    if (wasEmpty && m_pictureWaiting)
        m_pictureWaiting();
}

platform::media::PixelBufferPtr AirPictureFeed::takeNewest()
{
    return m_mailbox.with([](Mailbox& box) { return std::exchange(box.newest, nullptr); });
}

quint64 AirPictureFeed::droppedPictures() const
{
    return m_mailbox.with([](const Mailbox& box) { return box.dropped; });
}

} // namespace app
