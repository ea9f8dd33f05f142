#include "ESContextTestSupport.h"

#include "render/texture/TextureObject.h"

#include <QPainter>

#include <array>
#include <vector>

using inkpane::TextureObject;

namespace {

// s0, s1, t0, t1 as the record holds them.
struct TextureObjectTestEdges
{
    float s0, s1, t0, t1;
};

void textureObjectTestExpectRecord(const float* record, const TextureObjectTestEdges& e)
{
    const float expected[10] = {e.s0, e.t0, e.s0, e.t1, e.s1, e.t1, e.s1, e.t0, e.s0, e.t0};
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(record[i], expected[i]) << "float " << i;
}

// A picture of `size` in `colour` with its top-left pixel red.
QImage textureObjectTestMarked(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour);
    image.setPixelColor(0, 0, Qt::red);
    return image;
}

} // namespace

TEST(TextureObjectTest, OneImageGetsAPowerOfTwoTextureAndStandsUpright)
{
    ESCONTEXT_REQUIRE(context, QSizeF(8, 8));
    auto texture = TextureObject::initWithImage(textureObjectTestMarked({100, 60}, Qt::blue));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->didInit());
    EXPECT_TRUE(texture->isEnabled());
    EXPECT_EQ(texture->pixSize(), QSizeF(128, 64));
    EXPECT_EQ(texture->qualityType(), 128u);
    EXPECT_EQ(texture->vertiesCount(), 1u);
    textureObjectTestExpectRecord(texture->verties(), {0, 0.78125f, 0.0625f, 1});

    // Texel rows run bottom-up: the image's top row is the texture's highest.
    const QImage texels = escontexttest::textureTexels(texture->textureID());
    EXPECT_EQ(texels.pixelColor(0, 63), QColor(Qt::red));
    EXPECT_EQ(texels.pixelColor(1, 63), QColor(Qt::blue));
    EXPECT_EQ(texels.pixelColor(99, 4), QColor(Qt::blue));
    EXPECT_EQ(texels.pixelColor(100, 4).alpha(), 0);
    EXPECT_EQ(texels.pixelColor(0, 3).alpha(), 0);
}

TEST(TextureObjectTest, ALargeImageIsSqueezedIntoTheLargestTexture)
{
    ESCONTEXT_REQUIRE(context, QSizeF(8, 8));
    auto texture = TextureObject::initWithImage(textureObjectTestMarked({3000, 3000}, Qt::green));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixSize(), QSizeF(2048, 2048));
    textureObjectTestExpectRecord(texture->verties(), {0, 1, 0, 1});
    const QImage texels = escontexttest::textureTexels(texture->textureID());
    EXPECT_EQ(texels.pixelColor(2047, 0), QColor(Qt::green));
}

TEST(TextureObjectTest, AtlasesPackImagesIntoCellsRowByRowFromTheTop)
{
    ESCONTEXT_REQUIRE(context, QSizeF(8, 8));
    struct Case
    {
        const char* name;
        int images;
        quint32 quality;
        quint32 cells;
        int probe;       // the image whose record is checked
        QSize probeSize; // its size
        TextureObjectTestEdges edges;
        bool squeezed; // scaled, so its marker pixel blurs
    };
    const Case cases[] = {
        // Image 2 of 4 cells of 128: column 0, row 1, so its top edge lies half way down.
        {"3 images", 3, 256, 4, 2, {100, 60}, {0, 100.0f / 256, (128.0f - 60) / 256, 0.5f}, false},
        // 16 cells of 128 in 512: image 4 is column 0 of row 1.
        {"5 images", 5, 512, 16, 4, {50, 40}, {0, 50.0f / 512, (384.0f - 40) / 512, 384.0f / 512}, false},
        // Wider than its cell: squeezed to the cell's width, its height kept.
        {"a wide image", 2, 256, 4, 1, {300, 50}, {0.5f, 1, (256.0f - 50) / 256, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QImage> images;
        for (int i = 0; i < c.images; ++i)
            images.append(textureObjectTestMarked(i == c.probe ? c.probeSize : QSize(20, 20), Qt::blue));
        auto texture = TextureObject::initWithImages(images, c.quality);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->pixSize(), QSizeF(c.quality, c.quality));
        EXPECT_EQ(texture->vertiesCount(), c.cells);
        const float* record = texture->vertiesOfTextureIndex(c.probe);
        textureObjectTestExpectRecord(record, c.edges);
        if (c.squeezed)
            continue;

        // The probe's top-left marker sits at the upper-left corner of its place.
        const QImage texels = escontexttest::textureTexels(texture->textureID());
        const int column = int(c.edges.s0 * c.quality);
        const int topRow = int(c.edges.t1 * c.quality) - 1;
        EXPECT_EQ(texels.pixelColor(column, topRow), QColor(Qt::red));
        EXPECT_EQ(texels.pixelColor(column + 1, topRow), QColor(Qt::blue));
    }
}

TEST(TextureObjectTest, IndicesBeyondTheCellsAnswerTheFirstImage)
{
    ESCONTEXT_REQUIRE(context, QSizeF(8, 8));
    const QList<QImage> images(4, textureObjectTestMarked({10, 10}, Qt::blue));
    auto texture = TextureObject::initWithImages(images, 256);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->vertiesOfTextureIndex(7), texture->verties());
    EXPECT_EQ(texture->vertiesOfTextureIndex(4), texture->verties());
    EXPECT_NE(texture->vertiesOfTextureIndex(3), texture->verties());
}

TEST(TextureObjectTest, RawPixelsAreStoredBottomRowFirst)
{
    ESCONTEXT_REQUIRE(context, QSizeF(8, 8));
    // Three pixels a row, two rows, top row first: red on top, blue below.
    const std::array<quint32, 6> pixels = {0xff0000ffu, 0xff0000ffu, 0xff0000ffu,
                                           0xffff0000u, 0xffff0000u, 0xffff0000u};
    auto texture = TextureObject::initWithData(pixels.data(), QSizeF(3, 2));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixSize(), QSizeF(4, 2));
    textureObjectTestExpectRecord(texture->verties(), {0, 0.75f, 0, 1});
    const QImage texels = escontexttest::textureTexels(texture->textureID());
    EXPECT_EQ(texels.pixelColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(texels.pixelColor(2, 0), QColor(Qt::blue));
    EXPECT_EQ(texels.pixelColor(3, 0).alpha(), 0);
}

TEST(TextureObjectTest, EmptyDataMakesNoTexture)
{
    const quint32 pixel = 0xffffffffu;
    EXPECT_EQ(TextureObject::initWithData(&pixel, QSizeF(0, 10)), nullptr);
    EXPECT_EQ(TextureObject::initWithData(&pixel, QSizeF(10, -1)), nullptr);
    EXPECT_EQ(TextureObject::initWithData(nullptr, QSizeF(10, 10)), nullptr);
}

TEST(TextureObjectTest, TexturesBindToTheirUnitUntilDestroyed)
{
    ESCONTEXT_REQUIRE(context, QSizeF(8, 8));
    auto texture = TextureObject::initWithImage(textureObjectTestMarked({4, 4}, Qt::blue));
    ASSERT_NE(texture, nullptr);
    inkpane::GLFunctions* f = inkpane::gl();
    ASSERT_TRUE(texture->useAtPosition(GL_TEXTURE6));
    GLint unit = 0;
    GLint bound = 0;
    f->glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLenum(unit), GLenum(GL_TEXTURE6));
    EXPECT_EQ(GLuint(bound), texture->textureID());

    const GLuint name = texture->textureID();
    texture->destoryTexture();
    EXPECT_FALSE(texture->isEnabled());
    EXPECT_FALSE(texture->use());
    EXPECT_EQ(f->glIsTexture(name), GLboolean(GL_FALSE));
}

TEST(TextureObjectTest, AKeptBufferServesLaterLoads)
{
    ESCONTEXT_REQUIRE(context, QSizeF(8, 8));
    auto texture = TextureObject::initWithQualityType(64);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->isEnabled());
    ASSERT_TRUE(texture->loadTextureWithImages({textureObjectTestMarked({64, 64}, Qt::blue)}));
    const GLuint name = texture->textureID();
    // A later load reuses the name and replaces the image.
    ASSERT_TRUE(texture->loadTextureWithImages({textureObjectTestMarked({64, 64}, Qt::green)}));
    EXPECT_EQ(texture->textureID(), name);
    EXPECT_EQ(escontexttest::textureTexels(name).pixelColor(10, 10), QColor(Qt::green));
    // Raw pixels larger than the texture keep to its size.
    std::vector<quint32> large(100 * 100, 0xff0000ffu);
    ASSERT_TRUE(texture->loadTextureWithData(large.data(), QSizeF(100, 100)));
    EXPECT_EQ(escontexttest::textureTexels(name).pixelColor(63, 63), QColor(Qt::red));
}
