#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/QVMetalImageTrackMixFilter.h"

#include "MetalTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::shared_ptr<QVMetalImageTrackMixFilter> trackMixMixer(QSize size)
{
    auto mixer = QVMetalImageOutput::make<QVMetalImageTrackMixFilter>();
    if (!mixer)
        return nullptr;
    mixer->setAutoSize(false);
    mixer->setAutoRender(false);
    mixer->updateOutputSize(QSizeF(size));
    return mixer;
}

bool trackMixRender(QVMetalImageTrackMixFilter& mixer)
{
    std::atomic<int> calls{0};
    mixer.processImageWithHander([&calls](QVMetalImageOutput&) { ++calls; });
    vdtest::waitUntil([&] { return calls > 0; }, 20000);
    return calls > 0;
}

// Both bytes given as they are stored: premultiplied colour.
QImage trackMixPicture(QSize size, const std::function<QRgb(int x, int y)>& pixel)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, pixel(x, y));
    return image;
}

testing::AssertionResult trackMixPixelNear(const QImage& image, int x, int y, QRgb expected, int tolerance = 2)
{
    const QRgb actual = image.pixel(x, y);
    const int channels[4][2] = {{qRed(actual), qRed(expected)},
                                {qGreen(actual), qGreen(expected)},
                                {qBlue(actual), qBlue(expected)},
                                {qAlpha(actual), qAlpha(expected)}};
    for (const auto& channel : channels) {
        if (std::abs(channel[0] - channel[1]) > tolerance)
            return testing::AssertionFailure()
                   << "at " << x << "," << y << ": " << std::hex << actual << " instead of " << expected;
    }
    return testing::AssertionSuccess();
}

} // namespace

TEST(ExportMergeTrackMixer, LaysTheCanvasOverTheTracksOverTheBackground)
{
    VD_REQUIRE_METAL_DEVICE();
    const QSize size(32, 16);
    // Tracks: opaque red on the left half, transparent on the right, and a
    // half-opaque green strip in the bottom rows of the right half.
    const QImage tracks = trackMixPicture(size, [](int x, int y) {
        if (x < 16)
            return qRgba(255, 0, 0, 255);
        return y >= 12 ? qRgba(0, 128, 0, 128) : qRgba(0, 0, 0, 0);
    });
    // Canvas: a half-opaque white square in the top left corner only.
    const QImage canvas = trackMixPicture(
        size, [](int x, int y) { return x < 8 && y < 8 ? qRgba(128, 128, 128, 128) : qRgba(0, 0, 0, 0); });

    const auto mixer = trackMixMixer(size);
    ASSERT_TRUE(mixer);
    mixer->setBackgroundColor(QColor(0, 0, 255));
    mixer->setInputTexture(texture(tracks), 0, nullptr);
    mixer->setInputTexture(texture(canvas), 1, nullptr);
    ASSERT_TRUE(trackMixRender(*mixer));
    const QImage out = mixer->image();
    ASSERT_EQ(out.size(), size);

    EXPECT_TRUE(trackMixPixelNear(out, 12, 4, qRgb(255, 0, 0)));     // track alone
    EXPECT_TRUE(trackMixPixelNear(out, 24, 4, qRgb(0, 0, 255)));     // background through the track
    EXPECT_TRUE(trackMixPixelNear(out, 24, 14, qRgb(0, 128, 127)));  // half track over the background
    EXPECT_TRUE(trackMixPixelNear(out, 4, 4, qRgb(255, 128, 128))); // canvas over the track

    // Without tracks and canvas the background alone; without a background
    // the tracks over transparent black.
    mixer->clearAllTextures();
    ASSERT_TRUE(trackMixRender(*mixer));
    EXPECT_TRUE(trackMixPixelNear(mixer->image(), 4, 4, qRgb(0, 0, 255)));
    mixer->setBackgroundColor(QColor());
    mixer->setInputTexture(texture(tracks), 0, nullptr);
    ASSERT_TRUE(trackMixRender(*mixer));
    EXPECT_TRUE(trackMixPixelNear(mixer->image(), 24, 4, qRgba(0, 0, 0, 0)));
    EXPECT_TRUE(trackMixPixelNear(mixer->image(), 12, 4, qRgb(255, 0, 0)));
}

TEST(ExportMergeTrackMixer, OffersItsPictureAsBGRAAndAsI420Planes)
{
    VD_REQUIRE_METAL_DEVICE();
    // Odd sides: the last chroma row and column cover one pixel line.
    const QSize size(37, 23);
    const QImage picture = trackMixPicture(size, [&](int x, int y) {
        return qRgb(x * 255 / (size.width() - 1), y * 255 / (size.height() - 1), 255 - x * 5);
    });
    const auto mixer = trackMixMixer(size);
    ASSERT_TRUE(mixer);
    mixer->setBackgroundColor(Qt::black);
    mixer->setInputTexture(texture(picture), 0, nullptr);

    // Planes only with YUV output on.
    ASSERT_TRUE(trackMixRender(*mixer));
    EXPECT_TRUE(mixer->yData().isEmpty());
    mixer->setIsYUVOutput(true);
    ASSERT_TRUE(trackMixRender(*mixer));

    const QImage out = mixer->image();
    const platform::media::PixelBufferPtr bgra = mixer->pixbuffer();
    ASSERT_TRUE(bgra);
    EXPECT_EQ(bgra->pixelFormat(), platform::media::PixelFormat::BGRA32);
    ASSERT_EQ(bgra->size(), size);
    {
        platform::media::PixelBufferLock lock(bgra, platform::media::PixelBuffer::ReadOnly);
        for (const QPoint p : {QPoint(0, 0), QPoint(36, 0), QPoint(5, 22), QPoint(20, 11)}) {
            const std::uint8_t* px = bgra->baseAddress() + p.y() * bgra->bytesPerRow() + p.x() * 4;
            EXPECT_TRUE(trackMixPixelNear(out, p.x(), p.y(), qRgba(px[2], px[1], px[0], px[3]), 0));
            EXPECT_TRUE(trackMixPixelNear(picture, p.x(), p.y(), qRgba(px[2], px[1], px[0], px[3])));
        }
    }

    const QByteArray y = mixer->yData();
    const QByteArray u = mixer->uData();
    const QByteArray v = mixer->vData();
    ASSERT_EQ(y.size(), 37 * 23);
    ASSERT_EQ(u.size(), 19 * 12);
    ASSERT_EQ(v.size(), 19 * 12);
    // Back to RGB with the BT.601 video-range inverse: within a few levels
    // of the RGBA picture everywhere (the picture changes slowly, so chroma
    // shared by four pixels costs little).
    int worst = 0;
    for (int row = 0; row < size.height(); ++row) {
        for (int x = 0; x < size.width(); ++x) {
            const double luma = 1.164 * (std::uint8_t(y[row * 37 + x]) - 16);
            const double cb = std::uint8_t(u[(row / 2) * 19 + x / 2]) - 128;
            const double cr = std::uint8_t(v[(row / 2) * 19 + x / 2]) - 128;
            const int r = std::clamp(int(std::lround(luma + 1.596 * cr)), 0, 255);
            const int g = std::clamp(int(std::lround(luma - 0.392 * cb - 0.813 * cr)), 0, 255);
            const int b = std::clamp(int(std::lround(luma + 2.017 * cb)), 0, 255);
            const QRgb expected = out.pixel(x, row);
            worst = std::max({worst, std::abs(r - qRed(expected)), std::abs(g - qGreen(expected)),
                              std::abs(b - qBlue(expected))});
        }
    }
    EXPECT_LE(worst, 10);

    const platform::media::PixelBufferPtr yuv = mixer->YUVPixelBuffer();
    ASSERT_TRUE(yuv);
    EXPECT_EQ(yuv->pixelFormat(), platform::media::PixelFormat::YUV420P);
    platform::media::PixelBufferLock lock(yuv, platform::media::PixelBuffer::ReadOnly);
    EXPECT_EQ(yuv->baseAddressOfPlane(0)[22 * yuv->bytesPerRowOfPlane(0) + 36], std::uint8_t(y[22 * 37 + 36]));
    EXPECT_EQ(yuv->baseAddressOfPlane(2)[11 * yuv->bytesPerRowOfPlane(2) + 18], std::uint8_t(v[11 * 19 + 18]));
}
