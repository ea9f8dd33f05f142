#pragma once

#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/render/QVTrackRender.h"
#include "engine/render/RenderCallBackObject.h"

#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayerView.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSizeF>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class LayerViewHost;
}
namespace platform::gl {
class VitrelHeldPicture;
}

namespace engine {

class QVProject;
class QVSource;
class QVVideoPlayerItemView;
class QVVideoPlayerView;

// One track of the composition as the waiting rule sees it.
struct VideoViewTrackState
{
    std::int64_t trackIndex = 0;
    // The track view shows a clip now (QVVideoPlayerView::isHadSourceRendering).
    bool isRendering = false;
};
using VideoViewOutputDict = QMap<std::int64_t, RenderCallBackObjectPtr>;

// The tracks to mix, in track order: the delivered record of each track that
// has one. Nothing while a track that shows a clip has not delivered yet.
std::optional<QVTrackRender::TrackOutputs> videoViewOutputsToMix(const std::vector<VideoViewTrackState>& tracks,
                                                                 const VideoViewOutputDict& delivered);
// The records a mix takes when any track has delivered: those delivered
// since the last mix and, for each track that shows a clip and has not
// delivered since, its latest record, whose picture still stands.
VideoViewOutputDict videoViewRecordsToMix(const std::vector<VideoViewTrackState>& tracks,
                                          const VideoViewOutputDict& delivered, const VideoViewOutputDict& latest);

// The video layer of the editor canvas: the composited picture of all tracks
// of a project. It keeps one track view (QVVideoPlayerView) per project
// track, hands time, transport, seeks and scale to all of them, collects the
// record each track renders for the current time and, once every track that
// has something to show has delivered, lets the track renderer mix them into
// the output view.
//
// Widgets: `outputView` (the preview surface of the path in use) at the
// bottom, and above it one LayerViewHost whose root holds the container
// `videoView` with the track views (later tracks on top). The canvas adds its
// own layers to the same host root above the container, so one host routes
// all the canvas's events.
//
// Threads: every method runs on the main thread. Track records may arrive on
// a filter thread (compute path) or inside a GL job that the main thread
// waits for (OpenGL path). A delivery only queues one mix on the main
// thread, which mixes the latest record of each track: records delivered
// before it runs replace each other rather than each being mixed and never
// shown. Any track's delivery makes a mix, each other track showing the
// picture it gave last: a still clip that delivers at ticks does not halve
// the pictures shown of a video beside it. The compute path's chain end
// keeps that picture in its output texture and encodes the merges on the
// main thread; the OpenGL path draws a mix whole on the GL thread, holding
// each track's picture after its chain drew it rather than drawing it
// again, and drops a still clip's deliveries that would draw what it shows
// already. The output size is kept on the main thread beforehand, so no GL
// job waits for it. The delivered records and the track renderer sit behind
// one lock, as several filter threads may deliver at once.
//
// Owns its track views, its output view and its layer host.
class QVVideoView : public QWidget
{
    Q_OBJECT

public:
    using ProjectPtr = std::shared_ptr<QVProject>;
    using SourcePtr = std::shared_ptr<QVSource>;
    // Called with the clicked view (a clip's overlay), the clip and the event.
    using RightMouseDownHandler = QVBaseAnnotationItemView::RightMouseDownHandler;

    // Made with the output view, the container and the track renderer; no
    // track views until a project is bound.
    explicit QVVideoView(const QRect& frame, QWidget* parent = nullptr);
    ~QVVideoView() override;

    const ProjectPtr& project() const { return m_project; }
    // Follows the project's background colour (a project bound again keeps
    // being followed), binds the track renderer and builds the track views.
    void setProject(const ProjectPtr& project);

    // Builds one track view per project track again, then renders them all
    // into one mix; without tracks the picture is cleared.
    void resetTrackViews();
    // Hands every track view its clips again and refreshes it; stops
    // playback first when playing.
    void refreshTrackViewsData();
    // Refreshes the filter tracks at `currentTime` and reloads every track.
    void refresh();
    // Like refresh, but the tracks render their current frames again
    // without reloading.
    void renderAllTracks();

    double currentTime() const { return m_currentTime.load(); }
    // Passes the time to every track view; asks for no new picture.
    void setCurrentTime(double currentTime);
    // Passes the seek to every track view, then renders all tracks.
    void seekToTime(double time, bool isAccurate);
    void willSeek();
    void stopSeek();
    void resetSpeeds();

    bool isPlaying() const { return m_isPlaying; }
    // Passed to every track view; with no track view the state stays.
    void play();
    void pause();
    void stop();
    void setIsPlaying(bool isPlaying);

    // Passed to every track view; the layer keeps none.
    void setScale(float scale);

    // The first picture a track view gives, in track order; null when none.
    QImage currentImage() const;
    // The clip view that shows `source` as some track's current clip; null
    // when no track shows it.
    QVVideoPlayerItemView* fetchSourceViewFromSource(const SourcePtr& source) const;

    // Shows an empty picture.
    void clearCacheOutput();
    // The project's background colour, else the editor's (black).
    void updateBackgroundColor();
    QColor backgroundColor() const { return m_backgroundColor; }

    bool enableGesture() const { return m_enableGesture; }
    // Hides the cover view over the layer when set, shows it when not.
    void setEnableGesture(bool enableGesture);

    // The widgets and views that make up the layer.
    QWidget* outputView() const { return m_outputView; }
    platform::LayerViewHost* layerHost() const { return m_layerHost; }
    platform::LayerView* videoView() const { return m_videoView.get(); }
    // One per project track, in track order.
    const QList<QVVideoPlayerView*>& playViewArray() const { return m_playViewArray; }

    // Right clicks on a clip of any track, for the canvas.
    void setPreviewSourceViewDidRightMouseDown(RightMouseDownHandler handler)
    {
        m_previewSourceViewDidRightMouseDown = std::move(handler);
    }

    // Installs the composition's render callback on a track view.
    void renderCallBackWithTrackView(QVVideoPlayerView* trackView);
    // The composition step for a record that has just arrived (any thread,
    // see above): queues the mix, which waits while a track that shows a
    // clip has never delivered since the composition started.
    void renderImageWithCallBack(const RenderCallBackObjectPtr& record);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class ProjectObserver;

    using HeldPicturePtr = std::shared_ptr<platform::gl::VitrelHeldPicture>;
    // What the composition keeps between deliveries, and the renderer that
    // mixes: one lock, as records arrive on several threads.
    // A track's latest record and, on the OpenGL path, its picture held as
    // drawn.
    struct HeldTrack
    {
        RenderCallBackObjectPtr record;
        HeldPicturePtr picture;
    };
    struct Composition
    {
        // Delivered since the last mix.
        VideoViewOutputDict trackOutputDict;
        // Since the composition started.
        QMap<std::int64_t, HeldTrack> latest;
        std::unique_ptr<QVTrackRender> trackRender;
    };

    // The record delivered by a track view.
    void trackDidRender(const RenderCallBackObjectPtr& record);
    // Whether the track at `orbit` is visible and has a filter source active
    // at the time, which the track renderer applies itself.
    bool trackHasActiveFilter(std::int64_t orbit, float time);
    // Fills the record's output with the empty picture of the path in use.
    void setPlaceholderOutput(RenderCallBackObject& record);
    // The waiting rule's view of the track views; main thread.
    std::vector<VideoViewTrackState> trackStates() const;
    // Queues one mix on the main thread unless one is queued already.
    void queueMix();
    // Mixes the records delivered since the last mix with each other
    // showing track's latest, in the composition's lock: on the main thread
    // (compute path) or on the GL thread (OpenGL path).
    void mix(const std::vector<VideoViewTrackState>& tracks);
    // OpenGL path: forgets the records of showing tracks that would draw
    // again what the track's held picture shows: a still clip delivers at
    // every tick.
    void dropUnchangedStillRecords(Composition& composition, const std::vector<VideoViewTrackState>& tracks);
    // OpenGL path: points each output at its track's held picture, holding
    // the pictures the delivered chains are about to draw; returns the
    // pictures of the tracks that did not deliver, to be handed on again.
    std::vector<HeldPicturePtr> holdOpenGLPictures(Composition& composition, const VideoViewOutputDict& records,
                                                   QVTrackRender::TrackOutputs& outputs);
    // OpenGL path, once the mix is connected: hands on the standing pictures
    // and starts the delivered chains at their sources.
    void startOpenGLChains(const Composition& composition, const std::vector<HeldPicturePtr>& standing);
    // The project's clips on a track, in the project's order.
    QList<SourcePtr> clipsOfTrack(std::int64_t trackIndex) const;
    // Empties the delivered records and refreshes the filter tracks at the time.
    void startComposition();
    void removeTrackViews();
    void renderTracks(bool reload);
    // Shows an empty picture when no track has a clip to show: such tracks
    // deliver nothing on the OpenGL path, and the last mix would stay.
    void clearWhenNoTrackRenders();

    ProjectPtr m_project;
    std::shared_ptr<ProjectObserver> m_projectObserver;
    std::atomic<double> m_currentTime{0};
    bool m_isPlaying = false;
    bool m_enableGesture = false;
    QColor m_backgroundColor;
    QWidget* m_outputView = nullptr;
    QVTrackRender::Target m_outputTarget;
    // The output view's size, kept on the main thread for the threads that mix.
    platform::Guarded<QSizeF> m_outputSize;
    platform::LayerViewHost* m_layerHost = nullptr;
    std::unique_ptr<platform::LayerView> m_videoView;
    std::unique_ptr<platform::LayerView> m_coverView;
    std::vector<std::unique_ptr<QVVideoPlayerView>> m_trackViews;
    QList<QVVideoPlayerView*> m_playViewArray;
    platform::Guarded<Composition> m_composition;
    // A mix is queued on the main thread and has not run yet.
    std::atomic<bool> m_mixQueued{false};
    RightMouseDownHandler m_previewSourceViewDidRightMouseDown;
    platform::ObserverToken m_refreshAllTrackToken;
};

} // namespace engine
