#include "engine/render/QVTrackRender.h"

#include "engine/model/QVProject.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/QVFilterManager.h"

#include "platform/gl/VitrelFilter.h"


#include <algorithm>

namespace engine {

namespace {

constexpr int kInitialMixFilterCount = 5;

// Views and other plain inputs stay connected: the compositor's own
// pictures are filters, the receiving view is not.
void removeVitrelFilterTargets(const std::shared_ptr<platform::gl::VitrelOutput>& node)
{
    for (const platform::gl::VitrelInputPtr& target : node->targets()) {
        const auto filter = std::dynamic_pointer_cast<platform::gl::VitrelFilter>(target);
        if (!filter)
            continue;
        if (!filter->targets().empty())
            removeVitrelFilterTargets(filter);
        node->removeTarget(target);
    }
}

template <class Node>
std::vector<std::pair<std::int64_t, Node>> entriesOfKind(const QVTrackRender::TrackOutputs& outputs)
{
    std::vector<std::pair<std::int64_t, Node>> entries;
    for (const QVTrackRender::TrackOutput& output : outputs) {
        const Node* node = std::get_if<Node>(&output.node);
        if (node && *node)
            entries.emplace_back(output.trackIndex, *node);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

// Whether the node's picture is a whole picture of the output size, which a
// merge of it alone would copy pixel for pixel.
bool fillsOutput(const QVMetalImageOutput& node, const QSizeF& outputSize)
{
    const platform::metal::TexturePtr texture = node.outputTexture();
    return texture && QSizeF(double(texture->width()), double(texture->height())) == outputSize;
}

// Hands the node's finished picture to the target, which renders at once when
// it renders by itself (the preview's view); commit order keeps its pass
// behind the node's.
void showAlone(const QVMetalImageOutputPtr& node, const QVMetalImageOutputPtr& target)
{
    if (!target)
        return;
    node->addTarget(target, 0);
    if (target->autoRender())
        target->processImageWithHander([](QVMetalImageOutput&) {});
}

} // namespace

QVTrackRender::QVTrackRender()
{
    setUp();
}

QVTrackRender::QVTrackRender(std::shared_ptr<QVProject> project) : m_project(std::move(project))
{
    setUp();
}

QVTrackRender::~QVTrackRender() = default;

void QVTrackRender::setUp()
{
    m_currentFilterTracks.clear();
    m_currentTime = -1;
    m_allMixFilters.clear();
    for (int i = 0; i < kInitialMixFilterCount; ++i) {
        if (!QVVideoGeneral::isSupportMetal())
            continue;
        if (auto mix = QVMetalImageOutput::make<QVMetalImageTwoMergeFilter>())
            m_allMixFilters.emplace_back(std::move(mix));
    }
    m_usingMixFilters.clear();
}

void QVTrackRender::refreshFiltersAtCurrentTime(float currentTime)
{
    m_currentFilterTracks.clear();
    if (m_project) {
        const double time = currentTime;
        const QList<QVTrackItemPtr>& tracks = m_project->tracks();
        for (const QVSourcePtr& source : m_project->filterSources()) {
            auto filter = std::dynamic_pointer_cast<QVFilterSource>(source);
            if (!filter || time < filter->startTime() || filter->endTime() <= time || filter->hidden())
                continue;
            // A filter track on a track the project does not have is never
            // active.
            const std::int64_t index = filter->trackIndex();
            if (index < 0 || index >= tracks.size() || !tracks[index] || !tracks[index]->isVisible())
                continue;
            m_currentFilterTracks.append(std::move(filter));
        }
    }
    m_currentTime = currentTime;
}

QVTrackRender::FilterList QVTrackRender::filtersBetween(std::int64_t lower, const std::int64_t* upper) const
{
    FilterList between;
    for (const std::shared_ptr<QVFilterSource>& filter : m_currentFilterTracks) {
        const std::int64_t index = filter->trackIndex();
        if (index > lower && (!upper || index <= *upper))
            between.append(filter);
    }
    return between;
}

std::int64_t QVTrackRender::renderIndexAtTime(float time) const
{
    return m_project ? std::int64_t(m_project->fps() * double(time)) : 0;
}

void QVTrackRender::processTracksWithOutputs(const TrackOutputs& outputs, const QSizeF& outputSize,
                                             float currentTime, const Target& nextTarget)
{
    const bool metal = QVVideoGeneral::isSupportMetal();
    refreshFiltersAtCurrentTime(currentTime);
    if (metal) {
        m_usingMixFilters.clear();
        const auto* target = std::get_if<QVMetalImageOutputPtr>(&nextTarget);
        processMetalTracks(entriesOfKind<QVMetalImageOutputPtr>(outputs), outputSize, currentTime,
                           target ? *target : nullptr);
    } else {
        const auto* target = std::get_if<platform::gl::VitrelInputPtr>(&nextTarget);
        processVitrelTracks(entriesOfKind<VitrelOutputPtr>(outputs), currentTime, target ? *target : nullptr);
    }
}

void QVTrackRender::processMetalTracks(const Entries<QVMetalImageOutputPtr>& entries,
                                       const QSizeF& outputSize, float currentTime,
                                       const QVMetalImageOutputPtr& nextTarget)
{
    if (entries.empty())
        return;
    // Last frame's graph goes whole, also behind merges this frame leaves
    // unused: a merge that fed the target before would otherwise keep the
    // target's first input, and the frame would reach it at another.
    for (const MixFilter& member : m_allMixFilters) {
        if (const auto* mix = std::get_if<std::shared_ptr<QVMetalImageTwoMergeFilter>>(&member))
            QVFilterManager::removeTargets(*mix);
    }
    QVMetalImageOutputPtr picture;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QVMetalImageOutputPtr& node = entries[i].second;
        const bool last = i + 1 == entries.size();
        const FilterList between = filtersBetween(entries[i].first, last ? nullptr : &entries[i + 1].first);
        QVFilterManager::removeTargets(node);
        // Alone, the lowest track's merge would only copy its picture for
        // the next merge, which samples it at the same places: that merge
        // takes the picture itself. A merge still goes before filter tracks,
        // and to the target when the picture is not of the output's size.
        if (i == 0 && !last && between.isEmpty()) {
            picture = node;
            continue;
        }
        // A lone track of the output's size goes to the target as it is: its
        // merge would only copy it.
        if (i == 0 && last && between.isEmpty() && fillsOutput(*node, outputSize)) {
            showAlone(node, nextTarget);
            return;
        }
        const QVMetalImageOutputPtr previous = i == 0 ? node : picture;

        const MixFilter taken = nextMixFilter();
        const auto* found = std::get_if<std::shared_ptr<QVMetalImageTwoMergeFilter>>(&taken);
        if (!found || !*found)
            return;
        const std::shared_ptr<QVMetalImageTwoMergeFilter> mix = *found;
        mix->updateOutputSize(outputSize);
        m_usingMixFilters.push_back(mix);
        // The merge renders when told to below, once both inputs are set,
        // not whenever an input arrives.
        mix->setAutoRender(false);
        // Clip chains give premultiplied pictures, as on the OpenGL path: a
        // half-opaque clip is laid over once, not darkened twice.
        mix->setIsPremultiplied(true);
        mix->setInputTexture(previous->outputTexture(), 0, previous.get());
        // The lowest track's merge gets no second input and passes it through
        // (the pooled merge may have laid two tracks in an earlier frame).
        if (i > 0)
            mix->setInputTexture(node->outputTexture(), 1, previous.get());
        else
            mix->clearTextureAtIndex(1);

        QVMetalImageOutputPtr result = mix;
        if (!between.isEmpty()) {
            mix->setOutputSize(outputSize);
            if (!m_filterManager)
                m_filterManager = std::make_shared<QVFilterManager>();
            result = m_filterManager->processFiltersWithCurrentOutput(
                mix, between, renderIndexAtTime(currentTime), currentTime);
        }
        if (last)
            result->addTarget(nextTarget);
        picture = result;
        mix->processImageWithHander([](QVMetalImageOutput&) {});
    }
}

void QVTrackRender::processVitrelTracks(const Entries<VitrelOutputPtr>& entries, float currentTime,
                                        const platform::gl::VitrelInputPtr& nextTarget)
{
    VitrelOutputPtr picture;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const VitrelOutputPtr& node = entries[i].second;
        const bool last = i + 1 == entries.size();
        const FilterList between = filtersBetween(entries[i].first, last ? nullptr : &entries[i + 1].first);
        removeVitrelFilterTargets(node);

        // The lowest track's picture is the mix so far as it is: laid over
        // nothing, it would come out of a merge unchanged.
        VitrelOutputPtr result = node;
        if (i > 0) {
            auto mix = std::make_shared<platform::gl::VitrelTwoMergeFilter>();
            mix->setOpenGLContext(m_openGLContext);
            picture->addTarget(mix, 0);
            node->addTarget(mix, 1);
            result = mix;
        }
        if (!between.isEmpty())
            result = GPUFilterManager::addFilters(between, result, currentTime, renderIndexAtTime(currentTime));
        if (last && nextTarget)
            result->addTarget(nextTarget);
        picture = result;
    }
}

QVTrackRender::MixFilter QVTrackRender::nextMixFilter()
{
    const bool metal = QVVideoGeneral::isSupportMetal();
    for (const MixFilter& member : m_allMixFilters) {
        if (metal != std::holds_alternative<std::shared_ptr<QVMetalImageTwoMergeFilter>>(member))
            continue;
        if (std::find(m_usingMixFilters.begin(), m_usingMixFilters.end(), member) != m_usingMixFilters.end())
            continue;
        std::visit([this](const auto& mix) { removeTarget(TrackNode(mix)); }, member);
        return member;
    }
    MixFilter created;
    if (metal)
        created = QVMetalImageOutput::make<QVMetalImageTwoMergeFilter>();
    else
        created = std::make_shared<platform::gl::VitrelTwoMergeFilter>();
    if (std::visit([](const auto& mix) { return mix != nullptr; }, created))
        m_allMixFilters.push_back(created);
    return created;
}

void QVTrackRender::removeTarget(const TrackNode& node)
{
    if (const auto* metalNode = std::get_if<QVMetalImageOutputPtr>(&node)) {
        if (*metalNode)
            QVFilterManager::removeTargets(*metalNode);
    } else if (const auto* vitrelNode = std::get_if<VitrelOutputPtr>(&node); vitrelNode && *vitrelNode) {
        removeVitrelFilterTargets(*vitrelNode);
    }
}

} // namespace engine
