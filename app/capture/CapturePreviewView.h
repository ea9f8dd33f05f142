#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

namespace app {

class CapturePreviewLayer;

// Shows the live picture of a capture preview layer: its newest frame,
// filling the view as the recordings fill the camera's box (cut to the
// view's shape, centred), mirrored left to right when asked. Draws nothing
// of its own until a frame arrives, so its parent's background shows.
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
    // The frame shown now; null before the first one.
    QImage picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    bool m_mirrored = false;
    bool m_aspectFit = false;
    // Replaced for each layer, so that a handler left with an earlier layer
    // stops reaching the view.
    std::shared_ptr<bool> m_showing;
};

} // namespace app
