#pragma once

#include "engine/decode/QVFrame.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/VitrelRenderPictureFilter.h"
#include "engine/views/QVBaseClipView.h"
#include "platform/foundation/Lifeline.h"
#include "platform/gl/VitrelOutput.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace engine {

class LyricView;
class QVPlayerItem;
class QVRenderParameter;
class QVVitrelMovie;
class ZTSubtitleItem;

// The preview of one clip (a video or a picture) of the project. The track
// view gives it a clip, a clip time and transport commands; the view binds
// the clip's player item, keeps the latest decoded frame, renders it through
// the path in use whenever the time changes, follows the clip's settings,
// and posts "RefreshAllTrackNotification" when all tracks must be composited
// again: when a picture clip is bound, on a clip's first frame, and on every
// refresh. It also runs the strip of subtitles embedded in the clip's file.
//
// Frames arrive on the player item's threads; all view work moves to the main
// thread. OpenGL renders run on the GL thread while the caller waits, and
// their records are handed on there; compute renders complete on the filter
// manager's threads.
class QVVideoPlayerItemView : public QVBaseClipView
{
    Q_OBJECT

public:
    static inline const QString kRefreshAllTrackNotification = QStringLiteral("RefreshAllTrackNotification");

    explicit QVVideoPlayerItemView(const QRectF& frame = {});
    ~QVVideoPlayerItemView() override;

    // --- Binding, frames and transport ---

    // Binds the clip: drops the old clip's player item callback and
    // observations, configures the new clip's player item from its settings
    // (a video clip), or fits its picture and posts the refresh (a picture
    // clip). Null unbinds and keeps the cached frame.
    void setSource(const SourcePtr& source) override;
    // The base behaviour, then renderSource, unless the clip is playing with
    // a frame shown: its next frame renders at the new time.
    void setCurrentTime(double currentTime) override;
    // The base behaviour, then the subtitle strip's scale and fonts.
    void setScale(double scale) override;
    // Renders the cached frame at the time at once, then seeks a video clip's
    // player item there (a preview seek).
    void seekToTime(double time, bool isAccurate);
    void seekToTime(double time, bool isAccurate, bool isAsync);
    void willSeek();
    void stopSeek();
    // Pauses the clip and seeks it to `time`, unless it waits there already
    // since the last hold: the track view holds a clip through a transition
    // at every tick, and each seek would decode up to its picture again.
    void holdAtTime(double time, bool isAccurate);
    // Leaves review mode; plays a visible video clip's player item (muted as
    // the clip asks) and the clip's particle view.
    void play();
    // Leaves review mode; pauses this clip's player item (and, in a project
    // of one track, every other playing clip's) and the particle view.
    void pause();
    void stop();
    // Stops, then on the main thread drops the particle view, the subtitle
    // strip and the clip, and delivers an empty record.
    void clear();
    // Stops the clip before leaving the tree.
    void removeFromSuperview() override;
    // The player item follows the clip's speed curve.
    void resetSpeeds();
    // The clip's picture at its current frame; cached while the frame stays.
    QImage currentImage() override;
    // Posts "RefreshAllTrackNotification".
    void refresh() override;
    // Renders the clip at its time: an empty record without a visible clip,
    // the picture of a picture clip, the cached frame of a video clip; then a
    // video clip's volume follows its key frames.
    void renderSource() override;

    // Called on the main thread when a decoded frame of the clip arrives,
    // before the view renders it.
    using FrameArrivalHandler = std::function<void(QVVideoPlayerItemView& view)>;
    void setFrameArrivalHandler(FrameArrivalHandler handler) { m_frameArrivalHandler = std::move(handler); }

    const SourcePtr& currentSource() const { return m_currentSource; }
    const std::shared_ptr<QVPlayerItem>& playerItem() const { return m_playerItem; }
    const QVFramePtr& cacheFrame() const { return m_cacheFrame; }
    float frameTime() const { return m_frameTime; }
    float volume() const { return m_volume; }
    // The player item's isPlaying; false without one.
    bool isPlaying() const;

    // The container size of compute renders: the frame's size.
    QSizeF renderSize() const { return m_renderSize; }
    // Applies the frame, takes its size as renderSize and widens the strip.
    void setFrame(const QRectF& frame) override;
    void resizeWithOldSuperviewSize(const QSizeF& oldSize) override;

    // Transition state given by the track view (OpenGL path).
    std::int32_t transitionType() const { return m_transitionType; }
    void setTransitionType(std::int32_t type) { m_transitionType = type; }
    float aspect() const { return m_aspect; }
    void setAspect(float aspect) { m_aspect = aspect; }
    bool isTransitioning() const { return m_isTransitioning; }
    void setIsTransitioning(bool isTransitioning) { m_isTransitioning = isTransitioning; }

    // OpenGL path only: the movie source at the head of the clip's chain.
    const std::shared_ptr<QVVitrelMovie>& gpuImageMovie() const { return m_gpuImageMovie; }

    // --- Rendering and overlays ---

    // Renders a decoded frame (or none) of clip `source` at clip time `time`.
    // Nothing unless the clip is currentSource.
    void addFilterWithYUVFrame(const QVFramePtr& frame, const SourcePtr& source, float time);
    // Renders a picture clip at the project's time.
    void refreshImageSource();
    // Delivers a record without output at the view's clip time.
    void clearCacheSource();
    // OpenGL path: the clip's transition and geometry filter behind
    // `lastFilter` (when given), set up for the project's time, reading a
    // picture or, from the movie source, a decoded frame's planes.
    std::shared_ptr<VitrelRenderPictureFilter>
    addRenderFilterWithLastFilter(const std::shared_ptr<platform::gl::VitrelOutput>& lastFilter,
                                  const SourcePtr& source,
                                  VitrelRenderPictureFilter::PictureInput input =
                                      VitrelRenderPictureFilter::PictureInput::Picture);
    // The strip of embedded subtitles, made with its default look when missing.
    void createBuiltInLyricView();
    LyricView* builtInLyricView() const { return m_builtInLyricView.get(); }

protected:
    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object, const QVariantMap& change,
                                void* context) override;

private:
    // Drops the previous clip's callback and observations.
    void unbindPreviousSource();
    void bindVideoSource(const SourcePtr& source);
    void bindImageSource(const SourcePtr& source);
    // A frame from the player item (any thread).
    void didReceiveFrame(const QVFramePtr& frame, QVPlayerItem& item, float time);
    void followVolumeKeyFrames();
    // The strip shows `item` (styled from the player item's model), or nothing.
    void showSubtitleItem(const std::shared_ptr<ZTSubtitleItem>& item);
    void applySubtitleStyles(bool withColour);
    // Places the clip's particle view in background-only mode (over the
    // overlay); pauses it when asked.
    void placeParticleViewForBackground(bool pause);
    void renderVideoFrameMetal(const QVFramePtr& frame, const SourcePtr& source, float time);
    void renderVideoFrameOpenGL(const QVFramePtr& frame, const SourcePtr& source, float time);
    // Where the manager's chain behind the movie only passes its picture
    // through (and the transition can read planes), cuts that chain off the
    // movie and says so: the clip's filter then takes the planes (GL thread).
    bool takePlanesPastPassThrough(const GPUFilterManager& manager);
    // Cuts the movie source off the chains of earlier frames (GL thread).
    void dropStaleMovieChains();
    void refreshImageSourceMetal();
    // Starts the clip's compute chain at the project's time and hands on its
    // record at once, before the chain completes.
    void renderMetal(const SourcePtr& clip, const QVFilterManager::Content& content,
                     const QSizeF& containerSize, float recordTime);
    void refreshImageSourceOpenGL();
    // A record of this view; the track view sets its orbit.
    RenderCallBackObjectPtr makeRecord(float time, QVTrackRender::TrackNode output,
                                       std::vector<RenderCallBackObject::VitrelOutputPtr> inputs);
    void deliver(const RenderCallBackObjectPtr& object);

    SourcePtr m_currentSource;
    std::shared_ptr<QVPlayerItem> m_playerItem;
    QVFramePtr m_cacheFrame;
    QImage m_image;
    float m_frameTime = 0;
    float m_volume = 1;
    QSizeF m_renderSize;
    std::int32_t m_transitionType = 0;
    float m_aspect = 0;
    bool m_isTransitioning = false;
    std::shared_ptr<QVVitrelMovie> m_gpuImageMovie;
    std::unique_ptr<LyricView> m_builtInLyricView;
    FrameArrivalHandler m_frameArrivalHandler;
    // Where holdAtTime left the clip; none once anything else moved it.
    std::optional<double> m_heldTime;
    // The render parameter whose special effect is followed.
    std::weak_ptr<QVRenderParameter> m_observedRender;
    // Compute renders complete on the device's thread: their calls into the
    // view's owner end when the view does.
    platform::Lifeline m_renderLifeline;
};

} // namespace engine
