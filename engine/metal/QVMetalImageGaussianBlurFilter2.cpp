#include "engine/metal/QVMetalImageGaussianBlurFilter2.h"

#include "engine/metal/GaussianSampleTable.h"
#include "engine/metal/MetalParameterEncoding.h"
#include "engine/model/QVVideoGeneral.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {

namespace {

const QSizeF kBackgroundLoadSize(300, 300);

} // namespace

bool QVMetalImageGaussianBlurFilter2::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageGaussianBlurFilter2")))
        return false;
    setAutoSize(false);
    setBlurRadius(0);
    setIsVerticalMirror(false);
    setIsHorizontalMirror(false);
    setOutputSize(kBackgroundLoadSize);
    setClipRect(QRectF(0, 0, 1, 1));
    setIsFirstTexture(true);
    return true;
}

void QVMetalImageGaussianBlurFilter2::setBlurRadius(float radius)
{
    const float change = radius - m_blurRadius;
    if (change == 0 || std::isnan(change))
        return;
    m_blurRadius = radius;
    const GaussianSampleTable table = GaussianSampleTable::withRadius(radius);
    const QByteArray records = table.records();
    m_buffer2 = sharedDevice()->newBufferWithBytes(records.constData(), std::size_t(records.size()));
    writeParameter(m_buffer3, BufferLife::NewPerSet, encodeInt(table.count()));
}

void QVMetalImageGaussianBlurFilter2::setIsHorizontalMirror(bool mirror)
{
    m_isHorizontalMirror = mirror;
    writeParameter(m_buffer4, BufferLife::NewPerSet, encodeFlag(mirror));
}

void QVMetalImageGaussianBlurFilter2::setIsVerticalMirror(bool mirror)
{
    m_isVerticalMirror = mirror;
    writeParameter(m_buffer5, BufferLife::NewPerSet, encodeFlag(mirror));
}

void QVMetalImageGaussianBlurFilter2::setClipRect(const QRectF& rect)
{
    m_clipRect = rect;
    writeParameter(m_clipRectBufer, BufferLife::NewPerSet, encodeRect(rect));
}

void QVMetalImageGaussianBlurFilter2::setInputTexture1(const platform::metal::TexturePtr& texture)
{
    QVMetalImageOutput::setInputTexture1(texture);
    if (!texture)
        return;
    const QSizeF input(double(texture->width()), double(texture->height()));
    if (!QVVideoGeneral::isNormalSize(m_containerSize) || !QVVideoGeneral::isNormalSize(input))
        return;
    // Scale the input to cover the container and show the centred window of
    // the container's size.
    const double scale =
        float(std::max(m_containerSize.width() / input.width(), m_containerSize.height() / input.height()));
    const QSizeF scaled = input * scale;
    const QPointF offset((scaled.width() - m_containerSize.width()) * 0.5,
                         (scaled.height() - m_containerSize.height()) * 0.5);
    setClipRect(QRectF(offset.x() / scaled.width(), offset.y() / scaled.height(),
                       m_containerSize.width() / scaled.width(), m_containerSize.height() / scaled.height()));
}

void QVMetalImageGaussianBlurFilter2::setOutputSize(const QSizeF& size)
{
    // Truncated; a side of no whole pixel, or beyond any texture, makes none.
    const auto side = [](double length) {
        return length >= 1 && length < double(std::numeric_limits<int>::max()) ? int(length) : 0;
    };
    setOutputTexture(newOutputTexture(side(size.width()), side(size.height()), true));
}

platform::metal::TexturePtr
QVMetalImageGaussianBlurFilter2::copyTexture(const platform::metal::TexturePtr& texture) const
{
    if (!texture)
        return nullptr;
    const std::size_t width = texture->width();
    const std::size_t height = texture->height();
    platform::metal::TexturePtr copy = newOutputTexture(int(width), int(height));
    if (!copy)
        return nullptr;
    const std::size_t bytesPerRow = width * 4;
    std::vector<char> pixels(bytesPerRow * height);
    const auto region = platform::metal::Region::make2D(0, 0, width, height);
    texture->getBytes(pixels.data(), bytesPerRow, region, 0);
    copy->replaceRegion(region, 0, pixels.data(), bytesPerRow);
    return copy;
}

MetalFences QVMetalImageGaussianBlurFilter2::renderToTextureAtTime(const MediaTime& time,
                                                                   const MetalFences& fences,
                                                                   const MetalImageHander& hander)
{
    m_inputTexture = inputTexture1();
    return QVMetalImageOutput::renderToTextureAtTime(time, fences, hander);
}

void QVMetalImageGaussianBlurFilter2::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    const platform::metal::BufferPtr buffers[] = {m_buffer2, m_buffer3, m_buffer4, m_buffer5,
                                                  m_clipRectBufer};
    for (std::size_t slot = 0; slot < std::size(buffers); ++slot) {
        if (buffers[slot])
            encoder.setBuffer(buffers[slot], 0, slot);
    }
}

} // namespace engine
