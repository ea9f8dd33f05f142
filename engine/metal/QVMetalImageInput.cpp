#include "engine/metal/QVMetalImageInput.h"

#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/QVMetalShared.h"

#include <algorithm>

namespace engine {

std::shared_ptr<QVMetalImageInput> QVMetalImageInput::initWithImage(const QImage& image)
{
    std::shared_ptr<QVMetalImageInput> input = make<QVMetalImageInput>();
    if (input)
        input->setImage(image);
    return input && input->outputTexture() ? input : nullptr;
}

std::shared_ptr<QVMetalImageInput>
QVMetalImageInput::initWithTexture(const platform::metal::TexturePtr& texture)
{
    std::shared_ptr<QVMetalImageInput> input = texture ? make<QVMetalImageInput>() : nullptr;
    if (input)
        input->setTexture(texture);
    return input;
}

namespace {

// Pictures of a playing clip come one after another while the passes of the
// previous ones may still be waiting: a few textures take turns.
constexpr std::size_t kKeptUploads = 4;

} // namespace

void QVMetalImageInput::setImage(const QImage& image)
{
    // A still picture comes again with every frame of its clip: the texture
    // that holds it already is handed on as it is.
    if (!image.isNull() && image.cacheKey() == m_imageKey && outputTexture()) {
        updateOutputSize({});
        return;
    }
    const platform::metal::PixelFormat format = directUploadFormat(image);
    platform::metal::TexturePtr uploaded;
    if (format == platform::metal::PixelFormat::Invalid) {
        uploaded = texture(image);
    } else {
        uploaded = uploadTexture(format, image.size());
        if (!uploadImage(image, uploaded))
            uploaded.reset();
    }
    setTexture(uploaded);
    m_imageKey = uploaded ? image.cacheKey() : 0;
}

platform::metal::TexturePtr QVMetalImageInput::uploadTexture(platform::metal::PixelFormat format, const QSize& size)
{
    // The source, a target's input slot or a command still to run would
    // each hold a reference of its own.
    for (const platform::metal::TexturePtr& upload : m_uploads) {
        if (upload.use_count() == 1 && upload->pixelFormat() == format &&
            QSize(int(upload->width()), int(upload->height())) == size)
            return upload;
    }
    const platform::metal::DevicePtr device = sharedDevice();
    if (!device || size.isEmpty())
        return nullptr;
    platform::metal::TextureDescriptor descriptor = platform::metal::TextureDescriptor::texture2D(
        format, std::size_t(size.width()), std::size_t(size.height()), false);
    // Passes only read a picture: a BGRA one then uploads without
    // rearranging its bytes.
    descriptor.usage = platform::metal::TextureUsageShaderRead;
    descriptor.onlySampled = true;
    descriptor.storageMode = platform::metal::StorageMode::Managed;
    platform::metal::TexturePtr made = device->newTexture(descriptor);
    if (made) {
        m_uploads.push_back(made);
        if (m_uploads.size() > kKeptUploads)
            m_uploads.erase(m_uploads.begin());
    }
    return made;
}

void QVMetalImageInput::setTexture(const platform::metal::TexturePtr& texture)
{
    m_imageKey = 0;
    setOutputTexture(texture);
    updateOutputSize({});
}

bool QVMetalImageInput::loadCPS()
{
    return true;
}

MetalFences QVMetalImageInput::renderToTextureAtTime(const MediaTime& time, const MetalFences& fences,
                                                     const MetalImageHander& hander)
{
    // No pass of its own; when the chain ends here, an empty buffer orders the
    // callback after the work before it.
    if (!hasAutoRenderTarget() && commandQueue())
        commitWithBuffer(commandQueue()->commandBuffer(), hander);
    setWaitFences(informTargetsAboutNewFrameAtTime(time, fences, hander));
    return {};
}

void QVMetalImageInput::updateOutputSize(const QSizeF&)
{
    const platform::metal::TexturePtr texture = outputTexture();
    setOutputSize(texture ? QSizeF(texture->width(), texture->height()) : QSizeF());
    for (const QVMetalImageOutputPtr& target : targets()) {
        if (target->autoSize())
            target->updateOutputSize(outputSize());
    }
}

} // namespace engine
