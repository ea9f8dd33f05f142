#include "engine/metal/MetalKernelVariants.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/render/ClipPictureSettings.h"
#include "engine/render/QVMetalImageRenderPictureFilter.h"
#include "engine/render/RenderPictureConstants.h"
#include "engine/render/VitrelRenderPictureFilter.h"

#include "support/OpenGLTests.h"
#include "support/VitrelDrawing.h"
#include "tests/engine/metal/MetalTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <numbers>

using namespace engine;

namespace {

const QSize kVariantOutput(96, 64);

// Four coloured quarters with a transparent band down the middle, so that
// the background shows through the picture as well as around it.
QImage variantPicture()
{
    QImage image(48, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 16, QColor(255, 0, 0));
    painter.fillRect(28, 0, 20, 16, QColor(0, 255, 0));
    painter.fillRect(0, 16, 20, 16, QColor(0, 0, 255));
    painter.fillRect(28, 16, 20, 16, QColor(255, 255, 255));
    return image;
}

// What a clip's settings may be at a frame; each differs from the plain
// placement in what a kernel variant holds as a constant.
struct VariantCase
{
    const char* name;
    std::int32_t transitionType = 0;
    float aspect = 0;
    ClipPictureSettings settings;
    bool emptyTexture = false;
    bool onlyShowBG = false;
};

ClipPictureSettings placed(double rotate = 0, float opacity = 1, QColor bgColor = QColor(0, 0, 0, 0),
                           float blurRadius = 0, bool mirrored = false)
{
    ClipPictureSettings settings;
    settings.centerAspect = QPointF(0.2, 0.25);
    settings.scaleAspect = QSizeF(0.5, 0.5);
    settings.rotate = rotate;
    settings.opacity = opacity;
    settings.bgColor = bgColor;
    settings.blurRadius = blurRadius;
    settings.isHorizontalMirror = mirrored;
    settings.isVerticalMirror = mirrored;
    return settings;
}

template <class Filter> void setUp(Filter& filter, const VariantCase& tested)
{
    filter.setCoordSize(QSizeF(kVariantOutput));
    filter.setAspect(tested.aspect);
    tested.settings.applyTo(filter);
    filter.setIsEmptyTexture(tested.emptyTexture);
    filter.setIsOnlyShowBG(tested.onlyShowBG);
}

// The OpenGL path's filter drawing with every setting a parameter: the
// shader that the variants of both paths are made from.
class GeneralRenderPictureFilter : public VitrelRenderPictureFilter
{
public:
    using VitrelRenderPictureFilter::VitrelRenderPictureFilter;

protected:
    QString frameFragmentShader() const override { return {}; }
};

// The compute node drawing every frame with its general kernel.
class GeneralKernelOnly : public QVMetalImageRenderPictureFilter
{
public:
    using QVMetalImageRenderPictureFilter::QVMetalImageRenderPictureFilter;

protected:
    platform::metal::ComputePipelineStatePtr framePipeline() override { return cps(); }
};

// The compute node noting the kernel each of its passes runs.
class KernelNotingFilter : public QVMetalImageRenderPictureFilter
{
public:
    using QVMetalImageRenderPictureFilter::QVMetalImageRenderPictureFilter;
    QString lastKernel;

protected:
    bool passChangesOutput(const platform::metal::ComputePipelineStatePtr& pipeline) override
    {
        lastKernel = pipeline->name();
        return QVMetalImageRenderPictureFilter::passChangesOutput(pipeline);
    }
};

template <class Filter>
QImage drawnOnOpenGL(const std::shared_ptr<Filter>& filter, const VariantCase& tested, const QImage& source)
{
    filter->forceProcessingAtSize(kVariantOutput);
    setUp(*filter, tested);
    return vdtest::drawnThrough(filter, source);
}

QImage drawnByTheGeneralShader(const VariantCase& tested, const QImage& source)
{
    return drawnOnOpenGL(std::make_shared<GeneralRenderPictureFilter>(tested.transitionType), tested, source);
}

const QColor kNoColour(0, 0, 0, 0);

const VariantCase kVariantCases[] = {
    {"plain placement", 0, 0, placed()},
    {"turned", 0, 0, placed(std::numbers::pi / 5)},
    {"faded", 0, 0, placed(0, 0.3f)},
    {"mirrored both ways", 0, 0, placed(0, 1, kNoColour, 0, true)},
    {"over a colour", 0, 0, placed(0, 1, QColor(40, 90, 200, 160))},
    {"over a blurred copy", 0, 0, placed(0, 1, kNoColour, 1.5f)},
    {"without a picture", 0, 0, placed(0, 1, QColor(200, 60, 20)), true},
    {"background only", 0, 0, placed(0, 1, QColor(10, 200, 30)), false, true},
    {"turned, faded and mirrored over a colour", 0, 0, placed(-0.4, 0.6f, QColor(90, 90, 90), 0, true)},
    {"a transition at half way", 5, 0.5f, placed()},
    {"a turned transition over a blurred copy", 3, 0.4f, placed(0.3, 1, kNoColour, 2)},
};

// Every case, then the first again.
std::vector<VariantCase> casesInTurn()
{
    std::vector<VariantCase> cases(std::begin(kVariantCases), std::end(kVariantCases));
    cases.push_back(kVariantCases[0]);
    return cases;
}

} // namespace

// The compute node draws every frame with a kernel made for its settings,
// and with its general kernel while that is still being built; whichever
// draws, the picture is the one the OpenGL path's filter draws from the same
// shader with every setting a parameter. One node draws the cases in turn,
// as a clip's settings change from frame to frame, and then the first again;
// each case is drawn before its variant is known to be built and after,
// when the variant draws.
TEST(RenderPictureVariants, DrawAsTheOpenGLPathWhateverTheSettings)
{
    VD_REQUIRE_METAL_DEVICE();
    REQUIRE_OPENGL();
    const QImage source = variantPicture();
    std::map<std::int32_t, std::shared_ptr<KernelNotingFilter>> nodes;
    for (const VariantCase& tested : casesInTurn()) {
        SCOPED_TRACE(tested.name);
        auto& node = nodes[tested.transitionType];
        if (!node)
            node = QVMetalImageOutput::make<KernelNotingFilter>(tested.transitionType);
        ASSERT_TRUE(node);
        setUp(*node, tested);
        const QImage expected = drawnByTheGeneralShader(tested, source);
        ASSERT_FALSE(expected.isNull());
        const int outliers = int(0.002 * kVariantOutput.width() * kVariantOutput.height());
        EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, source), expected, 3, outliers));
        ASSERT_TRUE(MetalKernelVariants::shared().waitForBuilds(60000));
        EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, source), expected, 3, outliers));
        EXPECT_EQ(node->lastKernel,
                  QVMetalImageRenderPictureFilter::kernelFunction(tested.transitionType, node->frameConstants())->name());
    }
}

// The general kernel alone draws every case as its variants do: it is what
// a frame draws with until its variant is built.
TEST(RenderPictureVariants, GeneralKernelDrawsAsTheVariants)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage source = variantPicture();
    for (const VariantCase& tested : kVariantCases) {
        SCOPED_TRACE(tested.name);
        const auto node = QVMetalImageOutput::make<QVMetalImageRenderPictureFilter>(tested.transitionType);
        const auto general = QVMetalImageOutput::make<GeneralKernelOnly>(tested.transitionType);
        ASSERT_TRUE(node && general);
        setUp(*node, tested);
        setUp(*general, tested);
        vdtest::metal::runNode(node, source);
        ASSERT_TRUE(MetalKernelVariants::shared().waitForBuilds(60000));
        EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(general, source),
                                               vdtest::metal::runNode(node, source), 2,
                                               int(0.002 * kVariantOutput.width() * kVariantOutput.height())));
    }
}

// The OpenGL path's filter likewise draws each frame with a shader made for
// its settings, and one filter follows its settings from case to case.
TEST(RenderPictureVariants, OpenGLVariantsDrawAsTheGeneralShader)
{
    REQUIRE_OPENGL();
    const QImage source = variantPicture();
    std::map<std::int32_t, std::shared_ptr<VitrelRenderPictureFilter>> filters;
    for (const VariantCase& tested : casesInTurn()) {
        SCOPED_TRACE(tested.name);
        auto& filter = filters[tested.transitionType];
        if (!filter)
            filter = std::make_shared<VitrelRenderPictureFilter>(tested.transitionType);
        const QImage expected = drawnByTheGeneralShader(tested, source);
        ASSERT_FALSE(expected.isNull());
        EXPECT_TRUE(vdtest::metal::imagesClose(drawnOnOpenGL(filter, tested, source), expected, 1, 0));
    }
}

// The shader text of a variant: the uniforms it fixes become constants and
// every other stays a uniform; a constant of no uniform makes no variant.
TEST(RenderPictureVariants, OpenGLConstantsReplaceOnlyTheirUniforms)
{
    const QString general = QStringLiteral("uniform float rotate;\nuniform float opacity;\nuniform int isOnlyShowBG;\n");
    const QString fixed = renderPictureShaderWithConstants(
        general, {{QStringLiteral("rotate"), QStringLiteral("0.0")}, {QStringLiteral("isOnlyShowBG"), QStringLiteral("1")}});
    EXPECT_EQ(fixed, QStringLiteral("const float rotate = 0.0;\nuniform float opacity;\nconst int isOnlyShowBG = 1;\n"));
    EXPECT_TRUE(renderPictureShaderWithConstants(general, {{QStringLiteral("noSuchUniform"), QStringLiteral("0")}})
                    .isEmpty());
}

// A variant holds constants in place of parameters; it is no other kernel.
TEST(RenderPictureVariants, ConstantsReplaceOnlyTheirParameters)
{
    const QString general = QVMetalImageRenderPictureFilter::kernelSourceForTransitionType(0);
    ASSERT_FALSE(general.isEmpty());
    const QString fixed = QVMetalImageRenderPictureFilter::kernelSourceForTransitionType(
        0, {{QStringLiteral("rotate"), QStringLiteral("0.0")}, {QStringLiteral("isOnlyShowBG"), QStringLiteral("1")}});
    EXPECT_TRUE(fixed.contains(QStringLiteral("const float rotate = 0.0;")));
    EXPECT_TRUE(fixed.contains(QStringLiteral("const int isOnlyShowBG = 1;")));
    EXPECT_FALSE(fixed.contains(QStringLiteral("    float rotate;")));
    EXPECT_TRUE(fixed.contains(QStringLiteral("    float opacity;")));
    EXPECT_TRUE(QVMetalImageRenderPictureFilter::kernelSourceForTransitionType(
                    0, {{QStringLiteral("noSuchParameter"), QStringLiteral("0")}})
                    .isEmpty());
}

// A still picture placed again with nothing changed leaves the output as it
// is (a mark written over it stays); a new picture, the picture changed in
// place, a setting or the output's size draws anew, as a fresh node draws
// it. A picture that comes through another node is drawn every time.
TEST(RenderPictureVariants, PlacesAStillPictureAgainOnlyWhenSomethingChanged)
{
    VD_REQUIRE_METAL_DEVICE();
    using NodePtr = std::shared_ptr<QVMetalImageRenderPictureFilter>;
    QImage picture = variantPicture();
    const auto source = QVMetalImageInput::initWithImage(picture);
    const NodePtr node = QVMetalImageOutput::make<QVMetalImageRenderPictureFilter>();
    ASSERT_TRUE(source && node);
    const VariantCase faded{"faded", 0, 0, placed(0, 0.7f)};
    setUp(*node, faded);
    source->addTarget(node);
    // What a new node draws from the source's current picture.
    const auto freshlyDrawn = [&](const std::function<void(QVMetalImageRenderPictureFilter&)>& settings,
                                  const QImage& shown) {
        const NodePtr fresh = QVMetalImageOutput::make<QVMetalImageRenderPictureFilter>();
        setUp(*fresh, faded);
        settings(*fresh);
        return vdtest::metal::runNode(fresh, shown);
    };
    const auto markOutput = [&] {
        const platform::metal::TexturePtr output = node->outputTexture();
        const std::vector<std::uint8_t> mark(output->width() * output->height() * 4, 0x5a);
        output->replaceRegion(platform::metal::Region::make2D(0, 0, output->width(), output->height()), 0,
                              mark.data(), output->width() * 4);
        return node->image();
    };

    // A program's first pass draws with the general kernel while the
    // variant builds, and the variant, another kernel, then draws anew: the
    // still picture is placed again once it draws with the variant.
    ASSERT_EQ(vdtest::metal::processChain(source).calls, 1);
    ASSERT_TRUE(MetalKernelVariants::shared().waitForBuilds(60000));
    ASSERT_EQ(vdtest::metal::processChain(source).calls, 1);
    const QImage marked = markOutput();
    ASSERT_EQ(vdtest::metal::processChain(source).calls, 1);
    EXPECT_TRUE(vdtest::metal::imagesClose(node->image(), marked, 0, 0));

    struct Change
    {
        const char* what;
        std::function<void()> change;
        std::function<void(QVMetalImageRenderPictureFilter&)> settings;
        bool knownStill = true;
    };
    const auto noSettings = [](QVMetalImageRenderPictureFilter&) {};
    const auto pass = QVMetalImageOutput::make<QVMetalImageOutput>();
    ASSERT_TRUE(pass);
    const std::vector<Change> changes = {
        {"a new picture", [&] { source->setImage(picture = vdtest::metal::makeTestImage(48, 32, true)); },
         noSettings},
        {"the picture changed in place",
         [&] {
             picture.setPixel(3, 3, qRgba(1, 2, 3, 255));
             source->setImage(picture);
         },
         noSettings},
        {"another opacity", [&] { node->setOpacity(0.4f); }, [](auto& fresh) { fresh.setOpacity(0.4f); }},
        {"another output size", [&] { node->setCoordSize(QSizeF(80, 48)); },
         [](auto& fresh) {
             fresh.setOpacity(0.4f);
             fresh.setCoordSize(QSizeF(80, 48));
         }},
        {"through another node",
         [&] {
             source->removeTarget(node);
             source->addTarget(pass);
             pass->addTarget(node);
         },
         [](auto& fresh) {
             fresh.setOpacity(0.4f);
             fresh.setCoordSize(QSizeF(80, 48));
         },
         false},
    };
    for (const Change& step : changes) {
        SCOPED_TRACE(step.what);
        step.change();
        markOutput();
        ASSERT_GE(vdtest::metal::processChain(source).calls, 1);
        const QImage expected = freshlyDrawn(step.settings, picture);
        EXPECT_TRUE(vdtest::metal::imagesClose(node->image(), expected, 0, 0));
        const QImage marked = markOutput();
        ASSERT_GE(vdtest::metal::processChain(source).calls, 1);
        EXPECT_TRUE(vdtest::metal::imagesClose(node->image(), step.knownStill ? marked : expected, 0, 0));
    }
}
