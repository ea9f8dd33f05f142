#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <QImage>

#include <vector>

namespace engine {

// The source of a chain: a picture or a texture that it hands to its targets
// as its output, without a pass of its own. Made through make(); none
// without a device.
class QVMetalImageInput : public QVMetalImageOutput
{
public:
    using QVMetalImageOutput::renderToTextureAtTime;

    // A source holding the picture uploaded as a texture; none without a
    // device or for a null picture.
    static std::shared_ptr<QVMetalImageInput> initWithImage(const QImage& image);
    // A source holding the texture; none without a device or a texture.
    static std::shared_ptr<QVMetalImageInput> initWithTexture(const platform::metal::TexturePtr& texture);

    // Replaces the source's picture or texture; the output takes its size
    // and the targets that size themselves follow. Without a picture the
    // source has no size and its targets render nothing. A picture goes into
    // a texture of an earlier picture that no pass reads any more, when
    // there is one of its size and layout; the picture the output holds
    // already (the same image, unmodified) is not uploaded again.
    void setImage(const QImage& image);
    void setTexture(const platform::metal::TexturePtr& texture);

    // Needs no kernel.
    bool loadCPS() override;
    // Hands the texture to the targets, which render as they are set to;
    // when none renders automatically the callback runs once the texture is
    // readable.
    MetalFences renderToTextureAtTime(const MediaTime& time, const MetalFences& fences,
                                      const MetalImageHander& hander) override;
    // The size follows the texture, not the size asked for.
    void updateOutputSize(const QSizeF& size) override;
    // The picture's key while the output holds a picture set by setImage.
    qint64 outputPictureKey() const override { return m_imageKey; }

private:
    // The texture for a picture that uploads as its bytes lie: one of the
    // format and size among the source's earlier pictures that nothing else
    // holds any more (no pass still to run reads it), or a new one that only
    // passes read; none without a device.
    platform::metal::TexturePtr uploadTexture(platform::metal::PixelFormat format, const QSize& size);

    // The textures setImage made, newest last.
    std::vector<platform::metal::TexturePtr> m_uploads;
    // The picture the output holds, by its cache key; 0 when it holds none
    // (or a texture set from outside).
    qint64 m_imageKey = 0;
};

} // namespace engine
