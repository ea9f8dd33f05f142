#include "engine/views/QVVideoPlayerView.h"

#include "engine/model/QVSource.h"
#include "engine/model/QVTransition.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/ClipTransitionWindow.h"
#include "engine/views/QVVideoPlayerItemView.h"

#include "platform/gl/VitrelTwoMergeFilter.h"

#include <QPointer>

#include <algorithm>

namespace engine {

namespace {

// A missing transition counts as type 0 of no length.
std::int32_t trackTransitionType(const QVTransitionPtr& transition)
{
    return transition ? transition->transitionType() : 0;
}

double trackTransitionDuration(const QVTransitionPtr& transition)
{
    return transition ? transition->duration() : 0;
}


} // namespace

int trackClipIndexAtTime(const TrackSourceList& sources, double time)
{
    for (int i = 0; i < sources.size(); ++i) {
        if (sources[i]->startTime() <= time && time < sources[i]->endTime())
            return i;
    }
    return -1;
}

bool isTrackEndedAtTime(const TrackSourceList& sources, double time)
{
    if (sources.isEmpty())
        return true;
    const auto& last = sources.last();
    return time >= last->startTime() + last->duration();
}

bool isTrackTransitioningAtTime(const TrackSourceList& sources, double time)
{
    for (const auto& clip : sources) {
        if (!(clip->startTime() <= time && time <= clip->endTime()))
            continue;
        const auto& head = clip->headTransition();
        const auto& tail = clip->tailTransition();
        if ((head && time - clip->startTime() <= head->duration()) ||
            (tail && clip->endTime() - time <= tail->duration()))
            return true;
    }
    return false;
}

TrackClipChoice trackClipChoiceAtTime(const TrackSourceList& sources, double time)
{
    TrackClipChoice choice;
    double start = 0;
    for (int i = 0; i < sources.size(); ++i) {
        const auto& clip = sources[i];
        const double duration = clip->duration();
        const auto& head = clip->headTransition();
        const auto& tail = clip->tailTransition();
        const std::int32_t tailType = trackTransitionType(tail);
        const double tailDuration = trackTransitionDuration(tail);
        const double end = start + duration + (QVSource::isBlendTransition(tailType) ? tailDuration : 0);
        if (!(start <= time && time <= end)) {
            start += duration;
            continue;
        }
        choice.current = clip;
        const double headDuration = trackTransitionDuration(head);
        if (time < start + headDuration) {
            if (!QVSource::isOnlyLastTransition(head->transitionType())) {
                choice.aspect = headTransitionAspect(*head, (start + headDuration - time) / headDuration);
                choice.transitionType = head->transitionType();
            }
            return choice;
        }
        // Without a tail transition the window has no length: the clip's
        // last instant shows it whole rather than dividing by zero.
        const double windowStart = start + duration - tailDuration;
        if (tailDuration > 0 && time >= windowStart) {
            const double q = tailTransitionShare(tailType, (time - windowStart) / tailDuration, tailDuration);
            if (QVSource::isBlendTransition(tailType) && i + 1 < sources.size()) {
                choice.next = sources[i + 1];
                choice.aspect = std::min(q * 0.5, 0.999);
            } else {
                choice.aspect = tailTransitionAspect(*tail, q);
            }
            choice.transitionType = tailType;
        }
        return choice;
    }
    return choice;
}

TrackSlotAssignment trackSlotAssignment(const QVSource* firstHolds, const QVSource* secondHolds,
                                        const std::shared_ptr<QVSource>& current,
                                        const std::shared_ptr<QVSource>& next)
{
    if (firstHolds && firstHolds == current.get())
        return {current, next};
    if (firstHolds)
        return {next, current};
    if (secondHolds == next.get())
        return {current, next};
    return {next, current};
}

TrackClipStart trackClipStartAtTime(const QVSource& clip, double time)
{
    TrackClipStart start;
    double clipTime = time - clip.startTime();
    if (QVSource::isBlendTransition(trackTransitionType(clip.tailTransition())) && clipTime > clip.duration()) {
        clipTime = clip.duration() - 0.1;
        start.held = true;
    }
    const bool beforeBlendingHead =
        clipTime < 0 && QVSource::isBlendTransition(trackTransitionType(clip.headTransition()));
    start.target = beforeBlendingHead ? 0 : clipTime;
    start.waits = start.held || beforeBlendingHead;
    return start;
}


namespace {

bool trackSpans(const QVSource& clip, double time)
{
    return clip.startTime() <= time && time < clip.endTime();
}

} // namespace

QVVideoPlayerView::QVVideoPlayerView(const QRectF& frame) : platform::LayerView(frame)
{
    setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
    m_playerItemView = std::make_unique<QVVideoPlayerItemView>(bounds());
    addSubview(m_playerItemView.get());
    setCallBackWithPlayerItemView(m_playerItemView.get());
    QPointer<QVVideoPlayerView> weakSelf(this);
    m_playerItemView->setPreviewSourceViewDidRightMouseDown(
        [weakSelf](QVBaseAnnotationItemView* view, const SourcePtr& source, const platform::LayerEvent& event) {
            if (weakSelf && weakSelf->m_previewSourceViewDidRightMouseDown)
                weakSelf->m_previewSourceViewDidRightMouseDown(view, source, event);
        });
    if (!QVVideoGeneral::isSupportMetal()) {
        m_otherPlayerItemView = std::make_unique<QVVideoPlayerItemView>(bounds());
        addSubview(m_otherPlayerItemView.get());
        setCallBackWithPlayerItemView(m_otherPlayerItemView.get());
        for (QVVideoPlayerItemView* slot : clipSlots()) {
            slot->setFrameArrivalHandler([weakSelf](QVVideoPlayerItemView& arriving) {
                if (weakSelf)
                    weakSelf->renderHeldPartnerOf(arriving);
            });
        }
    }
}

QVVideoPlayerView::~QVVideoPlayerView()
{
    // The slots stop their clips and go with this view; nothing they
    // deliver while going may reach the relay.
    for (QVVideoPlayerItemView* slot : clipSlots()) {
        slot->setRenderHandler({});
        slot->clear();
    }
    m_firstRenderObject.reset();
    m_secondRenderObject.reset();
}

void QVVideoPlayerView::setTrackItem(const TrackItemPtr& trackItem)
{
    m_trackItem = trackItem;
    setHidden(!isVisibleTrack());
}

bool QVVideoPlayerView::isVisibleTrack() const
{
    return m_trackItem && m_trackItem->isVisible();
}

std::int64_t QVVideoPlayerView::trackIndex() const
{
    return m_trackItem ? m_trackItem->trackIndex() : 0;
}

QList<QVVideoPlayerItemView*> QVVideoPlayerView::clipSlots() const
{
    QList<QVVideoPlayerItemView*> list{m_playerItemView.get()};
    if (m_otherPlayerItemView)
        list.append(m_otherPlayerItemView.get());
    return list;
}

QVVideoPlayerItemView* QVVideoPlayerView::slotHolding(const QVSource* source) const
{
    if (!source)
        return nullptr;
    for (QVVideoPlayerItemView* slot : clipSlots()) {
        if (slot->source().get() == source)
            return slot;
    }
    return nullptr;
}

void QVVideoPlayerView::setCurrentTime(double currentTime)
{
    m_currentTime = currentTime;
    if (isVisibleTrack())
        updateVideoWithTime(currentTime, false, true);
}

void QVVideoPlayerView::seekToTime(double time, bool isAccurate)
{
    m_currentTime = time;
    if (isVisibleTrack())
        updateVideoWithTime(time, true, isAccurate);
}

void QVVideoPlayerView::updateVideoWithTime(double time, bool isSeekToTime, bool isAccurate)
{
    if (m_isPlaying)
        prepareUpcomingClips(time);
    if (!QVVideoGeneral::isSupportMetal()) {
        gpuImageViewUpdateVideoWithTime(time, isSeekToTime, isAccurate);
        return;
    }
    QVVideoPlayerItemView* slot = m_playerItemView.get();
    if (m_sources.isEmpty()) {
        slot->clear();
        return;
    }
    bool changed = false;
    bool found = false;
    for (int i = 0; i < m_sources.size(); ++i) {
        if (i > 0) {
            // Only an item that exists can be playing: asking for one would
            // open every earlier clip's file.
            const SourcePtr& before = m_sources[i - 1];
            if (before->hasPlayerItem()) {
                if (const auto item = std::dynamic_pointer_cast<QVPlayerItem>(before->playerItem());
                    item && item->isPlaying())
                    item->stop();
            }
        }
        const SourcePtr& clip = m_sources[i];
        if (!trackSpans(*clip, time))
            continue;
        if (slot->source() != clip) {
            slot->setSource(clip);
            changed = true;
        }
        found = true;
        break;
    }
    if (!found) {
        slot->clear();
        return;
    }
    const double clipTime = float(time - slot->source()->startTime());
    if (isSeekToTime) {
        slot->seekToTime(clipTime, isAccurate, !changed);
    } else if (changed) {
        slot->seekToTime(0, true, false);
        if (m_isPlaying)
            slot->play();
    }
    slot->setCurrentTime(clipTime);
}

void QVVideoPlayerView::prepareUpcomingClips(double time)
{
    for (const SourcePtr& clip : m_sources) {
        const double ahead = clip->startTime() - time;
        // Only an item that exists: asking for one would open the file here.
        if (!(ahead > 0 && ahead <= kPrepareAheadSeconds) || clip->sourceType() != QVSource::VideoSource ||
            !clip->hasPlayerItem())
            continue;
        if (const auto item = std::dynamic_pointer_cast<QVPlayerItem>(clip->playerItem()))
            item->prepareToPlay();
    }
}

void QVVideoPlayerView::gpuImageViewUpdateVideoWithTime(double time, bool isSeekToTime, bool isAccurate)
{
    if (isTrackEndedAtTime(m_sources, time)) {
        for (QVVideoPlayerItemView* slot : clipSlots()) {
            if (slot->source())
                clearGPUImageView(slot);
        }
        return;
    }
    const bool transitioning = isTrackTransitioningAtTime(m_sources, time);
    for (QVVideoPlayerItemView* slot : clipSlots())
        slot->setIsTransitioning(transitioning);
    const TrackClipChoice choice = trackClipChoiceAtTime(m_sources, time);
    addVideoPalySource(choice.current, choice.next, choice.aspect, choice.transitionType, isSeekToTime,
                       isAccurate);
}

void QVVideoPlayerView::addVideoPalySource(const SourcePtr& source, const SourcePtr& nextSource,
                                           double currentAspect, std::int32_t transitionType, bool isSeekToTime,
                                           bool isAccurate)
{
    for (QVVideoPlayerItemView* slot : clipSlots()) {
        const SourcePtr& holds = slot->source();
        if (holds && (holds == source || holds == nextSource))
            slot->setHidden(false);
        else
            clearGPUImageView(slot);
    }
    gpuImageViewInitWithSource(source, nextSource, bool(m_playerItemView->source()),
                               m_otherPlayerItemView && m_otherPlayerItemView->source());
    preTransitionTypeWithCurrentSource(source, nextSource, transitionType, currentAspect);
    playWithSource(source, m_currentTime, isSeekToTime, isAccurate);
    playWithSource(nextSource, m_currentTime, isSeekToTime, isAccurate);
}

void QVVideoPlayerView::gpuImageViewInitWithSource(const SourcePtr& source, const SourcePtr& nextSource,
                                                   bool isFirstGPUimageViewHaveSource,
                                                   bool isSecondGPUimageViewHaveSource)
{
    if (!m_otherPlayerItemView)
        return;
    const TrackSlotAssignment assigned =
        trackSlotAssignment(m_playerItemView->source().get(), m_otherPlayerItemView->source().get(), source,
                            nextSource);
    opinionGPUImageView(m_playerItemView.get(), assigned.first, isFirstGPUimageViewHaveSource);
    opinionGPUImageView(m_otherPlayerItemView.get(), assigned.second, isSecondGPUimageViewHaveSource);
}

void QVVideoPlayerView::opinionGPUImageView(QVVideoPlayerItemView* view, const SourcePtr& source,
                                            bool GPUImageViewHaveSource)
{
    if (!GPUImageViewHaveSource && source)
        view->setSource(source);
}

void QVVideoPlayerView::preTransitionTypeWithCurrentSource(const SourcePtr& source, const SourcePtr& nextSource,
                                                           std::int32_t transitionType, double currentAspect)
{
    Q_UNUSED(nextSource)
    if (!m_otherPlayerItemView)
        return;
    const bool firstShows = source && m_playerItemView->source() == source;
    QVVideoPlayerItemView* shows = firstShows ? m_playerItemView.get() : m_otherPlayerItemView.get();
    QVVideoPlayerItemView* other = firstShows ? m_otherPlayerItemView.get() : m_playerItemView.get();
    addSubview(shows, WindowOrder::Above, other);
    m_currentSlot = source && shows->source() == source ? shows : nullptr;

    const QVSource* showsClip = shows->source().get();
    const QVSource* otherClip = other->source().get();
    if (currentAspect < 1) {
        if (showsClip) {
            shows->setTransitionType(
                QVSource::preTransitionTypeWithAsset(showsClip, otherClip, transitionType, currentAspect));
            shows->setAspect(
                float(QVSource::preAspectWithAsset(showsClip, otherClip, transitionType, currentAspect)));
        }
        if (otherClip) {
            other->setTransitionType(
                QVSource::nextTransitionTypeWithAsset(showsClip, otherClip, transitionType, currentAspect));
            other->setAspect(
                float(QVSource::nextAspectWithAsset(showsClip, otherClip, transitionType, currentAspect)));
        }
        return;
    }
    const bool typed = shows->transitionType() != 0 || other->transitionType() != 0;
    for (QVVideoPlayerItemView* slot : {shows, other}) {
        slot->setAspect(1);
        if (typed)
            slot->setTransitionType(0);
    }
}

void QVVideoPlayerView::playWithSource(const SourcePtr& source, double time, bool isSeekToTime, bool isAccurate)
{
    QVVideoPlayerItemView* slot = slotHolding(source.get());
    if (!slot)
        return;
    slot->setHidden(false);
    const TrackClipStart start = trackClipStartAtTime(*source, time);
    slot->setCurrentTime(start.target);
    if (isSeekToTime) {
        slot->seekToTime(start.target, isAccurate);
    } else if (start.waits) {
        slot->holdAtTime(start.target, isAccurate);
    } else if (m_isPlaying && !slot->isPlaying()) {
        // A picture clip never plays, so it comes here at every tick: the
        // time set above has rendered it, and a seek would only render it
        // again.
        if (slot->playerItem())
            slot->seekToTime(start.target, isAccurate);
        slot->play();
    }
}

void QVVideoPlayerView::clearGPUImageView(QVVideoPlayerItemView* view)
{
    const bool clipShown = std::any_of(m_sources.begin(), m_sources.end(), [this](const SourcePtr& clip) {
        return clip->isClipSource() && trackSpans(*clip, m_currentTime);
    });
    if (!clipShown)
        view->clear();
    view->setSource(nullptr);
    view->setHidden(true);
    if (m_currentSlot == view)
        m_currentSlot = nullptr;
}

void QVVideoPlayerView::refresh()
{
    QPointer<QVVideoPlayerView> weakSelf(this);
    QVVideoGeneral::mainTheadHandler([weakSelf] {
        if (weakSelf)
            weakSelf->setHidden(!weakSelf->isVisibleTrack());
    });
    if (!isVisibleTrack()) {
        deliverEmptyRecord();
        return;
    }
    // The compute path binds the clip anew.
    if (QVVideoGeneral::isSupportMetal())
        m_playerItemView->setSource(nullptr);
    updateVideoWithTime(m_currentTime, true, true);
}

void QVVideoPlayerView::renderSource()
{
    QPointer<QVVideoPlayerView> weakSelf(this);
    QVVideoGeneral::mainTheadHandler([weakSelf] {
        if (weakSelf)
            weakSelf->setHidden(!weakSelf->isVisibleTrack());
    });
    if (!isVisibleTrack()) {
        deliverEmptyRecord();
        return;
    }
    if (QVVideoGeneral::isSupportMetal()) {
        m_playerItemView->renderSource();
        return;
    }
    const QList<QVVideoPlayerItemView*> slotList = clipSlots();
    for (int i = 0; i < slotList.size(); ++i) {
        QVVideoPlayerItemView* slot = slotList[i];
        if (!slot->source() || !trackSpans(*slot->source(), m_currentTime))
            continue;
        slot->renderSource();
        if (slot->transitionType() != 0 && slotList.size() > 1)
            slotList[1 - i]->renderSource();
    }
}

void QVVideoPlayerView::deliverEmptyRecord()
{
    if (!m_renderHandler)
        return;
    auto record = std::make_shared<RenderCallBackObject>();
    record->setOrbit(trackIndex());
    m_renderHandler(record);
}

void QVVideoPlayerView::play()
{
    if (!isVisibleTrack())
        return;
    for (QVVideoPlayerItemView* slot : clipSlots())
        slot->play();
    m_isPlaying = true;
}

void QVVideoPlayerView::pause()
{
    if (!isVisibleTrack())
        return;
    for (QVVideoPlayerItemView* slot : clipSlots())
        slot->pause();
    m_isPlaying = false;
}

void QVVideoPlayerView::stop()
{
    if (!isVisibleTrack())
        return;
    for (QVVideoPlayerItemView* slot : clipSlots())
        slot->stop();
    m_isPlaying = false;
}

void QVVideoPlayerView::willSeek()
{
    if (!isVisibleTrack())
        return;
    for (QVVideoPlayerItemView* slot : clipSlots())
        slot->willSeek();
}

void QVVideoPlayerView::stopSeek()
{
    if (!isVisibleTrack())
        return;
    for (QVVideoPlayerItemView* slot : clipSlots())
        slot->stopSeek();
}

void QVVideoPlayerView::resetSpeeds()
{
    for (QVVideoPlayerItemView* slot : clipSlots()) {
        if (slot->source() && slot->source()->selected())
            slot->resetSpeeds();
    }
}

void QVVideoPlayerView::setScale(float scale)
{
    for (QVVideoPlayerItemView* slot : clipSlots())
        slot->setScale(double(scale));
}

QImage QVVideoPlayerView::currentImage() const
{
    const SourcePtr& shown = m_playerItemView->source();
    for (const SourcePtr& clip : m_sources) {
        if (clip->selected() && clip == shown)
            return m_playerItemView->currentImage();
    }
    return {};
}

bool QVVideoPlayerView::isHadSourceRendering() const
{
    if (m_sources.isEmpty() || !isVisibleTrack())
        return false;
    for (QVVideoPlayerItemView* slot : clipSlots()) {
        if (slot->source() && !slot->source()->hidden())
            return true;
    }
    return false;
}

QVVideoPlayerItemView* QVVideoPlayerView::currentPlayerView() const
{
    if (!m_otherPlayerItemView)
        return m_playerItemView->source() ? m_playerItemView.get() : nullptr;
    return m_currentSlot;
}

void QVVideoPlayerView::setCallBackWithPlayerItemView(QVVideoPlayerItemView* view)
{
    QPointer<QVVideoPlayerView> weakSelf(this);
    view->setRenderHandler([weakSelf](const RenderCallBackObjectPtr& record) {
        if (weakSelf && record)
            weakSelf->relayRecord(record);
    });
}

bool QVVideoPlayerView::isBlending() const
{
    const bool bothHold = m_otherPlayerItemView && m_playerItemView->source() && m_otherPlayerItemView->source();
    return bothHold && (QVSource::isBlendTransition(m_playerItemView->transitionType()) ||
                        QVSource::isBlendTransition(m_otherPlayerItemView->transitionType()));
}

void QVVideoPlayerView::renderHeldPartnerOf(QVVideoPlayerItemView& arriving)
{
    // A merge takes one picture of each slot. The slot held through the
    // transition renders once a tick; rendered again for every frame of the
    // playing one, each of those frames makes a merged picture.
    QVVideoPlayerItemView* held =
        &arriving == m_playerItemView.get() ? m_otherPlayerItemView.get() : m_playerItemView.get();
    if (!held || !isBlending() || !arriving.isPlaying() || held->isPlaying() || !isVisibleTrack())
        return;
    held->renderSource();
}

std::shared_ptr<platform::gl::VitrelTwoMergeFilter>
QVVideoPlayerView::blendMergeBehind(const RenderCallBackObject::VitrelOutputPtr& lower,
                                    const RenderCallBackObject::VitrelOutputPtr& upper,
                                    const platform::gl::VitrelOpenGLContextPtr& context)
{
    if (!m_blendMerge)
        m_blendMerge = std::make_shared<platform::gl::VitrelTwoMergeFilter>();
    // The pictures of the pair before may still draw (a chain is kept while
    // a transition lasts): not into this pair's merge.
    for (const std::weak_ptr<platform::gl::VitrelOutput>& before : m_blendMergeInputs) {
        if (const auto input = before.lock())
            input->removeTarget(m_blendMerge);
    }
    m_blendMerge->setOpenGLContext(context);
    lower->addTarget(m_blendMerge, 0);
    upper->addTarget(m_blendMerge, 1);
    m_blendMergeInputs = {lower, upper};
    return m_blendMerge;
}

void QVVideoPlayerView::relayRecord(const RenderCallBackObjectPtr& record)
{
    if (!isVisibleTrack())
        return;
    record->setOrbit(trackIndex());
    const auto* output = std::get_if<RenderCallBackObject::VitrelOutputPtr>(&record->lastOutput());
    if (QVVideoGeneral::isSupportMetal() || !output || !*output) {
        if (m_renderHandler)
            m_renderHandler(record);
        return;
    }
    auto* producer = qobject_cast<QVVideoPlayerItemView*>(record->clipView().data());
    if (!isBlending()) {
        if (producer && producer->source() && trackSpans(*producer->source(), m_currentTime) && m_renderHandler)
            m_renderHandler(record);
        return;
    }
    // The incoming picture lies under the outgoing one. A crossing gives
    // both slots its type, so there the slot of the current clip (outgoing)
    // is the lower input; otherwise the slot without a type is.
    const std::int32_t type = producer ? producer->transitionType() : 0;
    const bool lower = QVSource::isCrossTransition(type) ? producer == m_currentSlot : type == 0;
    (lower ? m_firstRenderObject : m_secondRenderObject) = record;
    if (!m_firstRenderObject || !m_secondRenderObject)
        return;

    const auto* first = std::get_if<RenderCallBackObject::VitrelOutputPtr>(&m_firstRenderObject->lastOutput());
    const auto* second = std::get_if<RenderCallBackObject::VitrelOutputPtr>(&m_secondRenderObject->lastOutput());
    const auto merge = blendMergeBehind(*first, *second, (*output)->openGLContext());
    auto merged = std::make_shared<RenderCallBackObject>();
    merged->setOrbit(trackIndex());
    std::vector<RenderCallBackObject::VitrelOutputPtr> inputs = m_firstRenderObject->inputs();
    inputs.insert(inputs.end(), m_secondRenderObject->inputs().begin(), m_secondRenderObject->inputs().end());
    merged->setInputs(std::move(inputs));
    merged->setLastOutput(RenderCallBackObject::VitrelOutputPtr(merge));
    merged->setCurrentTime(float(m_currentTime));
    m_firstRenderObject.reset();
    m_secondRenderObject.reset();
    if (m_renderHandler)
        m_renderHandler(merged);
}

} // namespace engine
