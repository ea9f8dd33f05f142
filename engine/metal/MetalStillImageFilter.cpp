#include "engine/metal/MetalStillImageFilter.h"

#include "engine/metal/EngineMetalLog.h"
#include "engine/metal/MetalFilterTypes.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/metal/QVMetalImageLookupFilter.h"
#include "engine/metal/QVMetalImageMosaicFilter.h"
#include "engine/model/LookupImageFiles.h"

namespace engine {

void MetalStillImageFilter::filterImage(const QImage& image, int filterType, Completion completion)
{
    render(image, image.isNull() ? nullptr : nodeForFilterType(filterType), completion);
}

void MetalStillImageFilter::filterMosaicImage(const QImage& image, int, int mosaicType, Completion completion)
{
    auto node = image.isNull() ? nullptr : QVMetalImageOutput::make<QVMetalImageMosaicFilter>();
    if (node) {
        node->setMosaicType(mosaicType);
        node->setStartX(0);
        node->setStartY(0);
        node->setWidth(1);
        node->setHeight(1);
    }
    render(image, node, completion);
}

void MetalStillImageFilter::filterLookUpImage(const QImage& image, int, const QString& lookUpPath,
                                              Completion completion)
{
    const QImage table = image.isNull() ? QImage() : lookupImageFromFile(lookUpPath);
    if (!image.isNull() && table.isNull())
        qCWarning(lcEngineMetal) << "no colour table at" << lookUpPath;
    auto node = table.isNull() ? nullptr : QVMetalImageOutput::make<QVMetalImageLookupFilter>();
    if (node)
        node->setLoogupImage(table);
    render(image, node, completion);
}

void MetalStillImageFilter::render(const QImage& image, const QVMetalImageOutputPtr& node,
                                   const Completion& completion)
{
    const auto source = node ? QVMetalImageInput::initWithImage(image) : nullptr;
    if (!source) {
        if (completion)
            completion(QImage());
        return;
    }
    source->addTarget(node);
    // The chain lives until its end has completed.
    source->processImageWithHander([source, node, completion](QVMetalImageOutput& end) {
        if (completion)
            completion(end.image());
    });
}

} // namespace engine
