#include "ESContextTestSupport.h"

#include "inkpane/Inkpane.h"
#include "render/ESBaseRender.h"

#include <QTemporaryDir>

#include <vector>

using inkpane::ESBaseRender;
using inkpane::LPPoint;

namespace {

// Shows what a subclass sees of the base: its brush texture and unit.
class ESBaseRenderTestProbe : public ESBaseRender
{
public:
    const inkpane::TextureObject* brushTexture() const { return _brushTexture.get(); }
    GLenum texturePos() const { return _texturePos; }
    const inkpane::ESProgram* program() const { return _program.get(); }
};

const QString esBaseRenderTestVertex = QStringLiteral("#version 150 core\n"
                                                      "in vec4 a_position;\n"
                                                      "void main() { gl_Position = a_position; }\n");
const QString esBaseRenderTestFragment = QStringLiteral("#version 150 core\n"
                                                        "out vec4 fragColor;\n"
                                                        "void main() { fragColor = vec4(1.0); }\n");

// Draws stamps into the canvas with replacing blending and answers the box.
QRectF esBaseRenderTestStamp(inkpane::ESContext& context, ESBaseRender& render,
                             const std::vector<LPPoint>& points)
{
    context.beginRenderForType(0);
    context.setBlendModelForType(2);
    const QRectF box = render.drawPoints(points.data(), points.size());
    context.finishRender();
    return box;
}

} // namespace

TEST(ESBaseRenderTest, StampsAreSquaresOfTheirSizeInsideTheAnsweredBox)
{
    ESCONTEXT_REQUIRE(context, QSizeF(400, 300));
    auto render = ESBaseRender::initWithVertexShaderFromString<ESBaseRender>(QString(), QString());
    ASSERT_NE(render, nullptr);
    render->setBufferSize(QSizeF(400, 300));
    render->setRenderColor(QColor(0, 255, 0));

    EXPECT_EQ(esBaseRenderTestStamp(*context, *render, {{{100, 50}, 10, {}}}), QRectF(94, 44, 12, 12));
    const QImage image = context->image();
    const QColor green(0, 255, 0);
    EXPECT_EQ(image.pixelColor(95, 45), green);
    EXPECT_EQ(image.pixelColor(104, 54), green);
    for (const QPoint outside : {QPoint(94, 50), QPoint(105, 50), QPoint(100, 44), QPoint(100, 55)})
        EXPECT_EQ(image.pixelColor(outside).alpha(), 0) << outside.x() << "," << outside.y();

    EXPECT_EQ(esBaseRenderTestStamp(*context, *render, {{{10, 20}, 4, {}}, {{300, 250}, 2, {}}}),
              QRectF(7, 17, 295, 235));
}

TEST(ESBaseRenderTest, NoPointsDrawNothingAndAnswerTheWholeTargetReversed)
{
    ESCONTEXT_REQUIRE(context, QSizeF(400, 300));
    auto render = ESBaseRender::initWithVertexShaderFromString<ESBaseRender>(QString(), QString());
    ASSERT_NE(render, nullptr);
    render->setBufferSize(QSizeF(400, 300));
    render->setRenderColor(QColor(Qt::white));
    const QRectF box = esBaseRenderTestStamp(*context, *render, {});
    EXPECT_EQ(box, QRectF(400, 300, -400, -300));
    EXPECT_EQ(box.normalized(), QRectF(0, 0, 400, 300));
    const QImage image = context->image();
    EXPECT_EQ(image.pixelColor(200, 150).alpha(), 0);
}

TEST(ESBaseRenderTest, TheRenderColourTakesRedGreenAndBlueAndFlowAsAlpha)
{
    ESCONTEXT_REQUIRE(context, QSizeF(16, 16));
    auto render = ESBaseRender::initWithVertexShaderFromString<ESBaseRender>(QString(), QString());
    ASSERT_NE(render, nullptr);
    render->setBufferSize(QSizeF(16, 16));
    struct Case
    {
        const char* name;
        QColor colour;
        float flow;
        QColor drawn; // as read back, not premultiplied
    };
    const Case cases[] = {
        {"grey with its own alpha", QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.2f), 1.0f,
         QColor(128, 128, 128, 255)},
        {"red at half flow", QColor(255, 0, 0), 0.5f, QColor(255, 0, 0, 128)},
        {"a colour of another model", QColor::fromHsv(240, 255, 255), 1.0f, QColor(0, 0, 255, 255)},
        {"CMYK keeps the colour before", QColor::fromCmyk(255, 0, 0, 0), 1.0f, QColor(0, 0, 255, 255)},
        {"none is black", QColor(), 1.0f, QColor(0, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render->setRenderColor(c.colour);
        render->setFlow(c.flow);
        EXPECT_EQ(render->renderColor(), c.colour);
        esBaseRenderTestStamp(*context, *render, {{{8, 8}, 16, {}}});
        const QColor drawn = context->image().pixelColor(8, 8);
        EXPECT_NEAR(drawn.red(), c.drawn.red(), 1);
        EXPECT_NEAR(drawn.green(), c.drawn.green(), 1);
        EXPECT_NEAR(drawn.blue(), c.drawn.blue(), 1);
        EXPECT_NEAR(drawn.alpha(), c.drawn.alpha(), 1);
    }
}

TEST(ESBaseRenderTest, TextureListsBecomeAtlasesSizedByTheirCount)
{
    ESCONTEXT_REQUIRE(context, QSizeF(16, 16));
    struct Case
    {
        int images;
        qreal side;
        quint32 cells;
    };
    // One image keeps its own texture size: 30 x 30 gives 32 x 32.
    const Case cases[] = {{1, 32, 1},   {4, 256, 4},    {5, 512, 16},
                          {9, 512, 16}, {10, 1024, 16}, {20, 1024, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.images << " images");
        ESBaseRenderTestProbe render;
        const QList<QImage> images(c.images, QImage(30, 30, QImage::Format_RGBA8888_Premultiplied));
        render.setTextureImages(images, GL_TEXTURE6);
        ASSERT_NE(render.brushTexture(), nullptr);
        EXPECT_EQ(render.numberOfTexture(), quint64(c.images));
        EXPECT_EQ(render.brushTexture()->pixSize(), QSizeF(c.side, c.side));
        EXPECT_EQ(render.brushTexture()->vertiesCount(), c.cells);
        EXPECT_EQ(render.texturePos(), GLenum(GL_TEXTURE6));
    }
}

TEST(ESBaseRenderTest, EmptyTextureSettingsKeepOrDropTheTextureAsTheyShould)
{
    ESCONTEXT_REQUIRE(context, QSizeF(16, 16));
    ESBaseRenderTestProbe render;
    render.setTextureImage(QImage(8, 8, QImage::Format_RGBA8888_Premultiplied), GL_TEXTURE1);
    ASSERT_NE(render.brushTexture(), nullptr);
    const inkpane::TextureObject* kept = render.brushTexture();

    render.setTextureImage(QImage(), GL_TEXTURE2);
    render.setTextureImages({}, GL_TEXTURE2);
    EXPECT_EQ(render.brushTexture(), kept);
    EXPECT_EQ(render.texturePos(), GLenum(GL_TEXTURE1));

    render.setTextureData(nullptr, QSizeF(8, 8), GL_TEXTURE3);
    EXPECT_EQ(render.brushTexture(), nullptr);
    EXPECT_EQ(render.numberOfTexture(), 1u);

    const std::vector<quint32> pixels(6 * 5, 0xffffffffu);
    render.setTextureData(pixels.data(), QSizeF(6, 5));
    ASSERT_NE(render.brushTexture(), nullptr);
    EXPECT_EQ(render.brushTexture()->pixSize(), QSizeF(8, 8));
    EXPECT_EQ(render.texturePos(), GLenum(GL_TEXTURE0));
}

TEST(ESBaseRenderTest, TheProgramCacheLinksEachPairOfTextsOnce)
{
    ESCONTEXT_REQUIRE(context, QSizeF(16, 16));
    auto render = ESBaseRender::initWithVertexShaderFromString<ESBaseRenderTestProbe>(QString(), QString());
    ASSERT_NE(render, nullptr);
    const QString baseVertex = ESBaseRender::baseRenderVertexShaderString();
    const QString baseFragment = ESBaseRender::baseRenderFrangmentShaderString();
    EXPECT_EQ(render->vertexShaderString(), baseVertex);
    EXPECT_EQ(render->fragmentShaderString(), baseFragment);
    ASSERT_EQ(render->programObjects().size(), 1u);
    const inkpane::ESProgram* baseProgram = render->program();

    ASSERT_TRUE(render->useProgramWithVertexShaderString(esBaseRenderTestVertex, esBaseRenderTestFragment));
    const inkpane::ESProgram* own = render->program();
    ASSERT_TRUE(render->useProgramWithVertexShaderString(esBaseRenderTestVertex, esBaseRenderTestFragment));
    EXPECT_EQ(render->program(), own);
    EXPECT_EQ(render->programObjects().size(), 2u);
    EXPECT_TRUE(render->isExistWithVertexShaderString(esBaseRenderTestVertex, esBaseRenderTestFragment));
    EXPECT_FALSE(render->addProgramWithVertexShaderString(esBaseRenderTestVertex, esBaseRenderTestFragment));

    // Removing the current program puts the defaults back.
    render->removeProgramWithVertexShaderString(esBaseRenderTestVertex, esBaseRenderTestFragment);
    EXPECT_EQ(render->programObjects().size(), 1u);
    EXPECT_EQ(render->program(), baseProgram);
    EXPECT_EQ(render->vertexShaderString(), baseVertex);
    EXPECT_EQ(render->programObjectWithVertexShaderString(esBaseRenderTestVertex, esBaseRenderTestFragment),
              nullptr);
    // Removing what is not there changes nothing.
    render->removeProgramWithVertexShaderString(esBaseRenderTestVertex, esBaseRenderTestFragment);
    EXPECT_EQ(render->programObjects().size(), 1u);
}

TEST(ESBaseRenderTest, ProgramsThatFailLeaveTheCurrentOneInPlace)
{
    ESCONTEXT_REQUIRE(context, QSizeF(16, 16));
    auto render = ESBaseRender::initWithVertexShaderFromString<ESBaseRenderTestProbe>(QString(), QString());
    ASSERT_NE(render, nullptr);
    const inkpane::ESProgram* current = render->program();
    const QString broken = QStringLiteral("#version 150 core\nnot a shader\n");
    EXPECT_FALSE(render->useProgramWithVertexShaderString(broken, esBaseRenderTestFragment));
    EXPECT_FALSE(render->setVertexShaderString(QString(), broken));
    EXPECT_EQ(render->program(), current);
    EXPECT_EQ(render->programObjects().size(), 1u);
    EXPECT_EQ(render->vertexShaderString(), ESBaseRender::baseRenderVertexShaderString());
    EXPECT_EQ(ESBaseRender::initWithVertexShaderFromString<ESBaseRender>(broken, QString()), nullptr);
}

TEST(ESBaseRenderTest, MissingDefaultShadersGiveNoRenderer)
{
    ESCONTEXT_REQUIRE(context, QSizeF(16, 16));
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QString original = inkpane::InkpaneResourceFolder();
    inkpane::InkpaneSetResourceFolder(empty.path());
    auto render = ESBaseRender::initWithVertexShaderFromString<ESBaseRender>(QString(), QString());
    inkpane::InkpaneSetResourceFolder(original);
    EXPECT_EQ(render, nullptr);
}

TEST(ESBaseRenderTest, TextureUpdatesCopyTheWholeCanvasThenRoundedClampedBlocks)
{
    ESCONTEXT_REQUIRE(context, QSizeF(20, 10));
    ESBaseRender render;
    render.setBufferSize(QSizeF(20, 10));
    context->beginRenderForType(0);
    escontexttest::fillFramebufferBlock(QRect(0, 0, 20, 10), Qt::blue);
    GLuint texture = 0;
    render.updateTextureAtOrigin(QPointF(5, 5), QSizeF(1, 1), &texture, GL_TEXTURE3);
    ASSERT_NE(texture, 0u);
    QImage texels = escontexttest::textureTexels(texture);
    ASSERT_EQ(texels.size(), QSize(32, 16));
    EXPECT_EQ(texels.pixelColor(19, 9), QColor(Qt::blue));

    // (2.4, 1.6) + (3.2 x 2.0) rounds to the block from (2, 2) to (6, 4).
    context->beginRenderForType(0);
    escontexttest::fillFramebufferBlock(QRect(0, 0, 20, 10), Qt::red);
    render.updateTextureAtOrigin(QPointF(2.4, 1.6), QSizeF(3.2, 2.0), &texture, GL_TEXTURE3);
    EXPECT_TRUE(escontexttest::onlyBlockIs(escontexttest::textureTexels(texture), QRect(0, 0, 20, 10),
                                           QRect(2, 2, 4, 2), Qt::red, Qt::blue));

    // A block reaching out of the texture is cut at its edges.
    render.updateTextureAtOrigin(QPointF(-3, -3), QSizeF(4, 4), &texture, GL_TEXTURE3);
    texels = escontexttest::textureTexels(texture);
    EXPECT_EQ(texels.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(texels.pixelColor(1, 0), QColor(Qt::blue));
    EXPECT_EQ(inkpane::gl()->glGetError(), GLenum(GL_NO_ERROR));
}

TEST(ESBaseRenderTest, ClearingKeepsToTheScissorBox)
{
    ESCONTEXT_REQUIRE(context, QSizeF(20, 20));
    ESBaseRender render;
    context->beginRenderForType(0);
    render.clearWithRed(0, 0, 1, 1);
    context->setViewSize(QSizeF(20, 20));
    context->scissorRect(QRectF(5, 5, 4, 4));
    render.clear();
    context->finishRender();
    const QImage image = context->image();
    EXPECT_EQ(image.pixelColor(6, 6).alpha(), 0);
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::blue));
}
