#include "engine/metal/QVMetalImageTrackMixFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

#include <cstring>

namespace engine {

namespace track_mix {

// BT.601 video range in 8-bit fixed point, the matrix the transcoder's
// scaler and the OpenGL path's movie source use.
inline std::uint8_t lumaOf(int r, int g, int b)
{
    return std::uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}

inline std::uint8_t blueDifferenceOf(int r, int g, int b)
{
    return std::uint8_t(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}

inline std::uint8_t redDifferenceOf(int r, int g, int b)
{
    return std::uint8_t(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

// I420 planes of a BGRA picture with rows of `width` x 4 bytes; each chroma
// sample is taken from the mean colour of its 2 x 2 block (the part of it
// inside the picture at odd edges). Two picture rows a pass, so each pixel
// is read once.
void bgraToI420(const std::uint8_t* bgra, int width, int height, QByteArray& y, QByteArray& u, QByteArray& v)
{
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    y.resize(qsizetype(width) * height);
    u.resize(qsizetype(chromaWidth) * chromaHeight);
    v.resize(qsizetype(chromaWidth) * chromaHeight);
    const std::size_t stride = std::size_t(width) * 4;
    for (int cy = 0; cy < chromaHeight; ++cy) {
        const int top = 2 * cy;
        const bool twoRows = top + 1 < height;
        const std::uint8_t* upper = bgra + stride * top;
        const std::uint8_t* lower = twoRows ? upper + stride : upper;
        auto* upperLuma = reinterpret_cast<std::uint8_t*>(y.data()) + std::size_t(width) * top;
        std::uint8_t* lowerLuma = twoRows ? upperLuma + width : nullptr;
        auto* blue = reinterpret_cast<std::uint8_t*>(u.data()) + std::size_t(chromaWidth) * cy;
        auto* red = reinterpret_cast<std::uint8_t*>(v.data()) + std::size_t(chromaWidth) * cy;
        for (int x = 0; x < width; x += 2) {
            const std::uint8_t* a = upper + 4 * std::size_t(x);
            const std::uint8_t* b = lower + 4 * std::size_t(x);
            upperLuma[x] = lumaOf(a[2], a[1], a[0]);
            if (lowerLuma)
                lowerLuma[x] = lumaOf(b[2], b[1], b[0]);
            int r = a[2] + b[2];
            int g = a[1] + b[1];
            int bl = a[0] + b[0];
            int shift = 1;
            if (x + 1 < width) {
                upperLuma[x + 1] = lumaOf(a[6], a[5], a[4]);
                if (lowerLuma)
                    lowerLuma[x + 1] = lumaOf(b[6], b[5], b[4]);
                r += a[6] + b[6];
                g += a[5] + b[5];
                bl += a[4] + b[4];
                shift = 2;
            }
            // A single row counts twice above, which leaves the mean as it is.
            const int half = 1 << (shift - 1);
            r = (r + half) >> shift;
            g = (g + half) >> shift;
            bl = (bl + half) >> shift;
            blue[x / 2] = blueDifferenceOf(r, g, bl);
            red[x / 2] = redDifferenceOf(r, g, bl);
        }
    }
}

} // namespace track_mix

bool QVMetalImageTrackMixFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageTrackMixFilter"), true))
        return false;
    m_parameters = newParameterBuffer(32);
    return true;
}

QColor QVMetalImageTrackMixFilter::backgroundColor() const
{
    std::lock_guard lock(m_mutex);
    return m_backgroundColor;
}

void QVMetalImageTrackMixFilter::setBackgroundColor(const QColor& colour)
{
    std::lock_guard lock(m_mutex);
    m_backgroundColor = colour;
}

void QVMetalImageTrackMixFilter::setIsYUVOutput(bool yuv)
{
    std::lock_guard lock(m_mutex);
    m_isYUVOutput = yuv;
    m_planesCurrent = false;
}

void QVMetalImageTrackMixFilter::updateOutputSize(const QSizeF& size)
{
    QVMetalImageOutput::updateOutputSize(size);
    std::lock_guard lock(m_mutex);
    m_planesCurrent = false;
}

const QVMetalImageTrackMixFilter::Planes& QVMetalImageTrackMixFilter::planes() const
{
    // Caller holds m_mutex.
    if (m_planesCurrent)
        return m_planes;
    m_planes = {};
    const platform::metal::TexturePtr texture = outputTexture();
    const QByteArray bgra = data();
    if (m_isYUVOutput && texture && !bgra.isEmpty()) {
        const int width = int(texture->width());
        const int height = int(texture->height());
        if (bgra.size() >= qsizetype(width) * height * 4)
            track_mix::bgraToI420(reinterpret_cast<const std::uint8_t*>(bgra.constData()), width, height,
                                  m_planes.y, m_planes.u, m_planes.v);
    }
    m_planesCurrent = true;
    return m_planes;
}

QByteArray QVMetalImageTrackMixFilter::yData() const
{
    std::lock_guard lock(m_mutex);
    return planes().y;
}

QByteArray QVMetalImageTrackMixFilter::uData() const
{
    std::lock_guard lock(m_mutex);
    return planes().u;
}

QByteArray QVMetalImageTrackMixFilter::vData() const
{
    std::lock_guard lock(m_mutex);
    return planes().v;
}

platform::media::PixelBufferPtr QVMetalImageTrackMixFilter::YUVPixelBuffer() const
{
    std::lock_guard lock(m_mutex);
    const Planes& current = planes();
    const platform::metal::TexturePtr texture = outputTexture();
    if (current.y.isEmpty() || !texture)
        return nullptr;
    const int width = int(texture->width());
    const int height = int(texture->height());
    auto buffer = platform::media::PixelBuffer::create(platform::media::PixelFormat::YUV420P, width, height);
    if (!buffer)
        return nullptr;
    platform::media::PixelBufferLock access(buffer);
    const QByteArray* sources[3] = {&current.y, &current.u, &current.v};
    for (int plane = 0; plane < 3; ++plane) {
        const int rowBytes = plane == 0 ? width : (width + 1) / 2;
        const int rows = plane == 0 ? height : (height + 1) / 2;
        for (int row = 0; row < rows; ++row)
            std::memcpy(buffer->baseAddressOfPlane(plane) + std::size_t(buffer->bytesPerRowOfPlane(plane)) * row,
                        sources[plane]->constData() + std::size_t(rowBytes) * row, std::size_t(rowBytes));
    }
    return buffer;
}

MetalFences QVMetalImageTrackMixFilter::renderToTextureAtTime(const MediaTime& time, const MetalFences& fences,
                                                              const MetalImageHander& hander)
{
    {
        std::lock_guard lock(m_mutex);
        m_planesCurrent = false;
    }
    return QVMetalImageOutput::renderToTextureAtTime(time, fences, hander);
}

void QVMetalImageTrackMixFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    QColor background = backgroundColor();
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
    if (background.isValid()) {
        alpha = float(background.alphaF());
        red = float(background.redF()) * alpha;
        green = float(background.greenF()) * alpha;
        blue = float(background.blueF()) * alpha;
    }
    QByteArray bytes = encodeFloats({red, green, blue, alpha});
    bytes += encodeInt(inputTexture1() ? 1 : 0);
    bytes += encodeInt(inputTexture2() ? 1 : 0);
    writeParameter(m_parameters, BufferLife::NewPerSet, bytes, 0, 32);
    encoder.setBuffer(m_parameters, 0, 0);
}

} // namespace engine
