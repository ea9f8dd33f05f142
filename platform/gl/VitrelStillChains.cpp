#include "platform/gl/VitrelStillChains.h"

#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelPicture.h"

namespace platform::gl {

namespace {

// Longer than any clip's chain.
constexpr int kLongestStillChain = 64;

// The one filter the node feeds; null when it feeds none or several. Other
// targets (a view, a held picture) take the picture without changing it.
std::shared_ptr<VitrelFilter> onlyFilterTarget(const VitrelOutput& node)
{
    std::shared_ptr<VitrelFilter> only;
    for (const VitrelInputPtr& target : node.targets()) {
        auto filter = std::dynamic_pointer_cast<VitrelFilter>(target);
        if (!filter)
            continue;
        if (only)
            return nullptr;
        only = std::move(filter);
    }
    return only;
}

} // namespace

bool vitrelStillChainsDrawAlike(const std::shared_ptr<VitrelOutput>& head, const std::shared_ptr<VitrelOutput>& end,
                                const std::shared_ptr<VitrelOutput>& otherHead,
                                const std::shared_ptr<VitrelOutput>& otherEnd)
{
    const auto picture = std::dynamic_pointer_cast<VitrelPicture>(head);
    const auto otherPicture = std::dynamic_pointer_cast<VitrelPicture>(otherHead);
    if (!picture || !otherPicture || !end || !otherEnd || picture->imageKey() == 0 ||
        picture->imageKey() != otherPicture->imageKey() ||
        picture->outputImageSize() != otherPicture->outputImageSize())
        return false;
    std::shared_ptr<VitrelOutput> node = head;
    std::shared_ptr<VitrelOutput> otherNode = otherHead;
    for (int step = 0; step < kLongestStillChain; ++step) {
        if (node == end || otherNode == otherEnd)
            return node == end && otherNode == otherEnd;
        const std::shared_ptr<VitrelFilter> next = onlyFilterTarget(*node);
        const std::shared_ptr<VitrelFilter> otherNext = onlyFilterTarget(*otherNode);
        if (!next || !otherNext || !next->drawsAlike(*otherNext))
            return false;
        node = next;
        otherNode = otherNext;
    }
    return false;
}

} // namespace platform::gl
