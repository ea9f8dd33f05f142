#include "engine/metal/QVCanvas.h"

#include "engine/metal/OutputTextures.h"
#include "engine/metal/QVDrawObject.h"
#include "engine/metal/QVMetalShared.h"

namespace engine {

std::shared_ptr<QVCanvas> QVCanvas::create(const QSizeF& size)
{
    auto device = QVMetalShared::sharedDevice();
    if (!device)
        return nullptr;
    std::shared_ptr<QVCanvas> canvas(new QVCanvas(std::move(device)));
    canvas->initWithSize(size);
    return canvas;
}

QVCanvas::QVCanvas(platform::metal::DevicePtr device) : m_device(std::move(device)) {}

void QVCanvas::initWithSize(const QSizeF& size)
{
    const auto width = qint64(size.width());
    const auto height = qint64(size.height());
    m_size = QSizeF(width, height);
    m_renderDescr = std::make_shared<platform::metal::RenderPassDescriptor>();
    if (width >= 1 && height >= 1) {
        platform::metal::TextureDescriptor descriptor;
        descriptor.textureType = platform::metal::TextureType::Type2DMultisample;
        descriptor.pixelFormat = platform::metal::PixelFormat::BGRA8Unorm;
        descriptor.width = std::size_t(width);
        descriptor.height = std::size_t(height);
        descriptor.sampleCount = 4;
        descriptor.storageMode = platform::metal::StorageMode::Private;
        descriptor.usage = platform::metal::TextureUsageShaderRead |
                           platform::metal::TextureUsageShaderWrite |
                           platform::metal::TextureUsageRenderTarget;
        m_texture = m_device->newTexture(descriptor);
        m_renderDescr->colorAttachment.texture = m_texture;
        m_outputTexture = makeBGRAOutputTexture(m_device, std::size_t(width), std::size_t(height));
        m_renderDescr->colorAttachment.resolveTexture = m_outputTexture;
    }
    m_commandQueue = m_device->newCommandQueue();
    m_view.frame = QRectF(0, 0, width, height);
}

void QVCanvas::attachTargets(platform::metal::LoadAction loadAction)
{
    auto& attachment = m_renderDescr->colorAttachment;
    attachment.texture = m_texture;
    attachment.resolveTexture = m_outputTexture;
    attachment.storeAction = platform::metal::StoreAction::StoreAndMultisampleResolve;
    attachment.loadAction = loadAction;
}

void QVCanvas::clear()
{
    if (!m_texture || !m_outputTexture)
        return;
    attachTargets(platform::metal::LoadAction::Clear);
    m_renderDescr->colorAttachment.clearColor = {0, 0, 0, 0};
    const auto commandBuffer = m_commandQueue->commandBuffer();
    auto* encoder =
        commandBuffer ? commandBuffer->renderCommandEncoderWithDescriptor(*m_renderDescr) : nullptr;
    if (!encoder)
        return;
    encoder->setViewport({0, 0, m_size.width(), m_size.height(), 0, 1});
    encoder->endEncoding();
    commandBuffer->commit();
}

platform::metal::RenderCommandEncoder* QVCanvas::prepareRender()
{
    if (!m_texture || !m_outputTexture)
        return nullptr;
    if (!m_commandBuffer)
        m_commandBuffer = m_commandQueue->commandBuffer();
    if (!m_commandBuffer)
        return nullptr;
    attachTargets(platform::metal::LoadAction::Load);
    m_encoder = m_commandBuffer->renderCommandEncoderWithDescriptor(*m_renderDescr);
    if (m_encoder)
        m_encoder->setViewport(
            {0, 0, double(m_outputTexture->width()), double(m_outputTexture->height()), -1, 1});
    return m_encoder;
}

void QVCanvas::commit()
{
    if (!m_commandBuffer)
        return;
    // The encoder belongs to the buffer and ends with it.
    m_encoder = nullptr;
    m_commandBuffer->commit();
    m_commandBuffer->waitUntilCompleted();
    m_commandBuffer.reset();
}

void QVCanvas::drawWithTexture(const platform::metal::TexturePtr& texture, const QPointF& anchor,
                               const QRectF& frame, float rotate, float alpha, std::int64_t mirrorType,
                               bool isFill)
{
    const auto object = QVDrawObject::create();
    if (!object)
        return;
    object->setTexture(texture);
    object->setCanvas(shared_from_this());
    object->setIsFill(isFill);
    object->setAnchor(anchor);
    object->setFrame(frame);
    object->setRotate(rotate);
    object->setAlpha(alpha);
    object->setMirrorType(mirrorType);
    object->render();
}

} // namespace engine
