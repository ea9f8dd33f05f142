#include "MetalTestSupport.h"

#include "engine/metal/MetalImageConversions.h"

#include <cstring>

using namespace engine;
using namespace vdtest::metal;
using platform::metal::PixelFormat;
using AlphaInfo = BitmapImage::AlphaInfo;
using ByteOrder = BitmapImage::ByteOrder;

namespace {

// A hand-made 32-bit bitmap of `width` x `height` pixels whose bytes are
// given pixel by pixel.
BitmapImage rawBitmap(int width, int height, AlphaInfo alpha, ByteOrder order, const QByteArray& bytes,
                      int bitsPerPixel = 32)
{
    BitmapImage bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitsPerPixel = bitsPerPixel;
    bitmap.bytesPerRow = width * bitsPerPixel / 8;
    bitmap.alphaInfo = alpha;
    bitmap.byteOrder = order;
    bitmap.bytes = bytes;
    return bitmap;
}

QByteArray textureBytes(const platform::metal::TexturePtr& texture)
{
    const int pixelSize = platform::metal::bytesPerPixel(texture->pixelFormat());
    QByteArray bytes(qsizetype(texture->width() * texture->height()) * pixelSize, '\0');
    texture->getBytes(bytes.data(), texture->width() * std::size_t(pixelSize),
                      platform::metal::Region::make2D(0, 0, texture->width(), texture->height()), 0);
    return bytes;
}

platform::metal::TexturePtr planeTexture(PixelFormat format, int width, int height, const QByteArray& bytes)
{
    const auto texture =
        QVMetalShared::sharedDevice()->newTexture(platform::metal::TextureDescriptor::texture2D(
            format, std::size_t(width), std::size_t(height), false));
    texture->replaceRegion(platform::metal::Region::make2D(0, 0, std::size_t(width), std::size_t(height)), 0,
                           bytes.constData(), std::size_t(bytes.size() / height));
    return texture;
}

} // namespace

TEST(MetalImageConversionsTest, BitmapLayoutsChooseTheirTextureFormatAndByteShift)
{
    struct Case
    {
        AlphaInfo alpha;
        ByteOrder order;
        PixelFormat format;
        int offset;
    };
    const Case cases[] = {
        {AlphaInfo::PremultipliedFirst, ByteOrder::Default, PixelFormat::RGBA8Unorm, -1},
        {AlphaInfo::First, ByteOrder::Order32Big, PixelFormat::RGBA8Unorm, -1},
        {AlphaInfo::NoneSkipFirst, ByteOrder::Default, PixelFormat::RGBA8Unorm, -1},
        {AlphaInfo::PremultipliedFirst, ByteOrder::Order32Little, PixelFormat::BGRA8Unorm, 0},
        {AlphaInfo::NoneSkipFirst, ByteOrder::Order32Little, PixelFormat::BGRA8Unorm, 0},
        {AlphaInfo::PremultipliedLast, ByteOrder::Default, PixelFormat::RGBA8Unorm, 0},
        {AlphaInfo::Last, ByteOrder::Order32Big, PixelFormat::RGBA8Unorm, 0},
        {AlphaInfo::Last, ByteOrder::Order32Little, PixelFormat::BGRA8Unorm, -1},
        {AlphaInfo::NoneSkipLast, ByteOrder::Order32Little, PixelFormat::BGRA8Unorm, -1},
        {AlphaInfo::None, ByteOrder::Default, PixelFormat::Invalid, 0},
        {AlphaInfo::Only, ByteOrder::Default, PixelFormat::Invalid, 0},
        {AlphaInfo::First, ByteOrder::Order16Little, PixelFormat::Invalid, 0},
        {AlphaInfo::Last, ByteOrder::Order16Big, PixelFormat::Invalid, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("alpha %1 order %2").arg(int(c.alpha)).arg(int(c.order)).toStdString());
        const BitmapImage bitmap = rawBitmap(1, 1, c.alpha, c.order, QByteArray(4, '\0'));
        EXPECT_EQ(mtl_formatType(bitmap), c.format);
        EXPECT_EQ(mtl_bytesOffset(bitmap), c.offset);
    }

    struct ImageCase
    {
        QImage::Format format;
        PixelFormat texture;
    };
    const ImageCase images[] = {
        {QImage::Format_ARGB32, PixelFormat::BGRA8Unorm},
        {QImage::Format_ARGB32_Premultiplied, PixelFormat::BGRA8Unorm},
        {QImage::Format_RGB32, PixelFormat::BGRA8Unorm},
        {QImage::Format_RGBA8888, PixelFormat::RGBA8Unorm},
        {QImage::Format_RGBX8888, PixelFormat::RGBA8Unorm},
        {QImage::Format_RGB888, PixelFormat::Invalid},
        {QImage::Format_Grayscale8, PixelFormat::Invalid},
    };
    for (const ImageCase& c : images) {
        SCOPED_TRACE(int(c.format));
        const QImage image(3, 2, c.format);
        EXPECT_EQ(mtl_formatType(image), c.texture);
        EXPECT_EQ(mtl_bytesOffset(image), 0);
    }
}

TEST(MetalImageConversionsTest, LittleEndianFirstAlphaUploadsItsBytesAsTheyAre)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage image = makeTestImage(37, 23, true).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const platform::metal::TexturePtr uploaded = texture(image);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->pixelFormat(), PixelFormat::BGRA8Unorm);
    EXPECT_EQ(textureBytes(uploaded),
              QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
}

TEST(MetalImageConversionsTest, AlphaOnTheWrongSideIsRotatedIntoPlace)
{
    VD_REQUIRE_METAL_DEVICE();
    // A, R, G, B bytes in default order become an RGBA texture.
    const QByteArray argb = QByteArray::fromHex("80102030 ff405060 00708090 11a0b0c0");
    const platform::metal::TexturePtr rgba =
        texture(rawBitmap(2, 2, AlphaInfo::First, ByteOrder::Default, argb));
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->pixelFormat(), PixelFormat::RGBA8Unorm);
    EXPECT_EQ(textureBytes(rgba), QByteArray::fromHex("10203080 405060ff 70809000 a0b0c011"));

    // Little-endian words with alpha last lie A, B, G, R and become BGRA.
    const QByteArray abgr = QByteArray::fromHex("80302010 ff605040");
    const platform::metal::TexturePtr bgra =
        texture(rawBitmap(2, 1, AlphaInfo::Last, ByteOrder::Order32Little, abgr));
    ASSERT_TRUE(bgra);
    EXPECT_EQ(bgra->pixelFormat(), PixelFormat::BGRA8Unorm);
    EXPECT_EQ(textureBytes(bgra), QByteArray::fromHex("30201080 605040ff"));
}

TEST(MetalImageConversionsTest, LayoutsWithoutATextureFormatAreRedrawnOrUploadedByTheOlderRule)
{
    VD_REQUIRE_METAL_DEVICE();
    // 24-bit RGB has no alpha: redrawn into RGBA with alpha 255.
    const QImage rgb = makeTestImage(5, 3).convertToFormat(QImage::Format_RGB888);
    const platform::metal::TexturePtr redrawn = texture(rgb);
    ASSERT_TRUE(redrawn);
    EXPECT_EQ(redrawn->pixelFormat(), PixelFormat::RGBA8Unorm);
    const QByteArray bytes = textureBytes(redrawn);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            const char* texel = bytes.constData() + (y * 5 + x) * 4;
            EXPECT_EQ(uint8_t(texel[0]), qRed(pixel));
            EXPECT_EQ(uint8_t(texel[1]), qGreen(pixel));
            EXPECT_EQ(uint8_t(texel[2]), qBlue(pixel));
            EXPECT_EQ(uint8_t(texel[3]), 255);
        }
    }

    // A 16-bit byte order with tight rows goes up as BGRA untouched.
    const QByteArray sixteen = QByteArray::fromHex("01020304 05060708");
    const platform::metal::TexturePtr old =
        texture(rawBitmap(2, 1, AlphaInfo::First, ByteOrder::Order16Little, sixteen));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->pixelFormat(), PixelFormat::BGRA8Unorm);
    EXPECT_EQ(textureBytes(old), sixteen);

    const QImage withAlpha = imageWithAlphaChannel(rgb);
    EXPECT_EQ(withAlpha.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(withAlpha.bytesPerLine(), 5 * 4);
    EXPECT_EQ(withAlpha.pixel(2, 1), rgb.pixel(2, 1));
}

TEST(MetalImageConversionsTest, TexturesComeBackAsUprightPictures)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage picture = makeTestImage(37, 23, true);
    EXPECT_TRUE(imagesClose(imageWithTexture(texture(picture)), picture, 0));
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    EXPECT_TRUE(imagesClose(imageWithTexture(texture(rgba)), picture, 0));

    // A rectangle measured from the bottom left: rows 23 - 5 - 4 to 23 - 5.
    const QImage part = imageWithTexture(texture(picture), QRectF(3, 5, 10, 4));
    EXPECT_TRUE(imagesClose(part, picture.copy(3, 14, 10, 4), 0));
    EXPECT_TRUE(imageWithTexture(texture(picture), QRectF(40, 0, 5, 5)).isNull());
    EXPECT_TRUE(imageWithTexture(nullptr).isNull());

    EXPECT_TRUE(imagesClose(getCorrectPositionImage(picture), picture.mirrored(false, true), 0));
}

TEST(MetalImageConversionsTest, TextureCopiesUseTheRowLengthOfTheirFormat)
{
    VD_REQUIRE_METAL_DEVICE();
    QByteArray pairs(20 * 2, '\0');
    for (int i = 0; i < pairs.size(); ++i)
        pairs[i] = char(i);
    const TextureBitmap rg = ciImageWithTexture(planeTexture(PixelFormat::RG8Unorm, 10, 2, pairs));
    EXPECT_EQ(rg.bytesPerRow, 20);
    EXPECT_EQ(rg.format, PixelFormat::RG8Unorm);
    EXPECT_EQ(rg.bytes, pairs);

    const QByteArray grey = QByteArray::fromHex("00406080c0ff");
    const platform::metal::TexturePtr luma = planeTexture(PixelFormat::R8Unorm, 3, 2, grey);
    const TextureBitmap r = ciImageWithTexture(luma);
    EXPECT_EQ(r.bytesPerRow, 3);
    EXPECT_EQ(r.bytes, grey);
    const QImage greyImage = imageWithTexture(luma);
    ASSERT_EQ(greyImage.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(greyImage.pixel(2, 1)), 0xff);
    EXPECT_EQ(qGray(greyImage.pixel(1, 0)), 0x40);

    EXPECT_TRUE(ciImageWithTexture(nullptr).isNull());
}
