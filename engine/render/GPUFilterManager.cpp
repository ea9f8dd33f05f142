#include "engine/render/GPUFilterManager.h"

#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/gl/PVVitrelPicture.h"
#include "engine/gl/VitrelFilterAlphaCrop.h"
#include "engine/gl/VitrelRemoveColorFilter.h"
#include "engine/gl/VitrelRotateFilter.h"
#include "engine/gl/VitrelSpecialEffectFilter.h"
#include "engine/model/LookupImageFiles.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/ClipColorAdjustments.h"
#include "engine/render/VitrelFilterTypes.h"

#include "platform/foundation/Bundle.h"
#include "platform/gl/VitrelAlphaBlendFilter.h"
#include "platform/gl/VitrelBrightnessFilter.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelContrastFilter.h"
#include "platform/gl/VitrelCropFilter.h"
#include "platform/gl/VitrelExposureFilter.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelFilterPipeline.h"
#include "platform/gl/VitrelHSBFilter.h"
#include "platform/gl/VitrelHighlightShadowFilter.h"
#include "platform/gl/VitrelHueFilter.h"
#include "platform/gl/VitrelLookupFilter.h"
#include "platform/gl/VitrelSaturationFilter.h"
#include "platform/gl/VitrelShaderFile.h"
#include "platform/gl/VitrelSharpenFilter.h"
#include "platform/gl/VitrelWhiteBalanceFilter.h"

#include <cmath>
#include <numbers>
#include <variant>

namespace engine {

namespace {

using platform::gl::VitrelContext;
using platform::gl::VitrelInput;
using platform::gl::VitrelOutput;
using Filter = GPUFilterManager::Filter;
using Context = GPUFilterManager::Context;

template <class Made> std::shared_ptr<Made> placedIn(std::shared_ptr<Made> filter, const Context& context)
{
    filter->setOpenGLContext(context);
    return filter;
}

std::shared_ptr<VitrelInput> asInput(const Filter& filter)
{
    return std::dynamic_pointer_cast<VitrelInput>(filter);
}

// The OpenGL filters of one source in chain order; the time-based effects
// among them learn the frame they draw.
void appendVitrelFilters(QVFilterSource& source, std::int64_t renderIndex, VitrelFilterList& filters)
{
    const QVFilterSource::FilterObject fetched = source.fetchFilterObject();
    const auto* list = std::get_if<VitrelFilterList>(&fetched);
    if (!list)
        return;
    for (const Filter& filter : *list) {
        if (!filter)
            continue;
        if (auto* effect = dynamic_cast<VitrelSpecialEffectFilter*>(filter.get()))
            effect->setRenderIndex(renderIndex);
        filters.push_back(filter);
    }
}

bool isActiveAt(const QVFilterSource& source, double time)
{
    return source.startTime() <= time && source.endTime() > time;
}

QVRenderParameterPtr renderParameterOf(const QVSourcePtr& source)
{
    return source ? source->parameter()->renderParameter() : nullptr;
}

// The crop of the render parameter over `rect`: a cut-out for types 2 and
// 3, a transparent outside for type 1, none for any other type.
Filter cropFilter(std::int32_t cropType, const QRectF& rect, const Context& context)
{
    if (cropType == 2 || cropType == 3)
        return placedIn(std::make_shared<platform::gl::VitrelCropFilter>(rect), context);
    if (cropType == 1) {
        auto crop = placedIn(std::make_shared<VitrelFilterAlphaCrop>(), context);
        crop->setCropRect(rect);
        return crop;
    }
    return nullptr;
}

// The five colour filters, given the values they take.
Filter hueFilter(float hue, const Context& context)
{
    auto filter = placedIn(std::make_shared<platform::gl::VitrelHueFilter>(), context);
    filter->setHue(hue);
    return filter;
}

Filter saturationFilter(float saturation, const Context& context)
{
    auto filter = placedIn(std::make_shared<platform::gl::VitrelSaturationFilter>(), context);
    filter->setSaturation(saturation);
    return filter;
}

Filter exposureFilter(float exposure, const Context& context)
{
    auto filter = placedIn(std::make_shared<platform::gl::VitrelExposureFilter>(), context);
    filter->setExposure(exposure);
    return filter;
}

Filter brightnessFilter(float brightness, const Context& context)
{
    auto filter = placedIn(std::make_shared<platform::gl::VitrelBrightnessFilter>(), context);
    filter->setBrightness(brightness);
    return filter;
}

Filter contrastFilter(float contrast, const Context& context)
{
    auto filter = placedIn(std::make_shared<platform::gl::VitrelContrastFilter>(), context);
    filter->setContrast(contrast);
    return filter;
}

// The clip's colour filters, in the order they apply.
void appendColorFilters(VitrelFilterList& list, const ClipColorAdjustments& colours, const Context& context)
{
    if (colours.hue)
        list.push_back(hueFilter(*colours.hue, context));
    if (colours.saturation)
        list.push_back(saturationFilter(*colours.saturation, context));
    if (colours.exposure)
        list.push_back(exposureFilter(*colours.exposure, context));
    if (colours.brightness)
        list.push_back(brightnessFilter(*colours.brightness, context));
    if (colours.contrast)
        list.push_back(contrastFilter(*colours.contrast, context));
    // The sharpening, highlight-shadow and white-balance filters take their
    // context when the chain connects them.
    if (colours.sharpness) {
        auto sharpen = std::make_shared<platform::gl::VitrelSharpenFilter>();
        sharpen->setSharpness(*colours.sharpness);
        list.push_back(sharpen);
    }
    if (colours.highlightShadow) {
        auto highlightShadow = std::make_shared<platform::gl::VitrelHighlightShadowFilter>();
        highlightShadow->setShadows(colours.highlightShadow->shadows);
        highlightShadow->setHighlights(colours.highlightShadow->highlights);
        list.push_back(highlightShadow);
    }
    if (colours.temperature) {
        auto whiteBalance = std::make_shared<platform::gl::VitrelWhiteBalanceFilter>();
        whiteBalance->setTemperature(*colours.temperature);
        whiteBalance->setTint(0);
        list.push_back(whiteBalance);
    }
}

// The "Sand" look's darkened corners, stretched over `size`.
QImage shadowMask(QSize size)
{
    static const QImage mask(platform::Bundle::mainBundle().pathForResource(
        QStringLiteral("shadowMask"), QStringLiteral("png"), QStringLiteral("DuvivIDISource.bundle")));
    if (mask.isNull() || size.isEmpty())
        return mask;
    return mask.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void purgeUnassignedFramebuffers()
{
    if (auto* shared = VitrelContext::sharedImageProcessingContext())
        shared->framebufferCache().purgeAllUnassignedFramebuffers();
}

} // namespace

GPUFilterManager::GPUFilterManager(PVVitrelView* outputView) : m_outputView(outputView) {}

// --- Clip chains ---

GPUFilterManager::Context GPUFilterManager::selectContext()
{
    auto* shared = VitrelContext::sharedImageProcessingContext();
    if (!shared)
        return nullptr;
    if (m_outputView) {
        if (const Context viewContext = m_outputView->openGLContext()) {
            shared->setContext(viewContext);
            VitrelContext::useImageProcessingContext();
        }
    }
    return shared->context();
}

platform::gl::VitrelInputPtr GPUFilterManager::outputTarget() const
{
    return m_outputView ? m_outputView->target() : nullptr;
}

void GPUFilterManager::connectChain(const Filter& input, const VitrelFilterList& filters,
                                    const Context& context)
{
    Filter previous = input;
    for (const Filter& filter : filters) {
        filter->setOpenGLContext(context);
        if (previous)
            previous->addTarget(asInput(filter));
        previous = filter;
    }
    if (!filters.empty())
        m_lastFilter = filters.back();
}

VitrelFilterList GPUFilterManager::clipFilters(const QVSourcePtr& source, const QVFramePtr& frameData,
                                               const Context& context)
{
    VitrelFilterList list = filterListWithSource(source, frameData, context);
    if (const QVRenderParameterPtr parameter = renderParameterOf(source)) {
        const VitrelFilterList own = fetchFilters(parameter->filters(), source->renderIndex());
        list.insert(list.end(), own.begin(), own.end());
    }
    return list;
}

void GPUFilterManager::setupWithMovie(const std::shared_ptr<QVVitrelMovie>& movie, int filterType,
                                      const QVSourcePtr& source, const QVFramePtr& frameData)
{
    Q_UNUSED(filterType)
    m_source = source;
    const Context context = selectContext();
    m_firstMovie = movie;
    if (source) {
        connectChain(movie, clipFilters(source, frameData, context), context);
    } else {
        Filter only = roateFilterWithFrameData(frameData, context);
        if (!only)
            only = std::make_shared<platform::gl::VitrelFilter>();
        connectChain(movie, {only}, context);
    }
    if (const auto target = outputTarget())
        m_lastFilter->addTarget(target);
}

VitrelFilterList GPUFilterManager::filterListWithSource(const QVSourcePtr& source,
                                                        const QVFramePtr& frameData, const Context& context)
{
    VitrelFilterList list{placedIn(std::make_shared<platform::gl::VitrelFilter>(), context)};
    const QVRenderParameterPtr parameter = renderParameterOf(source);
    if (parameter) {
        // The colour removal takes its context when the chain connects it.
        const QColor removed = parameter->removeBGFilter() ? parameter->removeBGFilter()->color() : QColor();
        if (removed.isValid()) {
            auto remove = std::make_shared<VitrelRemoveColorFilter>();
            const QColor rgb = removed.toRgb();
            remove->setRemoveColorRed(float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()));
            list.push_back(remove);
        }
        appendColorFilters(list, ClipColorAdjustments::ofParameter(parameter), context);
    }
    if (Filter rotate = roateFilterWithFrameData(frameData, context))
        list.push_back(rotate);
    if (parameter && parameter->cropFilter()) {
        const QVCropFilter& crop = *parameter->cropFilter();
        if (Filter cropping = cropFilter(crop.cropType(), crop.cropRect(), context))
            list.push_back(cropping);
    }
    return list;
}

VitrelFilterList GPUFilterManager::fetchFilters(const QVRenderParameter::FilterList& filters,
                                                std::int64_t renderIndex)
{
    VitrelFilterList fetched;
    for (const QVSourcePtr& entry : filters) {
        if (auto source = std::dynamic_pointer_cast<QVFilterSource>(entry))
            appendVitrelFilters(*source, renderIndex, fetched);
    }
    return fetched;
}

Filter GPUFilterManager::roateFilterWithFrameData(const QVFramePtr& frameData, const Context& context)
{
    if (!frameData || frameData->orientation() < 2)
        return nullptr;
    const std::int32_t orientation = frameData->orientation();
    auto rotate = placedIn(std::make_shared<VitrelRotateFilter>(), context);
    const double angle = QVVideoGeneral::fetchAngleWithInterfaceOrientation(orientation);
    rotate->setRadian(float(angle / 180.0 * -std::numbers::pi));
    const QSizeF size(frameData->width(), frameData->height());
    if (orientation == 3 || orientation == 4) {
        // A pixel buffer gives its sizes the other way round for a quarter turn.
        const bool pixelBuffer = dynamic_cast<const QVPixelBufferFrame*>(frameData.get()) != nullptr;
        rotate->setTextureSize(pixelBuffer ? size.transposed() : size);
        rotate->setOutputSize(pixelBuffer ? size : size.transposed());
    } else {
        rotate->setTextureSize(size);
        rotate->setOutputSize(size);
    }
    return rotate;
}

QRectF GPUFilterManager::fetchFrame(const QRectF& frame, std::int32_t interfaceOrientation) const
{
    Q_UNUSED(interfaceOrientation)
    if (!m_outputView)
        return frame;
    const double x = frame.x();
    const double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    switch (m_outputView->interfaceOrientation()) {
    case 4:
        return {1 - w - x, 1 - h - y, w, h};
    case 2:
        return {1 - h - y, x, h, w};
    case 1:
        return {y, 1 - x - w, h, w};
    default:
        return frame;
    }
}

void GPUFilterManager::addfilter(const Filter& upstream, const QVSourcePtr& source,
                                 const QVFramePtr& frameData, const Context& context)
{
    const QVRenderParameterPtr parameter = renderParameterOf(source);
    const auto value = [&](double (QVRenderParameter::*read)() const) {
        return parameter ? (*parameter.*read)() : 0.0;
    };
    VitrelFilterList chain;
    if (Filter rotate = roateFilterWithFrameData(frameData, context))
        chain.push_back(rotate);
    chain.push_back(hueFilter(float(value(&QVRenderParameter::hue)), context));
    chain.push_back(saturationFilter(
        ClipColorAdjustments::saturationFactor(value(&QVRenderParameter::saturation)), context));
    chain.push_back(
        exposureFilter(ClipColorAdjustments::exposureStops(value(&QVRenderParameter::lightness)), context));
    chain.push_back(brightnessFilter(
        ClipColorAdjustments::brightnessOffset(value(&QVRenderParameter::brightness)), context));
    chain.push_back(
        contrastFilter(ClipColorAdjustments::contrastFactor(value(&QVRenderParameter::contrast)), context));
    if (parameter && parameter->cropFilter()) {
        const QVCropFilter& crop = *parameter->cropFilter();
        const std::int32_t orientation = m_outputView ? m_outputView->interfaceOrientation() : 0;
        if (Filter cropping = cropFilter(crop.cropType(), fetchFrame(crop.cropRect(), orientation), context))
            chain.push_back(cropping);
    }
    if (Filter effect = specialEffectFilterWithSource(source, context))
        chain.push_back(effect);
    connectChain(upstream, chain, context);
}

Filter GPUFilterManager::specialEffectFilterWithSource(const QVSourcePtr& source, const Context& context)
{
    Q_UNUSED(context)
    if (!source)
        return nullptr;
    const QVRenderParameterPtr parameter = renderParameterOf(source);
    const std::int32_t effect = parameter ? parameter->specialEffectType() : 0;
    const bool effectEnded = !QVRenderParameter::isParticleEffectWithType(effect) || m_isTransitioning ||
                             effect != source->currentEffect();
    if (effectEnded && source->particleView()) {
        source->particleView()->removeFromSuperview();
        source->setParticleView(nullptr);
    }
    if (!m_isTransitioning)
        source->setCurrentEffect(effect);
    return nullptr;
}

void GPUFilterManager::cleanFilter()
{
    m_firstMovie.reset();
    if (m_firstpicture)
        m_firstpicture->removeAllTargets();
    m_firstpicture.reset();
}

// --- Still pictures ---

void GPUFilterManager::renderImage(const QImage& image, int filterType, const QVSourcePtr& source,
                                   const FilterHandler& handler)
{
    Q_UNUSED(filterType)
    if (image.isNull())
        return;
    m_source = source;
    const Context context = selectContext();
    m_firstpicture = std::make_shared<PVVitrelPicture>(image, context);
    connectChain(m_firstpicture, clipFilters(source, nullptr, context), context);
    if (handler)
        handler(m_lastFilter);
}

QImage GPUFilterManager::setupWithImage(const QImage& image, int filterType, const QVSourcePtr& source)
{
    Q_UNUSED(filterType)
    if (image.isNull())
        return {};
    m_source = source;
    const Context context = selectContext();
    cleanFilter();
    m_firstpicture = std::make_shared<PVVitrelPicture>(image, context);
    connectChain(m_firstpicture, clipFilters(source, nullptr, context), context);
    if (const auto target = outputTarget())
        m_lastFilter->addTarget(target);
    m_lastFilter->useNextFrameForImageCapture();
    m_firstpicture->processImage();
    m_image = m_lastFilter->imageFromCurrentFramebuffer();
    purgeUnassignedFramebuffers();
    return m_image;
}

QImage GPUFilterManager::setupWithImage(const QImage& image, int filterType, const QVSourcePtr& source,
                                        PVVitrelView* outputView)
{
    return setupWithImage(image, filterType, kNoMosaicType, source, outputView);
}

QImage GPUFilterManager::setupWithImage(const QImage& image, int filterType, int mosaicType,
                                        const QVSourcePtr& source, PVVitrelView* outputView)
{
    if (image.isNull())
        return {};
    m_source = source;
    // This entry draws in the given view's context and leaves the shared
    // image-processing context as it is.
    const Context context = outputView ? outputView->openGLContext() : nullptr;
    cleanFilter();
    m_firstpicture = std::make_shared<PVVitrelPicture>(image, context);
    const platform::gl::VitrelFilterPipeline pipeline(filterListWithSource(source, nullptr, context),
                                                      m_firstpicture, outputTarget());
    if (filterType == 6) {
        filterType6IsMove(false, image, nullptr, context);
    } else if (filterType != 0) {
        generalFilterWithType(filterType, mosaicType, false, image, nullptr, context);
    } else if (m_outputView) {
        m_firstpicture->processImage();
        m_image = pipeline.currentFilteredFrame();
    } else {
        captureOffscreen(pipeline.filters().back());
    }
    return m_image;
}

QImage GPUFilterManager::setupWithImage(const QImage& image, int filterType, const QString& filePath)
{
    Q_UNUSED(filterType)
    if (image.isNull() || filePath.isEmpty())
        return {};
    platform::gl::VitrelPicture picture(image);
    platform::gl::VitrelPicture table(lookupImageFromFile(filePath));
    auto lookup = std::make_shared<platform::gl::VitrelLookupFilter>();
    table.addTarget(lookup, 1);
    picture.addTarget(lookup, 0);
    lookup->useNextFrameForImageCapture();
    const bool tableSent = table.processImage();
    const bool pictureSent = picture.processImage();
    if (!tableSent || !pictureSent)
        return {};
    return lookup->imageFromCurrentFramebuffer();
}

VitrelFilterList GPUFilterManager::filterListWithFilterType(int filterType, int mosaicType,
                                                            const Context& context)
{
    return vitrelStillLookFilters(filterType, mosaicType, context);
}

void GPUFilterManager::generalFilterWithType(int filterType, int mosaicType, bool isMove, const QImage& image,
                                             const QVFramePtr& frameData, const Context& context)
{
    Q_UNUSED(image)
    VitrelFilterList list = filterListWithFilterType(filterType, mosaicType, context);
    const VitrelFilterList adjustments = filterListWithSource(m_source, frameData, context);
    list.insert(list.end(), adjustments.begin(), adjustments.end());
    const Filter input = isMove ? Filter(m_firstMovie) : Filter(m_firstpicture);
    // Setting the pipeline up replaces whatever hung behind the input.
    const platform::gl::VitrelFilterPipeline pipeline(list, input, outputTarget());
    m_lastFilter = list.back();
    if (isMove)
        return;
    if (m_outputView) {
        m_lastFilter->useNextFrameForImageCapture();
        m_outputView->setInputRotation(0, 0);
        if (m_firstpicture)
            m_firstpicture->processImage();
        m_image = pipeline.currentFilteredFrame();
    } else {
        captureOffscreen(m_lastFilter);
    }
}

void GPUFilterManager::filterType6IsMove(bool isMove, const QImage& image, const QVFramePtr& frameData,
                                         const Context& context)
{
    const Filter input = isMove ? Filter(m_firstMovie) : Filter(m_firstpicture);
    auto brightness = placedIn(std::make_shared<platform::gl::VitrelBrightnessFilter>(), context);
    brightness->setBrightness(50 / 255.0f);
    if (input)
        input->addTarget(brightness);
    addfilter(brightness, m_source, frameData, context);

    auto contrast = std::make_shared<platform::gl::VitrelContrastFilter>();
    contrast->setContrast(210 / 255.0f);
    auto saturation = std::make_shared<platform::gl::VitrelHSBFilter>();
    saturation->adjustSaturation(1.3f);
    const auto sand =
        platform::gl::VitrelShaderFile::filterWithFragmentShaderFromFile(QStringLiteral("Shader6"));
    connectChain(m_lastFilter, {contrast, saturation, sand}, context);

    const QSize overlaySize = m_outputView ? m_outputView->size() : image.size();
    m_UIElement = std::make_shared<platform::gl::VitrelUIElement>(shadowMask(overlaySize), context);
    auto blend = placedIn(std::make_shared<platform::gl::VitrelAlphaBlendFilter>(), context);
    blend->setMix(1.0f);
    sand->addTarget(blend, 0);
    m_UIElement->addTarget(blend, 1);
    if (const auto target = outputTarget())
        blend->addTarget(target);
    m_lastFilter = blend;
    blend->useNextFrameForImageCapture();
    m_UIElement->update();
    if (isMove)
        return;
    if (m_outputView) {
        m_outputView->setInputRotation(0, 0);
        if (m_firstpicture)
            m_firstpicture->processImage();
        m_image = blend->imageFromCurrentFramebuffer();
    } else {
        captureOffscreen(blend);
    }
}

void GPUFilterManager::captureOffscreen(const Filter& last)
{
    last->useNextFrameForImageCapture();
    if (m_firstpicture)
        m_firstpicture->processImage();
    m_image = last->imageFromCurrentFramebuffer();
    purgeUnassignedFramebuffers();
    if (m_firstpicture)
        m_firstpicture->removeAllTargets();
    m_firstpicture.reset();
}

// --- Class operations ---

Filter GPUFilterManager::addFilters(const FilterList& filters, const Filter& previousTarget,
                                    float currentTime, std::int64_t renderIndex)
{
    removeTargets(previousTarget);
    VitrelFilterList active;
    for (const std::shared_ptr<QVFilterSource>& source : filters) {
        if (source && isActiveAt(*source, double(currentTime)))
            appendVitrelFilters(*source, renderIndex, active);
    }
    const Context context = previousTarget ? previousTarget->openGLContext() : nullptr;
    Filter last = previousTarget;
    for (const Filter& filter : active) {
        filter->setOpenGLContext(context);
        if (last)
            last->addTarget(asInput(filter));
        last = filter;
    }
    return last;
}

void GPUFilterManager::removeTargets(const Filter& output)
{
    if (!output)
        return;
    for (const platform::gl::VitrelInputPtr& target : output->targets()) {
        if (auto downstream = std::dynamic_pointer_cast<VitrelOutput>(target))
            removeTargets(downstream);
    }
    output->removeAllTargets();
}

} // namespace engine
