#include "platform/media/PixelBuffer.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/pixfmt.h>
}

#include <cstring>
#include <mutex>
#include <vector>

namespace platform::media {

namespace {

constexpr int kRowAlignment = 64;

int alignUp(int value)
{
    return (value + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

bool isPlanarYuv(PixelFormat format)
{
    return format == PixelFormat::YUV420P || format == PixelFormat::NV12;
}

// Memory of released buffers, kept for the next buffer of the same size:
// playback makes a large picture for every frame, and fresh blocks of that
// size come from the system page by page, which costs more than the
// picture's conversion. Keeps at most kKeptBytes; thread-safe.
class PictureMemoryPool
{
public:
    static constexpr size_t kKeptBytes = size_t(96) << 20;

    // Made once and never destroyed: buffers may be released during exit.
    static PictureMemoryPool& shared()
    {
        static auto* pool = new PictureMemoryPool;
        return *pool;
    }

    uint8_t* take(size_t bytes)
    {
        {
            std::lock_guard lock(m_lock);
            for (auto block = m_blocks.begin(); block != m_blocks.end(); ++block) {
                if (block->bytes == bytes) {
                    uint8_t* memory = block->memory;
                    m_keptBytes -= bytes;
                    m_blocks.erase(block);
                    return memory;
                }
            }
        }
        return static_cast<uint8_t*>(av_malloc(bytes));
    }

    void give(uint8_t* memory, size_t bytes)
    {
        std::vector<uint8_t*> dropped;
        {
            std::lock_guard lock(m_lock);
            if (bytes > kKeptBytes) {
                dropped.push_back(memory);
            } else {
                // The oldest blocks make room: sizes in use change rarely.
                while (m_keptBytes + bytes > kKeptBytes) {
                    dropped.push_back(m_blocks.front().memory);
                    m_keptBytes -= m_blocks.front().bytes;
                    m_blocks.erase(m_blocks.begin());
                }
                m_blocks.push_back({memory, bytes});
                m_keptBytes += bytes;
            }
        }
        for (uint8_t* block : dropped)
            av_free(block);
    }

private:
    struct Block
    {
        uint8_t* memory;
        size_t bytes;
    };
    std::mutex m_lock;
    std::vector<Block> m_blocks;
    size_t m_keptBytes = 0;
};

} // namespace

int bytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::BGRA32:
    case PixelFormat::ARGB32:
    case PixelFormat::RGBA32:
    case PixelFormat::ABGR32:
        return 4;
    case PixelFormat::RGB24:
    case PixelFormat::BGR24:
        return 3;
    case PixelFormat::Gray8:
    case PixelFormat::YUV420P:
    case PixelFormat::NV12:
        return 1;
    case PixelFormat::Unknown:
        break;
    }
    return 0;
}

int planeCount(PixelFormat format)
{
    switch (format) {
    case PixelFormat::YUV420P:
        return 3;
    case PixelFormat::NV12:
        return 2;
    case PixelFormat::Unknown:
        return 0;
    default:
        return 1;
    }
}

int toAVPixelFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat::BGRA32:
        return AV_PIX_FMT_BGRA;
    case PixelFormat::ARGB32:
        return AV_PIX_FMT_ARGB;
    case PixelFormat::RGBA32:
        return AV_PIX_FMT_RGBA;
    case PixelFormat::ABGR32:
        return AV_PIX_FMT_ABGR;
    case PixelFormat::RGB24:
        return AV_PIX_FMT_RGB24;
    case PixelFormat::BGR24:
        return AV_PIX_FMT_BGR24;
    case PixelFormat::Gray8:
        return AV_PIX_FMT_GRAY8;
    case PixelFormat::YUV420P:
        return AV_PIX_FMT_YUV420P;
    case PixelFormat::NV12:
        return AV_PIX_FMT_NV12;
    case PixelFormat::Unknown:
        break;
    }
    return AV_PIX_FMT_NONE;
}

PixelFormat fromAVPixelFormat(int avFormat)
{
    switch (avFormat) {
    case AV_PIX_FMT_BGRA:
    case AV_PIX_FMT_BGR0:
        return PixelFormat::BGRA32;
    case AV_PIX_FMT_ARGB:
    case AV_PIX_FMT_0RGB:
        return PixelFormat::ARGB32;
    case AV_PIX_FMT_RGBA:
    case AV_PIX_FMT_RGB0:
        return PixelFormat::RGBA32;
    case AV_PIX_FMT_ABGR:
    case AV_PIX_FMT_0BGR:
        return PixelFormat::ABGR32;
    case AV_PIX_FMT_RGB24:
        return PixelFormat::RGB24;
    case AV_PIX_FMT_BGR24:
        return PixelFormat::BGR24;
    case AV_PIX_FMT_GRAY8:
        return PixelFormat::Gray8;
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
        return PixelFormat::YUV420P;
    case AV_PIX_FMT_NV12:
        return PixelFormat::NV12;
    default:
        return PixelFormat::Unknown;
    }
}

PixelBuffer::PixelBuffer(PixelFormat format, int width, int height)
    : m_format(format), m_width(width), m_height(height)
{}

PixelBuffer::~PixelBuffer()
{
    if (m_release)
        m_release();
}

PixelBufferPtr PixelBuffer::create(PixelFormat format, int width, int height)
{
    if (format == PixelFormat::Unknown || width <= 0 || height <= 0)
        return nullptr;
    std::array<Plane, 3> planes{};
    std::array<size_t, 3> sizes{};
    size_t total = 0;
    for (int i = 0; i < platform::media::planeCount(format); ++i) {
        int planeWidth = width;
        int planeHeight = height;
        if (isPlanarYuv(format) && i > 0) {
            planeWidth = (width + 1) / 2 * (format == PixelFormat::NV12 ? 2 : 1);
            planeHeight = (height + 1) / 2;
        }
        planes[i].bytesPerRow = alignUp(planeWidth * bytesPerPixel(format));
        sizes[i] = size_t(planes[i].bytesPerRow) * planeHeight;
        total += sizes[i];
    }
    uint8_t* memory = PictureMemoryPool::shared().take(total);
    if (!memory)
        return nullptr;
    size_t offset = 0;
    for (int i = 0; i < platform::media::planeCount(format); ++i) {
        planes[i].data = memory + offset;
        offset += sizes[i];
    }
    return wrap(format, width, height, planes, [memory, total] { PictureMemoryPool::shared().give(memory, total); });
}

PixelBufferPtr PixelBuffer::wrap(PixelFormat format, int width, int height, std::array<Plane, 3> planes,
                                 std::function<void()> release)
{
    if (format == PixelFormat::Unknown || width <= 0 || height <= 0 || !planes[0].data) {
        if (release)
            release();
        return nullptr;
    }
    PixelBufferPtr buffer(new PixelBuffer(format, width, height));
    buffer->m_planes = planes;
    buffer->m_release = std::move(release);
    return buffer;
}

PixelBufferPtr PixelBuffer::fromImage(const QImage& source)
{
    if (source.isNull())
        return nullptr;
    QImage image = source;
    PixelFormat format = PixelFormat::Unknown;
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        format = PixelFormat::BGRA32;
        break;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
        format = PixelFormat::RGBA32;
        break;
    case QImage::Format_RGB888:
        format = PixelFormat::RGB24;
        break;
    case QImage::Format_BGR888:
        format = PixelFormat::BGR24;
        break;
    case QImage::Format_Grayscale8:
        format = PixelFormat::Gray8;
        break;
    default:
        image = image.convertToFormat(QImage::Format_ARGB32);
        format = PixelFormat::BGRA32;
        break;
    }
    // The buffer keeps its own reference on the image's pixels; constBits()
    // does not detach, so the memory is shared, not copied.
    auto* holder = new QImage(image);
    std::array<Plane, 3> planes{};
    planes[0].data = const_cast<uint8_t*>(holder->constBits());
    planes[0].bytesPerRow = int(holder->bytesPerLine());
    return wrap(format, holder->width(), holder->height(), planes, [holder] { delete holder; });
}

PixelBufferPtr PixelBuffer::fromAVFrame(const AVFrame* frame)
{
    if (!frame)
        return nullptr;
    const PixelFormat format = fromAVPixelFormat(frame->format);
    if (format == PixelFormat::Unknown || !frame->data[0])
        return nullptr;
    AVFrame* reference = av_frame_alloc();
    if (!reference || av_frame_ref(reference, frame) < 0) {
        av_frame_free(&reference);
        return nullptr;
    }
    std::array<Plane, 3> planes{};
    for (int i = 0; i < platform::media::planeCount(format); ++i) {
        planes[i].data = reference->data[i];
        planes[i].bytesPerRow = reference->linesize[i];
    }
    return wrap(format, frame->width, frame->height, planes,
                [reference]() mutable { av_frame_free(&reference); });
}

PixelBufferPtr PixelBuffer::deferred(PixelFormat format, int width, int height,
                                     std::function<PixelBufferPtr()> make, PixelBufferPtr source)
{
    if (format == PixelFormat::Unknown || width <= 0 || height <= 0 || !make)
        return nullptr;
    PixelBufferPtr buffer(new PixelBuffer(format, width, height));
    buffer->m_deferred = true;
    buffer->m_make = std::move(make);
    buffer->m_source = std::move(source);
    return buffer;
}

const std::array<PixelBuffer::Plane, 3>& PixelBuffer::planes() const
{
    if (m_deferred) {
        std::call_once(m_made, [this] {
            PixelBufferPtr made = m_make();
            m_make = nullptr;
            // Memory of another layout or size would be read as this one's.
            if (made && made->m_format == m_format && made->size() == size()) {
                m_planes = made->planes();
                m_contents = std::move(made);
            }
        });
    }
    return m_planes;
}

int PixelBuffer::planeCount() const
{
    return platform::media::planeCount(m_format);
}

int PixelBuffer::widthOfPlane(int plane) const
{
    if (plane < 0 || plane >= planeCount())
        return 0;
    return isPlanarYuv(m_format) && plane > 0 ? (m_width + 1) / 2 : m_width;
}

int PixelBuffer::heightOfPlane(int plane) const
{
    if (plane < 0 || plane >= planeCount())
        return 0;
    return isPlanarYuv(m_format) && plane > 0 ? (m_height + 1) / 2 : m_height;
}

int PixelBuffer::bytesPerRowOfPlane(int plane) const
{
    return plane >= 0 && plane < planeCount() ? planes()[plane].bytesPerRow : 0;
}

uint8_t* PixelBuffer::baseAddressOfPlane(int plane) const
{
    return plane >= 0 && plane < planeCount() ? planes()[plane].data : nullptr;
}

void PixelBuffer::lockBaseAddress(LockFlags flags) const
{
    planes();
    if (flags == ReadOnly)
        m_lock.lock_shared();
    else
        m_lock.lock();
}

void PixelBuffer::unlockBaseAddress(LockFlags flags) const
{
    if (flags == ReadOnly)
        m_lock.unlock_shared();
    else
        m_lock.unlock();
}

QImage PixelBuffer::sharedImage() const
{
    if (m_format != PixelFormat::BGRA32 || !planes()[0].data)
        return toImage();
    // The image keeps a reference on the buffer until its last copy goes.
    auto* keeper = new PixelBufferPtr(std::const_pointer_cast<PixelBuffer>(shared_from_this()));
    return QImage(
        m_planes[0].data, m_width, m_height, m_planes[0].bytesPerRow, QImage::Format_ARGB32,
        [](void* held) { delete static_cast<PixelBufferPtr*>(held); }, keeper);
}

QImage PixelBuffer::toImage() const
{
    if (!planes()[0].data)
        return {};
    std::shared_lock lock(m_lock);
    QImage::Format imageFormat = QImage::Format_Invalid;
    switch (m_format) {
    case PixelFormat::BGRA32:
        imageFormat = QImage::Format_ARGB32;
        break;
    case PixelFormat::RGBA32:
        imageFormat = QImage::Format_RGBA8888;
        break;
    case PixelFormat::RGB24:
        imageFormat = QImage::Format_RGB888;
        break;
    case PixelFormat::BGR24:
        imageFormat = QImage::Format_BGR888;
        break;
    case PixelFormat::Gray8:
        imageFormat = QImage::Format_Grayscale8;
        break;
    default:
        break;
    }
    if (imageFormat != QImage::Format_Invalid) {
        QImage image(m_width, m_height, imageFormat);
        const int rowBytes = m_width * bytesPerPixel(m_format);
        for (int y = 0; y < m_height; ++y)
            std::memcpy(image.scanLine(y), m_planes[0].data + size_t(y) * m_planes[0].bytesPerRow, rowBytes);
        return image;
    }
    // ARGB32, ABGR32 and the YUV layouts: swizzle or convert pixel by pixel.
    QImage image(m_width, m_height, QImage::Format_ARGB32);
    for (int y = 0; y < m_height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uint8_t* row = m_planes[0].data + size_t(y) * m_planes[0].bytesPerRow;
        for (int x = 0; x < m_width; ++x) {
            switch (m_format) {
            case PixelFormat::ARGB32:
                out[x] = qRgba(row[4 * x + 1], row[4 * x + 2], row[4 * x + 3], row[4 * x]);
                break;
            case PixelFormat::ABGR32:
                out[x] = qRgba(row[4 * x + 3], row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                break;
            default: {
                const int luma = row[x];
                int cb = 128;
                int cr = 128;
                if (m_format == PixelFormat::YUV420P) {
                    cb = m_planes[1].data[size_t(y / 2) * m_planes[1].bytesPerRow + x / 2];
                    cr = m_planes[2].data[size_t(y / 2) * m_planes[2].bytesPerRow + x / 2];
                } else {
                    const uint8_t* uv =
                        m_planes[1].data + size_t(y / 2) * m_planes[1].bytesPerRow + (x / 2) * 2;
                    cb = uv[0];
                    cr = uv[1];
                }
                // BT.601 limited range, as the capture encoders write it.
                const double c = 1.164 * (luma - 16);
                auto clamp = [](double v) {
                    return v < 0 ? 0 : v > 255 ? 255 : int(v + 0.5);
                };
                out[x] =
                    qRgb(clamp(c + 1.596 * (cr - 128)), clamp(c - 0.392 * (cb - 128) - 0.813 * (cr - 128)),
                         clamp(c + 2.017 * (cb - 128)));
                break;
            }
            }
        }
    }
    return image;
}

FramePtr PixelBuffer::toAVFrame() const
{
    if (!planes()[0].data)
        return nullptr;
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    frame->format = toAVPixelFormat(m_format);
    frame->width = m_width;
    frame->height = m_height;
    // One AVBuffer whose free callback drops our reference keeps the pixels
    // alive for as long as FFmpeg holds the frame.
    auto* keepAlive = new PixelBufferPtr(std::const_pointer_cast<PixelBuffer>(shared_from_this()));
    frame->buf[0] = av_buffer_create(
        m_planes[0].data, m_planes[0].bytesPerRow * m_height,
        [](void* opaque, uint8_t*) { delete static_cast<PixelBufferPtr*>(opaque); }, keepAlive, 0);
    if (!frame->buf[0]) {
        delete keepAlive;
        return nullptr;
    }
    for (int i = 0; i < planeCount(); ++i) {
        frame->data[i] = m_planes[i].data;
        frame->linesize[i] = m_planes[i].bytesPerRow;
    }
    return frame;
}

void PixelBuffer::fillBlack()
{
    if (!planes()[0].data)
        return;
    std::unique_lock lock(m_lock);
    for (int i = 0; i < planeCount(); ++i) {
        const int rows = heightOfPlane(i);
        for (int y = 0; y < rows; ++y) {
            uint8_t* row = m_planes[i].data + size_t(y) * m_planes[i].bytesPerRow;
            const int rowBytes =
                widthOfPlane(i) * bytesPerPixel(m_format) * (m_format == PixelFormat::NV12 && i == 1 ? 2 : 1);
            if (isPlanarYuv(m_format)) {
                std::memset(row, i == 0 ? 16 : 128, rowBytes);
                continue;
            }
            std::memset(row, 0, rowBytes);
            const int bpp = bytesPerPixel(m_format);
            if (bpp != 4)
                continue;
            const int alpha = m_format == PixelFormat::BGRA32 || m_format == PixelFormat::RGBA32 ? 3 : 0;
            for (int x = 0; x < m_width; ++x)
                row[4 * x + alpha] = 255;
        }
    }
}

} // namespace platform::media
