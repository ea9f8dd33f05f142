#pragma once

#include "app/airplay/RecordingFrameClock.h"
#include "platform/foundation/Guarded.h"
#include "platform/media/PixelBuffer.h"

#include <functional>
#include <memory>

namespace app {

// Where the sender's decoded pictures go as they come from the decoder: the
// recording's clock stamps each at once, by when its packet arrived, and
// the live view gets them through a one-slot mailbox. A picture that finds
// an older one still in the box replaces it (the older is dropped and
// counted), so however many pictures come while the main thread is busy,
// it is asked once and draws only the newest.
//
// Thread-safe: pictures come on the decoder's queue, the main thread takes
// them. Shared by the window and its session callback.
class AirPictureFeed
{
public:
    // Runs on the arriving thread when the box was empty; it should have
    // the main thread take the newest picture.
    using PictureWaiting = std::function<void()>;

    AirPictureFeed(RecordingFrameClock::Clock clock, PictureWaiting pictureWaiting);

    const std::shared_ptr<RecordingFrameClock>& frameClock() const { return m_frameClock; }

    // A decoded picture whose packet arrived at `arrivedAt`.
    void pictureArrived(const platform::media::PixelBufferPtr& picture, double arrivedAt);
    // The newest picture not yet taken; none when there is none.
    platform::media::PixelBufferPtr takeNewest();
    // Pictures replaced in the box before they were taken.
    quint64 droppedPictures() const;

private:
    struct Mailbox
    {
        platform::media::PixelBufferPtr newest;
        quint64 dropped = 0;
    };

    const std::shared_ptr<RecordingFrameClock> m_frameClock;
    const PictureWaiting m_pictureWaiting;
    platform::Guarded<Mailbox> m_mailbox;
};

} // namespace app
