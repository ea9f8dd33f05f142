#include "engine/views/QVVideoPlayerView.h"

#include "engine/model/QVSource.h"
#include "engine/model/QVTransition.h"
#include "engine/views/QVVideoPlayerItemView.h"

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

std::int64_t trackTransitionLocation(const QVTransitionPtr& transition)
{
    return transition ? transition->sourceLocationType() : 0;
}

// Progress into a clip's head window, `p` running from 1 at the clip's start
// down to 0 at the window's end.
double trackHeadAspect(const QVTransition& head, double p)
{
    const std::int32_t type = head.transitionType();
    if (QVSource::isBlendTransition(type))
        return p * 0.5;
    if (QVSource::isSupportReverseOrder(type))
        return std::min(p, 0.999);
    if (head.sourceLocationType() == QVTransition::HeadOfShared)
        return 1 - 0.5 * p;
    return std::max(0.0, 1 - p);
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
                choice.aspect = trackHeadAspect(*head, (start + headDuration - time) / headDuration);
                choice.transitionType = head->transitionType();
            }
            return choice;
        }
        // Without a tail transition the window has no length: the clip's
        // last instant shows it whole rather than dividing by zero.
        const double windowStart = start + duration - tailDuration;
        if (tailDuration > 0 && time >= windowStart) {
            double q = (time - windowStart) / tailDuration;
            if (QVSource::isOnlyLastTransition(tailType)) {
                double into = q * tailDuration;
                while (into > 1.5)
                    into -= 1.5;
                q = into / 1.5;
            }
            const double halfAspect = std::min(q * 0.5, 0.999);
            if (QVSource::isBlendTransition(tailType) && i + 1 < sources.size()) {
                choice.next = sources[i + 1];
                choice.aspect = halfAspect;
            } else if (trackTransitionLocation(tail) == QVTransition::TailOfShared &&
                       !QVSource::isSupportReverseOrder(tailType)) {
                choice.aspect = halfAspect;
            } else {
                choice.aspect = std::min(q, 0.999);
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

// Interface in place; the behaviour follows.
QVVideoPlayerView::QVVideoPlayerView(const QRectF& frame) : platform::LayerView(frame) {}
QVVideoPlayerView::~QVVideoPlayerView() = default;
void QVVideoPlayerView::setTrackItem(const TrackItemPtr& trackItem) { m_trackItem = trackItem; }
void QVVideoPlayerView::setCurrentTime(double currentTime) { m_currentTime = currentTime; }
void QVVideoPlayerView::seekToTime(double time, bool) { m_currentTime = time; }
void QVVideoPlayerView::updateVideoWithTime(double, bool, bool) {}
void QVVideoPlayerView::gpuImageViewUpdateVideoWithTime(double, bool, bool) {}
void QVVideoPlayerView::refresh() {}
void QVVideoPlayerView::renderSource() {}
void QVVideoPlayerView::play() {}
void QVVideoPlayerView::pause() {}
void QVVideoPlayerView::stop() {}
void QVVideoPlayerView::willSeek() {}
void QVVideoPlayerView::stopSeek() {}
void QVVideoPlayerView::resetSpeeds() {}
void QVVideoPlayerView::setScale(float) {}
QImage QVVideoPlayerView::currentImage() const { return {}; }
bool QVVideoPlayerView::isHadSourceRendering() const { return false; }
QVVideoPlayerItemView* QVVideoPlayerView::currentPlayerView() const { return nullptr; }
void QVVideoPlayerView::addVideoPalySource(const SourcePtr&, const SourcePtr&, double, std::int32_t, bool, bool) {}
void QVVideoPlayerView::clearGPUImageView(QVVideoPlayerItemView*) {}
void QVVideoPlayerView::gpuImageViewInitWithSource(const SourcePtr&, const SourcePtr&, bool, bool) {}
void QVVideoPlayerView::opinionGPUImageView(QVVideoPlayerItemView*, const SourcePtr&, bool) {}
void QVVideoPlayerView::preTransitionTypeWithCurrentSource(const SourcePtr&, const SourcePtr&, std::int32_t, double) {}
void QVVideoPlayerView::playWithSource(const SourcePtr&, double, bool, bool) {}
void QVVideoPlayerView::setCallBackWithPlayerItemView(QVVideoPlayerItemView*) {}

} // namespace engine
