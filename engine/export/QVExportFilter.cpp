#include "engine/export/QVExportFilter.h"

#include "engine/gl/PVVitrelPicture.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/model/QVBackgroundFilter.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/render/ClipPictureSettings.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/RenderCallBackObject.h"
#include "engine/render/VitrelRenderPictureFilter.h"

#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelFrameTime.h"

#include <QPainter>

namespace engine {

namespace export_filter {

// The colour of a blank clip picture: the clip's background, none for a
// missing source or one without a background.
QColor blankColourOf(const QVSourcePtr& source)
{
    if (!source || !source->parameter())
        return QColor(0, 0, 0, 0);
    const QVRenderParameterPtr render = source->parameter()->renderParameter();
    if (!render || !render->backgroundFilter())
        return QColor(0, 0, 0, 0);
    return render->backgroundFilter()->color();
}

// The merges of the OpenGL path take premultiplied colour, and pictures
// upload their bytes as straight RGBA: the premultiplied bytes go up as
// they are.
QImage premultipliedForUpload(const QImage& image)
{
    QImage premultiplied = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    premultiplied.reinterpretAsFormat(QImage::Format_RGBA8888);
    return premultiplied;
}

} // namespace export_filter

std::shared_ptr<QVExportFilter> QVExportFilter::initWithOutputSize(QSizeF outputSize)
{
    return std::make_shared<QVExportFilter>(outputSize);
}

QVExportFilter::QVExportFilter(QSizeF outputSize)
    : m_outputSize(outputSize), m_manager(std::make_unique<GPUFilterManager>())
{
    m_manager->setIsExport(true);
}

QVExportFilter::~QVExportFilter()
{
    // The movie source and the manager's chains hold GL objects.
    platform::gl::VitrelContext::releaseOnProcessingQueue(
        [manager = std::shared_ptr<GPUFilterManager>(std::move(m_manager)), movie = std::move(m_movie)] {});
}

platform::gl::VitrelOpenGLContextPtr QVExportFilter::context() const
{
    if (m_context)
        return m_context;
    auto* shared = platform::gl::VitrelContext::sharedImageProcessingContext();
    return shared ? shared->context() : nullptr;
}

namespace export_filter {

// The clip's own filter behind `last`: the picture placed in the output by
// the clip's key frames at the clip time, with the chain's transition.
std::shared_ptr<VitrelRenderPictureFilter> placeClip(const GPUFilterManager::Filter& last, const QVSourcePtr& source,
                                                     QSizeF outputSize, QSizeF scale, float clipTime,
                                                     int transitionType, float aspect,
                                                     const platform::gl::VitrelOpenGLContextPtr& context)
{
    auto filter = std::make_shared<VitrelRenderPictureFilter>(transitionType);
    filter->setOpenGLContext(context);
    filter->setAspect(aspect);
    filter->setCoordSize(outputSize);
    filter->forceProcessingAtSize(outputSize.toSize());
    const ClipPictureSettings settings = ClipPictureSettings::atTime(source, scale, outputSize, double(clipTime));
    settings.applyTo(*filter);
    filter->setIsEmptyTexture(false);
    filter->setIsOnlyShowBG(false);
    if (last)
        last->addTarget(filter);
    return filter;
}

} // namespace export_filter

std::shared_ptr<RenderCallBackObject> QVExportFilter::movieImageWithFrame(const QVFramePtr& frame,
                                                                          const QVSourcePtr& source, QSizeF scale,
                                                                          float clipTime)
{
    if (!frame)
        return blankImageWithSource(source, m_outputSize, context());
    if (frame->type() == QVFrame::ImagePixelBuffer)
        return filterImage(frame->content(), source, scale, clipTime);
    if (frame->type() != QVFrame::YUVPlanes && frame->type() != QVFrame::PixelBufferPicture)
        return blankImageWithSource(source, m_outputSize, context());

    std::shared_ptr<RenderCallBackObject> record;
    const platform::gl::VitrelOpenGLContextPtr place = context();
    const bool ran = platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        if (!m_movie)
            m_movie = std::make_shared<QVVitrelMovie>();
        // The picture of the previous call has been drawn (or dropped) by
        // now: its chain goes, so the new frame draws once.
        for (const auto& target : m_movie->targets())
            m_movie->removeTarget(target);
        m_manager->setupWithMovie(m_movie, 0, source, frame);
        const auto filter = export_filter::placeClip(m_manager->lastFilter(), source, m_outputSize, scale, clipTime,
                                                     m_transitionType, m_aspect, place);
        m_movie->setCurrentFrame(frame);
        m_movie->setCurrentSampleTime(platform::gl::VitrelFrameTime::make(qint64(clipTime * 1000), 1000));
        record = std::make_shared<RenderCallBackObject>();
        record->setCurrentTime(clipTime);
        record->setLastOutput(RenderCallBackObject::VitrelOutputPtr(filter));
        record->setInputs({m_movie});
    });
    if (!ran || !record)
        return blankImageWithSource(source, m_outputSize, place);
    return record;
}

std::shared_ptr<RenderCallBackObject> QVExportFilter::filterImage(const QImage& image, const QVSourcePtr& source,
                                                                  QSizeF scale, float clipTime)
{
    if (image.isNull())
        return blankImageWithSource(source, m_outputSize, context());
    std::shared_ptr<RenderCallBackObject> record;
    const platform::gl::VitrelOpenGLContextPtr place = context();
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        m_manager->renderImage(image, 0, source, [&](const GPUFilterManager::Filter& output) {
            const auto filter = export_filter::placeClip(output, source, m_outputSize, scale, clipTime,
                                                         m_transitionType, m_aspect, place);
            record = std::make_shared<RenderCallBackObject>();
            record->setCurrentTime(clipTime);
            record->setLastOutput(RenderCallBackObject::VitrelOutputPtr(filter));
            record->setInputs({m_manager->firstpicture()});
        });
    });
    if (!record)
        return blankImageWithSource(source, m_outputSize, place);
    return record;
}

std::shared_ptr<RenderCallBackObject> QVExportFilter::blankImageWithSource(
    const QVSourcePtr& source, QSizeF outputSize, const platform::gl::VitrelOpenGLContextPtr& context)
{
    auto record = std::make_shared<RenderCallBackObject>();
    // One colour scales to any size: a small picture, stretched by the
    // pass-through filter.
    QImage colour(4, 4, QImage::Format_ARGB32);
    colour.fill(export_filter::blankColourOf(source));
    const QImage upload = export_filter::premultipliedForUpload(colour);
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        platform::gl::VitrelOpenGLContextPtr place = context;
        if (!place) {
            if (auto* shared = platform::gl::VitrelContext::sharedImageProcessingContext())
                place = shared->context();
        }
        auto picture = std::make_shared<PVVitrelPicture>(upload, place);
        auto filter = std::make_shared<platform::gl::VitrelFilter>();
        filter->setOpenGLContext(place);
        filter->forceProcessingAtSize(outputSize.toSize());
        picture->addTarget(filter);
        record->setLastOutput(RenderCallBackObject::VitrelOutputPtr(filter));
        record->setInputs({picture});
    });
    return record;
}

platform::media::PixelBufferPtr QVExportFilter::pixelBufferFromCGImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    auto buffer =
        platform::media::PixelBuffer::create(platform::media::PixelFormat::BGRA32, image.width(), image.height());
    if (!buffer)
        return nullptr;
    platform::media::PixelBufferLock access(buffer);
    // BGRA32 is QImage's ARGB32 here; painting over a transparent buffer
    // copies the picture as it is.
    QImage target(buffer->baseAddress(), buffer->width(), buffer->height(), buffer->bytesPerRow(),
                  QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.drawImage(0, 0, image);
    painter.end();
    return buffer;
}

} // namespace engine
