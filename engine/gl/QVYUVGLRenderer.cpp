#include "engine/gl/QVYUVGLRenderer.h"

#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/decode/QVYUVFrame.h"
#include "engine/gl/GLEngineLog.h"

#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelProgram.h"

#include <QByteArray>

#include <cstring>
#include <optional>

namespace engine {

using platform::gl::VitrelContext;

void QVYUVGLRenderer::resolveUniforms(const std::shared_ptr<platform::gl::VitrelProgram>& program)
{
    m_program = program;
    m_samplers = {program->uniformIndex(QStringLiteral("s_texture_y")),
                  program->uniformIndex(QStringLiteral("s_texture_u")),
                  program->uniformIndex(QStringLiteral("s_texture_v"))};
}

bool QVYUVGLRenderer::setFrame(const QVFramePtr& frame)
{
    m_renderFinishedHandler = nullptr;
    m_outputFramebuffer.reset();
    m_planesCurrent = false;
    if (!frame)
        return false;
    switch (frame->type()) {
    case QVFrame::YUVPlanes:
        return uploadPlanes(*frame);
    case QVFrame::PixelBufferPicture:
        return uploadPixelBuffer(*frame);
    default:
        qCWarning(lcEngineGL) << "frames of type" << frame->type() << "are not drawn";
        return false;
    }
}

namespace {

// The planes of a YUV 4:2:0 frame, with the sizes they are drawn at; none,
// logged, when a plane is shorter than the frame's size needs.
struct FramePlanes
{
    std::array<const QByteArray*, 3> bytes{};
    std::array<QSize, 3> sizes;
};

std::optional<FramePlanes> framePlanes(const QVFrame& frame)
{
    const auto* planes = dynamic_cast<const QVYUVFrame*>(&frame);
    const QSize size(int(frame.width()), int(frame.height()));
    const QSize chromaSize(int(frame.width() * 0.5), int(frame.height() * 0.5));
    if (!planes || size.isEmpty())
        return std::nullopt;
    const qint64 lumaLength = qint64(size.width()) * size.height();
    const qint64 chromaLength = qint64(chromaSize.width()) * chromaSize.height();
    if (planes->luma().size() < lumaLength || planes->chromaB().size() < chromaLength ||
        planes->chromaR().size() < chromaLength) {
        qCWarning(lcEngineGL) << "a YUV frame of" << size << "has planes of" << planes->luma().size()
                              << planes->chromaB().size() << planes->chromaR().size()
                              << "bytes, shorter than its size needs; not uploaded";
        return std::nullopt;
    }
    return FramePlanes{{&planes->luma(), &planes->chromaB(), &planes->chromaR()}, {size, chromaSize, chromaSize}};
}

} // namespace

bool QVYUVGLRenderer::uploadPlanes(const QVFrame& frame)
{
    const std::optional<FramePlanes> planes = framePlanes(frame);
    if (!planes)
        return false;
    m_outputFramebuffer =
        VitrelContext::sharedImageProcessingContext()->framebufferCache().fetchFramebufferForSize(planes->sizes[0]);
    if (!m_outputFramebuffer)
        return false;
    m_outputFramebuffer->activateFramebuffer();
    for (std::size_t i = 0; i < m_planes.size(); ++i) {
        // The luma plane is as large as the picture drawn.
        if (!m_planes[i])
            m_planes[i] = std::make_unique<platform::gl::VitrelPlaneTexture>(i == 0);
        m_planes[i]->upload(reinterpret_cast<const unsigned char*>(planes->bytes[i]->constData()), planes->sizes[i]);
    }
    m_planesCurrent = true;
    return true;
}

std::vector<platform::gl::VitrelFramebufferPtr> QVYUVGLRenderer::planeFramebuffers(const QVFramePtr& frame)
{
    const std::optional<FramePlanes> planes = frame ? framePlanes(*frame) : std::nullopt;
    if (!planes)
        return {};
    std::vector<platform::gl::VitrelFramebufferPtr> framebuffers;
    auto& cache = VitrelContext::sharedImageProcessingContext()->framebufferCache();
    for (std::size_t i = 0; i < planes->bytes.size(); ++i) {
        auto framebuffer =
            cache.fetchFramebufferForSize(planes->sizes[i], platform::gl::VitrelTextureOptions::singleChannel(), true);
        if (!framebuffer) {
            for (const platform::gl::VitrelFramebufferPtr& taken : framebuffers)
                taken->unlock();
            return {};
        }
        framebuffer->uploadPixels(planes->bytes[i]->constData());
        framebuffers.push_back(std::move(framebuffer));
    }
    return framebuffers;
}

bool QVYUVGLRenderer::uploadPixelBuffer(const QVFrame& frame)
{
    const auto* holder = dynamic_cast<const QVPixelBufferFrame*>(&frame);
    const platform::media::PixelBufferPtr buffer = holder ? holder->pixelBuffer() : nullptr;
    if (!buffer) {
        qCWarning(lcEngineGL) << "a pixel-buffer frame without a buffer; not uploaded";
        return false;
    }
    const int rowLength = buffer->width() * m_outputTextureOptions.bytesPerPixel();
    buffer->lockBaseAddress(platform::media::PixelBuffer::ReadOnly);
    const uint8_t* base = buffer->baseAddress();
    if (!base || buffer->bytesPerRow() < rowLength) {
        qCWarning(lcEngineGL) << "a pixel buffer of" << buffer->size() << "has rows of" << buffer->bytesPerRow()
                              << "bytes, shorter than" << rowLength << "; not uploaded";
        buffer->unlockBaseAddress(platform::media::PixelBuffer::ReadOnly);
        return false;
    }
    m_outputFramebuffer = VitrelContext::sharedImageProcessingContext()->framebufferCache().fetchFramebufferForSize(
        buffer->size(), m_outputTextureOptions, true);
    if (!m_outputFramebuffer) {
        buffer->unlockBaseAddress(platform::media::PixelBuffer::ReadOnly);
        return false;
    }
    if (buffer->bytesPerRow() == rowLength) {
        m_outputFramebuffer->uploadPixels(base);
    } else {
        // Padded rows: gathered into one block first, as the upload takes
        // rows without gaps.
        QByteArray packed(qsizetype(rowLength) * buffer->height(), Qt::Uninitialized);
        for (int row = 0; row < buffer->height(); ++row)
            std::memcpy(packed.data() + qsizetype(row) * rowLength, base + qsizetype(row) * buffer->bytesPerRow(),
                        std::size_t(rowLength));
        m_outputFramebuffer->uploadPixels(packed.constData());
    }
    m_renderFinishedHandler = [buffer] { buffer->unlockBaseAddress(platform::media::PixelBuffer::ReadOnly); };
    return true;
}

bool QVYUVGLRenderer::prepareRender()
{
    if (!m_planesCurrent || !m_program)
        return false;
    for (std::size_t i = 0; i < m_planes.size(); ++i) {
        m_planes[i]->bindToUnit(int(i));
        m_program->setInteger(m_samplers[i], int(i));
    }
    return true;
}

} // namespace engine
