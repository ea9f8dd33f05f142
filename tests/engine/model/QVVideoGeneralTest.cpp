#include "engine/model/QVVideoGeneral.h"
#include "engine/model/ImagePixelBuffer.h"

#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;
using platform::media::PixelBuffer;
using platform::media::PixelFormat;

TEST(QVVideoGeneral, MetalRule)
{
    using Facts = QVVideoGeneral::MetalFacts;
    const struct
    {
        Facts facts;
        bool metal;
    } cases[] = {
        {{false, "MacBookPro11,1", 10, 12, true}, true},
        {{false, "MacBook8,1", 10, 12, true}, false},
        {{false, "MacBookAir7,2", 10, 11, true}, false},
        {{false, "MacBook8,1", 10, 13, true}, true},
        {{false, QString("MacPro5,1") + QChar(0), 12, 0, true}, false},
        {{false, "MacPro6,1", 12, 0, true}, true},
        {{true, "", 12, 0, true}, false},
        {{false, "", 12, 0, false}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVVideoGeneral::chooseMetal(c.facts), c.metal) << c.facts.modelIdentifier.toStdString();
}

TEST(QVVideoGeneral, ForcedOpenGLAndExportFlag)
{
    QVVideoGeneral& general = QVVideoGeneral::defaultGeneral();
    general.setIsUseOpenGL(true);
    EXPECT_FALSE(QVVideoGeneral::isSupportMetal());
    EXPECT_EQ(QVVideoGeneral::gpuImageViewKind(), QVVideoGeneral::PreviewViewKind::OpenGL);
    general.setIsGPUProcessing(true);
    EXPECT_FALSE(QVVideoGeneral::isCanRunGPUImage());
    general.setIsGPUProcessing(false);
    EXPECT_TRUE(QVVideoGeneral::isCanRunGPUImage());
    general.setIsUseOpenGL(false);
}

TEST(QVVideoGeneral, ComputeContextProbe)
{
    // Qt's offscreen platform has no OpenGL; the test display (Mesa) offers
    // 4.5 core with compute shaders.
    EXPECT_EQ(QVVideoGeneral::metalDeviceExists(), vdtest::hasDisplay());
    EXPECT_EQ(QVVideoGeneral::metalDeviceExists(), QVVideoGeneral::metalDeviceExists());
}

namespace {

// A filter that records its calls and answers with an image of its path's
// colour, at once, as the plain OpenGL path does.
struct RecordingFilter : QVVideoGeneral::StillImageFilter
{
    RecordingFilter(QColor colour, QStringList* calls) : colour(colour), calls(calls) {}
    void filterImage(const QImage& image, int type, Completion done) override
    {
        answer(image, QStringLiteral("filter %1").arg(type), done);
    }
    void filterMosaicImage(const QImage& image, int type, int mosaic, Completion done) override
    {
        answer(image, QStringLiteral("mosaic %1 %2").arg(type).arg(mosaic), done);
    }
    void filterLookUpImage(const QImage& image, int type, const QString& path, Completion done) override
    {
        answer(image, QStringLiteral("lookup %1 %2").arg(type).arg(path), done);
    }
    void answer(const QImage& image, const QString& call, const Completion& done)
    {
        calls->append(call);
        QImage result(image.size(), QImage::Format_ARGB32);
        result.fill(colour);
        done(result);
    }
    QColor colour;
    QStringList* calls;
};

class StillImageFilters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto& [path, colour] :
             {std::pair{Path::OpenGL, QColor(Qt::green)}, {Path::Metal, QColor(Qt::red)}})
            QVVideoGeneral::setStillImageFilterFactory(
                path, [this, colour = colour] { return std::make_unique<RecordingFilter>(colour, &calls); });
        image.fill(Qt::white);
    }
    void TearDown() override
    {
        QVVideoGeneral::setStillImageFilterFactory(Path::OpenGL, {});
        QVVideoGeneral::setStillImageFilterFactory(Path::Metal, {});
        QVVideoGeneral::defaultGeneral().setIsUseOpenGL(false);
        QVVideoGeneral::defaultGeneral().setIsGPUProcessing(false);
    }
    using Path = QVVideoGeneral::PreviewViewKind;
    QStringList calls;
    QImage image{8, 8, QImage::Format_ARGB32};
    QColor delivered;
    QVVideoGeneral::StillImageFilter::Completion keep = [this](const QImage& result) {
        delivered = result.pixelColor(0, 0);
    };
};

} // namespace

TEST_F(StillImageFilters, OpenGLPathFiltersAtOnceExceptDuringAnExport)
{
    QVVideoGeneral::defaultGeneral().setIsUseOpenGL(true);
    QVVideoGeneral::filterImage(image, 3, keep);
    EXPECT_EQ(delivered, QColor(Qt::green));
    QVVideoGeneral::filterGpuMasicImage(image, 28, 2, keep);
    QVVideoGeneral::filterGpuLookUpFilterImage(image, 12, "/tmp/lookup.png", {});
    EXPECT_EQ(calls, QStringList({"filter 3", "mosaic 28 2", "lookup 12 /tmp/lookup.png"}));

    // While an export holds the OpenGL pipeline, only the plain filter call
    // stands back, and its handler is not called.
    calls.clear();
    delivered = QColor();
    QVVideoGeneral::defaultGeneral().setIsGPUProcessing(true);
    QVVideoGeneral::filterImage(image, 3, keep);
    EXPECT_FALSE(delivered.isValid());
    QVVideoGeneral::filterGpuMasicImage(image, 28, 2, keep);
    EXPECT_EQ(calls, QStringList({"mosaic 28 2"}));
}

TEST_F(StillImageFilters, ComputePathIsUsedWhenChosenAndNothingRunsWithoutFilters)
{
    if (QVVideoGeneral::isSupportMetal()) {
        QVVideoGeneral::defaultGeneral().setIsGPUProcessing(true); // does not hold the compute path back
        QVVideoGeneral::filterImage(image, 5, keep);
        EXPECT_EQ(delivered, QColor(Qt::red));
    }
    QVVideoGeneral::defaultGeneral().setIsGPUProcessing(false);
    QVVideoGeneral::defaultGeneral().setIsUseOpenGL(true);
    QVVideoGeneral::setStillImageFilterFactory(Path::OpenGL, {});
    delivered = QColor();
    QVVideoGeneral::filterImage(image, 5, keep);
    EXPECT_FALSE(delivered.isValid());
}

TEST(QVVideoGeneral, MainThreadHelpers)
{
    int ran = 0;
    QVVideoGeneral::mainTheadHandler([&] { ++ran; });
    EXPECT_EQ(ran, 1); // at once on the main thread
    std::atomic<int> fromWorker{0};
    std::thread worker([&] { QVVideoGeneral::mainTheadHandler([&] { ++fromWorker; }); });
    worker.join();
    EXPECT_EQ(fromWorker, 0);
    EXPECT_TRUE(vdtest::waitUntil([&] { return fromWorker == 1; }));

    QVVideoGeneral::syncMainThreadHandler([&] { ++ran; });
    EXPECT_EQ(ran, 2);
}

TEST(QVVideoGeneral, TimesAndGeometry)
{
    EXPECT_EQ(QVVideoGeneral::stringFromTime(3725.9f), "01:02:05");
    EXPECT_EQ(QVVideoGeneral::stringFromTime(0), "00:00:00");
    EXPECT_EQ(QVVideoGeneral::stringFromTime(-5), "00:00:-5");
    EXPECT_EQ(QVVideoGeneral::timeWithString("02:03"), 0);
    EXPECT_EQ(QVVideoGeneral::timeWithString("1:2:3:4"), 3723);
    EXPECT_EQ(QVVideoGeneral::rect(QRectF(1, 1, 10, 10), QSizeF(2, 3)), QRectF(2, 3, 20, 30));
    EXPECT_EQ(QVVideoGeneral::rect(QRectF(1, 2, 3, 4), 2.0f), QRectF(2, 4, 6, 8));
    EXPECT_EQ(QVVideoGeneral::point(QPointF(1, 2), QSizeF(3, 4)), QPointF(3, 8));
    EXPECT_EQ(QVVideoGeneral::point(QPointF(1, 2), 0.5f), QPointF(0.5, 1));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(QVVideoGeneral::isNormalRect({0, 0, 1.5, 2}));
    EXPECT_FALSE(QVVideoGeneral::isNormalRect({0, 0, 1, 10}));
    EXPECT_FALSE(QVVideoGeneral::isNormalRect({nan, 0, 10, 10}));
    EXPECT_FALSE(QVVideoGeneral::isNormalRect({0, 0, inf, 10}));
    EXPECT_FALSE(QVVideoGeneral::isNormalSize({1e39, 10})); // beyond single precision
}

TEST(QVVideoGeneral, EditCheck)
{
    QTemporaryDir dir;
    std::optional<bool> missing;
    QVVideoGeneral::isSupportEditWithVideoPath(dir.filePath("none.mp4"), [&](bool ok) { missing = ok; });
    EXPECT_EQ(missing, false);

    const QString mp4 = dir.filePath("clip.mp4");
    ASSERT_TRUE(vdtest::writeFile(mp4)); // not probed: any content will do
    std::optional<bool> plain;
    QVVideoGeneral::isSupportEditWithVideoPath(mp4, [&](bool ok) { plain = ok; });
    EXPECT_EQ(plain, true);

    const QString swf = dir.filePath("movie.swf");
    ASSERT_TRUE(vdtest::makeMedia(swf, {}));
    std::optional<bool> flash;
    QVVideoGeneral::isSupportEditWithVideoPath(swf, [&](bool ok) { flash = ok; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return flash.has_value(); }, 10000));
    EXPECT_EQ(flash, false); // FFmpeg writes Flash video into .swf

    // A .swf that holds no readable video is not Flash video.
    const QString unreadable = dir.filePath("broken.swf");
    ASSERT_TRUE(vdtest::writeFile(unreadable, "not a movie"));
    std::optional<bool> other;
    QVVideoGeneral::isSupportEditWithVideoPath(unreadable, [&](bool ok) { other = ok; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return other.has_value(); }, 10000));
    EXPECT_EQ(other, true);
}

TEST(QVVideoGeneral, VersionTexts)
{
    EXPECT_EQ(QVVideoGeneral::defaultGeneral().SDKVersion(),
              "QVDuvivIDI_Vidlark_pro_1.0.0_release_2021-03-09");
    const QStringList lines = QVVideoGeneral::defaultGeneral().updateInformation().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " version:1.0.0 ");
    EXPECT_TRUE(lines[2].startsWith("1."));
}

namespace {

QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::white);
    return image;
}

} // namespace

TEST(QVVideoGeneralImages, CompressionShrinksToTheLimit)
{
    EXPECT_EQ(QVVideoGeneral::imageCompressionWithImage(quadrants(2000, 1000), 500).size(), QSize(500, 250));
    EXPECT_EQ(QVVideoGeneral::imageCompressionWithImage(quadrants(400, 300), 500).size(), QSize(400, 300));
    EXPECT_EQ(QVVideoGeneral::imageCompressionWithImage(quadrants(500, 300), 500).size(), QSize(500, 300));
    EXPECT_TRUE(QVVideoGeneral::imageCompressionWithImage(QImage(), 500).isNull());
    EXPECT_TRUE(QVVideoGeneral::imageCompressionWithFilePath("/no/such/file.png", 500).isNull());

    QImage alpha(40, 40, QImage::Format_ARGB32);
    alpha.fill(QColor(255, 0, 0, 100));
    const QImage kept = QVVideoGeneral::imageCompressionWithImage(alpha, 500);
    EXPECT_TRUE(kept.hasAlphaChannel()); // went through PNG, not JPEG
    EXPECT_EQ(qAlpha(kept.pixel(5, 5)), 100);
}

TEST(QVVideoGeneralImages, Rotation)
{
    const QImage image = quadrants(640, 480);
    EXPECT_EQ(QVVideoGeneral::rotateImage(image, 1, true).cacheKey(), image.cacheKey());
    for (int code : {0, 2, 3, 4, 5})
        EXPECT_EQ(QVVideoGeneral::fetchAngleWithInterfaceOrientation(code),
                  (QList<float>{0, 180, 90, 270, 0}).at(code == 0 ? 0 : code - 1));

    const QImage turned = QVVideoGeneral::rotateImage(image, 3, true);
    EXPECT_EQ(turned.size(), QSize(480, 640));
    // A clockwise quarter turn brings the top-left (red) corner to the top right.
    EXPECT_EQ(QColor(turned.pixel(470, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(turned.pixel(10, 10)), QColor(Qt::blue));

    const QImage fitted = QVVideoGeneral::rotateImage(image, 4, false);
    EXPECT_EQ(fitted.size(), QSize(640, 480));

    const QImage upsideDown = QVVideoGeneral::rotateImage(image, 2, false);
    EXPECT_EQ(upsideDown.size(), QSize(640, 480));
    EXPECT_EQ(QColor(upsideDown.pixel(10, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(upsideDown.pixel(630, 470)), QColor(Qt::red));

    const QImage copy = QVVideoGeneral::rotateImage(image, 5, true);
    EXPECT_NE(copy.cacheKey(), image.cacheKey());
    EXPECT_EQ(QColor(copy.pixel(10, 10)), QColor(Qt::red));
}

TEST(QVVideoGeneralImages, ScaledDrawingAndContexts)
{
    EXPECT_TRUE(QVVideoGeneral::generationImageWithImage(QImage(), {10, 10}).isNull());
    EXPECT_TRUE(QVVideoGeneral::generationImageWithImage(quadrants(8, 8), {0, 0}).isNull());
    const QImage scaled = QVVideoGeneral::generationImageWithImage(quadrants(100, 50), {20, 40});
    EXPECT_EQ(scaled.size(), QSize(20, 40));
    EXPECT_EQ(QColor(scaled.pixel(2, 2)), QColor(Qt::red));
    EXPECT_EQ(QVVideoGeneral::createContextWithSize({10.5, 11.5}).size(), QSize(10, 12));
}

TEST(QVVideoGeneralImages, PixelBuffers)
{
    const QImage image = quadrants(6, 4);
    const auto bgra = QVVideoGeneral::pixelBufferFromCGImage(image);
    ASSERT_TRUE(bgra);
    EXPECT_EQ(bgra->pixelFormat(), PixelFormat::BGRA32);
    EXPECT_EQ(bgra->bytesPerRow(), 24);
    EXPECT_EQ(bgra->baseAddress()[2], 255); // red of the first pixel
    bgra->baseAddress()[0] = 77;            // the caller's image stays as it was
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::red));

    const auto rgba = pixelBuffer(image);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->pixelFormat(), PixelFormat::RGBA32);
    EXPECT_EQ(rgba->baseAddress()[0], 255);
    EXPECT_EQ(rgba->baseAddress()[1], 0);
    EXPECT_FALSE(pixelBuffer(QImage()));
}

TEST(QVVideoGeneralImages, YuvToBgra)
{
    auto grey = PixelBuffer::create(PixelFormat::NV12, 4, 2);
    ASSERT_TRUE(grey);
    for (int plane = 0; plane < 2; ++plane)
        std::fill_n(grey->baseAddressOfPlane(plane),
                    grey->bytesPerRowOfPlane(plane) * grey->heightOfPlane(plane), 128);
    const QByteArray bytes = QVVideoGeneral::fetchImageDataWithYUVPixelBuffer(grey);
    ASSERT_EQ(bytes.size(), 4 * 2 * 4);
    for (int i = 0; i < bytes.size(); i += 4)
        EXPECT_EQ(QByteArray(bytes.constData() + i, 4), QByteArray("\x80\x80\x80\xff", 4));

    // Saturated chroma clamps instead of wrapping.
    const std::uint8_t luma[2] = {200, 200};
    const std::uint8_t chroma[2] = {255, 0};
    const QByteArray red = QVVideoGeneral::makeImageData(luma, 2, chroma, 2, 2, 1);
    EXPECT_EQ(quint8(red[0]), 255); // B = 200 + 1.765 x 127
    EXPECT_EQ(quint8(red[2]), 21);  // R = 200 - 1.4 x 128 = 20.8
    EXPECT_TRUE(
        QVVideoGeneral::fetchImageDataWithYUVPixelBuffer(PixelBuffer::create(PixelFormat::BGRA32, 2, 2))
            .isEmpty());
}
