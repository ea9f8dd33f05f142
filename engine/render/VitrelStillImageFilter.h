#pragma once

#include "engine/model/QVVideoGeneral.h"

namespace engine {

// The OpenGL path's one-shot filters of still pictures: each call runs a
// fresh GPUFilterManager without a view or a source, synchronously on the
// OpenGL processing queue (at once when already on it), and hands its
// result to the completion before returning: the look of a filter type, a
// mosaic style over the whole picture (with the look of the type), or a
// lookup table read from a file. The completion then runs on the calling
// thread; it receives a null picture when there is none (no picture, no
// OpenGL, no readable table).
//
// Callable from any thread except the main thread while the processing
// queue waits for it.
class VitrelStillImageFilter final : public QVVideoGeneral::StillImageFilter
{
public:
    void filterImage(const QImage& image, int filterType, Completion completion) override;
    void filterMosaicImage(const QImage& image, int filterType, int mosaicType,
                           Completion completion) override;
    void filterLookUpImage(const QImage& image, int filterType, const QString& lookUpPath,
                           Completion completion) override;
};

} // namespace engine
