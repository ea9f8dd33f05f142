#pragma once

#include "engine/metal/MetalImageEntranceFilter.h"
#include "engine/metal/QVMetalImageOutput.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/QVFilterSource.h"

#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>

namespace engine {

// The compute path's filter chains: the filter tracks of a frame joined
// behind a node, the nodes of the filter types, and one-shot filters of
// still pictures.
//
// A manager and the chains it builds are used by one thread at a time (the
// thread that renders).
class QVFilterManager
{
public:
    using FilterList = QList<std::shared_ptr<QVFilterSource>>;
    using Completion = QVVideoGeneral::StillImageFilter::Completion;

    QVFilterManager() = default;

    // Connects the live node of each filter source, in list order, behind
    // `output` and returns the last node (`output` itself when none was
    // added). A timed effect (types 47 to 51) runs through this manager's own
    // node of its kind, driven by its progress through its span at
    // `currentTime` (seconds); every node gets the frame's render index.
    // Sources without a node (no device) are left out.
    QVMetalImageOutputPtr processFiltersWithCurrentOutput(const QVMetalImageOutputPtr& output,
                                                          const FilterList& filters, std::int64_t renderIndex,
                                                          double currentTime);

    // The node of a timed effect at a progress: one node per kind, kept;
    // "Closing" (49) stays at 1 once it gets there, "Shaking" (51) shakes
    // sideways. Any other type gives a new plain node. None without a device.
    QVMetalImageOutputPtr animationVideoEffectWithAspect(float progress, std::int32_t filterType);

    // A new node for the filter type (the type table of the compute path);
    // the variant with an intensity gives it to the colour looks 1 to 8 and
    // 10.
    static QVMetalImageOutputPtr cutsomFilterWithFilterType(std::int32_t filterType);
    static QVMetalImageOutputPtr cutsomFilterWithFilterType(std::int32_t filterType, float intensity);

    // One-shot filters of a still picture: through the node of a filter
    // type, a mosaic style over the whole picture, or a lookup table read
    // from a file. The completion receives the result, a null picture when
    // there is none (see MetalStillImageFilter).
    static void filterWithImage(const QImage& image, std::int32_t filterType, Completion completion);
    static void filterMosaicImage(const QImage& image, std::int32_t mosaicType, Completion completion);
    static void filterCustomLookUpImage(const QImage& image, const QString& lookUpPath, Completion completion);

private:
    std::map<std::int32_t, std::shared_ptr<MetalImageEntranceFilter>> m_effectNodes;
};

} // namespace engine
