#pragma once

#include "platform/media/PixelBuffer.h"

#include <QTimer>
#include <QWidget>

class QPainter;

#include <memory>

namespace platform::media {
class MediaPlayer;
}

namespace platform {

// Shows a media player's pictures: at every screen refresh it asks the
// player's video output for the picture of the current time and draws it,
// fitted into the view with its aspect ratio kept and centred on black. The
// output is asked for pictures of exactly the fitted size in device pixels,
// so drawing copies them without scaling. A player of sound alone shows a
// note in the middle, so that the window tells it is playing something.
//
// Shares the player with its owner. Main thread only.
class PlayerPictureView : public QWidget
{
    Q_OBJECT

public:
    explicit PlayerPictureView(QWidget* parent = nullptr);
    ~PlayerPictureView() override;

    // Null detaches the player and shows black.
    void setPlayer(std::shared_ptr<platform::media::MediaPlayer> player);
    platform::media::MediaPlayer* player() const { return m_player.get(); }

    // The movie's size as shown: its stored size turned by its display matrix.
    static QSizeF displayedMovieSize(const platform::media::MediaPlayer& player);
    // Where the picture lies in the view: the movie's displayed size fitted
    // into the view, centred; empty without a player or picture track.
    QRect pictureRect() const;
    // The item time of the picture on show; NaN when none is.
    double displayedTime() const { return m_displayedTime; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void pullPicture();
    void paintSoundOnly(QPainter& painter);
    void updateOutputSize();
    void updateRefresh();

    std::shared_ptr<platform::media::MediaPlayer> m_player;
    platform::media::PixelBufferPtr m_picture;
    double m_displayedTime;
    QTimer m_refresh;
};

} // namespace platform
