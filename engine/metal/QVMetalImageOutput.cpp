#include "engine/metal/QVMetalImageOutput.h"

#include "engine/metal/EngineMetalLog.h"
#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/MetalKernelVariants.h"
#include "engine/metal/QVMetalImageTransitionFilter.h"
#include "engine/metal/QVMetalShared.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// A side rounded to the nearest whole number, ties to even (the default
// rounding mode), as a 32-bit integer.
int roundedOutputSide(double side)
{
    if (!std::isfinite(side))
        return 0;
    const double rounded = std::nearbyint(side);
    return int(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
}

} // namespace

QVMetalImageOutput::QVMetalImageOutput() = default;

QVMetalImageOutput::~QVMetalImageOutput()
{
    const std::vector<QVMetalImageOutputPtr> targets = m_targets;
    for (const QVMetalImageOutputPtr& target : targets)
        removeTarget(target);
}

bool QVMetalImageOutput::init()
{
    if (!loadMTKData())
        return false;
    return loadRPS() || loadCPS();
}

bool QVMetalImageOutput::loadMTKData()
{
    const platform::metal::DevicePtr device = sharedDevice();
    if (!device)
        return false;
    m_commandQueue = device->newCommandQueue();
    m_defaultLibrary = QVMetalShared::sharedLibrary();
    platform::metal::SamplerDescriptor descriptor;
    descriptor.normalizedCoordinates = true;
    descriptor.sAddressMode = platform::metal::SamplerAddressMode::ClampToEdge;
    descriptor.tAddressMode = platform::metal::SamplerAddressMode::ClampToEdge;
    descriptor.rAddressMode = platform::metal::SamplerAddressMode::ClampToEdge;
    descriptor.minFilter = platform::metal::SamplerMinMagFilter::Linear;
    descriptor.magFilter = platform::metal::SamplerMinMagFilter::Linear;
    descriptor.mipFilter = platform::metal::SamplerMipFilter::NotMipmapped;
    m_sampler = device->newSamplerState(descriptor);
    return true;
}

bool QVMetalImageOutput::loadRPS()
{
    return false;
}

bool QVMetalImageOutput::loadCPS()
{
    return loadComputePipeline(QStringLiteral("MetalImageOutput"));
}

platform::metal::DevicePtr QVMetalImageOutput::sharedDevice() const
{
    std::lock_guard lock(m_deviceMutex);
    return QVMetalShared::sharedDevice();
}

bool QVMetalImageOutput::loadComputePipeline(const QString& kernelName, bool logError)
{
    const platform::metal::DevicePtr device = sharedDevice();
    if (!device || !m_defaultLibrary)
        return false;
    const platform::metal::FunctionPtr function = libraryFunction(kernelName, {});
    if (!function) {
        if (logError)
            qCWarning(lcEngineMetal) << "No kernel" << kernelName;
        return false;
    }
    QString error;
    setCps(device->newComputePipelineState(function, &error));
    if (!m_cps && logError)
        qCWarning(lcEngineMetal).noquote() << error;
    return m_cps != nullptr;
}

platform::metal::FunctionPtr
QVMetalImageOutput::libraryFunction(const QString& kernelName,
                                    const platform::metal::FunctionConstantValues& constants) const
{
    return m_defaultLibrary ? m_defaultLibrary->newFunctionWithName(kernelName, constants) : nullptr;
}

platform::metal::ComputePipelineStatePtr
QVMetalImageOutput::kernelVariant(const QString& key, const std::function<platform::metal::FunctionPtr()>& function)
{
    const auto [found, added] = m_kernelVariants.try_emplace(key);
    KernelVariant& variant = found->second;
    if (added)
        variant.function = function();
    if (!variant.settled) {
        const MetalKernelVariants::Answer answer = MetalKernelVariants::shared().variant(variant.function);
        variant.pipeline = answer.pipeline;
        variant.settled = answer.settled;
        if (variant.settled)
            variant.function.reset();
    }
    return variant.pipeline ? variant.pipeline : m_cps;
}

// --- Wiring ---

void QVMetalImageOutput::addTarget(const QVMetalImageOutputPtr& target)
{
    if (!target || std::find(m_targets.begin(), m_targets.end(), target) != m_targets.end())
        return;
    addTarget(target, target->nextAvailableTextureIndex());
}

void QVMetalImageOutput::addTarget(const QVMetalImageOutputPtr& target, int location)
{
    if (!target)
        return;
    if (isBlurBackground() && dynamic_cast<QVMetalImageTransitionFilter*>(target.get()))
        location = isFirstTexture() ? 2 : 3;
    const auto found = std::find(m_targets.begin(), m_targets.end(), target);
    if (found != m_targets.end()) {
        int& recorded = m_targetTextureIndices[std::size_t(found - m_targets.begin())];
        if (recorded != location) {
            target->clearTextureAtIndex(recorded);
            target->setInputTexture(m_outputTexture, location, this);
            recorded = location;
        }
    } else {
        target->setInputTexture(m_outputTexture, location, this);
        m_targets.push_back(target);
        m_targetTextureIndices.push_back(location);
    }
    if (target->autoSize())
        target->updateOutputSize(m_outputSize);
}

void QVMetalImageOutput::removeTarget(const QVMetalImageOutputPtr& target)
{
    const auto found = std::find(m_targets.begin(), m_targets.end(), target);
    if (found == m_targets.end())
        return;
    const auto position = found - m_targets.begin();
    target->clearTextureAtIndex(m_targetTextureIndices[std::size_t(position)]);
    m_targets.erase(found);
    m_targetTextureIndices.erase(m_targetTextureIndices.begin() + position);
}

void QVMetalImageOutput::removeAllTargets()
{
    m_targets.clear();
    m_targetTextureIndices.clear();
    m_hasSetSecondTexture = false;
    m_hasSetFirstTexture = false;
}

int QVMetalImageOutput::nextAvailableTextureIndex() const
{
    if (m_hasSetSecondTexture)
        return 2;
    return m_hasSetFirstTexture ? 1 : 0;
}

void QVMetalImageOutput::setInputTexture(const platform::metal::TexturePtr& texture, int index,
                                         QVMetalImageOutput*)
{
    if (index == 1) {
        setInputTexture2(texture);
        m_hasSetSecondTexture = true;
    } else if (index == 0) {
        setInputTexture1(texture);
        m_hasSetFirstTexture = true;
    } else {
        setInputTexture3(texture);
    }
}

void QVMetalImageOutput::clearTextureAtIndex(int index)
{
    if (index == 1) {
        setInputTexture2(nullptr);
        m_hasSetSecondTexture = false;
    } else if (index == 0) {
        setInputTexture1(nullptr);
        m_hasSetFirstTexture = false;
    } else {
        setInputTexture3(nullptr);
    }
}

void QVMetalImageOutput::clearAllTextures()
{
    setInputTexture1(nullptr);
    setInputTexture2(nullptr);
    setInputTexture3(nullptr);
    m_hasSetFirstTexture = false;
    m_hasSetSecondTexture = false;
}

// --- Size ---

void QVMetalImageOutput::updateOutputSize(const QSizeF& size)
{
    const int width = roundedOutputSide(size.width());
    const int height = roundedOutputSide(size.height());
    m_outputSize = width == 0 && height == 0 ? QSizeF(1280, 720) : QSizeF(width, height);
    const int textureWidth = int(m_outputSize.width());
    const int textureHeight = int(m_outputSize.height());
    if (textureWidth <= 0 || textureHeight <= 0)
        m_outputTexture.reset();
    else if (!m_outputTexture || int(m_outputTexture->width()) != textureWidth ||
             int(m_outputTexture->height()) != textureHeight)
        m_outputTexture = newOutputTexture(textureWidth, textureHeight);
    const std::vector<QVMetalImageOutputPtr> targets = m_targets;
    for (const QVMetalImageOutputPtr& target : targets) {
        if (target->autoSize())
            target->updateOutputSize(m_outputSize);
    }
}

void QVMetalImageOutput::setOutputSize(const QSizeF& size)
{
    m_outputSize = size;
}

platform::metal::TexturePtr QVMetalImageOutput::newOutputTexture(int width, int height, bool mipmapped) const
{
    const platform::metal::DevicePtr device = sharedDevice();
    if (!device || width <= 0 || height <= 0)
        return nullptr;
    platform::metal::TextureDescriptor descriptor = platform::metal::TextureDescriptor::texture2D(
        platform::metal::PixelFormat::BGRA8Unorm, std::size_t(width), std::size_t(height), mipmapped);
    descriptor.storageMode = platform::metal::StorageMode::Managed;
    descriptor.usage = platform::metal::TextureUsageShaderRead | platform::metal::TextureUsageShaderWrite |
                       platform::metal::TextureUsageRenderTarget;
    // The device hands out new textures filled with zeros (transparent black).
    return device->newTexture(descriptor);
}

// --- Rendering ---

void QVMetalImageOutput::processImageWithHander(const MetalImageHander& hander)
{
    processImageAtTime(MediaTime::invalid(), hander);
}

void QVMetalImageOutput::processImageAtTime(const MediaTime&, const MetalImageHander& hander)
{
    const MetalFences fences = m_waitFences;
    m_waitFences = renderToTextureAtTime(MediaTime::invalid(), fences, hander);
}

void QVMetalImageOutput::renderToTextureAtTime(const MediaTime& time, const MetalImageHander& hander)
{
    processImageAtTime(time, hander);
}

MetalFences QVMetalImageOutput::renderToTextureAtTime(const MediaTime& time, const MetalFences& fences,
                                                      const MetalImageHander& hander)
{
    MetalFences newFences;
    const platform::metal::CommandBufferPtr buffer =
        m_commandQueue ? m_commandQueue->commandBuffer() : nullptr;
    const platform::metal::ComputePipelineStatePtr pipeline = m_cps ? framePipeline() : nullptr;
    if (buffer && m_outputTexture && pipeline && passChangesOutput(pipeline)) {
        if (platform::metal::ComputeCommandEncoder* encoder = buffer->computeCommandEncoder()) {
            encoder->setComputePipelineState(pipeline);
            bindTextures(*encoder);
            bindParameters(*encoder);
            if (m_sampler)
                encoder->setSamplerState(m_sampler, 0);
            buffer->enqueue();
            for (const platform::metal::FencePtr& fence : fences)
                encoder->waitForFence(fence);
            for (const platform::metal::FencePtr& fence : m_waitFences)
                encoder->waitForFence(fence);
            if (const platform::metal::DevicePtr device = sharedDevice()) {
                const platform::metal::FencePtr fence = device->newFence();
                encoder->updateFence(fence);
                newFences.push_back(fence);
            }
            const std::size_t width = std::max<std::size_t>(1, pipeline->threadExecutionWidth());
            const std::size_t height =
                std::max<std::size_t>(1, pipeline->maxTotalThreadsPerThreadgroup() / width);
            const platform::metal::Size threadgroups{(m_outputTexture->width() + width - 1) / width,
                                                     (m_outputTexture->height() + height - 1) / height, 1};
            encoder->dispatchThreadgroups(threadgroups, {width, height, 1});
            encoder->endEncoding();
        }
    }
    if (buffer)
        commitWithBuffer(buffer, hander, newFences);
    m_waitFences = informTargetsAboutNewFrameAtTime(time, newFences, hander);
    return newFences;
}

void QVMetalImageOutput::bindTextures(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setTexture(m_outputTexture, 0);
    if (m_inputTexture1)
        encoder.setTexture(m_inputTexture1, 1);
    if (m_inputTexture2)
        encoder.setTexture(m_inputTexture2, 2);
    if (m_inputTexture3)
        encoder.setTexture(m_inputTexture3, 3);
}

void QVMetalImageOutput::bindParameters(platform::metal::ComputeCommandEncoder&) {}

platform::metal::ComputePipelineStatePtr QVMetalImageOutput::framePipeline()
{
    return m_cps;
}

bool QVMetalImageOutput::passChangesOutput(const platform::metal::ComputePipelineStatePtr&)
{
    return true;
}

MetalFences QVMetalImageOutput::informTargetsAboutNewFrameAtTime(const MediaTime& time,
                                                                 const MetalFences& fences,
                                                                 const MetalImageHander& hander)
{
    const std::vector<QVMetalImageOutputPtr> targets = m_targets;
    const std::vector<int> indices = m_targetTextureIndices;
    for (std::size_t i = 0; i < targets.size(); ++i)
        targets[i]->setInputTexture(m_outputTexture, indices[i], this);
    MetalFences targetFences;
    for (const QVMetalImageOutputPtr& target : targets) {
        if (target->autoRender()) {
            const MetalFences rendered = target->renderToTextureAtTime(time, fences, hander);
            targetFences.insert(targetFences.end(), rendered.begin(), rendered.end());
        } else {
            MetalFences waiting = target->waitFences();
            waiting.insert(waiting.end(), fences.begin(), fences.end());
            target->setWaitFences(std::move(waiting));
        }
    }
    return targetFences;
}

bool QVMetalImageOutput::hasAutoRenderTarget() const
{
    return std::any_of(m_targets.begin(), m_targets.end(),
                       [](const QVMetalImageOutputPtr& target) { return target->autoRender(); });
}

void QVMetalImageOutput::commitWithBuffer(const platform::metal::CommandBufferPtr& buffer,
                                          const MetalImageHander& hander, const MetalFences& passFences)
{
    if (!buffer)
        return;
    const bool targetsRender = hasAutoRenderTarget();
    // The chain ends here: bring the output's CPU copy up to date before the
    // callback reads it.
    if (!targetsRender && m_outputTexture) {
        if (platform::metal::BlitCommandEncoder* blit = buffer->blitCommandEncoder()) {
            for (const platform::metal::FencePtr& fence : passFences)
                blit->waitForFence(fence);
            blit->synchronizeResource(m_outputTexture);
            blit->endEncoding();
        }
    }
    if (m_isSyncCommit) {
        buffer->commit();
        buffer->waitUntilCompleted();
        if (hander && targetsRender)
            hander(*this);
        return;
    }
    if (!targetsRender && hander) {
        buffer->addCompletedHandler(
            [self = shared_from_this(), hander](platform::metal::CommandBuffer&) { hander(*self); });
    }
    buffer->commit();
}

// --- Read-back ---

QByteArray QVMetalImageOutput::data() const
{
    const platform::metal::TexturePtr texture = m_outputTexture;
    if (!texture)
        return {};
    const std::size_t width = texture->width();
    const std::size_t height = texture->height();
    QByteArray bytes(qsizetype(width * height * 4), Qt::Uninitialized);
    texture->getBytes(bytes.data(), width * 4, platform::metal::Region::make2D(0, 0, width, height), 0);
    return bytes;
}

platform::media::PixelBufferPtr QVMetalImageOutput::pixbuffer() const
{
    const platform::metal::TexturePtr texture = m_outputTexture;
    if (!texture)
        return nullptr;
    const int width = int(texture->width());
    const int height = int(texture->height());
    // Rows of the new buffer are aligned to 64 bytes, which keeps them aligned
    // to 16 as readers of pixel buffers expect.
    platform::media::PixelBufferPtr buffer =
        platform::media::PixelBuffer::create(platform::media::PixelFormat::BGRA32, width, height);
    if (!buffer)
        return nullptr;
    const QByteArray bytes = data();
    const std::size_t rowLength = std::size_t(width) * 4;
    platform::media::PixelBufferLock lock(buffer);
    for (int row = 0; row < height; ++row)
        std::memcpy(buffer->baseAddress() + std::size_t(row) * std::size_t(buffer->bytesPerRow()),
                    bytes.constData() + std::size_t(row) * rowLength, rowLength);
    return buffer;
}

QImage QVMetalImageOutput::image() const
{
    return imageWithTexture(m_outputTexture);
}

QImage QVMetalImageOutput::imageWithTexture(const platform::metal::TexturePtr& texture) const
{
    return engine::imageWithTexture(texture);
}

QImage QVMetalImageOutput::imageWithTexture(const platform::metal::TexturePtr& texture,
                                            const QRectF& rect) const
{
    return engine::imageWithTexture(texture, rect);
}

// --- Parameters ---

void QVMetalImageOutput::writeParameter(platform::metal::BufferPtr& buffer, BufferLife life,
                                        const QByteArray& bytes, std::size_t offset, std::size_t length) const
{
    if (life == BufferLife::NewPerSet || !buffer) {
        const std::size_t size = std::max(length, offset + std::size_t(bytes.size()));
        const platform::metal::BufferPtr fresh = newParameterBuffer(size);
        if (!fresh)
            return;
        if (buffer) {
            const QByteArray previous = buffer->contents();
            fresh->write(0, previous.constData(), std::min(size, std::size_t(previous.size())));
        }
        buffer = fresh;
    }
    buffer->write(offset, bytes.constData(), std::size_t(bytes.size()));
}

platform::metal::BufferPtr QVMetalImageOutput::newParameterBuffer(std::size_t length) const
{
    const platform::metal::DevicePtr device = sharedDevice();
    return device ? device->newBufferWithLength(length) : nullptr;
}

} // namespace engine
