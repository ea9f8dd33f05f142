#include "engine/render/VitrelStillImageFilter.h"

#include "engine/render/GPUFilterManager.h"

#include "platform/gl/VitrelContext.h"

namespace engine {

namespace {

void runOnProcessingQueue(const std::function<QImage(GPUFilterManager&)>& filter,
                          const QVVideoGeneral::StillImageFilter::Completion& completion)
{
    QImage result;
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        GPUFilterManager manager;
        result = filter(manager);
    });
    if (completion)
        completion(result);
}

} // namespace

void VitrelStillImageFilter::filterImage(const QImage& image, int filterType, Completion completion)
{
    runOnProcessingQueue(
        [&](GPUFilterManager& manager) {
            return manager.setupWithImage(image, filterType, nullptr, nullptr);
        },
        completion);
}

void VitrelStillImageFilter::filterMosaicImage(const QImage& image, int filterType, int mosaicType,
                                               Completion completion)
{
    runOnProcessingQueue(
        [&](GPUFilterManager& manager) {
            return manager.setupWithImage(image, filterType, mosaicType, nullptr, nullptr);
        },
        completion);
}

void VitrelStillImageFilter::filterLookUpImage(const QImage& image, int filterType, const QString& lookUpPath,
                                               Completion completion)
{
    runOnProcessingQueue(
        [&](GPUFilterManager& manager) { return manager.setupWithImage(image, filterType, lookUpPath); },
        completion);
}

} // namespace engine
