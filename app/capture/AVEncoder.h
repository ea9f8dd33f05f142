#pragma once

#include "app/capture/BufferObject.h"
#include "app/capture/MediaTime.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Guarded.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class DispatchQueue;
namespace media {
class MovieWriter;
}
} // namespace platform

namespace app {

// Turns still pictures into an H.264 QuickTime movie. Pictures arrive on the
// caller's thread, are turned into frame buffers one at a time on a serial
// conversion queue, wait in a table keyed by their sequence number, and are
// written strictly in sequence order on the serial writer queue
// "com.process.videorecord". The table is guarded, so both queues may use it
// at once. Video only; the sound is muxed elsewhere.
//
// Lifecycle: create, set scale type, buffer cache and fragment interval,
// startSession(), encodeFrame..., finishSessionWithHander(). Finishing waits
// for every picture handed in before it; the handler runs once on the main
// queue with the path and an error when a frame could not be written or the
// file could not be finished. The encoder keeps itself alive until then.
// A frame that cannot be written (a full disk) ends the writing: later
// pictures are dropped, the file keeps what was written before, and the
// write-failure handler hears of it once, on the main queue.
// encodeFrame* from one caller thread; the rest from the main thread.
class AVEncoder : public std::enable_shared_from_this<AVEncoder>
{
public:
    using FinishedHander =
        std::function<void(const QString& path, const std::optional<platform::Error>& error)>;
    using WriteFailureHandler = std::function<void(const platform::Error& error)>;

    // Pixel format codes (four-character codes, as the buffer attributes
    // carry them).
    static constexpr uint32_t kPixelFormat8 = 8;
    static constexpr uint32_t kPixelFormat24RGB = 24;
    static constexpr uint32_t kPixelFormat32ARGB = 32;
    static constexpr uint32_t kPixelFormat32BGRA = 1111970369;
    static constexpr uint32_t kPixelFormat32ABGR = 1094862674;
    static constexpr uint32_t kPixelFormat32RGBA = 1380401729;
    static constexpr uint32_t kPixelFormat24BGR = 842285639;
    static inline const QString kPixelFormatTypeKey = QStringLiteral("PixelFormatType");

    // Null when the movie writer cannot be made (bad path, no encoder).
    static std::shared_ptr<AVEncoder> encoderWithFilePath(const QString& path, QSizeF videoSize, float fps,
                                                          unsigned compressLevel,
                                                          const QVariantMap& settings = {},
                                                          const QVariantMap& bufferAttributes = {},
                                                          platform::Error* error = nullptr);
    static std::shared_ptr<AVEncoder> encoderWithFilePath(const QString& path, QSizeF videoSize);

    static unsigned defaultFPSForVideoSize(QSizeF size, bool supportCameraPreview);
    static bool supportHardwareAcceleratedVideoEncoder() { return false; }
    static uint32_t pixelFormatTypeForImage(const QImage& image);
    static bool enableEncodeAccelerationForImage(const QImage& image);
    static uint32_t pixelFormatTypeForBitmapInfo(uint32_t bitmapInfo);
    static uint32_t bitmapInfoForPixelFormatType(uint32_t type);
    static uint32_t pixelFormatTypeForPixelFormat(platform::media::PixelFormat format);
    // Bit rate and key-frame interval by compression level.
    static double bitRateFactor(unsigned compressLevel);
    static int maxKeyFrameInterval(unsigned compressLevel);
    // The writer's time for a frame at `seconds`: units of 1/300 s, one unit
    // late after the first hundredth of a second.
    static qint64 frameTimeValue(float seconds);

    ~AVEncoder();

    QString filePath() const { return m_filePath; }
    QSizeF videoSize() const { return m_videoSize; }
    float fps() const { return m_fps; }
    void setFps(float fps) { m_fps = fps; }
    unsigned compressLevel() const { return m_compressLevel; }
    void setCompressLevel(unsigned level) { m_compressLevel = level; }
    int scaleType() const { return m_scaleType; }
    void setScaleType(int type) { m_scaleType = type; }
    bool enableBufferCache() const { return m_enableBufferCache; }
    void setEnableBufferCache(bool enable) { m_enableBufferCache = enable; }
    bool isRecording() const;
    // Seconds of each fragment the movie is written in (0: one piece, whose
    // index is written at the end); before startSession().
    void setMovieFragmentInterval(double seconds);
    void setWriteFailureHandler(WriteFailureHandler handler);

    void startSession();
    void encodeFrameWithImage(const QImage& image, MediaTime time);
    void encodeFrameWithImage(const QImage& image, const QVariantList& thumbs, MediaTime time);
    void encodeFrameWithImage(const QImage& image, const platform::media::PixelBufferPtr& cameraPrevew,
                              const QRectF& renderRect, MediaTime time);
    void encodeFrameWithImage(const QImage& image, const platform::media::PixelBufferPtr& cameraPrevew,
                              const QRectF& renderRect, const QVariantList& thumbs, MediaTime time);
    void encodeFrameWithBuffer(const BufferObjectPtr& object, MediaTime time);
    void encodeFrameWithARGBData(const QByteArray& data, QSizeF size, MediaTime time);
    void finishSessionWithHander(FinishedHander hander);
    void setFinishedHander(FinishedHander hander);
    // Blocks until every picture handed in so far is written and, after
    // finishSessionWithHander, the file is complete (its handler is still
    // queued to the main queue). For a program that quits; never from the
    // encoder's own queues.
    void waitUntilWritten();

    // The frame buffer for one picture: the picture itself (a black frame of
    // the video size for pictures of 10 pixels or less on a side), with the
    // camera picture drawn into `renderRect` (fractions, bottom-left origin)
    // filling it, and the overlays ("rect" text, "image") drawn on top.
    platform::media::PixelBufferPtr
    pixelBufferFromImage(const QImage& image, const platform::media::PixelBufferPtr& camera = nullptr,
                         const QRectF& renderRect = QRectF(), const QVariantList& thumbs = {});

private:
    AVEncoder(QString path, QSizeF size, float fps, unsigned compressLevel);
    void queueConversion(std::function<platform::media::PixelBufferPtr()> convert, MediaTime time);
    void processNextFrame();
    void writingFailed(const platform::Error& error);
    void finishIfDone();

    const QString m_filePath;
    const QSizeF m_videoSize;
    float m_fps;
    unsigned m_compressLevel;
    int m_scaleType = 0;
    bool m_enableBufferCache = false;

    struct State;
    std::unique_ptr<State> d;
};

using AVEncoderPtr = std::shared_ptr<AVEncoder>;

} // namespace app
