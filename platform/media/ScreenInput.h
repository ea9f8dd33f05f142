#pragma once

#include "platform/display/Displays.h"
#include "platform/media/CaptureInput.h"

#include <QRect>

#include <atomic>

namespace platform::media {

// A display, or an area of it, read with libavdevice's x11grab. The pointer
// is drawn into the picture when `capturesCursor` is on; clicks are drawn as
// rings when `capturesMouseClicks` is on. Setters before the session starts;
// getters are thread-safe.
class ScreenInput : public CaptureInput
{
public:
    // Null when the display does not exist.
    static std::shared_ptr<ScreenInput> create(DisplayID displayID);

    DisplayID displayID() const { return m_displayID; }
    QRect displayBounds() const { return m_displayBounds; }

    // In display pixels, top-left origin; an empty rect means the whole
    // display. Parts outside the display are cut off.
    QRect cropRect() const { return m_cropRect; }
    void setCropRect(const QRect& rect);
    // The root-window rectangle that is grabbed.
    QRect captureRect() const;

    bool capturesMouseClicks() const { return m_clicks; }
    void setCapturesMouseClicks(bool on) { m_clicks = on; }
    bool capturesCursor() const { return m_cursor; }
    void setCapturesCursor(bool on) { m_cursor = on; }

    // Seconds between frames (1/30 by default).
    double minFrameDuration() const { return m_minFrameDuration; }
    void setMinFrameDuration(double seconds);

    QList<MediaType> portMediaTypes() const override { return {MediaType::Video}; }
    CaptureSourceSpec sourceSpec() const override;

private:
    ScreenInput(DisplayID displayID, QRect bounds) : m_displayID(displayID), m_displayBounds(bounds) {}

    const DisplayID m_displayID;
    const QRect m_displayBounds;
    QRect m_cropRect;
    std::atomic<bool> m_clicks = false;
    std::atomic<bool> m_cursor = true;
    std::atomic<double> m_minFrameDuration = 1.0 / 30;
};

} // namespace platform::media
