#include "engine/export/ExportTransitions.h"

#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/decode/QVYUVFrame.h"
#include "engine/export/ExportClipReader.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/export/ExportTrackOutputs.h"
#include "engine/export/QVExportFilter.h"
#include "engine/export/QVExportTrack.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTransition.h"
#include "engine/render/RenderCallBackObject.h"

#include "platform/gl/VitrelTwoMergeFilter.h"

#include <variant>

namespace engine {

namespace export_transitions {

using GLOutput = RenderCallBackObject::VitrelOutputPtr;

GLOutput glOutputOf(const RenderCallBackObjectPtr& record)
{
    const auto* output = record ? std::get_if<GLOutput>(&record->lastOutput()) : nullptr;
    return output ? *output : nullptr;
}

QImage imageOf(const QVSourcePtr& source)
{
    auto* image = dynamic_cast<QVImageSource*>(source.get());
    return image ? image->image() : QImage();
}

bool isVideo(const QVSourcePtr& source)
{
    return source && source->sourceType() == QVSource::VideoSource;
}

// The frame, unless its picture has been let go (a decoder that read on
// releases what it handed out): such a frame would draw nothing, and the
// merge it feeds would never draw either.
QVFramePtr stillOrNone(const QVFramePtr& frame)
{
    if (const auto* buffered = dynamic_cast<const QVPixelBufferFrame*>(frame.get()))
        return buffered->pixelBuffer() ? frame : nullptr;
    if (const auto* planes = dynamic_cast<const QVYUVFrame*>(frame.get()))
        return planes->luma().isEmpty() ? nullptr : frame;
    return frame;
}

// The clip beside `source` that the track recorded, unless it is the clip
// itself: the track's last clip finds itself recorded as the next one (set
// while the clip before it was active) and has no partner.
QVSourcePtr neighbourOf(const QVSourcePtr& recorded, const QVSourcePtr& source)
{
    return recorded == source ? nullptr : recorded;
}

} // namespace export_transitions

ExportTransitions::ExportTransitions(std::shared_ptr<const ExportSettings> settings, ExportSourceStates& states,
                                     ExportTrackOutputs& outputs)
    : m_settings(std::move(settings))
    , m_states(states)
    , m_outputs(outputs)
{
    const ExportSettings& exportSettings = *m_settings;
    for (qsizetype index = 0; exportSettings.project && index < exportSettings.project->tracks().size(); ++index) {
        auto track = QVExportTrack::initWithOutputSize(exportSettings.exportSize);
        track->setExportFPS(exportSettings.fps);
        m_exportTracks.push_back(std::move(track));
    }
}

void ExportTransitions::setNeighbours(std::int64_t track, const QVSourcePtr& previous, const QVSourcePtr& next)
{
    if (track < 0 || std::size_t(track) >= m_exportTracks.size() || !m_exportTracks[std::size_t(track)])
        return;
    // Kept past the clip's end: a blend reads its neighbours.
    QVExportTrack& exportTrack = *m_exportTracks[std::size_t(track)];
    if (previous)
        exportTrack.setPreviousSource(previous);
    if (next)
        exportTrack.setNextSource(next);
}

void ExportTransitions::captureTailFrameWithSource(const QVSourcePtr& source, const QVFramePtr& frame, float time)
{
    if (!export_transitions::isVideo(source))
        return;
    ExportSourceState& state = m_states.stateOf(source.get());
    if (frame && QVExportTrack::isTailFrameTime(*source, time)) {
        state.tailFrame = frame;
        const auto* buffered = dynamic_cast<const QVPixelBufferFrame*>(frame.get());
        const std::int64_t index = source->trackIndex();
        // The decoder lets the frame's buffer go when it reads on; the track
        // keeps it for the next clip's head.
        if (buffered && index >= 0 && index < std::int64_t(m_exportTracks.size()) && m_exportTracks[index])
            m_exportTracks[index]->setCachePixelBuffer(buffered->pixelBuffer());
    }
    state.firstFrame.reset();
}

void ExportTransitions::openGLProcessClipSource(const QVSourcePtr& source, const QVFramePtr& frame, QSizeF scale, float time)
{
    using namespace export_transitions;
    if (!source)
        return;
    const std::int64_t index = source->trackIndex();
    if (index < 0)
        return;
    if (index >= std::int64_t(m_exportTracks.size()))
        m_exportTracks.resize(std::size_t(index) + 1);
    if (!m_exportTracks[index]) {
        // The start makes one per track; a track it did not know gets its
        // own at first use.
        m_exportTracks[index] = QVExportTrack::initWithOutputSize(m_settings->exportSize);
        m_exportTracks[index]->setExportFPS(m_settings->fps);
    }
    QVExportTrack& track = *m_exportTracks[index];
    const std::shared_ptr<QVExportFilter>& clipChain = track.firstExport();
    const std::shared_ptr<QVExportFilter>& partnerChain = track.secondExport();
    if (!clipChain || !partnerChain)
        return;
    if (m_glContext)
        track.setOpenGLContext(m_glContext);
    captureTailFrameWithSource(source, frame, time);

    const QVExportTrack::ClipTransition settings = QVExportTrack::ClipTransition::atClipTime(*source, time);
    clipChain->setTransitionType(settings.transitionType);
    clipChain->setAspect(float(settings.aspect));
    track.setIsTransitioning(settings.isTransitioning());

    // The still picture of a neighbour at its clip time, drawn through the
    // partner chain; none for a kind that is neither video nor image.
    const auto partnerPicture = [&](const QVSourcePtr& neighbour, const QVFramePtr& still,
                                    float atTime) -> RenderCallBackObjectPtr {
        if (neighbour->hidden())
            return QVExportFilter::blankImageWithSource(neighbour, partnerChain->outputSize(), m_glContext);
        if (isVideo(neighbour))
            return partnerChain->movieImageWithFrame(still, neighbour, scale, atTime);
        if (neighbour->sourceType() == QVSource::ImageSource)
            return partnerChain->filterImage(imageOf(neighbour), neighbour, scale, atTime);
        return nullptr;
    };

    RenderCallBackObjectPtr partner;
    if (settings.drawsNextPartner()) {
        if (const QVSourcePtr next = neighbourOf(track.nextSource(), source)) {
            partnerChain->setTransitionType(0);
            partnerChain->setAspect(1.0f);
            QVFramePtr still;
            if (isVideo(next) && !next->hidden()) {
                ExportSourceState& nextState = m_states.stateOf(next.get());
                if (!nextState.firstFrame) {
                    // Read once and let the decoder go: the blend needs one
                    // running decoder only. A frame that does not come is
                    // asked for again at the next step.
                    const ExportClipReader::Reader decoder = ExportClipReader::open(next, *m_settings);
                    nextState.firstFrame = ExportClipReader::frameAt(decoder, next, m_settings->rangeStart, 0);
                }
                still = stillOrNone(nextState.firstFrame);
            }
            partner = partnerPicture(next, still, 0);
        }
    }

    RenderCallBackObjectPtr clip;
    if (source->hidden())
        clip = QVExportFilter::blankImageWithSource(source, clipChain->outputSize(), m_glContext);
    else if (isVideo(source))
        clip = clipChain->movieImageWithFrame(frame, source, scale, time);
    else
        clip = clipChain->filterImage(imageOf(source), source, scale, time);

    const QVSourcePtr previous = neighbourOf(track.previousSource(), source);
    bool partnerBelow = true;
    if (settings.drawsPreviousPartner()) {
        if (previous) {
            partnerChain->setTransitionType(settings.partnerType);
            partnerChain->setAspect(float(settings.partnerAspect));
            QVFramePtr still;
            if (isVideo(previous)) {
                still = m_states.stateOf(previous.get()).tailFrame;
                if (auto* buffered = dynamic_cast<QVPixelBufferFrame*>(still.get());
                    buffered && !buffered->pixelBuffer())
                    buffered->setPixelBuffer(track.cachePixelBuffer());
            }
            // Without a picture the previous clip shows its blank picture.
            partner = partnerPicture(previous, stillOrNone(still), float(previous->duration()));
            partnerBelow = false;
        }
    } else {
        if (isVideo(previous))
            m_states.stateOf(previous.get()).tailFrame.reset();
        // The kept buffer belongs to the previous clip unless this clip has
        // just taken its own tail frame: that one stays for the next clip.
        const auto* ownTail = dynamic_cast<const QVPixelBufferFrame*>(m_states.stateOf(source.get()).tailFrame.get());
        if (!(ownTail && ownTail->pixelBuffer() && ownTail->pixelBuffer() == track.cachePixelBuffer()))
            track.releaseCachePixelBuffer();
    }

    RenderCallBackObjectPtr picture = clip;
    const GLOutput clipOutput = glOutputOf(clip);
    const GLOutput partnerOutput = glOutputOf(partner);
    if (clipOutput && partnerOutput) {
        // The outgoing clip lies on top and bears the transition.
        auto merge = std::make_shared<platform::gl::VitrelTwoMergeFilter>();
        merge->setOpenGLContext(m_glContext ? m_glContext : clipOutput->openGLContext());
        partnerOutput->addTarget(merge, partnerBelow ? 0 : 1);
        clipOutput->addTarget(merge, partnerBelow ? 1 : 0);
        std::vector<GLOutput> inputs = partner->inputs();
        inputs.insert(inputs.end(), clip->inputs().begin(), clip->inputs().end());
        picture = std::make_shared<RenderCallBackObject>();
        picture->setInputs(std::move(inputs));
        picture->setLastOutput(GLOutput(merge));
        picture->setCurrentTime(time);
    }
    if (!picture)
        return;
    picture->setOrbit(index);
    m_outputs.storeRecord(index, std::move(picture));
}

} // namespace engine
