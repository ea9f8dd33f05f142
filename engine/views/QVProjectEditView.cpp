#include "engine/views/QVProjectEditView.h"

#include "engine/views/QVProjectEditViewDelegate.h"
#include "engine/views/QVVideoView.h"
#include "engine/views/ViewsLog.h"

#include "engine/annotation/LyricView.h"
#include "engine/annotation/QVAnnotationView.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVProjectSubtitle.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/render/ProjectKernelWarmup.h"

#include "platform/ui/LayerViewHost.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Qt places widgets on whole pixels; the canvas keeps its frame exact.
QRect projectEditGeometry(const QRectF& frame)
{
    return QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height()));
}

int projectEditTimerMilliseconds(double seconds)
{
    return int(std::lround(seconds * 1000));
}

} // namespace

// Follows the bound project's fps and subtitle for the canvas.
class QVProjectEditView::ProjectObserver : public KeyValueObserver
{
public:
    explicit ProjectObserver(QVProjectEditView* canvas) : m_canvas(canvas) {}

    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object, const QVariantMap&,
                                void*) override
    {
        QVProjectEditView* canvas = m_canvas;
        if (!canvas || !canvas->m_project || object != canvas->m_project.get())
            return;
        if (keyPath == QVProject::kFpsKey)
            canvas->projectFpsDidChange();
        else if (keyPath == QVProject::kSubtitleKey)
            canvas->updateSubtitle();
    }

private:
    QPointer<QVProjectEditView> m_canvas;
};

// Lies on top of the canvas's layers and applies the canvas's hit-test
// filter: with no filter it takes nothing, so the views below are hit as
// usual; with one it answers the canvas's choice, and where the canvas
// chooses none it takes the click itself and drops it, so the click reaches
// neither the items nor the canvas.
class QVProjectEditView::HitFilterView : public platform::LayerView
{
public:
    HitFilterView(QVProjectEditView* canvas, const QRectF& frame) : platform::LayerView(frame), m_canvas(canvas) {}

    platform::LayerView* hitTest(const QPointF& point) override
    {
        if (!m_canvas || m_canvas->editAnnotationType() == 0 || isHidden())
            return nullptr;
        platform::LayerView* chosen = m_canvas->hitTest(point);
        return chosen ? chosen : this;
    }

    void mouseDown(platform::LayerEvent&) override {}
    void mouseDragged(platform::LayerEvent&) override {}
    void mouseUp(platform::LayerEvent&) override {}
    void rightMouseDown(platform::LayerEvent&) override {}
    void rightMouseDragged(platform::LayerEvent&) override {}
    void rightMouseUp(platform::LayerEvent&) override {}

private:
    QPointer<QVProjectEditView> m_canvas;
};

QVProjectEditView::QVProjectEditView(const QRectF& frame, QWidget* parent)
    : QWidget(parent), m_projectObserver(std::make_shared<ProjectObserver>(this)), m_frame(frame)
{
    setGeometry(projectEditGeometry(frame));
    setUp();
}

QVProjectEditView::QVProjectEditView(QWidget* parent) : QVProjectEditView(QRectF(), parent) {}

QVProjectEditView::~QVProjectEditView()
{
    m_notificationTokens.clear();
    stopObservingSuperviewFrame();
    setProject(nullptr);
    m_videoView->setProject(nullptr);
    m_videoView->resetTrackViews();
    m_hitFilterView.reset();
    m_subtitleView.reset();
    m_annotationView.reset();
    delete m_videoView;
    m_subtitle.reset();
    qCDebug(lcViews) << "QVProjectEditView delloc";
}

// --- Set-up ---

void QVProjectEditView::setUp()
{
    if (m_videoView)
        return;
    initData();
    initUI();
    addNotification();
    if (parentWidget())
        viewDidMoveToSuperview();
}

void QVProjectEditView::initData()
{
    m_defaultSize = m_frame.size();
    m_editAnnotationType = 0;
    m_scale = m_viewScale = 1.0;
    m_originalSuperSize = QSizeF(0, 0);
    m_enableGestureType = 3;
}

void QVProjectEditView::initUI()
{
    m_videoView = new QVVideoView(rect(), this);
    platform::LayerView* root = m_videoView->layerHost()->rootView();
    const unsigned fill = platform::LayerView::ViewWidthSizable | platform::LayerView::ViewHeightSizable;

    m_annotationView = std::make_unique<QVAnnotationView>(root->bounds());
    m_annotationView->setDelegate(this);
    m_annotationView->setAutoresizingMask(fill);
    root->addSubview(m_annotationView.get(), platform::LayerView::WindowOrder::Above, m_videoView->videoView());

    m_subtitleView = LyricView::view();
    m_subtitleView->setFrame(QRectF(0, 0, root->bounds().width(), kSubtitleStripHeight));
    m_subtitleView->setAutoresizingMask(platform::LayerView::ViewWidthSizable);
    m_subtitleView->setHidden(true);
    root->addSubview(m_subtitleView.get(), platform::LayerView::WindowOrder::Above, m_annotationView.get());

    m_hitFilterView = std::make_unique<HitFilterView>(this, root->bounds());
    m_hitFilterView->setAutoresizingMask(fill);
    root->addSubview(m_hitFilterView.get(), platform::LayerView::WindowOrder::Above, m_subtitleView.get());

    installRelays();
}

void QVProjectEditView::layoutLayers()
{
    if (m_videoView)
        m_videoView->setGeometry(rect());
}

// --- Binding ---

void QVProjectEditView::setProject(const ProjectPtr& project)
{
    if (m_project) {
        m_project->qvRemoveObserver(m_projectObserver.get(), QVProject::kFpsKey);
        m_project->qvRemoveObserver(m_projectObserver.get(), QVProject::kSubtitleKey);
    }
    stopObservingSuperviewFrame();
    m_project = project;
    if (!m_project)
        return;
    setCurrentTime(0);
    warmKernels();
    m_annotationView->setProject(m_project);
    m_videoView->setProject(m_project);
    dealWithPlay(true, true);
    if (m_project->subtitle())
        updateSubtitle();
    QVProjectManager& manager = QVProjectManager::defaultManager();
    if (manager.currentProject() != m_project)
        manager.setCurrentProject(m_project);
    m_project->qvAddObserver(m_projectObserver, QVProject::kFpsKey, KeyValueObservable::OptionNew, nullptr);
    m_project->qvAddObserver(m_projectObserver, QVProject::kSubtitleKey, KeyValueObservable::OptionNew, nullptr);
}

void QVProjectEditView::projectFpsDidChange()
{
    const float fps = float(m_project->fps());
    for (const SourcePtr& clip : m_project->assetClips()) {
        if (clip->sourceType() != QVSource::VideoSource || !clip->hasPlayerItem())
            continue;
        if (auto item = std::dynamic_pointer_cast<QVPlayerItem>(clip->playerItem()))
            item->setPlayFPS(fps);
    }
}

// --- Geometry ---

QRectF QVProjectEditView::frame() const
{
    return m_frame;
}

void QVProjectEditView::setFrame(const QRectF& frame)
{
    if (!QVVideoGeneral::isNormalRect(frame))
        return;
    m_frame = frame;
    setGeometry(projectEditGeometry(frame));
    layoutLayers();
    m_subtitleView->changeWidth(float(frame.width()));
}

void QVProjectEditView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A layout or the host may size the canvas without setFrame.
    if (projectEditGeometry(m_frame) != geometry())
        m_frame = QRectF(geometry());
    layoutLayers();
}

void QVProjectEditView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (projectEditGeometry(m_frame) != geometry())
        m_frame = QRectF(geometry());
}

QSizeF QVProjectEditView::superSize() const
{
    return parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF(0, 0);
}

void QVProjectEditView::setViewScale(double viewScale)
{
    m_viewScale = viewScale;
    resetScale();
    willResize();
}

void QVProjectEditView::setViewScale(double viewScale, double scale)
{
    m_viewScale = viewScale;
    m_scale = scale;
    resetScale();
    willResize();
}

void QVProjectEditView::setScale(double scale)
{
    m_scale = scale;
    resetScale();
}

void QVProjectEditView::resetScale()
{
    const QSizeF super = superSize();
    QPointF centre(super.width() / 2, super.height() / 2);
    if (!m_originalSuperSize.isNull()) {
        const QPointF mid = m_frame.center();
        centre = QPointF(mid.x() * super.width() / m_originalSuperSize.width(),
                         mid.y() * super.height() / m_originalSuperSize.height());
    }
    const double s = m_scale * m_viewScale;
    const QSizeF size = m_defaultSize * s;
    setFrame(calibrationRect(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size)));
    const float scale = float(s);
    if (m_project)
        m_project->viewStateForViews().scale = scale;
    m_annotationView->setScale(scale);
    m_videoView->setScale(scale);
    m_subtitleView->setScale(scale);
    updateSubtitle();
}

void QVProjectEditView::willResize()
{
    m_originalSuperSize = superSize();
}

QRectF QVProjectEditView::calibrationRect(const QRectF& rect) const
{
    const QSizeF super = superSize();
    const double W = super.width();
    const double H = super.height();
    double x = rect.x();
    double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    if (w > 1.3 * W && h > 1.3 * H) {
        // Covers the whole preview area: no gap at any edge.
        x = std::min(x, 0.0);
        y = std::min(y, 0.0);
        if (x + w < W)
            x = W - w;
        if (y + h < H)
            y = H - h;
    } else {
        // A quarter of the canvas stays inside the preview area.
        const double qw = float(w / 4);
        const double qh = float(h / 4);
        if (x + w < qw)
            x = qw - w;
        if (W - x < qw)
            x = W - qw;
        if (y + h < qh)
            y = qh - h;
        if (H - y < qh)
            y = H - qh;
    }
    return QRectF(x, y, w, h);
}

void QVProjectEditView::setScaleAtAnchorPoint(double scale, const QPointF& anchorPoint)
{
    if (m_project)
        m_project->viewStateForViews().scale = float(scale);
    const QSizeF super = superSize();
    const QPointF centre(super.width() / 2, super.height() / 2);
    const float oldWidth = float(m_frame.width());
    // The anchor in the canvas's coordinates.
    QPointF inCanvas = anchorPoint - m_frame.topLeft();
    const QSizeF size = m_defaultSize * scale;
    setFrame(calibrationRect(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size)));
    inCanvas *= double(float(m_frame.width() / oldWidth));
    const QPointF moved = inCanvas + m_frame.topLeft();
    setFrame(calibrationRect(m_frame.translated(anchorPoint - moved)));
    m_annotationView->setScale(float(scale));
    m_videoView->setScale(float(scale));
}

void QVProjectEditView::setScaleAtCenter(double scale, const QPointF& center)
{
    setViewScale(scale);
    QRectF moved = m_frame;
    moved.moveCenter(center);
    setFrame(moved);
}

// --- Parent ---

bool QVProjectEditView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        viewDidMoveToSuperview();
    return QWidget::event(event);
}

void QVProjectEditView::viewDidMoveToSuperview()
{
    stopObservingSuperviewFrame();
    if (m_isRemove) {
        m_oldSuperview.clear();
        return;
    }
    willResize();
    m_oldSuperview = parentWidget();
    observeSuperviewFrame(m_oldSuperview);
}

void QVProjectEditView::observeSuperviewFrame(QWidget* superview)
{
    if (superview)
        superview->installEventFilter(this);
}

void QVProjectEditView::stopObservingSuperviewFrame()
{
    if (m_oldSuperview)
        m_oldSuperview->removeEventFilter(this);
}

bool QVProjectEditView::eventFilter(QObject* watched, QEvent* event)
{
    const bool frameChanged = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if (frameChanged && watched == m_oldSuperview && watched == parentWidget()) {
        resetScale();
        willResize();
    }
    return QWidget::eventFilter(watched, event);
}

void QVProjectEditView::removeFromSuperview()
{
    m_isRemove = true;
    delete m_timer;
    m_timer = nullptr;
    pause();
    setParent(nullptr);
}

// --- Playback and time ---

void QVProjectEditView::play()
{
    if (!m_project) {
        qCWarning(lcViews) << "QVProjectEditView: play without a project";
        return;
    }
    const double fps = m_project->fps();
    if (!(fps > 0) || !std::isfinite(1 / fps)) {
        qCWarning(lcViews) << "QVProjectEditView: play at" << fps << "fps";
        return;
    }
    m_videoView->play();
    m_annotationView->play();
    if (const SourcePtr current = m_project->currentSource())
        current->setSelected(false);
    for (const SourcePtr& clip : m_project->assetClips()) {
        // Only clips whose player exists; none is made here.
        if (const SourcePlayerItemPtr item = clip->hasPlayerItem() ? clip->playerItem() : nullptr)
            item->setVolume(m_project->volume() * clip->parameter()->volume());
    }
    if (m_project->currentSource())
        m_project->setCurrentSource(nullptr);
    setIsPlaying(true);
    m_duration = m_project->duration();
    if (m_timer) {
        // Fire now; the tick puts the interval back.
        m_playTicks.start(m_playInterval);
        m_timer->start(0);
        return;
    }
    m_playInterval = 1 / fps + 1 / fps;
    m_playTicks.start(m_playInterval);
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { runPlay(m_playTicks.takeDueTicks()); });
    m_timer->start(projectEditTimerMilliseconds(m_playInterval));
}

void QVProjectEditView::runPlay(int ticks)
{
    if (m_timer && m_timer->isActive() && m_timer->interval() != projectEditTimerMilliseconds(m_playInterval))
        m_timer->setInterval(projectEditTimerMilliseconds(m_playInterval));
    if (m_currentTime != m_lastPlayedTime) {
        m_playOrigin = m_currentTime;
        m_ticksSinceOrigin = 0;
    }
    m_ticksSinceOrigin += ticks;
    setCurrentTime(m_playOrigin + double(m_ticksSinceOrigin) * m_playInterval);
    m_lastPlayedTime = m_currentTime;
    dealWithPlay(false, true);
    if (m_currentTime > m_duration) {
        // Play ends with or without someone to tell: a canvas left playing
        // would keep its clips' sound running under a parked picture.
        setIsPlaying(false);
        m_annotationView->pause();
        m_videoView->stop();
        if (m_delegate)
            m_delegate->playFinishedWithEditView(this);
        setCurrentTime(std::min(m_currentTime, m_duration));
        if (m_timer)
            m_timer->stop();
        return;
    }
    if (m_delegate)
        m_delegate->playAtTime(m_currentTime, m_duration - m_currentTime, this);
}

void QVProjectEditView::pause()
{
    setIsPlaying(false);
    if (m_timer)
        m_timer->stop();
    if (m_videoView->isPlaying())
        m_videoView->pause();
    if (m_annotationView->isPlaying())
        m_annotationView->pause();
}

void QVProjectEditView::seekToTime(double time)
{
    seekToTime(time, true);
}

void QVProjectEditView::seekToTime(double time, bool isAccurate)
{
    setCurrentTime(time > 0 ? time : 0);
    dealWithPlay(true, isAccurate);
}

void QVProjectEditView::willSeek()
{
    m_videoView->willSeek();
}

void QVProjectEditView::stopSeek()
{
    m_videoView->stopSeek();
}

void QVProjectEditView::updateFrame()
{
    seekToTime(m_currentTime, true);
}

void QVProjectEditView::dealWithPlay(bool seek, bool isAccurate)
{
    if (seek)
        m_videoView->seekToTime(m_currentTime, isAccurate);
    else
        m_videoView->setCurrentTime(m_currentTime);
    m_annotationView->setCurrentTime(m_currentTime);
}

void QVProjectEditView::setCurrentTime(double currentTime)
{
    m_currentTime = currentTime;
    if (m_project)
        m_project->viewStateForViews().currentTime = float(currentTime);
    m_subtitleView->setCurrentTime(currentTime);
}

void QVProjectEditView::setIsPlaying(bool isPlaying)
{
    m_isPlaying = isPlaying;
    if (m_project)
        m_project->viewStateForViews().isPlaying = isPlaying;
}

// --- Reloading and forwarding ---

void QVProjectEditView::reloadData(int kind)
{
    switch (kind) {
    case 0:
        warmKernels();
        m_videoView->refreshTrackViewsData();
        m_annotationView->refresh();
        dealWithPlay(true, true);
        break;
    case 1:
        m_annotationView->refresh();
        dealWithPlay(true, true);
        break;
    case 2:
        warmKernels();
        m_videoView->refreshTrackViewsData();
        dealWithPlay(true, true);
        break;
    case 3:
        updateSubtitle();
        break;
    default:
        break;
    }
}

void QVProjectEditView::warmKernels()
{
    if (m_project && QVVideoGeneral::isSupportMetal())
        warmProjectKernels(*m_project);
}

void QVProjectEditView::refreshTrackViewsData()
{
    m_videoView->refreshTrackViewsData();
}

void QVProjectEditView::resetTrackViews()
{
    m_videoView->resetTrackViews();
}

void QVProjectEditView::resetSpeed()
{
    m_videoView->resetSpeeds();
}

void QVProjectEditView::updateSubtitle()
{
    const std::shared_ptr<QVProjectSubtitle> settings = m_project ? m_project->subtitle() : nullptr;
    if (!settings) {
        m_subtitleView->setHidden(true);
        return;
    }
    m_subtitleView->setHidden(false);
    setSubtitle(settings->model());
    // Without a font the strip keeps the fonts it has.
    if (const std::optional<QFont> font = settings->font()) {
        m_subtitleView->setFont(*font);
        QFont subFont = *font;
        subFont.setPointSizeF(font->pointSizeF() * 0.65);
        m_subtitleView->setSubFont(subFont);
    }
    QColor color = settings->color();
    if (color.isValid())
        color.setAlphaF(settings->alpha());
    m_subtitleView->setColor(color);
    // The strip aligns itself in the host root, which follows the canvas's size lazily.
    m_videoView->layerHost()->rootView();
    m_subtitleView->setAlignmentType(settings->alignmentType());
}

void QVProjectEditView::setSubtitle(ZTSubtitlePtr subtitle)
{
    m_subtitle = std::move(subtitle);
    if (!m_subtitle) {
        m_subtitleView->setHidden(true);
        return;
    }
    m_subtitleView->setHidden(false);
    m_subtitleView->setSubtitle(m_subtitle);
    m_subtitleView->setCurrentTime(m_currentTime);
}

QImage QVProjectEditView::imageOfCurrentVideo() const
{
    return m_videoView->currentImage();
}

QStringList QVProjectEditView::currentSourceSubtitleTracks() const
{
    const SourcePtr current = m_project ? m_project->currentSource() : nullptr;
    const SourcePlayerItemPtr item = current ? current->playerItem() : nullptr;
    return item ? item->subtitleTracks() : QStringList();
}

void QVProjectEditView::setCurrentSourceSubtitleTrack(const QString& track)
{
    const SourcePtr current = m_project ? m_project->currentSource() : nullptr;
    if (auto video = std::dynamic_pointer_cast<QVVideoSource>(current))
        video->setSubtitleTrack(track);
}

} // namespace engine
