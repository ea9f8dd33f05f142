#pragma once

#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/render/RenderCallBackObject.h"

#include "platform/ui/LayerView.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform::gl {
class VitrelTwoMergeFilter;
}

namespace engine {

class QVSource;
class QVTrackItem;
class QVVideoPlayerItemView;

// --- Where a track is at a project time ---
// The rules the track view follows, as functions of the clip list, so they
// can be checked without views. `sources` are a track's clips in timeline order.

using TrackSourceList = QList<std::shared_ptr<QVSource>>;

// Compute path: the index of the first clip with start <= time < end, or -1.
int trackClipIndexAtTime(const TrackSourceList& sources, double time);

// OpenGL path: whether the track has ended at `time` (no clips, or time at or
// after the last clip's start plus duration).
bool isTrackEndedAtTime(const TrackSourceList& sources, double time);

// OpenGL path: whether a clip spanning `time` (end included) is inside its
// head or tail transition.
bool isTrackTransitioningAtTime(const TrackSourceList& sources, double time);

// OpenGL path: the clip on screen at `time`, the clip it blends into (if
// any), the transition's progress and its type. Clips are placed end to end
// from 0 by their durations; a blending tail extends its clip's span.
struct TrackClipChoice
{
    std::shared_ptr<QVSource> current;
    std::shared_ptr<QVSource> next;
    double aspect = 1;
    std::int32_t transitionType = 0;
};
TrackClipChoice trackClipChoiceAtTime(const TrackSourceList& sources, double time);

// OpenGL path: which clip each of the two slots should show, given what they
// hold now, for current clip `current` and next clip `next` (may be null).
struct TrackSlotAssignment
{
    std::shared_ptr<QVSource> first;
    std::shared_ptr<QVSource> second;
};
TrackSlotAssignment trackSlotAssignment(const QVSource* firstHolds, const QVSource* secondHolds,
                                        const std::shared_ptr<QVSource>& current,
                                        const std::shared_ptr<QVSource>& next);

// OpenGL path: where a clip's slot goes at project time `time`. A clip whose
// blending tail has passed its end is held 0.1 s before that end; one whose
// blending head has not begun waits at 0. `waits` says the slot pauses there.
struct TrackClipStart
{
    double target = 0;
    bool held = false;
    bool waits = false;
};
TrackClipStart trackClipStartAtTime(const QVSource& clip, double time);

// One track of the project in the editor preview. It decides which clip is on
// screen at the project time, drives its clip slots to show it and passes
// every record they render upward, stamped with the track index.
//
// Compute path: one slot (`playerItemView`), rebound at each clip boundary;
// transitions are the clip chain's. OpenGL path: two slots; the track view
// schedules the transition between a clip and the next and merges the two
// pictures of a blending transition. The path is asked anew at each call.
//
// An invisible track is hidden, ignores time and transport, and answers
// refresh and renderSource with an empty record so the compositor leaves it out.
//
// Main thread only. The render relay runs where a slot delivers: the main
// thread or a filter thread (compute path), or a GL job that the main thread
// waits for (OpenGL path), where it merges a blending pair. In a crossing
// both slots carry the crossing type; there the outgoing clip's picture is
// the merge's lower input.
// Owned by its composition view; it owns its slots.
class QVVideoPlayerView : public platform::LayerView
{
    Q_OBJECT

public:
    using SourcePtr = std::shared_ptr<QVSource>;
    using TrackItemPtr = std::shared_ptr<QVTrackItem>;
    using RenderHandler = std::function<void(const RenderCallBackObjectPtr& record)>;
    // Called with the clicked view (a clip's overlay), the clip and the event.
    using RightMouseDownHandler = QVBaseAnnotationItemView::RightMouseDownHandler;

    explicit QVVideoPlayerView(const QRectF& frame = {});
    ~QVVideoPlayerView() override;

    const TrackItemPtr& trackItem() const { return m_trackItem; }
    // Hides the view when the track is not visible.
    void setTrackItem(const TrackItemPtr& trackItem);

    const TrackSourceList& sources() const { return m_sources; }
    void setSources(const TrackSourceList& sources) { m_sources = sources; }

    double currentTime() const { return m_currentTime; }
    // Shows the track at the time without seeking (when visible).
    void setCurrentTime(double currentTime);
    // Shows the track at the time with a seek (when visible).
    void seekToTime(double time, bool isAccurate);
    // Shows the track at `time`: the compute path here, the OpenGL path in
    // gpuImageViewUpdateVideoWithTime.
    void updateVideoWithTime(double time, bool isSeekToTime, bool isAccurate);
    void gpuImageViewUpdateVideoWithTime(double time, bool isSeekToTime, bool isAccurate);

    // Reloads the track at currentTime; renderSource renders its current
    // frames again.
    void refresh();
    void renderSource();

    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool isPlaying) { m_isPlaying = isPlaying; }
    void play();
    void pause();
    void stop();
    void willSeek();
    void stopSeek();
    void resetSpeeds();
    // Passed to the slots; the view keeps none.
    void setScale(float scale);

    // The first slot's picture when its clip is a selected clip of the
    // track; null otherwise.
    QImage currentImage() const;
    // Whether a slot shows a clip that is not hidden on a visible track.
    bool isHadSourceRendering() const;

    // The slot showing the track's current clip: the compute path's slot
    // while it has a clip, the OpenGL path's raised slot; null when none.
    QVVideoPlayerItemView* currentPlayerView() const;
    QVVideoPlayerItemView* playerItemView() const { return m_playerItemView.get(); }
    // OpenGL path only; null on the compute path.
    QVVideoPlayerItemView* otherPlayerItemView() const { return m_otherPlayerItemView.get(); }

    const RenderHandler& renderHandler() const { return m_renderHandler; }
    void setRenderHandler(RenderHandler handler) { m_renderHandler = std::move(handler); }
    void setPreviewSourceViewDidRightMouseDown(RightMouseDownHandler handler)
    {
        m_previewSourceViewDidRightMouseDown = std::move(handler);
    }

    // OpenGL path steps.
    void addVideoPalySource(const SourcePtr& source, const SourcePtr& nextSource, double currentAspect,
                            std::int32_t transitionType, bool isSeekToTime, bool isAccurate);
    void clearGPUImageView(QVVideoPlayerItemView* view);
    void gpuImageViewInitWithSource(const SourcePtr& source, const SourcePtr& nextSource,
                                    bool isFirstGPUimageViewHaveSource, bool isSecondGPUimageViewHaveSource);
    void opinionGPUImageView(QVVideoPlayerItemView* view, const SourcePtr& source, bool GPUImageViewHaveSource);
    void preTransitionTypeWithCurrentSource(const SourcePtr& source, const SourcePtr& nextSource,
                                            std::int32_t transitionType, double currentAspect);
    void playWithSource(const SourcePtr& source, double time, bool isSeekToTime, bool isAccurate);

    // Installs this view's render relay on a slot.
    void setCallBackWithPlayerItemView(QVVideoPlayerItemView* view);

private:
    // The relay for a record delivered by a slot.
    void relayRecord(const RenderCallBackObjectPtr& record);
    // How long before a clip's start its player is readied: the OpenGL path
    // binds a clip up to its blending head's length early, and readying
    // takes a file opening and a decode on a busy machine.
    static constexpr double kPrepareAheadSeconds = 2.5;
    // Readies the players of the video clips that start within
    // kPrepareAheadSeconds after `time`, so that their turn does not wait
    // for their files.
    void prepareUpcomingClips(double time);
    // Both slots hold a clip and one of them draws a blending transition.
    bool isBlending() const;
    // Renders the slot other than `arriving` again when it holds its clip
    // still through a blending transition while `arriving` plays.
    void renderHeldPartnerOf(QVVideoPlayerItemView& arriving);
    // The track's merge of a blending pair, taken off the pair it merged
    // last and put behind `lower` (input 0) and `upper` (input 1): one merge
    // serves every picture of the transitions, as the composition holds
    // each merged picture once drawn (GL thread).
    std::shared_ptr<platform::gl::VitrelTwoMergeFilter>
    blendMergeBehind(const RenderCallBackObject::VitrelOutputPtr& lower,
                     const RenderCallBackObject::VitrelOutputPtr& upper,
                     const platform::gl::VitrelOpenGLContextPtr& context);
    // An empty record with only the track index, for an invisible track.
    void deliverEmptyRecord();
    bool isVisibleTrack() const;
    std::int64_t trackIndex() const;
    // Both slots, the second when present.
    QList<QVVideoPlayerItemView*> clipSlots() const;
    QVVideoPlayerItemView* slotHolding(const QVSource* source) const;

    TrackItemPtr m_trackItem;
    TrackSourceList m_sources;
    double m_currentTime = 0;
    bool m_isPlaying = false;
    RenderHandler m_renderHandler;
    RightMouseDownHandler m_previewSourceViewDidRightMouseDown;
    std::unique_ptr<QVVideoPlayerItemView> m_playerItemView;
    std::unique_ptr<QVVideoPlayerItemView> m_otherPlayerItemView;
    RenderCallBackObjectPtr m_firstRenderObject;
    RenderCallBackObjectPtr m_secondRenderObject;
    std::shared_ptr<platform::gl::VitrelTwoMergeFilter> m_blendMerge;
    std::array<std::weak_ptr<platform::gl::VitrelOutput>, 2> m_blendMergeInputs;
    // OpenGL path: the slot raised to show the current clip; null while no
    // slot shows it.
    QVVideoPlayerItemView* m_currentSlot = nullptr;
};

} // namespace engine
