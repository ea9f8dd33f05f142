#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/decode/QVYUVFrame.h"
#include "engine/gl/QVVitrelMovie.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFramebuffer.h"

#include "support/Images.h"
#include "support/LogLines.h"
#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace engine;
using platform::gl::VitrelFramebufferPtr;
using platform::gl::VitrelFrameTime;

namespace {

// A target that notes what it is told and reads each picture it gets.
class RecordingTarget : public platform::gl::VitrelInput
{
public:
    struct Frame
    {
        QSize size;
        int textureIndex;
        VitrelFrameTime time;
        QImage picture;
    };

    void setInputSize(QSize size, int) override { m_size = size; }
    void setInputFramebuffer(const VitrelFramebufferPtr& framebuffer, int) override
    {
        framebuffer->lock();
        m_framebuffer = framebuffer;
    }
    void newFrameReadyAtTime(const VitrelFrameTime& time, int textureIndex) override
    {
        frames.push_back({m_size, textureIndex, time, m_framebuffer->newImageFromFramebufferContents()});
        m_framebuffer->unlock();
        m_framebuffer.reset();
    }

    std::vector<Frame> frames;

private:
    QSize m_size;
    VitrelFramebufferPtr m_framebuffer;
};

QByteArray planeOf(int width, int height, int seed)
{
    QByteArray plane(qsizetype(width) * height, Qt::Uninitialized);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            plane[qsizetype(y) * width + x] = char((x * (7 + seed) + y * (13 + 2 * seed) + seed * 31) % 256);
    }
    return plane;
}

std::shared_ptr<QVYUVFrame> yuvFrame(QSize size, QByteArray luma, QByteArray u, QByteArray v)
{
    auto frame = std::make_shared<QVYUVFrame>();
    frame->setWidth(float(size.width()));
    frame->setHeight(float(size.height()));
    frame->setLuma(luma);
    frame->setChromaB(u);
    frame->setChromaR(v);
    return frame;
}

std::shared_ptr<QVYUVFrame> patternFrame(QSize size)
{
    return yuvFrame(size, planeOf(size.width(), size.height(), 0), planeOf(size.width() / 2, size.height() / 2, 1),
                    planeOf(size.width() / 2, size.height() / 2, 2));
}

std::shared_ptr<QVYUVFrame> flatFrame(QSize size, char y, char u, char v)
{
    const qsizetype chroma = qsizetype(size.width() / 2) * (size.height() / 2);
    return yuvFrame(size, QByteArray(qsizetype(size.width()) * size.height(), y), QByteArray(chroma, u),
                    QByteArray(chroma, v));
}

// The conversion on the CPU: luma at each pixel, chroma linearly filtered at
// the pixel's centre, then the BT.601 video-range matrix.
QImage convertedOnCpu(const QVYUVFrame& frame)
{
    const int width = int(frame.width());
    const int height = int(frame.height());
    const int chromaWidth = width / 2;
    const int chromaHeight = height / 2;
    auto planeImage = [](const QByteArray& bytes, int w, int h) {
        QImage image(w, h, QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), bytes.constData() + qsizetype(y) * w, std::size_t(w));
        return image;
    };
    const QImage u = planeImage(frame.chromaB(), chromaWidth, chromaHeight);
    const QImage v = planeImage(frame.chromaR(), chromaWidth, chromaHeight);
    const auto& m = QVVitrelMovie::colorConversion601();
    QImage result(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double cx = (x + 0.5) / width * chromaWidth - 0.5;
            const double cy = (y + 0.5) / height * chromaHeight - 0.5;
            const double yy = quint8(frame.luma()[qsizetype(y) * width + x]) / 255.0 - 16.0 / 255;
            const double uu = vdtest::sampleLinearly(u, cx, cy).redF() - 0.5;
            const double vv = vdtest::sampleLinearly(v, cx, cy).redF() - 0.5;
            auto channel = [&](int row) {
                const double value = m[std::size_t(row)] * yy + m[std::size_t(3 + row)] * uu + m[std::size_t(6 + row)] * vv;
                return int(std::lround(std::clamp(value, 0.0, 1.0) * 255));
            };
            result.setPixel(x, y, qRgb(channel(0), channel(1), channel(2)));
        }
    }
    return result;
}

// A BGRA pixel buffer whose pixels all differ, and the same as RGB.
std::pair<platform::media::PixelBufferPtr, QImage> patternBuffer(int width, int height)
{
    auto buffer = platform::media::PixelBuffer::create(platform::media::PixelFormat::BGRA32, width, height);
    const QImage pattern = vdtest::patternPicture({width, height});
    for (int y = 0; y < height; ++y) {
        uint8_t* row = buffer->baseAddress() + qsizetype(y) * buffer->bytesPerRow();
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = pattern.pixel(x, y);
            const uint8_t bgra[4] = {uint8_t(qBlue(pixel)), uint8_t(qGreen(pixel)), uint8_t(qRed(pixel)), 255};
            std::memcpy(row + x * 4, bgra, 4);
        }
    }
    return {buffer, pattern};
}

std::shared_ptr<QVPixelBufferFrame> pixelBufferFrame(const platform::media::PixelBufferPtr& buffer)
{
    auto frame = std::make_shared<QVPixelBufferFrame>();
    frame->setPixelBuffer(buffer);
    frame->setWidth(float(buffer->width()));
    frame->setHeight(float(buffer->height()));
    return frame;
}

} // namespace

TEST(QVVitrelMovie, YuvFramesMatchTheCpuConversionAndReachEveryTarget)
{
    REQUIRE_OPENGL();
    QVVitrelMovie movie;
    ASSERT_TRUE(movie.yuvConversionProgram());
    auto first = std::make_shared<RecordingTarget>();
    auto second = std::make_shared<RecordingTarget>();
    movie.addTarget(first);
    movie.addTarget(second, 3);
    for (const QSize size : {QSize(37, 23), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        auto frame = patternFrame(size);
        if (size.width() == 1920) {
            EXPECT_EQ(frame->luma().size(), 2073600);
            EXPECT_EQ(frame->chromaB().size(), 518400);
        }
        const auto time = VitrelFrameTime::make(1234, 1000);
        movie.setCurrentFrame(frame);
        movie.setCurrentSampleTime(time);
        movie.process();
        const QImage expected = convertedOnCpu(*frame);
        EXPECT_LE(vdtest::largestChannelDifference(movie.screenshot(), expected), 2);
        EXPECT_EQ(movie.size(), QSizeF(size));
        for (const auto& target : {first, second}) {
            ASSERT_FALSE(target->frames.empty());
            const RecordingTarget::Frame& told = target->frames.back();
            EXPECT_EQ(told.size, size);
            EXPECT_EQ(told.time.value, 1234);
            EXPECT_EQ(told.time.timescale, 1000);
            EXPECT_LE(vdtest::largestChannelDifference(told.picture, expected), 2);
        }
        EXPECT_EQ(first->frames.back().textureIndex, 0);
        EXPECT_EQ(second->frames.back().textureIndex, 3);
    }
    EXPECT_EQ(first->frames.size(), 2u);
}

TEST(QVVitrelMovie, VideoRangeBlackAndWhite)
{
    REQUIRE_OPENGL();
    QVVitrelMovie movie;
    struct Case
    {
        char y;
        QColor expected;
    };
    for (const Case& c : {Case{16, QColor(0, 0, 0)}, Case{char(235), QColor(255, 255, 255)}}) {
        movie.processFrame(flatFrame({64, 36}, c.y, char(128), char(128)), VitrelFrameTime::make(0, 1000));
        const QColor got = movie.screenshot().pixelColor(20, 10);
        EXPECT_TRUE(vdtest::closeColour(got, c.expected, 1)) << int(quint8(c.y)) << ": " << got.name().toStdString();
    }
}

TEST(QVVitrelMovie, NullFrameChangesNothingAndTellsNoTarget)
{
    REQUIRE_OPENGL();
    QVVitrelMovie movie;
    auto target = std::make_shared<RecordingTarget>();
    movie.addTarget(target);
    auto frame = flatFrame({16, 16}, 100, 120, 140);
    movie.processFrame(frame, VitrelFrameTime::make(1, 30));
    ASSERT_EQ(target->frames.size(), 1u);
    movie.processFrame(nullptr, VitrelFrameTime::make(2, 30));
    EXPECT_EQ(target->frames.size(), 1u);
    EXPECT_EQ(movie.currentFrame(), frame);
}

TEST(QVVitrelMovie, PlanesShorterThanTheFrameAreNotUploaded)
{
    REQUIRE_OPENGL();
    const QSize size(1920, 1080);
    const QByteArray luma(2073600, char(200));
    const QByteArray chroma(518400, char(128));
    struct Case
    {
        const char* name;
        QByteArray luma;
        QByteArray u;
        QByteArray v;
    };
    const Case cases[] = {
        {"luma one byte short", luma.left(luma.size() - 1), chroma, chroma},
        {"blue chroma one byte short", luma, chroma.left(chroma.size() - 1), chroma},
        {"red chroma empty", luma, chroma, QByteArray()},
    };
    QVVitrelMovie movie;
    auto target = std::make_shared<RecordingTarget>();
    movie.addTarget(target);
    // A good frame first: a refused one must not show its planes again.
    movie.processFrame(flatFrame(size, char(235), char(128), char(128)), VitrelFrameTime::make(0, 1));
    ASSERT_EQ(target->frames.size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vdtest::LogLines log;
        movie.processFrame(yuvFrame(size, c.luma, c.u, c.v), VitrelFrameTime::make(1, 1));
        EXPECT_EQ(target->frames.size(), 1u);
        EXPECT_EQ(log.containing(QStringLiteral("not uploaded")).size(), 1);
        EXPECT_TRUE(movie.screenshot().isNull());
    }
    // An odd size takes (width / 2) x (height / 2) chroma bytes.
    movie.processFrame(yuvFrame({37, 23}, luma.left(37 * 23), chroma.left(18 * 11), chroma.left(18 * 11)),
                       VitrelFrameTime::make(2, 1));
    EXPECT_EQ(target->frames.size(), 2u);
}

TEST(QVVitrelMovie, PixelBuffersAreUploadedWithTheirRowsPacked)
{
    REQUIRE_OPENGL();
    QVVitrelMovie movie;
    auto target = std::make_shared<RecordingTarget>();
    movie.addTarget(target);
    for (const int width : {1918, 1920, 37}) {
        SCOPED_TRACE(width);
        auto [buffer, expected] = patternBuffer(width, width == 37 ? 23 : 1080);
        if (width == 1918) {
            ASSERT_EQ(buffer->bytesPerRow(), 7680);
        } else if (width == 1920) {
            ASSERT_EQ(buffer->bytesPerRow(), 1920 * 4);
        }
        movie.processFrame(pixelBufferFrame(buffer), VitrelFrameTime::make(width, 600));
        EXPECT_EQ(vdtest::largestChannelDifference(movie.screenshot(), expected), 0);
        ASSERT_FALSE(target->frames.empty());
        EXPECT_EQ(target->frames.back().time.value, width);
        EXPECT_EQ(vdtest::largestChannelDifference(target->frames.back().picture, expected), 0);
        movie.setCurrentFrame(nullptr);
        EXPECT_EQ(buffer.use_count(), 1) << "the renderer still holds the buffer";
    }
}

TEST(QVVitrelMovie, PixelBufferWithRowsShorterThanItsWidthIsNotRead)
{
    REQUIRE_OPENGL();
    // 100 pixels of 4 bytes need 400 bytes a row; these rows have 396.
    QByteArray memory(396 * 10, char(50));
    auto buffer = platform::media::PixelBuffer::wrap(platform::media::PixelFormat::BGRA32, 100, 10,
                                                     {{{reinterpret_cast<uint8_t*>(memory.data()), 396}}}, {});
    QVVitrelMovie movie;
    auto target = std::make_shared<RecordingTarget>();
    movie.addTarget(target);
    vdtest::LogLines log;
    movie.processFrame(pixelBufferFrame(buffer), VitrelFrameTime::make(0, 1));
    EXPECT_TRUE(target->frames.empty());
    EXPECT_EQ(log.containing(QStringLiteral("not uploaded")).size(), 1);
}

TEST(QVVitrelMovie, RefusesCleanlyWithoutOpenGL)
{
    if (!platform::gl::GLThread::isAvailable())
        GTEST_SKIP() << "the parent run checks this";
    QString output;
    EXPECT_TRUE(vdtest::passesWithoutOpenGL(QStringLiteral("*WithoutOpenGLOnly*"), &output)) << output.toStdString();
}

TEST(QVVitrelMovie, WithoutOpenGLOnlyNothingIsDrawnOrTold)
{
    if (platform::gl::GLThread::isAvailable())
        GTEST_SKIP() << "runs on Qt's offscreen platform only";
    QVVitrelMovie movie;
    EXPECT_FALSE(movie.yuvConversionProgram());
    EXPECT_EQ(movie.preferredConversion(), QVVitrelMovie::colorConversion601().data());
    auto target = std::make_shared<RecordingTarget>();
    movie.addTarget(target);
    auto [buffer, expected] = patternBuffer(16, 16);
    movie.processFrame(pixelBufferFrame(buffer), VitrelFrameTime::make(0, 1));
    movie.processFrame(patternFrame({16, 16}), VitrelFrameTime::make(1, 1));
    EXPECT_TRUE(target->frames.empty());
    EXPECT_TRUE(movie.screenshot().isNull());
    EXPECT_EQ(movie.size(), QSizeF(16, 16));
}
