#include "engine/metal/QVMetalImagePixelBufferYUV2RGBFilter.h"

#include "engine/metal/EngineMetalLog.h"
#include "engine/metal/OutputTextures.h"
#include "engine/metal/QVMetalShared.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

constexpr std::array<float, 12> kYUV2RGBMatrixColumns = {
    1.0f, 1.0f, 1.0f, 0.0f, 0.0f, -0.343f, 1.765f, 0.0f, 1.4f, -0.711f, 0.0f, 0.0f,
};

static_assert(sizeof(kYUV2RGBMatrixColumns) == QVMetalImagePixelBufferYUV2RGBFilter::kMatrixLength);

} // namespace

std::unique_ptr<QVMetalImagePixelBufferYUV2RGBFilter> QVMetalImagePixelBufferYUV2RGBFilter::create()
{
    const auto device = QVMetalShared::sharedDevice();
    const auto library = QVMetalShared::sharedLibrary();
    if (!device || !library)
        return nullptr;
    const QString kernelName = QStringLiteral("kCVPixelBufferYUV2RGBFilter");
    const auto function = library->newFunctionWithName(kernelName);
    if (!function) {
        qCWarning(lcEngineMetal) << "No kernel" << kernelName;
        return nullptr;
    }
    // The device logs a kernel that does not build.
    auto cps = device->newComputePipelineState(function);
    if (!cps)
        return nullptr;
    return std::unique_ptr<QVMetalImagePixelBufferYUV2RGBFilter>(
        new QVMetalImagePixelBufferYUV2RGBFilter(device, std::move(cps)));
}

QVMetalImagePixelBufferYUV2RGBFilter::QVMetalImagePixelBufferYUV2RGBFilter(
    platform::metal::DevicePtr device, platform::metal::ComputePipelineStatePtr cps)
    : m_device(std::move(device)), m_cps(std::move(cps))
{
    m_commandQueue = m_device->newCommandQueue();
    m_buffer = m_device->newBufferWithBytes(kYUV2RGBMatrixColumns.data(), kMatrixLength);
}

QVMetalImagePixelBufferYUV2RGBFilter::~QVMetalImagePixelBufferYUV2RGBFilter()
{
    if (m_textureCache)
        m_textureCache->flush();
}

QSizeF QVMetalImagePixelBufferYUV2RGBFilter::outputSizeForPlaneSize(int width, int height)
{
    if (width <= kMaximumSide && height <= kMaximumSide)
        return QSizeF(width, height);
    const float s = float(std::min(double(kMaximumSide) / width, double(kMaximumSide) / height));
    return QSizeF(int(float(width) * s), int(float(height) * s));
}

void QVMetalImagePixelBufferYUV2RGBFilter::setOutputSize(const QSizeF& size)
{
    // Sides below one pixel would truncate to nothing.
    if (size.width() < 1 || size.height() < 1)
        return;
    m_outputSize = size;
    m_outputTexture = makeBGRAOutputTexture(m_device, std::size_t(size.width()), std::size_t(size.height()));
}

void QVMetalImagePixelBufferYUV2RGBFilter::clearPlanes()
{
    m_yTexure.reset();
    m_uvTexture.reset();
}

bool QVMetalImagePixelBufferYUV2RGBFilter::loadTextureFormPixelBuffer(
    const platform::media::PixelBufferPtr& pixelBuffer)
{
    // Planes of an earlier frame must never meet this one's: whatever fails
    // below leaves no planes at all.
    clearPlanes();
    if (!m_textureCache) {
        m_textureCache = platform::metal::TextureCache::create(m_device);
        if (!m_textureCache) {
            qCWarning(lcEngineMetal) << ">> ERROR: Could not create a texture cache";
            return false;
        }
    }
    if (!pixelBuffer || pixelBuffer->pixelFormat() != platform::media::PixelFormat::NV12 ||
        !pixelBuffer->baseAddressOfPlane(0) || !pixelBuffer->baseAddressOfPlane(1)) {
        qCWarning(lcEngineMetal)
            << "The YUV converter takes two-plane 4:2:0 buffers only; nothing is converted";
        return false;
    }
    if (!m_outputTexture)
        setOutputSize(outputSizeForPlaneSize(pixelBuffer->widthOfPlane(0), pixelBuffer->heightOfPlane(0)));

    auto luma = m_textureCache->createTextureFromImage(pixelBuffer, platform::metal::PixelFormat::R8Unorm,
                                                       pixelBuffer->widthOfPlane(0),
                                                       pixelBuffer->heightOfPlane(0), 0);
    auto chroma = m_textureCache->createTextureFromImage(pixelBuffer, platform::metal::PixelFormat::RG8Unorm,
                                                         pixelBuffer->widthOfPlane(1),
                                                         pixelBuffer->heightOfPlane(1), 1);
    if (!luma || !chroma) {
        qCWarning(lcEngineMetal) << "The planes of a" << pixelBuffer->width() << "x" << pixelBuffer->height()
                                 << "buffer did not upload; nothing is converted";
        return false;
    }
    m_yTexure = std::move(luma);
    m_uvTexture = std::move(chroma);
    return true;
}

bool QVMetalImagePixelBufferYUV2RGBFilter::process()
{
    if (!m_yTexure || !m_uvTexture || !m_outputTexture) {
        qCWarning(lcEngineMetal) << "The YUV converter has no planes or no output; nothing is converted";
        return false;
    }
    const auto commandBuffer = m_commandQueue->commandBuffer();
    auto* encoder = commandBuffer ? commandBuffer->computeCommandEncoder() : nullptr;
    if (!encoder) {
        qCWarning(lcEngineMetal) << "The YUV converter got no compute encoder; nothing is converted";
        return false;
    }
    commandBuffer->enqueue();
    encoder->setComputePipelineState(m_cps);
    encoder->setTexture(m_outputTexture, 0);
    encoder->setTexture(m_yTexure, 1);
    encoder->setTexture(m_uvTexture, 2);
    encoder->setBuffer(m_buffer, 0, 0);
    const std::size_t w = m_cps->threadExecutionWidth();
    const std::size_t h = m_cps->maxTotalThreadsPerThreadgroup() / w;
    const platform::metal::Size threadgroups{(m_outputTexture->width() + w - 1) / w,
                                             (m_outputTexture->height() + h - 1) / h, 1};
    encoder->dispatchThreadgroups(threadgroups, {w, h, 1});
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();

    const auto synchronisation = m_commandQueue->commandBuffer();
    auto* blit = synchronisation->blitCommandEncoder();
    synchronisation->enqueue();
    blit->synchronizeTexture(m_outputTexture, 0, 0);
    blit->endEncoding();
    synchronisation->commit();
    synchronisation->waitUntilCompleted();
    return true;
}

} // namespace engine
