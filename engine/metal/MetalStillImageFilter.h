#pragma once

#include "engine/metal/QVMetalImageOutput.h"
#include "engine/model/QVVideoGeneral.h"

namespace engine {

// The compute path's one-shot filters of still pictures: the picture passes
// through a texture source into one node (at the picture's own size), and
// the completion receives the node's output. A filter type runs through
// its node of the type table (MetalFilterTypes), a mosaic through a mosaic
// node of that pattern over the whole picture, a lookup file through a
// lookup node with that colour table.
//
// Callable from any thread; the completion runs on the device's completion
// thread, or at once on the calling thread with a null picture when there is
// no picture, no device, or (for a lookup) no readable colour table.
class MetalStillImageFilter final : public QVVideoGeneral::StillImageFilter
{
public:
    void filterImage(const QImage& image, int filterType, Completion completion) override;
    void filterMosaicImage(const QImage& image, int filterType, int mosaicType,
                           Completion completion) override;
    void filterLookUpImage(const QImage& image, int filterType, const QString& lookUpPath,
                           Completion completion) override;

private:
    static void render(const QImage& image, const QVMetalImageOutputPtr& node, const Completion& completion);
};

} // namespace engine
