#include "engine/render/BlendPartnerStills.h"

#include "engine/model/QVProject.h"
#include "engine/render/ClipTransitionWindow.h"

#include "platform/foundation/Dispatch.h"

#include <memory>

namespace engine {

void BlendPartnerStills::readAhead(const QVSourcePtr& clip, double clipTime)
{
    const std::shared_ptr<QVProject> project = clip ? clip->project() : nullptr;
    if (!project)
        return;
    const QList<QVSourcePtr> clips = project->fetchClipSourcesAtTrackIndex(clip->trackIndex());
    const double time = clip->startTime() + clipTime + kLeadSeconds;
    for (qsizetype position = 0; position < clips.size(); ++position) {
        const QVSourcePtr& ahead = clips[position];
        if (!ahead || !(ahead->startTime() <= time && time < ahead->endTime()))
            continue;
        const std::optional<ClipBlendPair> pair = ClipBlendPair::atClipTime(
            ahead, position > 0 ? clips[position - 1] : nullptr,
            position + 1 < clips.size() ? clips[position + 1] : nullptr, time - ahead->startTime());
        if (!pair)
            return;
        const ClipStill still = ClipStill::of(pair->partner, pair->partnerClipTime);
        if (still.readsFile()) {
            const std::lock_guard lock(m_lock);
            entryFor(still);
        }
        return;
    }
}

std::optional<BlendPartnerStills::Content> BlendPartnerStills::stillOf(const ClipBlendPair& pair)
{
    const ClipStill still = ClipStill::of(pair.partner, pair.partnerClipTime);
    if (!still.readsFile())
        return still.read();
    std::shared_future<std::optional<Content>> reading;
    {
        const std::lock_guard lock(m_lock);
        reading = entryFor(still);
    }
    try {
        return reading.get();
    } catch (const std::future_error&) {
        // The worker queues stopped before reading it (the program ends).
        return still.read();
    }
}

std::shared_future<std::optional<BlendPartnerStills::Content>>
BlendPartnerStills::entryFor(const ClipStill& still)
{
    for (const Entry& entry : m_entries) {
        if (entry.filePath == still.filePath && entry.fileTime == still.fileTime)
            return entry.still;
    }
    auto promise = std::make_shared<std::promise<std::optional<Content>>>();
    std::shared_future<std::optional<Content>> reading = promise->get_future().share();
    platform::Dispatch::global()->async([promise, still] { promise->set_value(still.read()); });
    m_entries.push_back({still.filePath, still.fileTime, reading});
    if (m_entries.size() > kKeptStills)
        m_entries.pop_front();
    return reading;
}

} // namespace engine
