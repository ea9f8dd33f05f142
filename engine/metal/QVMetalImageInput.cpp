#include "engine/metal/QVMetalImageInput.h"

#include "engine/metal/MetalImageConversions.h"

namespace engine {

std::shared_ptr<QVMetalImageInput> QVMetalImageInput::initWithImage(const QImage& image)
{
    std::shared_ptr<QVMetalImageInput> input = make<QVMetalImageInput>();
    const platform::metal::TexturePtr uploaded = input ? texture(image) : nullptr;
    if (!uploaded)
        return nullptr;
    input->setTexture(uploaded);
    return input;
}

std::shared_ptr<QVMetalImageInput>
QVMetalImageInput::initWithTexture(const platform::metal::TexturePtr& texture)
{
    std::shared_ptr<QVMetalImageInput> input = texture ? make<QVMetalImageInput>() : nullptr;
    if (input)
        input->setTexture(texture);
    return input;
}

void QVMetalImageInput::setImage(const QImage& image)
{
    setTexture(texture(image));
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
