#include "engine/export/QVExport.h"

#include "engine/export/QVAssetWrite.h"
#include "engine/export/VideoEncode.h"
#include "engine/gl/PVVitrelPicture.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/metal/QVCanvas.h"
#include "engine/metal/QVMetalImageOutput.h"
#include "engine/metal/QVMetalImageTrackMixFilter.h"
#include "engine/export/QVExportFilter.h"
#include "engine/render/RenderCallBackObject.h"

#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelPicture.h"
#include "platform/gl/VitrelTwoMergeFilter.h"

#include <QLoggingCategory>
#include <QPainter>

namespace engine {

namespace export_merge {

// The OpenGL merges take premultiplied colour and pictures upload their
// bytes as straight RGBA: premultiplied bytes go up unchanged.
QImage premultipliedUpload(const QImage& image)
{
    QImage upload = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    upload.reinterpretAsFormat(QImage::Format_RGBA8888);
    return upload;
}

// Pushes a track picture's sources through their chains.
void processInputs(const RenderCallBackObject& record)
{
    for (const RenderCallBackObject::VitrelOutputPtr& input : record.inputs()) {
        if (const auto picture = std::dynamic_pointer_cast<platform::gl::VitrelPicture>(input))
            picture->processImage();
        else if (const auto movie = std::dynamic_pointer_cast<QVVitrelMovie>(input))
            movie->process();
    }
}

void purgeFramebuffers()
{
    if (auto* shared = platform::gl::VitrelContext::sharedImageProcessingContext())
        shared->framebufferCache().purgeAllUnassignedFramebuffers();
}

} // namespace export_merge

// --- Compute path ---

void QVExport::processTrackRender()
{
    if (!m_isMetalPath || !m_finalMix || !m_trackRender)
        return;
    QVTrackRender::TrackOutputs outputs;
    {
        std::lock_guard lock(m_trackOutputsMutex);
        for (const auto& [index, node] : m_trackOutputs) {
            const auto* metal = std::get_if<QVMetalImageOutputPtr>(&node);
            if (metal && *metal)
                outputs.push_back({index, node});
        }
    }
    m_trackRender->processTracksWithOutputs(outputs, m_exportSize, m_currentTime,
                                            QVMetalImageOutputPtr(m_finalMix));
}

void QVExport::processCanvas(const std::shared_ptr<QVMetalImageOutput>& canvasNode)
{
    if (!m_canvas || !m_finalMix)
        return;
    // Waits for the GPU: the canvas is whole before the mixer samples it.
    m_canvas->commit();
    const platform::metal::TexturePtr layer = m_canvas->outputTexture();
    if (canvasNode) {
        canvasNode->setOutputSize(m_exportSize);
        canvasNode->setInputTexture(layer, 0, nullptr);
    }
    // The mixer takes the canvas texture itself at its upper slot: a copy
    // through the node would cost a pass a step for the same picture.
    if (layer)
        m_finalMix->setInputTexture(layer, 1, canvasNode.get());
    else
        m_finalMix->clearTextureAtIndex(1);
}

void QVExport::addVideoFrame(QVMetalImageTrackMixFilter& mixer, float time)
{
    if (const std::function<void()> write = copyVideoFrame(mixer, time))
        write();
}

std::function<void()> QVExport::copyVideoFrame(QVMetalImageTrackMixFilter& mixer, float time)
{
    if (m_isExportGif) {
        const QImage image = mixer.image();
        if (image.isNull())
            return {};
        return [this, image] {
            addGifFrameWithImageRef(image);
        };
    }
    if (m_assetWrite) {
        const platform::media::PixelBufferPtr buffer = mixer.isYUVOutput() ? mixer.YUVPixelBuffer() : mixer.pixbuffer();
        if (!buffer) {
            qCWarning(lcExport) << "no picture from the mixer at" << time << "s";
            return {};
        }
        return [this, buffer, time] {
            m_assetWrite->addVideoFrame(buffer, time);
        };
    }
    if (!m_videoEncode)
        return {};
    const platform::metal::TexturePtr texture = mixer.outputTexture();
    if (!texture)
        return {};
    // The planes have the mixer's own size, which is the export size for
    // whole-pixel sizes; the transcoder scales anything else.
    const int width = int(texture->width());
    const int height = int(texture->height());
    const QByteArray y = mixer.yData();
    const QByteArray u = mixer.uData();
    const QByteArray v = mixer.vData();
    QImage packed;
    if (y.isEmpty() || u.isEmpty() || v.isEmpty()) {
        // YUV output off: the picture itself, as packed RGBA.
        packed = mixer.image().convertToFormat(QImage::Format_RGBA8888);
        if (packed.isNull() || packed.width() != width || packed.height() != height)
            return {};
    }
    return [this, time, width, height, y, u, v, packed]() mutable {
        AVFrameData record;
        record.time = time;
        record.displayTime = time;
        record.width = width;
        record.height = height;
        if (packed.isNull()) {
            record.kind = AVFrameData::PlanarYUV420;
            record.plane0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(y.constData()));
            record.plane1 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(u.constData()));
            record.plane2 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(v.constData()));
            record.stride0 = width;
            record.stride1 = (width + 1) / 2;
            record.stride2 = (width + 1) / 2;
        } else {
            record.kind = AVFrameData::PackedRGB;
            record.data = packed.bits();
            record.size = std::int32_t(packed.sizeInBytes());
        }
        m_videoEncode->addVideoFrame(record);
    };
}

// --- OpenGL path ---

void QVExport::prepareOpenGLPath()
{
    if (!m_glContext)
        m_glContext = platform::gl::VitrelOpenGLContext::create();
    if (!m_glContext) {
        qCWarning(lcExport) << "no OpenGL context of the export's own; the shared one draws";
        if (auto* shared = platform::gl::VitrelContext::sharedImageProcessingContext())
            m_glContext = shared->context();
    }
    if (m_trackRender)
        m_trackRender->setOpenGLContext(m_glContext);
}

void QVExport::mergeAndWriteOpenGLFrame(float time)
{
    if (!m_trackRender || m_mixContext.isNull())
        return;
    std::map<std::int64_t, std::shared_ptr<RenderCallBackObject>> records;
    QVTrackRender::TrackOutputs outputs;
    {
        std::lock_guard lock(m_trackOutputsMutex);
        if (m_trackOutputs.empty() && m_trackRecords.empty()) {
            auto blank = QVExportFilter::blankImageWithSource(nullptr, m_exportSize, m_glContext);
            m_trackRecords[0] = blank;
            m_trackOutputs[0] = blank->lastOutput();
        }
        records = m_trackRecords;
        std::map<std::int64_t, QVTrackRender::TrackNode> nodes = m_trackOutputs;
        // A record stored without its node still takes its place.
        for (const auto& [index, record] : records) {
            if (record && !nodes.count(index))
                nodes[index] = record->lastOutput();
        }
        for (const auto& [index, node] : nodes) {
            const auto* output = std::get_if<QVTrackRender::VitrelOutputPtr>(&node);
            if (output && *output)
                outputs.push_back({index, node});
        }
    }

    QImage merged;
    // The merge draws once both its inputs have come: a missing annotation
    // layer is a transparent one.
    QImage annotations = export_merge::premultipliedUpload(m_annotationContext);
    if (annotations.isNull()) {
        annotations = QImage(4, 4, QImage::Format_RGBA8888);
        annotations.fill(Qt::transparent);
    }
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        auto merge = std::make_shared<platform::gl::VitrelTwoMergeFilter>();
        merge->setOpenGLContext(m_glContext);
        merge->forceProcessingAtSize(m_exportSize.toSize());
        m_trackRender->setOpenGLContext(m_glContext);
        m_trackRender->processTracksWithOutputs(outputs, m_exportSize, time,
                                                platform::gl::VitrelInputPtr(merge));
        const auto layer = std::make_shared<PVVitrelPicture>(annotations, m_glContext);
        layer->addTarget(merge, 1);
        merge->useNextFrameForImageCapture();
        layer->processImage();
        for (const auto& [index, record] : records) {
            if (record)
                export_merge::processInputs(*record);
        }
        merged = merge->imageFromCurrentFramebuffer();
        export_merge::purgeFramebuffers();
    });

    QPainter painter(&m_mixContext);
    const QRect whole(0, 0, m_mixContext.width(), m_mixContext.height());
    if (!merged.isNull()) {
        merged.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
        painter.drawImage(whole, merged);
    } else {
        // A track chain that never delivered holds the merge back: the step
        // keeps its annotations and subtitles over the background.
        qCWarning(lcExport) << "the tracks gave no picture at" << time << "s; the background stands in";
        if (!m_annotationContext.isNull())
            painter.drawImage(whole, m_annotationContext);
    }
    painter.end();

    if (m_isExportGif) {
        addGifFrameWithImageRef(m_mixContext);
        return;
    }
    if (m_assetWrite) {
        if (const auto buffer = QVExportFilter::pixelBufferFromCGImage(m_mixContext))
            m_assetWrite->addVideoFrame(buffer, time);
        return;
    }
    if (m_videoEncode) {
        QImage packed = m_mixContext.convertToFormat(QImage::Format_RGBA8888);
        AVFrameData record;
        record.kind = AVFrameData::PackedRGB;
        record.time = time;
        record.displayTime = time;
        record.width = packed.width();
        record.height = packed.height();
        record.data = packed.bits();
        record.size = std::int32_t(packed.sizeInBytes());
        m_videoEncode->addVideoFrame(record);
    }
}

} // namespace engine
