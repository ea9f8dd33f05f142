#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace app {

class CapturePreviewLayer;

// Shows the live picture of a capture preview layer: its newest frame,
// filling the view as the recordings fill the camera's box (cut to the
// view's shape, centred), mirrored left to right when asked. A frame
// larger than the view is shrunk to the view's pixels (CapturePreviewScaler),
// which a camera's live pictures can afford; a smaller one is scaled up
// smoothly. Draws nothing of its own until a frame arrives, so its parent's
// background shows.
//
// The view takes the layer's frame handler for as long as it shows that
// layer; it keeps no pointer to the layer, which may go away at any time.
// Owned by its Qt parent; main thread only.
class CapturePreviewView : public QWidget
{
    Q_OBJECT

public:
    explicit CapturePreviewView(QWidget* parent = nullptr);
    ~CapturePreviewView() override;

    // Shows `layer`'s frames from now on, in place of any earlier layer's;
    // null shows nothing.
    void setPreviewLayer(CapturePreviewLayer* layer);
    // Aspect fit: the whole picture, scaled to fit and centred (the view's
    // background around it), in place of filling the view.
    bool isAspectFit() const { return m_aspectFit; }
    void setAspectFit(bool aspectFit);
    bool isMirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);
    // At most this many new frames a second are drawn (0, the default:
    // every frame that arrives); a frame that comes sooner waits for its
    // turn, and only the newest is drawn then.
    int frameRateLimit() const { return m_frameRateLimit; }
    void setFrameRateLimit(int framesPerSecond);
    // The newest frame, which the view draws now or at its next turn; null
    // before the first one.
    QImage picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void frameArrived(QImage frame);
    void drawNewest();

    QImage m_picture;
    // The picture as last shrunk for drawing, and what it was shrunk from.
    struct ShrunkKey
    {
        qint64 picture = 0;
        QRectF source;
        QSize size;
        bool mirrored = false;
        bool operator==(const ShrunkKey&) const = default;
    };
    QImage m_shrunk;
    ShrunkKey m_shrunkKey;
    int m_frameRateLimit = 0;
    QElapsedTimer m_sinceDrawn;
    QTimer m_nextTurn;
    bool m_mirrored = false;
    bool m_aspectFit = false;
    // Replaced for each layer, so that a handler left with an earlier layer
    // stops reaching the view.
    std::shared_ptr<bool> m_showing;
};

} // namespace app
