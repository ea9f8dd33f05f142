#include "platform/media/ScreenInput.h"

#include <cmath>

namespace platform::media {

std::shared_ptr<ScreenInput> ScreenInput::create(DisplayID displayID)
{
    const auto info = Displays::display(displayID);
    if (!info)
        return nullptr;
    return std::shared_ptr<ScreenInput>(new ScreenInput(displayID, info->bounds));
}

void ScreenInput::setCropRect(const QRect& rect)
{
    m_cropRect = rect.isEmpty() ? QRect() : rect.intersected(QRect(QPoint(0, 0), m_displayBounds.size()));
}

QRect ScreenInput::captureRect() const
{
    if (m_cropRect.isEmpty())
        return m_displayBounds;
    return m_cropRect.translated(m_displayBounds.topLeft());
}

void ScreenInput::setMinFrameDuration(double seconds)
{
    if (seconds > 0 && std::isfinite(seconds))
        m_minFrameDuration = seconds;
}

CaptureSourceSpec ScreenInput::sourceSpec() const
{
    const QRect rect = captureRect();
    CaptureSourceSpec spec;
    spec.inputFormat = QStringLiteral("x11grab");
    spec.url = QStringLiteral("%1+%2,%3").arg(Displays::x11DisplayName()).arg(rect.x()).arg(rect.y());
    spec.options.insert(QStringLiteral("video_size"),
                        QStringLiteral("%1x%2").arg(rect.width()).arg(rect.height()));
    spec.options.insert(QStringLiteral("framerate"), QString::number(1.0 / m_minFrameDuration, 'f', 6));
    spec.options.insert(QStringLiteral("draw_mouse"), m_cursor ? QStringLiteral("1") : QStringLiteral("0"));
    return spec;
}

} // namespace platform::media
