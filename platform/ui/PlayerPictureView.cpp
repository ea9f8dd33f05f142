#include "platform/ui/PlayerPictureView.h"

#include "platform/media/MediaPlayer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr double kFallbackRefreshRate = 60;
// The note of a sound-only player: its share of the view's shorter side,
// and how bright it is on the black.
constexpr double kSoundNoteShare = 0.4;
constexpr double kSoundNoteOpacity = 0.35;

} // namespace

QSizeF PlayerPictureView::displayedMovieSize(const platform::media::MediaPlayer& player)
{
    return player.preferredTransform().mapRect(QRectF(QPointF(), QSizeF(player.naturalSize()))).size();
}

PlayerPictureView::PlayerPictureView(QWidget* parent)
    : QWidget(parent), m_displayedTime(std::numeric_limits<double>::quiet_NaN())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_refresh.setTimerType(Qt::PreciseTimer);
    connect(&m_refresh, &QTimer::timeout, this, &PlayerPictureView::pullPicture);
}

PlayerPictureView::~PlayerPictureView() = default;

void PlayerPictureView::setPlayer(std::shared_ptr<platform::media::MediaPlayer> player)
{
    m_player = std::move(player);
    m_picture.reset();
    m_displayedTime = std::numeric_limits<double>::quiet_NaN();
    updateOutputSize();
    updateRefresh();
    update();
}

QRect PlayerPictureView::pictureRect() const
{
    if (!m_player || !m_player->hasVideo())
        return {};
    const QSizeF movie = displayedMovieSize(*m_player);
    if (movie.isEmpty())
        return {};
    const QSizeF fitted = movie.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QSize whole(int(std::lround(fitted.width())), int(std::lround(fitted.height())));
    return QRect(QPoint((width() - whole.width()) / 2, (height() - whole.height()) / 2), whole);
}

void PlayerPictureView::updateOutputSize()
{
    const QRect picture = pictureRect();
    if (!m_player || picture.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    m_player->setVideoOutputSize(
        QSize(int(std::lround(picture.width() * ratio)), int(std::lround(picture.height() * ratio))));
}

void PlayerPictureView::updateRefresh()
{
    if (!m_player || !m_player->hasVideo() || !isVisible()) {
        m_refresh.stop();
        return;
    }
    const double rate =
        screen() && screen()->refreshRate() > 1 ? screen()->refreshRate() : kFallbackRefreshRate;
    m_refresh.start(std::chrono::milliseconds(std::max(1, int(1000 / rate))));
}

void PlayerPictureView::pullPicture()
{
    const double now = m_player->currentTime();
    if (std::isnan(now) || !m_player->hasNewPixelBufferForItemTime(now))
        return;
    double displayTime = now;
    platform::media::PixelBufferPtr picture = m_player->copyPixelBufferForItemTime(now, &displayTime);
    if (!picture)
        return;
    m_picture = std::move(picture);
    m_displayedTime = displayTime;
    update(pictureRect());
}

void PlayerPictureView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect picture = pictureRect();
    const QRegion background = QRegion(event->rect()).subtracted(m_picture ? QRegion(picture) : QRegion());
    for (const QRect& part : background)
        painter.fillRect(part, Qt::black);
    if (m_player && !m_player->hasVideo()) {
        paintSoundOnly(painter);
        return;
    }
    if (!m_picture || m_picture->pixelFormat() != platform::media::PixelFormat::BGRA32)
        return;
    platform::media::PixelBufferLock lock(m_picture, platform::media::PixelBuffer::ReadOnly);
    QImage image(m_picture->baseAddress(), m_picture->width(), m_picture->height(), m_picture->bytesPerRow(),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatioF());
    // A picture made for the previous size, until the output catches up,
    // is stretched; every later one is copied as it is.
    if (image.deviceIndependentSize() == QSizeF(picture.size()))
        painter.drawImage(picture.topLeft(), image);
    else
        painter.drawImage(QRectF(picture), image);
}

void PlayerPictureView::paintSoundOnly(QPainter& painter)
{
    QFont font = painter.font();
    font.setPixelSize(std::max(1, int(std::min(width(), height()) * kSoundNoteShare)));
    painter.setFont(font);
    QColor note(Qt::white);
    note.setAlphaF(kSoundNoteOpacity);
    painter.setPen(note);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("\u266B"));
}

void PlayerPictureView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateOutputSize();
}

void PlayerPictureView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateRefresh();
}

void PlayerPictureView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateRefresh();
}

} // namespace platform
