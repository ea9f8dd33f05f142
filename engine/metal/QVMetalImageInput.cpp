#include "engine/metal/QVMetalImageInput.h"

#include "engine/metal/MetalImageConversions.h"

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
    const platform::metal::TexturePtr uploaded = texture(image, freeUpload(image.size()));
    if (uploaded && std::find(m_uploads.begin(), m_uploads.end(), uploaded) == m_uploads.end()) {
        m_uploads.push_back(uploaded);
        if (m_uploads.size() > kKeptUploads)
            m_uploads.erase(m_uploads.begin());
    }
    setTexture(uploaded);
}

platform::metal::TexturePtr QVMetalImageInput::freeUpload(const QSize& size) const
{
    // The source, a target's input slot or a command still to run would
    // each hold a reference of its own.
    for (const platform::metal::TexturePtr& upload : m_uploads) {
        if (upload.use_count() == 1 && QSize(int(upload->width()), int(upload->height())) == size)
            return upload;
    }
    return nullptr;
}

void QVMetalImageInput::setTexture(const platform::metal::TexturePtr& texture)
{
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
