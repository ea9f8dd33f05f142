#pragma once

#include "platform/ui/LayerView.h"

#include <QImage>
#include <QMarginsF>

#include <functional>
#include <memory>

namespace engine {

class QVSource;
class QVSourceAnimationView;

// Export's picture of one text or image overlay: a container sized to the
// source's rectangle (plus margins), holding one QVSourceAnimationView off
// screen. Export moves it to each frame's time and takes its snapshot, one
// pixel per point, blurred for the blur entrances and exits.
//
// Texts that turn about their centre (the full-turn cycles, the turning
// special text) get margins that widen their rectangle to a square, so their
// ends stay inside the picture at every angle.
//
// Make it on the main thread. setSource, updateWithTime and screenshot may be
// called from any thread: they run on the main thread, which the caller waits
// for (so the caller must not be something the main thread waits on). A view
// that draws on the calling thread (export's, which alone uses its views and
// never shows them) runs them where they are called instead, and may be made
// there too. Whoever makes the view owns it; it owns its animation view.
class QVSourceAnimationContentView : public platform::LayerView
{
    Q_OBJECT

public:
    explicit QVSourceAnimationContentView(const QRectF& frame = {});
    ~QVSourceAnimationContentView() override;

    const std::shared_ptr<QVSource>& source() const { return m_source; }
    // Chooses the margins and lays out both views at the view's current time,
    // then hands the source to the animation view at scale 1.
    void setSource(const std::shared_ptr<QVSource>& source);
    QVSourceAnimationView* animationView() const { return m_animationView.get(); }
    // Top, left, bottom and right margins around the source's rectangle
    // (y-up: the bottom margin is below it).
    QMarginsF contentEdgeInsets() const { return m_contentEdgeInsets; }
    // Stores the margins and lays out this view around the source's
    // rectangle and the animation view inside it.
    void setContentEdgeInsets(const QMarginsF& insets);
    bool drawsOnCallingThread() const { return m_drawsOnCallingThread; }
    void setDrawsOnCallingThread(bool onCallingThread) { m_drawsOnCallingThread = onCallingThread; }
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time) { m_currentTime = time; }

    // Makes the animation view (off screen) unless there is one.
    void addSourceAnimationView();
    // Moves the animation to `time`, seconds from the source's start. A GIF
    // steps a frame every 0.03 s, whatever delays the file holds, and shows
    // its first frame before the start.
    void updateWithTime(double time);
    // The picture of the bounds, animation included; blurred for the blur
    // types.
    QImage screenshot();
    // Blurs `image` for the blur entrances and exits, up to 16 pixels per
    // point; other types get it back unchanged.
    QImage addBlur(const QImage& image) const;

private:
    void runOnDrawingThread(const std::function<void()>& block);

    std::shared_ptr<QVSource> m_source;
    std::unique_ptr<QVSourceAnimationView> m_animationView;
    QMarginsF m_contentEdgeInsets;
    double m_currentTime = 0;
    bool m_drawsOnCallingThread = false;
};

} // namespace engine
