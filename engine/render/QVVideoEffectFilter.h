#pragma once

#include "engine/metal/MetalImageEntranceFilter.h"
#include "engine/metal/QVMetalImageHorizontalClosing.h"
#include "engine/metal/QVMetalImageOpening01.h"
#include "engine/metal/QVMetalImageOpening02.h"
#include "engine/metal/QVMetalImageShakeFilter.h"
#include "engine/metal/QVMetalImageVerticleOpeningFilter.h"
#include "engine/render/QVFilterSource.h"

namespace engine {

// The timed effects (filter types 47 to 51): an animation over the
// source's span whose progress the node takes as its aspect ratio. They
// start at aspect ratio 0 and record nothing beyond the base keys. Compute
// path only.
class QVVideoEffectFilter : public ComputeOnlyFilterSource
{
public:
    QVVideoEffectFilter() { setAspectRatio(0); }

    void updateVideoEffectAspectRatio(float aspectRatio) override { setAspectRatio(aspectRatio); }
    const std::shared_ptr<MetalImageEntranceFilter>& effectFilter() const { return m_effectFilter; }

protected:
    virtual std::shared_ptr<MetalImageEntranceFilter> newEffectNode() const = 0;
    QVMetalImageOutputPtr fetchMetalFilter() override;

private:
    std::shared_ptr<MetalImageEntranceFilter> m_effectFilter;
};

// One timed effect: its own class and its node's class.
template <class Kind, class Node> class VideoEffectFilterOf : public QVVideoEffectFilter
{
protected:
    std::shared_ptr<QVSource> newInstance() const override { return std::make_shared<Kind>(); }
    std::shared_ptr<MetalImageEntranceFilter> newEffectNode() const override
    {
        return QVMetalImageOutput::make<Node>();
    }
};

class QVVideoEffectFilterOpening01 final
    : public VideoEffectFilterOf<QVVideoEffectFilterOpening01, QVMetalImageOpening01>
{
};
class QVVideoEffectFilterOpening02 final
    : public VideoEffectFilterOf<QVVideoEffectFilterOpening02, QVMetalImageOpening02>
{
};
class QVVideoEffectFilterClosing final
    : public VideoEffectFilterOf<QVVideoEffectFilterClosing, QVMetalImageHorizontalClosing>
{
};
class QVVideoEffectFilterCrossOpening final
    : public VideoEffectFilterOf<QVVideoEffectFilterCrossOpening, QVMetalImageVerticleOpeningFilter>
{
};
class QVVideoEffectFilterShaking final
    : public VideoEffectFilterOf<QVVideoEffectFilterShaking, QVMetalImageShakeFilter>
{
};

} // namespace engine
