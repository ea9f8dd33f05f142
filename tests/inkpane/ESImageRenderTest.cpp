#include "ESImageRenderTestSupport.h"

#include "inkpane/Inkpane.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using esimagerendertest::Canvas;
using imagerenderreference::Rgba;

namespace {

#define ESIMAGERENDER_REQUIRE(canvas)                                                                                \
    if (!(canvas).isValid())                                                                                         \
    GTEST_SKIP() << "no OpenGL 3.2 core context here"

// A colour that tells each pixel of a layer or canvas apart.
Rgba esImageRenderPositionColour(int x, int y)
{
    return {float(x % 256), float(y % 256), float((x / 256) * 16 + y / 256 + 1), 255};
}

std::array<int, 4> esImageRenderPixel(const QImage& image, int x, int y)
{
    const uchar* p = image.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

std::array<int, 4> esImageRenderBytes(const Rgba& colour)
{
    return {int(colour[0]), int(colour[1]), int(colour[2]), int(colour[3])};
}

// The resource folder replaced, for one test, by a copy of the shaders with
// some texts changed.
class ESImageRenderShaderFolder
{
public:
    ESImageRenderShaderFolder()
        : m_original(inkpane::InkpaneResourceFolder())
    {
        const QDir source(m_original + QStringLiteral("/Shaders.bundle"));
        QDir(m_folder.path()).mkpath(QStringLiteral("Shaders.bundle"));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), m_folder.filePath(QStringLiteral("Shaders.bundle/") + name));
        inkpane::InkpaneSetResourceFolder(m_folder.path());
    }
    ~ESImageRenderShaderFolder() { inkpane::InkpaneSetResourceFolder(m_original); }

    void write(const QString& name, const QByteArray& text)
    {
        QFile file(m_folder.filePath(QStringLiteral("Shaders.bundle/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void remove(const QString& name) { QFile::remove(m_folder.filePath(QStringLiteral("Shaders.bundle/") + name)); }

private:
    QString m_original;
    QTemporaryDir m_folder;
};

struct ESImageRenderBoxCase
{
    const char* name;
    std::vector<inkpane::LPPoint> points;
    double roundness;
    float radian;
    QRectF box;
};

inkpane::LPPoint esImageRenderPoint(float x, float y, float size)
{
    inkpane::LPPoint point;
    point.position = {x, y};
    point.size = size;
    return point;
}

TEST(ESImageRenderTest, AnswersTheBoxItTouched)
{
    Canvas canvas(400, 300);
    ESIMAGERENDER_REQUIRE(canvas);
    const float quarter = float(std::numbers::pi / 2);
    const ESImageRenderBoxCase cases[] = {
        {"a dirty box composed", {esImageRenderPoint(120, 210, 40)}, 0.5, 0, QRectF(100, 200, 40, 20)},
        {"turned a quarter", {esImageRenderPoint(120, 210, 40)}, 0.5, quarter, QRectF(110, 190, 20, 40)},
        {"two points", {esImageRenderPoint(10.5f, 20, 5), esImageRenderPoint(50, 60.7f, 10)}, 1, 0,
         QRectF(8, 17, 47, 48)},
        {"no points", {}, 1, 0, QRectF(400, 300, -400, -300)},
    };
    for (const ESImageRenderBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.render().setRoundness(c.roundness);
        canvas.render().setRadian(c.radian);
        EXPECT_EQ(canvas.render().drawPoints(c.points.data(), c.points.size()), c.box);
    }
}

// The drawing view composes each dirty box of the line layer as one point:
// the layer's pixels land on the same canvas pixels, and nothing outside.
TEST(ESImageRenderTest, ComposingADirtyBoxCopiesExactlyThatBoxOfTheLayer)
{
    Canvas canvas(400, 300);
    ESIMAGERENDER_REQUIRE(canvas);
    const Rgba blank = {0, 0, 0, 0};
    canvas.fillCanvas([&](int, int) { return blank; });
    canvas.keepCanvasAsBackground();
    canvas.fillLineLayer(esImageRenderPositionColour);

    canvas.context().beginRenderForType(0);
    canvas.context().setBlendModelForType(2);
    canvas.render().setBlendType(inkpane::ESImageRender::Normal);
    canvas.render().setFlipY(true);
    canvas.render().setRoundness(0.5);
    const inkpane::LPPoint point = esImageRenderPoint(120, 210, 40);
    EXPECT_EQ(canvas.render().drawPoints(&point, 1), QRectF(100, 200, 40, 20));
    canvas.context().finishRender();

    const QImage result = canvas.readCanvas();
    const QRect box(100, 200, 40, 20);
    for (int y = 190; y < 230; ++y) {
        for (int x = 90; x < 150; ++x) {
            const auto expected = box.contains(x, y) ? esImageRenderBytes(esImageRenderPositionColour(x, y))
                                                     : esImageRenderBytes(blank);
            ASSERT_EQ(esImageRenderPixel(result, x, y), expected) << "at (" << x << ", " << y << ")";
        }
    }
}

// Refreshing part of the background takes just that part of the canvas; a
// reset then writes the background back under the whole quad.
TEST(ESImageRenderTest, RefreshesTheBackgroundOnlyWhereAsked)
{
    Canvas canvas(64, 48);
    ESIMAGERENDER_REQUIRE(canvas);
    const Rgba before = {0, 0, 255, 255};
    const Rgba later = {255, 0, 0, 255};
    const Rgba stroke = {0, 255, 0, 255};
    canvas.fillCanvas([&](int, int) { return before; });
    canvas.keepCanvasAsBackground();
    canvas.fillCanvas([&](int, int) { return later; });
    canvas.context().beginRenderForType(0);
    const QRect refreshed(10, 5, 20, 8);
    canvas.render().updateBGTextureAtOrigin(refreshed.topLeft(), refreshed.size(), GL_TEXTURE3);
    canvas.fillCanvas([&](int, int) { return stroke; });
    canvas.fillLineLayer([&](int, int) { return stroke; });

    ASSERT_TRUE(canvas.composeWholeLayer(inkpane::ESImageRender::Reset));
    const QImage result = canvas.readCanvas();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(esImageRenderPixel(result, x, y), esImageRenderBytes(refreshed.contains(x, y) ? later : before))
                << "at (" << x << ", " << y << ")";
}

TEST(ESImageRenderTest, BlendTypesChooseTheirPrograms)
{
    Canvas canvas(32, 32);
    ESIMAGERENDER_REQUIRE(canvas);
    inkpane::ESImageRender& render = canvas.render();
    using inkpane::ESImageRender;
    EXPECT_EQ(render.blendType(), ESImageRender::Normal);

    render.setBlendType(ESImageRender::Multiply);
    EXPECT_EQ(render.blendType(), ESImageRender::Multiply);
    EXPECT_EQ(render.fragmentShaderString(), ESImageRender::multiplyFSHString());
    EXPECT_EQ(render.vertexShaderString(), ESImageRender::imageRenderVertexShaderString());

    // 0 changes nothing; 3 and unknown types keep their number but draw normally.
    render.setBlendType(0);
    EXPECT_EQ(render.blendType(), ESImageRender::Multiply);
    for (int type : {3, 12}) {
        render.setBlendType(type);
        EXPECT_EQ(render.blendType(), type);
        EXPECT_EQ(render.fragmentShaderString(), ESImageRender::normalFSHString());
    }

    // Dropping the current program falls back to normal.
    render.setBlendType(ESImageRender::Erase);
    render.removeProgramWithVertexShaderString(render.vertexShaderString(), render.fragmentShaderString());
    EXPECT_EQ(render.blendType(), ESImageRender::Normal);
    EXPECT_EQ(render.fragmentShaderString(), ESImageRender::normalFSHString());
}

TEST(ESImageRenderTest, NamesTheBlendTypeOfAFragmentText)
{
    using inkpane::ESImageRender;
    const struct
    {
        QString text;
        int type;
    } cases[] = {
        {ESImageRender::normalFSHString(), 1},   {ESImageRender::replaceFSHString(), 2},
        {QStringLiteral("--"), 3},               {ESImageRender::behindFSHString(), 4},
        {ESImageRender::eraseFSHString(), 5},    {ESImageRender::tarnishFSHString(), 6},
        {ESImageRender::brightnessFSHString(), 7}, {ESImageRender::multiplyFSHString(), 8},
        {ESImageRender::resetFSHString(), 9},    {ESImageRender::imageRenderVertexShaderString(), 0},
        {QString(), 0},                          {QStringLiteral("void main() {}"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ESImageRender::blendTypeOfFragmentShaderString(c.text), c.type) << c.text.left(60).toStdString();
}

TEST(ESImageRenderTest, ReadsTextsThatSpellTheBooleanTheCWay)
{
    ESImageRenderShaderFolder folder;
    QFile normal(inkpane::InkpaneResourcePath(QStringLiteral("Shaders.bundle/ImageRender_Mac(normal).fsh")));
    ASSERT_TRUE(normal.open(QIODevice::ReadOnly));
    QByteArray text = normal.readAll();
    normal.close();
    ASSERT_TRUE(text.contains("uniform bool"));
    text.replace("uniform bool", "uniform _Bool");
    folder.write(QStringLiteral("ImageRender_Mac(normal).fsh"), text);

    using inkpane::ESImageRender;
    EXPECT_EQ(ESImageRender::blendTypeOfFragmentShaderString(QString::fromLatin1(text)), 0);
    EXPECT_EQ(ESImageRender::blendTypeOfFragmentShaderString(
                  QString::fromLatin1(text).replace(QStringLiteral("_Bool"), QStringLiteral("bool"))),
              ESImageRender::Normal);

    inkpane::ESContext context;
    if (!context.createBufferWithSize(QSizeF(16, 16)))
        GTEST_SKIP() << "no OpenGL 3.2 core context here";
    EXPECT_NE(inkpane::ESBaseRender::initWithBufferSize<ESImageRender>(QSizeF(16, 16)), nullptr);
}

TEST(ESImageRenderTest, ABlendProgramThatCannotBeMadeChangesNothing)
{
    ESImageRenderShaderFolder folder;
    folder.write(QStringLiteral("ImageRender_Mac(multiply).fsh"), "#version 150 core\nthis is no shader\n");
    folder.remove(QStringLiteral("ImageRender_Mac(tarnish).fsh"));
    Canvas canvas(16, 16);
    ESIMAGERENDER_REQUIRE(canvas);
    using inkpane::ESImageRender;
    canvas.render().setBlendType(ESImageRender::Erase);
    for (int type : {ESImageRender::Multiply, ESImageRender::Tarnish}) {
        canvas.render().setBlendType(type);
        EXPECT_EQ(canvas.render().blendType(), ESImageRender::Erase);
        EXPECT_EQ(canvas.render().fragmentShaderString(), ESImageRender::eraseFSHString());
    }
}

TEST(ESImageRenderTest, NoRendererWithoutTheNormalProgram)
{
    inkpane::ESContext context;
    if (!context.createBufferWithSize(QSizeF(16, 16)))
        GTEST_SKIP() << "no OpenGL 3.2 core context here";
    for (const char* broken : {"ImageRender_Mac(normal).fsh", "ImageRender_Mac.vsh"}) {
        SCOPED_TRACE(broken);
        ESImageRenderShaderFolder folder;
        folder.remove(QString::fromLatin1(broken));
        EXPECT_EQ(inkpane::ESBaseRender::initWithBufferSize<inkpane::ESImageRender>(QSizeF(16, 16)), nullptr);
    }
}

TEST(ESImageRenderTest, LayerTexturesAreTakenNotOwned)
{
    Canvas canvas(40, 30);
    ESIMAGERENDER_REQUIRE(canvas);
    inkpane::ESImageRender& render = canvas.render();
    EXPECT_EQ(render.lineTextureIndex(), canvas.context().lineTexture());
    EXPECT_EQ(render.lineTexturePosition(), GLenum(GL_TEXTURE4));
    EXPECT_EQ(render.lineTextureSize(), QSizeF(40, 30));

    render.setLineTextureID(0, GL_TEXTURE6);
    EXPECT_EQ(render.lineTextureIndex(), canvas.context().lineTexture());
    EXPECT_EQ(render.lineTexturePosition(), GLenum(GL_TEXTURE4));

    // Another layer given later leaves the context's own intact.
    render.setSubLineTextureID(canvas.context().lineTexture(), GL_TEXTURE6);
    EXPECT_EQ(render.subLineTextureIndex(), canvas.context().lineTexture());
    EXPECT_TRUE(inkpane::gl()->glIsTexture(canvas.context().subLineTexture()));
}

// A picture placed in large-texture mode stands upright at its place and is
// drawn once; raw canvas pixels, bottom row first, are placed mirrored.
TEST(ESImageRenderTest, PlacesAPictureUprightOnce)
{
    Canvas canvas(32, 24);
    ESIMAGERENDER_REQUIRE(canvas);
    const QRect place(6, 4, 10, 6);
    QImage picture(place.size(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(20 * x, 40 * y, 200, 255));
    QByteArray bottomUp;
    for (int y = picture.height() - 1; y >= 0; --y)
        bottomUp.append(reinterpret_cast<const char*>(picture.constScanLine(y)), picture.width() * 4);

    const Rgba blank = {0, 0, 0, 0};
    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw pixels" : "picture");
        canvas.fillCanvas([&](int, int) { return blank; });
        canvas.keepCanvasAsBackground();
        inkpane::ESImageRender& render = canvas.render();
        canvas.context().beginRenderForType(0);
        canvas.context().setBlendModelForType(2);
        render.setBlendType(inkpane::ESImageRender::Normal);
        render.setUseLargeTexture(true);
        render.setFlipY(raw);
        render.setRoundness(double(place.height()) / place.width());
        if (raw)
            render.setTextureData(reinterpret_cast<const uchar*>(bottomUp.constData()), QSizeF(place.size()),
                                  GL_TEXTURE0);
        else
            render.setTextureImage(picture, GL_TEXTURE0);
        const inkpane::LPPoint point =
            esImageRenderPoint(place.x() + place.width() / 2.f, place.y() + place.height() / 2.f, place.width());
        EXPECT_EQ(render.drawPoints(&point, 1), QRectF(place));
        canvas.context().finishRender();

        // The picture's texture is filtered: its texels come through within 1/255.
        QImage result = canvas.readCanvas();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb want = place.contains(x, y) ? picture.pixel(x - place.x(), y - place.y()) : 0;
                const std::array<int, 4> wanted = {qRed(want), qGreen(want), qBlue(want), qAlpha(want)};
                const std::array<int, 4> got = esImageRenderPixel(result, x, y);
                for (int c = 0; c < 4; ++c)
                    ASSERT_LE(std::abs(got[c] - wanted[c]), 1) << "at (" << x << ", " << y << ") channel " << c;
            }

        // Drawn once: the next draw has no picture and shows nothing.
        canvas.fillCanvas([&](int, int) { return blank; });
        canvas.context().beginRenderForType(0);
        render.drawPoints(&point, 1);
        canvas.context().finishRender();
        result = canvas.readCanvas();
        EXPECT_EQ(esImageRenderPixel(result, place.center().x(), place.center().y()), esImageRenderBytes(blank));
        render.setUseLargeTexture(false);
    }
}

} // namespace
