#include "engine/render/QVFilterManager.h"

#include "engine/metal/MetalFilterTypes.h"
#include "engine/metal/MetalStillImageFilter.h"
#include "engine/metal/QVMetalImageCustomFilter01.h"
#include "engine/metal/QVMetalImageHorizontalClosing.h"
#include "engine/metal/QVMetalImageOpening01.h"
#include "engine/metal/QVMetalImageOpening02.h"
#include "engine/metal/QVMetalImageShakeFilter.h"
#include "engine/metal/QVMetalImageVerticleOpeningFilter.h"

#include <variant>

namespace engine {

namespace {

constexpr std::int32_t kFirstTimedEffectType = 47;
constexpr std::int32_t kClosingEffectType = 49;
constexpr std::int32_t kShakingEffectType = 51;
constexpr std::int32_t kLastTimedEffectType = 51;

bool isTimedEffectType(std::int32_t filterType)
{
    return filterType >= kFirstTimedEffectType && filterType <= kLastTimedEffectType;
}

// How far the source's span has run at the time: 0 at its start, 1 at its
// end. A span of no length has run through.
float effectProgress(const QVFilterSource& source, double currentTime)
{
    if (source.duration() <= 0)
        return 1.0f;
    return float((currentTime - source.startTime()) / source.duration());
}

std::shared_ptr<MetalImageEntranceFilter> newTimedEffectNode(std::int32_t filterType)
{
    switch (filterType) {
    case 47:
        return QVMetalImageOutput::make<QVMetalImageOpening01>();
    case 48:
        return QVMetalImageOutput::make<QVMetalImageOpening02>();
    case kClosingEffectType:
        return QVMetalImageOutput::make<QVMetalImageHorizontalClosing>();
    case 50:
        return QVMetalImageOutput::make<QVMetalImageVerticleOpeningFilter>();
    case kShakingEffectType: {
        auto shake = QVMetalImageOutput::make<QVMetalImageShakeFilter>();
        if (shake)
            shake->setIsHorizental(true);
        return shake;
    }
    default:
        return nullptr;
    }
}

} // namespace

QVMetalImageOutputPtr QVFilterManager::processFiltersWithCurrentOutput(const QVMetalImageOutputPtr& output,
                                                                       const FilterList& filters,
                                                                       std::int64_t renderIndex, double currentTime)
{
    QVMetalImageOutputPtr last = output;
    for (const std::shared_ptr<QVFilterSource>& source : filters) {
        if (!source)
            continue;
        const QVFilterSource::FilterObject fetched = source->fetchFilterObject();
        const auto* fetchedNode = std::get_if<QVMetalImageOutputPtr>(&fetched);
        QVMetalImageOutputPtr node = fetchedNode ? *fetchedNode : nullptr;
        if (isTimedEffectType(source->filterType()))
            node = animationVideoEffectWithAspect(effectProgress(*source, currentTime), source->filterType());
        if (!node)
            continue;
        node->setRenderIndex(renderIndex);
        if (last)
            last->addTarget(node);
        last = node;
    }
    return last;
}

QVMetalImageOutputPtr QVFilterManager::animationVideoEffectWithAspect(float progress, std::int32_t filterType)
{
    if (!isTimedEffectType(filterType))
        return QVMetalImageOutput::make<QVMetalImageOutput>();
    auto& node = m_effectNodes[filterType];
    if (!node)
        node = newTimedEffectNode(filterType);
    if (!node)
        return nullptr;
    if (filterType == kClosingEffectType && progress >= 1.0f)
        progress = 1.0f;
    node->setAspectRatio(progress);
    return node;
}

QVMetalImageOutputPtr QVFilterManager::cutsomFilterWithFilterType(std::int32_t filterType)
{
    return nodeForFilterType(filterType);
}

QVMetalImageOutputPtr QVFilterManager::cutsomFilterWithFilterType(std::int32_t filterType, float intensity)
{
    QVMetalImageOutputPtr node = nodeForFilterType(filterType);
    const bool isColourLook = (filterType >= 1 && filterType <= 8) || filterType == 10;
    if (auto* look = dynamic_cast<QVMetalImageCustomFilter01*>(node.get()); look && isColourLook)
        look->setIntensity(intensity);
    return node;
}

void QVFilterManager::filterWithImage(const QImage& image, std::int32_t filterType, Completion completion)
{
    MetalStillImageFilter().filterImage(image, filterType, std::move(completion));
}

void QVFilterManager::filterMosaicImage(const QImage& image, std::int32_t mosaicType, Completion completion)
{
    MetalStillImageFilter().filterMosaicImage(image, 0, mosaicType, std::move(completion));
}

void QVFilterManager::filterCustomLookUpImage(const QImage& image, const QString& lookUpPath,
                                              Completion completion)
{
    MetalStillImageFilter().filterLookUpImage(image, 0, lookUpPath, std::move(completion));
}

} // namespace engine
