#pragma once

#include "engine/model/ZTSubtitle.h"
#include "engine/views/PlayTickSchedule.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayerView.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QMouseEvent;
class QTimer;
class QWheelEvent;

namespace engine {

class LyricView;
class QVAnimationTextView;
class QVAnnotationView;
class QVBaseAnnotationItemView;
class QVProject;
class QVProjectEditViewDelegate;
class QVSource;
class QVVideoView;

// The editor's preview of a project (the canvas): the composited picture of
// all tracks (QVVideoView) at the bottom, the overlay items
// (QVAnnotationView) above it and the subtitle strip (LyricView) on top. It
// binds one project, keeps the preview's master time, plays on a timer,
// seeks, reloads its layers after edits, fits and zooms itself inside its
// parent widget (the preview area) and tells its delegate what happens.
//
// Widgets and views: the canvas is a widget whose one child is the video
// layer; the annotation layer and the subtitle strip are LayerViews added
// to the video layer's host root above its container, so one host routes
// the events of all three. A click that no view takes, and every wheel
// event, reach the canvas's own handlers through Qt's propagation.
//
// Geometry: `frame` is the widget's geometry in its parent (Qt terms, y
// down), kept in double precision; the layout rules are symmetric in x and
// y, so they read the same as in y-up terms. Sizes are in points.
//
// Playback: a tick every two frame durations advances the time by that
// interval. The timer keeps time as a player does: a tick the busy main
// thread serves late advances by every interval that came due meanwhile
// (PlayTickSchedule), so the preview drops the pictures it had no time for
// rather than stretching play.
//
// Main thread only. The canvas owns its layers; it holds its delegate
// without owning it (see QVProjectEditViewDelegate).
class QVProjectEditView : public QWidget
{
    Q_OBJECT

public:
    using ProjectPtr = std::shared_ptr<QVProject>;
    using SourcePtr = std::shared_ptr<QVSource>;
    // A right click on a clip's overlay or an overlay item: the view, its
    // source and the event.
    using RightMouseDownHandler =
        std::function<void(QVBaseAnnotationItemView* view, const SourcePtr& source, const platform::LayerEvent& event)>;
    // A text item's edited text.
    using TextChangeHandler =
        std::function<void(QVAnimationTextView* view, const SourcePtr& source, const QString& text)>;
    using DoubleMouseDownHandler = std::function<void(QVProjectEditView* editView, QVBaseAnnotationItemView* view)>;
    // After an edit of the canvas's own: the source and the operation (2: removed).
    using SourceHandle = std::function<void(const SourcePtr& source, std::int64_t operation)>;

    // Names of the notifications the canvas follows beside those the item
    // views post, and the "Add" operation of VideoSourcesVariation.
    static inline const QString kSoureModifyParameterNotification = QStringLiteral("SoureModifyParameter");
    static inline const QString kAddOperation = QStringLiteral("Add");
    // `sourceHandle` operation after deleteSource.
    static constexpr std::int64_t kSourceHandleDelete = 2;
    // Height of the subtitle strip.
    static constexpr double kSubtitleStripHeight = 80;

    // The editor's form: `frame` in the parent, normally the project's
    // picture size, which becomes `defaultSize`.
    explicit QVProjectEditView(const QRectF& frame, QWidget* parent = nullptr);
    explicit QVProjectEditView(QWidget* parent = nullptr);
    ~QVProjectEditView() override;

    // --- Binding ---

    const ProjectPtr& project() const { return m_project; }
    // Binds the project: time 0, layers bound and shown there, the project
    // becomes the process's current one and its fps and subtitle are
    // followed. Null only unbinds; the layers keep what they show. Stops
    // following the parent's geometry until the canvas moves to a parent.
    void setProject(const ProjectPtr& project);
    QVProjectEditViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVProjectEditViewDelegate* delegate) { m_delegate = delegate; }

    // --- Layers ---

    QVVideoView* videoView() const { return m_videoView; }
    QVAnnotationView* annotationView() const { return m_annotationView.get(); }
    LyricView* subtitleView() const { return m_subtitleView.get(); }

    // --- Geometry ---

    QRectF frame() const;
    // Ignores a rect that is not normal (QVVideoGeneral::isNormalRect);
    // otherwise applies it and fits the subtitle text to the new width.
    void setFrame(const QRectF& frame);
    // The size at creation: the picture size at zoom 1.
    QSizeF defaultSize() const { return m_defaultSize; }
    // The factor that fits defaultSize into the preview area.
    double viewScale() const { return m_viewScale; }
    void setViewScale(double viewScale);
    void setViewScale(double viewScale, double scale);
    // The user's zoom relative to the fit.
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Zooms to `scale` keeping the content point under `anchorPoint` (in the
    // parent's coordinates) where it is; stores neither scale and leaves the
    // subtitle strip's scale.
    void setScaleAtAnchorPoint(double scale, const QPointF& anchorPoint);
    // setViewScale, then centres the canvas on `center` (parent coordinates)
    // without keeping it reachable.
    void setScaleAtCenter(double scale, const QPointF& center);
    // Sizes the canvas to defaultSize x scale x viewScale, centred as the
    // parent's size change since willResize asks, keeps it reachable and
    // hands the scale to the project and the layers.
    void resetScale();
    // Records the parent's size for the next resetScale.
    void willResize();
    QSizeF originalSuperSize() const { return m_originalSuperSize; }
    // `rect` moved (never resized) so that the canvas stays reachable in the
    // parent: a canvas more than 1.3 times the parent's size both ways
    // covers the parent completely, any other keeps a quarter of itself
    // inside.
    QRectF calibrationRect(const QRectF& rect) const;

    // --- Playback and time ---

    // Does nothing but log without a project or at an fps that gives no
    // finite tick.
    void play();
    void pause();
    // `ticks` ticks of the play timer at once: the time advances by as many
    // intervals (a late firing of the timer stands for the ticks it missed).
    void runPlay(int ticks = 1);
    void seekToTime(double time);
    // A time not above 0 seeks to 0; no upper bound.
    void seekToTime(double time, bool isAccurate);
    // Bracket a scrub of seekToTime calls.
    void willSeek();
    void stopSeek();
    // Shows the current time again with an accurate seek.
    void updateFrame();
    // Brings the layers to currentTime: the video layer seeks (`seek`) or
    // only takes the time (play ticks); the annotation layer takes the time.
    void dealWithPlay(bool seek, bool isAccurate);
    // Seconds; the preview's master time. Also sets the project's and the
    // subtitle strip's time; does not move the layers.
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double currentTime);
    bool isPlaying() const { return m_isPlaying; }
    // Also sets the project's.
    void setIsPlaying(bool isPlaying);
    // The project's duration when play last started.
    double duration() const { return m_duration; }
    // The play timer: made by the first play, stopped (parked) by pause and
    // at the end, dropped when the canvas leaves its parent.
    QTimer* timer() const { return m_timer; }

    // --- Reloading and forwarding ---

    // 0 tracks and overlays, 1 overlays, 2 tracks (each then an accurate
    // seek to the current time), 3 the subtitle strip; others nothing.
    void reloadData(int kind);
    void refreshTrackViewsData();
    void resetTrackViews();
    void resetSpeed();
    // The strip follows the project's subtitle settings (hidden without).
    void updateSubtitle();
    ZTSubtitlePtr subtitle() const { return m_subtitle; }
    // Shows the document in the strip at the current time; null hides the strip.
    void setSubtitle(ZTSubtitlePtr subtitle);
    // The current picture, or a null image.
    QImage imageOfCurrentVideo() const;
    // The subtitle streams of the current source's media file.
    QStringList currentSourceSubtitleTracks() const;
    // Chooses the current source's subtitle stream when it is a video source.
    void setCurrentSourceSubtitleTrack(const QString& track);
    // The clip view or item view that shows the source, or null.
    platform::LayerView* fetchSourceViewFromSource(const SourcePtr& source) const;

    // --- Events ---

    // Non-zero: scroll gestures pan the canvas; zero: wheel events go on to the parent.
    std::int64_t enableGestureType() const { return m_enableGestureType; }
    void setEnableGestureType(std::int64_t type) { m_enableGestureType = type; }
    // Non-zero: only item views of that kind take clicks (1 texts,
    // 2 stickers, 3 sub-type 4, 4 drawings and shapes); every other click is
    // dropped. Zero: clicks go wherever the view tree sends them.
    std::int64_t editAnnotationType() const { return m_editAnnotationType; }
    void setEditAnnotationType(std::int64_t type) { m_editAnnotationType = type; }
    // The pointer in global coordinates during a scroll pan.
    QPointF previousPoint() const { return m_previousPoint; }
    // Set once the canvas has been taken out of its parent.
    bool isRemove() const { return m_isRemove; }
    // Drops the play timer, pauses and leaves the parent; from then on the
    // canvas follows no parent's geometry.
    void removeFromSuperview();

    // The view that takes a click at `point` (the host root's coordinates,
    // which are the canvas's bounds, y up), filtered by editAnnotationType;
    // null when none may.
    platform::LayerView* hitTest(const QPointF& point);
    // A left click that no view took: clears the current source and tells
    // the delegate that no item is chosen (unless the project is in an
    // annotation edit mode).
    void mouseDown(QMouseEvent* event);
    // Pans by scroll-gesture phases: began, changed (moves the canvas and
    // the pointer by the pixel delta), ended. Wheel events without a phase
    // and momentum events are dropped.
    void scrollWheel(QWheelEvent* event);
    // Removes the source from the project and reloads what showed it.
    void deleteSource(const SourcePtr& source);

    SourceHandle sourceHandle() const { return m_sourceHandle; }
    void setSourceHandle(SourceHandle handler) { m_sourceHandle = std::move(handler); }
    RightMouseDownHandler previewSourceViewDidRightMouseDown() const { return m_previewSourceViewDidRightMouseDown; }
    void setPreviewSourceViewDidRightMouseDown(RightMouseDownHandler handler)
    {
        m_previewSourceViewDidRightMouseDown = std::move(handler);
    }
    DoubleMouseDownHandler projectEditViewDoubleMouseDown() const { return m_projectEditViewDoubleMouseDown; }
    void setProjectEditViewDoubleMouseDown(DoubleMouseDownHandler handler)
    {
        m_projectEditViewDoubleMouseDown = std::move(handler);
    }
    TextChangeHandler annotationViewTextChange() const { return m_annotationViewTextChange; }
    void setAnnotationViewTextChange(TextChangeHandler handler) { m_annotationViewTextChange = std::move(handler); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class ProjectObserver;
    class HitFilterView;

    void setUp();
    void initData();
    void initUI();
    void addNotification();
    void installRelays();
    void viewDidMoveToSuperview();
    void observeSuperviewFrame(QWidget* superview);
    void stopObservingSuperviewFrame();
    void observeProject(const QString& keyPath);
    // On the compute path, starts building the kernels the project's clips
    // draw with, so that play need not wait for them.
    void warmKernels();
    void layoutLayers();
    // The clips take the project's new fps as their decode rate.
    void projectFpsDidChange();
    QSizeF superSize() const;

    // Notification handlers.
    void sourcesVariationNotification(const platform::Notification& notification);
    void sourceModifyParameterNotification(const platform::Notification& notification);
    void editTextAnnotation(const platform::Notification& notification);
    void openKeyFramePanel(const platform::Notification& notification);
    void changedKeyFrame(const platform::Notification& notification);
    void didBeginChangeKeyFrame(const platform::Notification& notification);
    void didEndKeyFrame(const platform::Notification& notification);
    void selectedSource(const platform::Notification& notification);
    void singleTapEvent(const platform::Notification& notification);
    void doubleTapEvent(const platform::Notification& notification);

    ProjectPtr m_project;
    std::shared_ptr<ProjectObserver> m_projectObserver;
    QVProjectEditViewDelegate* m_delegate = nullptr;

    QVVideoView* m_videoView = nullptr;
    std::unique_ptr<QVAnnotationView> m_annotationView;
    std::unique_ptr<LyricView> m_subtitleView;
    std::unique_ptr<HitFilterView> m_hitFilterView;
    ZTSubtitlePtr m_subtitle;

    double m_currentTime = 0;
    double m_duration = 0;
    bool m_isPlaying = false;
    QTimer* m_timer = nullptr;
    // The play tick in seconds, fixed when the timer is made.
    double m_playInterval = 0;
    // When the timer's ticks come due, from the latest play.
    PlayTickSchedule m_playTicks;
    // Play's time counts ticks from where it last started or was moved to:
    // summing the interval a tick at a time falls short of clip boundaries
    // (150 ticks of 2/30 s add up to 9.99999999999998 s), which started the
    // clip there a tick late.
    double m_playOrigin = 0;
    long long m_ticksSinceOrigin = 0;
    double m_lastPlayedTime = std::numeric_limits<double>::quiet_NaN();

    QRectF m_frame;
    QSizeF m_defaultSize;
    double m_viewScale = 1.0;
    double m_scale = 1.0;
    QSizeF m_originalSuperSize;
    QPointer<QWidget> m_oldSuperview;
    bool m_isRemove = false;

    std::int64_t m_enableGestureType = 3;
    std::int64_t m_editAnnotationType = 0;
    QPointF m_previousPoint;

    SourceHandle m_sourceHandle;
    RightMouseDownHandler m_previewSourceViewDidRightMouseDown;
    DoubleMouseDownHandler m_projectEditViewDoubleMouseDown;
    TextChangeHandler m_annotationViewTextChange;
    std::vector<platform::ObserverToken> m_notificationTokens;
};

} // namespace engine
