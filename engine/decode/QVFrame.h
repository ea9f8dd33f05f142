#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

namespace engine {

// A decoded picture or piece of sound as it travels through the engine:
// timing, geometry and one payload, whose kind `type` tells. Shared by
// std::shared_ptr. A producer writes a frame before it publishes it; after
// that it is read-only, so it may cross threads without a lock.
//
// `data` is never owned by the frame: with `isAutoRelease` false the last
// consumer frees the block with std::free, with true it belongs to someone
// else.
class QVFrame
{
public:
    enum Type : std::int32_t {
        PlainFrame = 0,         // an image in `content`; also the player item's sound
        AudioSamples = 1,       // 16-bit sound behind `data` (export reads)
        YUVPlanes = 2,          // QVYUVFrame
        ImagePixelBuffer = 3,   // QVPixelBufferFrame made from the image in `content`
        PixelBufferPicture = 4, // QVPixelBufferFrame
    };

    QVFrame() = default;
    virtual ~QVFrame() = default;
    QVFrame(const QVFrame&) = delete;
    QVFrame& operator=(const QVFrame&) = delete;

    std::int32_t type() const { return m_type; }
    void setType(std::int32_t type) { m_type = type; }
    // Seconds from the start of the stream in the source file.
    double framePosition() const { return m_framePosition; }
    void setFramePosition(double seconds) { m_framePosition = seconds; }
    // Seconds on the producer's timeline.
    double position() const { return m_position; }
    void setPosition(double seconds) { m_position = seconds; }
    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    // Length of `data` in 16-bit samples, not bytes.
    std::int32_t dataLength() const { return m_dataLength; }
    void setDataLength(std::int32_t samples) { m_dataLength = samples; }
    void* data() const { return m_data; }
    void setData(void* data) { m_data = data; }
    bool isAutoRelease() const { return m_isAutoRelease; }
    void setIsAutoRelease(bool autoRelease) { m_isAutoRelease = autoRelease; }
    const QImage& content() const { return m_content; }
    void setContent(const QImage& content) { m_content = content; }
    float width() const { return m_width; }
    void setWidth(float width) { m_width = width; }
    float height() const { return m_height; }
    void setHeight(float height) { m_height = height; }
    // 1 upright, 2 turned 180 degrees, 3 turned 90, 4 turned 270 (3 and 4
    // swap width and height on display), 0 not given.
    std::int32_t orientation() const { return m_orientation; }
    void setOrientation(std::int32_t orientation) { m_orientation = orientation; }

    // Lets the payload go at once while others may still hold the frame.
    // A plain frame has nothing to let go.
    virtual void manualRelease() {}

protected:
    explicit QVFrame(std::int32_t type) : m_type(type) {}

private:
    std::int32_t m_type = PlainFrame;
    double m_framePosition = 0;
    double m_position = 0;
    double m_duration = 0;
    std::int32_t m_dataLength = 0;
    void* m_data = nullptr;
    bool m_isAutoRelease = false;
    QImage m_content;
    float m_width = 0;
    float m_height = 0;
    std::int32_t m_orientation = 0;
};

using QVFramePtr = std::shared_ptr<QVFrame>;

} // namespace engine
