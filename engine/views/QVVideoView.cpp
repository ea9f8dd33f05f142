#include "engine/views/QVVideoView.h"

#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/gl/PVVitrelPicture.h"
#include "engine/gl/PVVitrelView.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/metal/QVMetalImageView.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/views/GPUImageViews.h"
#include "engine/views/QVVideoPlayerItemView.h"
#include "engine/views/QVVideoPlayerView.h"
#include "engine/views/ThreadTools.h"
#include "engine/views/ViewsLog.h"

#include "platform/foundation/Bundle.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelHeldPicture.h"
#include "platform/gl/VitrelStillChains.h"
#include "platform/ui/LayerViewHost.h"

#include <QPointer>
#include <QResizeEvent>

#include <algorithm>

namespace engine {

namespace {

// Stands in for a track that shows nothing on the OpenGL path: a
// transparent picture, read once.
const QImage& videoViewBlankImage()
{
    static const QImage image(platform::Bundle::mainBundle().pathForResource(
        QStringLiteral("blank"), QStringLiteral("png"), QStringLiteral("DuvivIDISource.bundle")));
    return image;
}

bool videoViewHasOutput(const QVTrackRender::TrackNode& node)
{
    return std::visit([](const auto& output) { return output != nullptr; }, node);
}

} // namespace

std::optional<QVTrackRender::TrackOutputs> videoViewOutputsToMix(const std::vector<VideoViewTrackState>& tracks,
                                                                 const VideoViewOutputDict& delivered)
{
    QVTrackRender::TrackOutputs outputs;
    for (const VideoViewTrackState& track : tracks) {
        const auto found = delivered.constFind(track.trackIndex);
        if (found == delivered.constEnd()) {
            if (track.isRendering)
                return std::nullopt;
            continue;
        }
        outputs.push_back({track.trackIndex, found.value()->lastOutput()});
    }
    return outputs;
}

VideoViewOutputDict videoViewRecordsToMix(const std::vector<VideoViewTrackState>& tracks,
                                          const VideoViewOutputDict& delivered, const VideoViewOutputDict& latest)
{
    VideoViewOutputDict records = delivered;
    for (const VideoViewTrackState& track : tracks) {
        const auto kept = latest.constFind(track.trackIndex);
        if (track.isRendering && !records.contains(track.trackIndex) && kept != latest.constEnd())
            records.insert(track.trackIndex, kept.value());
    }
    return records;
}

class QVVideoView::ProjectObserver : public KeyValueObserver
{
public:
    explicit ProjectObserver(QVVideoView* layer) : m_layer(layer) {}

    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable*, const QVariantMap&, void*) override
    {
        if (keyPath != QVProject::kBackgroundColorKey)
            return;
        const QPointer<QVVideoView> layer = m_layer;
        ThreadTools::asyncInMainThread([layer] {
            if (layer && !layer->isHidden())
                layer->updateBackgroundColor();
        });
    }

private:
    QPointer<QVVideoView> m_layer;
};

QVVideoView::QVVideoView(const QRect& frame, QWidget* parent)
    : QWidget(parent), m_projectObserver(std::make_shared<ProjectObserver>(this))
{
    setGeometry(frame);
    m_composition.with([](Composition& c) { c.trackRender = std::make_unique<QVTrackRender>(); });

    m_outputView = gpuImageViewWithFrame(QRect(QPoint(), frame.size()), this);
    if (auto* metalView = qobject_cast<QVMetalImageView*>(m_outputView)) {
        m_outputTarget = QVMetalImageOutputPtr(metalView->target());
    } else if (auto* glView = qobject_cast<PVVitrelView*>(m_outputView)) {
        m_outputTarget = glView->target();
        // The composed picture fills the view unscaled.
        glView->setScaleAspect(QPointF(1, 1));
    }
    m_outputSize.with([&](QSizeF& size) { size = QSizeF(frame.size()); });

    m_layerHost = new platform::LayerViewHost(this);
    m_layerHost->setGeometry(QRect(QPoint(), frame.size()));
    m_videoView = std::make_unique<platform::LayerView>(m_layerHost->rootView()->bounds());
    m_videoView->setAutoresizingMask(platform::LayerView::ViewWidthSizable | platform::LayerView::ViewHeightSizable);
    m_layerHost->rootView()->addSubview(m_videoView.get());
    m_layerHost->raise();

    const QPointer<QVVideoView> weakSelf(this);
    m_refreshAllTrackToken = platform::NotificationCenter::defaultCenter().addObserverForName(
        QVVideoPlayerItemView::kRefreshAllTrackNotification, nullptr, [weakSelf](const platform::Notification&) {
            QVVideoGeneral::mainTheadHandler([weakSelf] {
                if (weakSelf)
                    weakSelf->renderAllTracks();
            });
        });
}

QVVideoView::~QVVideoView()
{
    m_refreshAllTrackToken.reset();
    if (m_project)
        m_project->qvRemoveObserver(m_projectObserver.get(), QVProject::kBackgroundColorKey);
    removeTrackViews();
}

void QVVideoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect area(QPoint(), event->size());
    m_outputView->setGeometry(area);
    m_layerHost->setGeometry(area);
    m_outputSize.with([&](QSizeF& size) { size = QSizeF(area.size()); });
}

void QVVideoView::setProject(const ProjectPtr& project)
{
    if (project != m_project) {
        if (m_project)
            m_project->qvRemoveObserver(m_projectObserver.get(), QVProject::kBackgroundColorKey);
        m_project = project;
        if (m_project)
            m_project->qvAddObserver(m_projectObserver, QVProject::kBackgroundColorKey,
                                     KeyValueObservable::OptionNew, nullptr);
    }
    m_composition.with([&](Composition& c) { c.trackRender->setProject(m_project); });
    updateBackgroundColor();
    resetTrackViews();
}

void QVVideoView::updateBackgroundColor()
{
    const QColor projectColour = m_project ? m_project->backgroundColor() : QColor();
    m_backgroundColor = projectColour.isValid() ? projectColour : QVVideoCustomConfig::editViewBackgroundColor();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, m_backgroundColor);
    setPalette(colours);
    setAutoFillBackground(true);
    // The output view covers the layer: its empty parts show the colour.
    if (auto* metalView = qobject_cast<QVMetalImageView*>(m_outputView))
        metalView->setClearColor(m_backgroundColor);
    else if (auto* glView = qobject_cast<platform::gl::VitrelView*>(m_outputView))
        glView->setBackgroundColor(m_backgroundColor);
}

QList<QVVideoView::SourcePtr> QVVideoView::clipsOfTrack(std::int64_t trackIndex) const
{
    QList<SourcePtr> clips;
    if (!m_project)
        return clips;
    for (const SourcePtr& clip : m_project->assetClips()) {
        if (clip->trackIndex() == trackIndex)
            clips.append(clip);
    }
    return clips;
}

void QVVideoView::removeTrackViews()
{
    const QList<platform::LayerView*> subviews = m_videoView->subviews();
    for (platform::LayerView* view : subviews)
        view->removeFromSuperview();
    m_playViewArray.clear();
    m_trackViews.clear();
}

void QVVideoView::resetTrackViews()
{
    removeTrackViews();
    if (!m_project || m_project->tracks().isEmpty()) {
        clearCacheOutput();
        return;
    }
    const QPointer<QVVideoView> weakSelf(this);
    for (qsizetype i = 0; m_project && i < m_project->tracks().size(); ++i) {
        auto trackView = std::make_unique<QVVideoPlayerView>(m_videoView->bounds());
        trackView->setTrackItem(m_project->tracks()[i]);
        renderCallBackWithTrackView(trackView.get());
        trackView->setCurrentTime(currentTime());
        trackView->setSources(clipsOfTrack(i));
        trackView->refresh();
        m_videoView->addSubview(trackView.get());
        m_playViewArray.append(trackView.get());
        trackView->setPreviewSourceViewDidRightMouseDown(
            [weakSelf](QVBaseAnnotationItemView* view, const SourcePtr& source, const platform::LayerEvent& event) {
                if (weakSelf && weakSelf->m_previewSourceViewDidRightMouseDown)
                    weakSelf->m_previewSourceViewDidRightMouseDown(view, source, event);
            });
        m_trackViews.push_back(std::move(trackView));
    }
    // A track that rendered while being built found the tracks after it not
    // yet there, and its record went into a mix without them: once all are
    // bound, every track renders again into one mix.
    renderAllTracks();
}

void QVVideoView::startComposition()
{
    const float time = float(currentTime());
    m_composition.with([time](Composition& c) {
        c.trackOutputDict.clear();
        c.latest.clear();
        c.trackRender->refreshFiltersAtCurrentTime(time);
    });
}

void QVVideoView::refreshTrackViewsData()
{
    if (m_playViewArray.isEmpty()) {
        clearCacheOutput();
        return;
    }
    startComposition();
    for (qsizetype i = m_playViewArray.size() - 1; i >= 0; --i) {
        QVVideoPlayerView* trackView = m_playViewArray[i];
        const std::int64_t index = trackView->trackItem() ? trackView->trackItem()->trackIndex() : i;
        trackView->setSources(clipsOfTrack(index));
        if (m_isPlaying)
            stop();
        trackView->refresh();
    }
    clearWhenNoTrackRenders();
}

void QVVideoView::clearWhenNoTrackRenders()
{
    const bool anyRenders = std::any_of(m_playViewArray.cbegin(), m_playViewArray.cend(),
                                        [](const QVVideoPlayerView* track) { return track->isHadSourceRendering(); });
    if (!anyRenders)
        clearCacheOutput();
}

void QVVideoView::renderTracks(bool reload)
{
    if (m_playViewArray.isEmpty()) {
        m_composition.with([](Composition& c) {
            c.trackOutputDict.clear();
            c.latest.clear();
        });
        clearCacheOutput();
        return;
    }
    startComposition();
    for (QVVideoPlayerView* trackView : m_playViewArray) {
        if (reload)
            trackView->refresh();
        else
            trackView->renderSource();
    }
    clearWhenNoTrackRenders();
}

void QVVideoView::refresh()
{
    renderTracks(true);
}

void QVVideoView::renderAllTracks()
{
    renderTracks(false);
}

void QVVideoView::setCurrentTime(double currentTime)
{
    m_currentTime = currentTime;
    for (QVVideoPlayerView* trackView : m_playViewArray)
        trackView->setCurrentTime(currentTime);
}

void QVVideoView::seekToTime(double time, bool isAccurate)
{
    m_currentTime = time;
    for (QVVideoPlayerView* trackView : m_playViewArray)
        trackView->seekToTime(time, isAccurate);
    renderAllTracks();
}

void QVVideoView::willSeek()
{
    for (QVVideoPlayerView* trackView : m_playViewArray)
        trackView->willSeek();
}

void QVVideoView::stopSeek()
{
    for (QVVideoPlayerView* trackView : m_playViewArray)
        trackView->stopSeek();
}

void QVVideoView::resetSpeeds()
{
    for (QVVideoPlayerView* trackView : m_playViewArray)
        trackView->resetSpeeds();
}

void QVVideoView::play()
{
    if (m_playViewArray.isEmpty())
        return;
    for (QVVideoPlayerView* trackView : m_playViewArray)
        trackView->play();
    m_isPlaying = true;
}

void QVVideoView::pause()
{
    if (m_playViewArray.isEmpty())
        return;
    for (QVVideoPlayerView* trackView : m_playViewArray)
        trackView->pause();
    m_isPlaying = false;
}

void QVVideoView::stop()
{
    if (m_playViewArray.isEmpty())
        return;
    for (QVVideoPlayerView* trackView : m_playViewArray)
        trackView->stop();
    m_isPlaying = false;
}

void QVVideoView::setIsPlaying(bool isPlaying)
{
    m_isPlaying = isPlaying;
    for (QVVideoPlayerView* trackView : m_playViewArray)
        trackView->setIsPlaying(isPlaying);
}

void QVVideoView::setScale(float scale)
{
    for (QVVideoPlayerView* trackView : m_playViewArray)
        trackView->setScale(scale);
}

QImage QVVideoView::currentImage() const
{
    for (QVVideoPlayerView* trackView : m_playViewArray) {
        const QImage image = trackView->currentImage();
        if (!image.isNull())
            return image;
    }
    return {};
}

QVVideoPlayerItemView* QVVideoView::fetchSourceViewFromSource(const SourcePtr& source) const
{
    if (!source)
        return nullptr;
    for (QVVideoPlayerView* trackView : m_playViewArray) {
        QVVideoPlayerItemView* clipView = trackView->currentPlayerView();
        if (clipView && clipView->source() == source)
            return clipView;
    }
    return nullptr;
}

void QVVideoView::setEnableGesture(bool enableGesture)
{
    m_enableGesture = enableGesture;
    if (!m_coverView) {
        platform::LayerView* root = m_layerHost->rootView();
        m_coverView = std::make_unique<platform::LayerView>(root->bounds());
        m_coverView->setAutoresizingMask(platform::LayerView::ViewWidthSizable |
                                         platform::LayerView::ViewHeightSizable);
        root->addSubview(m_coverView.get(), platform::LayerView::WindowOrder::Above, m_videoView.get());
    }
    m_coverView->setHidden(enableGesture);
}

void QVVideoView::renderCallBackWithTrackView(QVVideoPlayerView* trackView)
{
    const QPointer<QVVideoView> weakSelf(this);
    trackView->setRenderHandler([weakSelf](const RenderCallBackObjectPtr& record) {
        if (weakSelf && record)
            weakSelf->trackDidRender(record);
    });
}

bool QVVideoView::trackHasActiveFilter(std::int64_t orbit, float time)
{
    // Records may come on a filter thread: the project is taken from the
    // renderer, behind the lock, rather than from the member the main
    // thread sets.
    const ProjectPtr project = m_composition.with([](Composition& c) { return c.trackRender->project(); });
    if (!project || orbit < 0 || orbit >= project->tracks().size() || !project->tracks()[orbit] ||
        !project->tracks()[orbit]->isVisible())
        return false;
    const QList<SourcePtr> sources = project->fetchSourcesAtTrackIndex(orbit);
    return std::any_of(sources.begin(), sources.end(), [time](const SourcePtr& source) {
        return source->sourceType() == QVSource::FilterSource && source->startTime() <= time &&
               source->endTime() > time;
    });
}

void QVVideoView::setPlaceholderOutput(RenderCallBackObject& record)
{
    if (QVVideoGeneral::isSupportMetal()) {
        auto empty = QVMetalImageOutput::make<QVMetalImageOutput>();
        if (empty)
            empty->setOutputSize(QSizeF(100, 100));
        record.setLastOutput(QVMetalImageOutputPtr(empty));
        return;
    }
    const QSize size = m_outputSize.copy().toSize();
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        const auto context = platform::gl::VitrelContext::sharedImageProcessingContext()->context();
        auto picture = std::make_shared<PVVitrelPicture>(videoViewBlankImage(), context);
        auto filter = std::make_shared<platform::gl::VitrelFilter>();
        filter->setOpenGLContext(context);
        filter->forceProcessingAtSize(size);
        picture->addTarget(filter);
        record.setLastOutput(RenderCallBackObject::VitrelOutputPtr(filter));
        record.setInputs({picture});
    });
}

void QVVideoView::trackDidRender(const RenderCallBackObjectPtr& record)
{
    if (!videoViewHasOutput(record->lastOutput())) {
        // A filter track is applied by the track renderer itself: the track
        // neither delays the mix nor gets a stand-in.
        if (trackHasActiveFilter(record->orbit(), float(currentTime()))) {
            renderImageWithCallBack(record);
            return;
        }
        setPlaceholderOutput(*record);
    }
    m_composition.with([&](Composition& c) { c.trackOutputDict.insert(record->orbit(), record); });
    renderImageWithCallBack(record);
}

std::vector<VideoViewTrackState> QVVideoView::trackStates() const
{
    std::vector<VideoViewTrackState> states;
    for (qsizetype i = 0; i < m_playViewArray.size(); ++i) {
        const QVVideoPlayerView* trackView = m_playViewArray[i];
        states.push_back({trackView->trackItem() ? trackView->trackItem()->trackIndex() : std::int64_t(i),
                          trackView->isHadSourceRendering()});
    }
    return states;
}

void QVVideoView::renderImageWithCallBack(const RenderCallBackObjectPtr& record)
{
    Q_UNUSED(record)
    queueMix();
}

void QVVideoView::queueMix()
{
    if (m_mixQueued.exchange(true))
        return;
    const QPointer<QVVideoView> weakSelf(this);
    ThreadTools::asyncInMainThread([weakSelf] {
        if (!weakSelf)
            return;
        weakSelf->m_mixQueued = false;
        const std::vector<VideoViewTrackState> tracks = weakSelf->trackStates();
        // The compute path encodes its merges here and the device runs them
        // behind the chains' passes; the OpenGL path draws its mix whole on
        // the GL thread.
        if (QVVideoGeneral::isSupportMetal())
            weakSelf->mix(tracks);
        else
            platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] { weakSelf->mix(tracks); });
    });
}

void QVVideoView::mix(const std::vector<VideoViewTrackState>& tracks)
{
    const bool metal = QVVideoGeneral::isSupportMetal();
    const QSizeF size = m_outputSize.copy();
    const float time = float(currentTime());
    m_composition.with([&](Composition& c) {
        if (!metal)
            dropUnchangedStillRecords(c, tracks);
        if (c.trackOutputDict.isEmpty())
            return;
        VideoViewOutputDict latest;
        for (auto held = c.latest.cbegin(); held != c.latest.cend(); ++held)
            latest.insert(held.key(), held.value().record);
        const VideoViewOutputDict records = videoViewRecordsToMix(tracks, c.trackOutputDict, latest);
        std::optional<QVTrackRender::TrackOutputs> outputs = videoViewOutputsToMix(tracks, records);
        if (!outputs)
            return;
        std::vector<HeldPicturePtr> standing;
        if (metal) {
            // A compute chain's end keeps its picture in its output texture
            // until the chain renders again: a track's latest record is its
            // picture.
            for (auto delivered = c.trackOutputDict.cbegin(); delivered != c.trackOutputDict.cend(); ++delivered)
                c.latest.insert(delivered.key(), {delivered.value(), nullptr});
        } else {
            standing = holdOpenGLPictures(c, records, *outputs);
            c.trackRender->setOpenGLContext(platform::gl::VitrelContext::sharedImageProcessingContext()->context());
        }
        c.trackRender->processTracksWithOutputs(*outputs, size, time, m_outputTarget);
        if (!metal)
            startOpenGLChains(c, standing);
        c.trackOutputDict.clear();
    });
}

void QVVideoView::dropUnchangedStillRecords(Composition& c, const std::vector<VideoViewTrackState>& tracks)
{
    for (const VideoViewTrackState& track : tracks) {
        const RenderCallBackObjectPtr fresh = c.trackOutputDict.value(track.trackIndex);
        const RenderCallBackObjectPtr shown = c.latest.value(track.trackIndex).record;
        if (!track.isRendering || !fresh || !shown || fresh->inputs().size() != 1 || shown->inputs().size() != 1)
            continue;
        const auto* end = std::get_if<QVTrackRender::VitrelOutputPtr>(&fresh->lastOutput());
        const auto* shownEnd = std::get_if<QVTrackRender::VitrelOutputPtr>(&shown->lastOutput());
        if (end && shownEnd &&
            platform::gl::vitrelStillChainsDrawAlike(fresh->inputs().front(), *end, shown->inputs().front(), *shownEnd))
            c.trackOutputDict.remove(track.trackIndex);
    }
}

std::vector<QVVideoView::HeldPicturePtr> QVVideoView::holdOpenGLPictures(Composition& c,
                                                                         const VideoViewOutputDict& records,
                                                                         QVTrackRender::TrackOutputs& outputs)
{
    // Each track's chain draws into its held picture once; the mix takes
    // the held pictures.
    std::vector<HeldPicturePtr> standing;
    for (QVTrackRender::TrackOutput& output : outputs) {
        const auto* chainEnd = std::get_if<QVTrackRender::VitrelOutputPtr>(&output.node);
        if (!chainEnd || !*chainEnd)
            continue;
        if (c.trackOutputDict.contains(output.trackIndex)) {
            auto held = std::make_shared<platform::gl::VitrelHeldPicture>();
            (*chainEnd)->addTarget(held);
            const HeldTrack replaced = c.latest.value(output.trackIndex);
            if (replaced.picture) {
                // A chain kept for a transition may draw again: not into a
                // picture no mix takes any more.
                replaced.picture->removeAllTargets();
                if (const auto* end = std::get_if<QVTrackRender::VitrelOutputPtr>(&replaced.record->lastOutput());
                    end && *end)
                    (*end)->removeTarget(replaced.picture);
            }
            c.latest.insert(output.trackIndex, {records.value(output.trackIndex), held});
        } else {
            standing.push_back(c.latest.value(output.trackIndex).picture);
        }
        output.node = QVTrackRender::VitrelOutputPtr(c.latest.value(output.trackIndex).picture);
    }
    return standing;
}

void QVVideoView::startOpenGLChains(const Composition& c, const std::vector<HeldPicturePtr>& standing)
{
    for (const HeldPicturePtr& held : standing)
        held->handOn();
    // The sources at the heads of the new chains push their frames into the mix.
    for (const RenderCallBackObjectPtr& delivered : std::as_const(c.trackOutputDict)) {
        for (const RenderCallBackObject::VitrelOutputPtr& input : delivered->inputs()) {
            if (const auto picture = std::dynamic_pointer_cast<platform::gl::VitrelPicture>(input))
                picture->processImage();
            else if (const auto movie = std::dynamic_pointer_cast<QVVitrelMovie>(input))
                movie->process();
        }
    }
}

void QVVideoView::clearCacheOutput()
{
    if (auto* metalView = qobject_cast<QVMetalImageView*>(m_outputView)) {
        metalView->clearAllTextures();
        metalView->processImageWithHander([](QVMetalImageOutput&) {});
        return;
    }
    auto* glView = qobject_cast<platform::gl::VitrelView*>(m_outputView);
    if (!glView || !QVVideoGeneral::isCanRunGPUImage())
        return;
    const platform::gl::VitrelInputPtr target = glView->target();
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        target->setInputFramebuffer(nullptr, 0);
        target->newFrameReadyAtTime({}, 0);
    });
}

} // namespace engine
