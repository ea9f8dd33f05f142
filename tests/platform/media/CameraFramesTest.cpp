// Pictures as cameras send them, made by FFmpeg (MJPEG in the 4:2:2 JPEG
// layout UVC cameras use, and packed YUYV), read through the capture path's
// source and decoder with the packets FFmpeg's v4l2 input gives for them,
// then recorded into a movie.

#include "platform/media/CaptureSource.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MovieWriter.h"

#include "support/Images.h"
#include "support/MediaFixture.h"
#include "support/MovieChecks.h"
#include "support/QtApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

using namespace platform::media;

namespace {

const QColor kLeft(255, 0, 255);
const QColor kRight(255, 255, 0);
constexpr QSize kSize(640, 480);
constexpr int kFrames = 15;

// Magenta in the left half and yellow in the right, judged a little in from
// the edges and away from the seam that chroma subsampling blurs.
bool showsTwoColours(const QImage& image)
{
    const int y = image.height() / 2;
    return image.size() == kSize && vdtest::closeColour(image.pixelColor(image.width() / 8, y), kLeft, 24) &&
           vdtest::closeColour(image.pixelColor(image.width() * 7 / 8, y), kRight, 24);
}

struct CameraEncoding
{
    const char* name;
    QStringList ffmpegOutput;     // how FFmpeg writes the frames
    CaptureSourceSpec sourceSpec; // url filled in by the test
};

TEST(CameraFrames, MjpegAndYuyvDecodeAndRecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString size = QStringLiteral("%1x%2").arg(kSize.width()).arg(kSize.height());
    const QList<CameraEncoding> encodings{
        {"MJPEG",
         {"-c:v", "mjpeg", "-pix_fmt", "yuvj422p", "-f", "mjpeg"},
         {QStringLiteral("mjpeg"), {}, {{"framerate", "30"}}}},
        {"YUYV",
         {"-pix_fmt", "yuyv422", "-f", "rawvideo"},
         {QStringLiteral("rawvideo"),
          {},
          {{"pixel_format", "yuyv422"}, {"video_size", size}, {"framerate", "30"}}}},
    };
    for (const CameraEncoding& encoding : encodings) {
        SCOPED_TRACE(encoding.name);
        const QString frames = dir.filePath(QString::fromLatin1(encoding.name) + QStringLiteral(".frames"));
        ASSERT_TRUE(
            vdtest::runFfmpeg(QStringList{"-f", "lavfi", "-i",
                                          QStringLiteral("color=c=0xFF00FF:size=%1:rate=30,"
                                                         "drawbox=x=%2:y=0:w=%2:h=%3:color=0xFFFF00:t=fill")
                                              .arg(size)
                                              .arg(kSize.width() / 2)
                                              .arg(kSize.height()),
                                          "-frames:v", QString::number(kFrames)} +
                              encoding.ffmpegOutput + QStringList{frames}));

        CaptureSourceSpec spec = encoding.sourceSpec;
        spec.url = frames;
        CaptureSource source(spec, [] { return 0.0; });
        platform::Error error;
        ASSERT_TRUE(source.open(&error)) << error.message().toStdString();
        std::mutex mutex;
        std::vector<PixelBufferPtr> pictures;
        std::atomic<bool> ended = false;
        source.start({[&](VideoSample& sample) {
                          std::lock_guard lock(mutex);
                          pictures.push_back(sample.buffer);
                      },
                      {},
                      [&](const platform::Error&) {
                          ended = true;
                      }});
        ASSERT_TRUE(vdtest::waitUntil([&] { return ended.load(); }, 15000));
        source.stop();

        ASSERT_EQ(pictures.size(), size_t(kFrames));
        for (const PixelBufferPtr& picture : pictures)
            ASSERT_TRUE(showsTwoColours(picture->toImage()));

        const QString movie = dir.filePath(QString::fromLatin1(encoding.name) + QStringLiteral(".mp4"));
        {
            MovieWriter writer(movie, ContainerType::MPEG4);
            VideoSettings settings;
            settings.size = kSize;
            ASSERT_TRUE(writer.addVideoTrack(settings, &error)) << error.message().toStdString();
            ASSERT_TRUE(writer.start(&error)) << error.message().toStdString();
            for (size_t i = 0; i < pictures.size(); ++i)
                ASSERT_TRUE(writer.appendVideo(pictures[i], qint64(i), &error))
                    << error.message().toStdString();
            ASSERT_TRUE(writer.finish(&error)) << error.message().toStdString();
        }
        const vdtest::DecodedStream decoded = vdtest::decodeStream(movie, vdtest::StreamKind::Picture);
        EXPECT_TRUE(decoded.errors.isEmpty()) << decoded.errors.toStdString();
        EXPECT_NEAR(decoded.seconds, kFrames / 30.0, 0.05);
        ImageGenerator generator(movie);
        EXPECT_EQ(generator.naturalSize(), kSize);
        EXPECT_TRUE(showsTwoColours(generator.copyImageAtTime(0.25)));
    }
}

} // namespace
