#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <functional>
#include <mutex>

namespace engine {

// The node side of the preview view (QVMetalImageView): a target that a
// chain's last node hands its output to. It renders nothing itself: each
// pass waits for the pass that produced its input, and once that has
// completed the input becomes the shown texture and the view is told to
// repaint. It has no output of its own and takes no size from its source.
//
// Threads: wired and rendered on the graph's thread like any node;
// shownTexture and setFrameShown are thread-safe.
class QVMetalImageViewTarget : public QVMetalImageOutput
{
public:
    using QVMetalImageOutput::renderToTextureAtTime;

    // Needs no kernel.
    bool loadCPS() override { return true; }
    bool autoSize() const override { return false; }

    MetalFences renderToTextureAtTime(const MediaTime& time, const MetalFences& fences,
                                      const MetalImageHander& hander) override;

    // The input of the last completed pass; none before the first or after
    // a pass without input.
    platform::metal::TexturePtr shownTexture() const;
    // Called on the device's completion thread whenever the shown texture
    // changed; an empty function stops the calls (and waits for a call under
    // way).
    void setFrameShown(std::function<void()> frameShown);

private:
    void show(const platform::metal::TexturePtr& texture);

    mutable std::mutex m_mutex;
    platform::metal::TexturePtr m_shownTexture;
    std::function<void()> m_frameShown;
};

} // namespace engine
