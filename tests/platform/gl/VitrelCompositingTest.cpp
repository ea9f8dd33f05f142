#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelAlphaBlendFilter.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelFilterPipeline.h"
#include "platform/gl/VitrelHeldPicture.h"
#include "platform/gl/VitrelPicture.h"
#include "platform/gl/VitrelTwoMergeFilter.h"
#include "platform/gl/VitrelUIElement.h"

#include "support/Images.h"
#include "support/LogLines.h"
#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

using namespace platform::gl;

namespace {

using Rgba = std::array<int, 4>;

// A one-row picture of the given channel values, uploaded as they are.
QImage rowOf(const std::vector<Rgba>& pixels)
{
    QImage image(int(pixels.size()), 1, QImage::Format_RGBA8888);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        uchar* p = image.scanLine(0) + 4 * i;
        for (int c = 0; c < 4; ++c)
            p[c] = uchar(pixels[i][std::size_t(c)]);
    }
    return image;
}

// Draws the two-input filter on `first` (location 0) and `second`
// (location 1) and compares every channel with the formula.
void expectTwoInputs(const std::shared_ptr<VitrelTwoInputFilter>& filter, const std::vector<Rgba>& first,
                     const std::vector<Rgba>& second,
                     const std::function<Rgba(const Rgba&, const Rgba&)>& formula)
{
    VitrelPicture under(rowOf(first));
    VitrelPicture over(rowOf(second));
    over.addTarget(filter, 1);
    under.addTarget(filter, 0);
    ASSERT_TRUE(over.processImage());
    filter->useNextFrameForImageCapture();
    ASSERT_TRUE(under.processImage());
    const QImage drawn = filter->imageFromCurrentFramebuffer().convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(drawn.size(), QSize(int(first.size()), 1));
    for (std::size_t i = 0; i < first.size(); ++i) {
        const Rgba expected = formula(first[i], second[i]);
        const uchar* got = drawn.constScanLine(0) + 4 * i;
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got[c], expected[std::size_t(c)], 1) << "pixel " << i << " channel " << c;
    }
}

// Pairs that show which input is which: opaque, half and fully
// transparent second inputs over opaque and translucent first ones
// (premultiplied: no channel above its alpha).
const std::vector<Rgba> kUnder = {{200, 40, 10, 255}, {200, 40, 10, 255}, {200, 40, 10, 255}, {60, 30, 0, 128}};
const std::vector<Rgba> kOver = {{0, 0, 255, 255}, {0, 50, 100, 128}, {0, 0, 0, 0}, {100, 0, 20, 128}};

// A widget that paints its left half red and leaves the right half
// transparent, with a green child in its lower right quarter.
class HalfRedWidget : public QWidget
{
public:
    HalfRedWidget()
    {
        resize(40, 20);
        auto* child = new QWidget(this);
        child->setGeometry(30, 10, 10, 10);
        child->setAutoFillBackground(true);
        QPalette palette = child->palette();
        palette.setColor(QPalette::Window, Qt::green);
        child->setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, 20, 20, Qt::red);
    }
};

} // namespace

TEST(VitrelCompositing, MergeLaysTheSecondInputOverTheFirstPremultiplied)
{
    REQUIRE_OPENGL();
    auto merge = std::make_shared<VitrelTwoMergeFilter>();
    ASSERT_TRUE(merge->hasProgram());
    expectTwoInputs(merge, kUnder, kOver, [](const Rgba& under, const Rgba& over) {
        Rgba out{};
        for (std::size_t c = 0; c < 4; ++c)
            out[c] = int(std::lround(over[c] + under[c] * (1.0 - over[3] / 255.0)));
        return out;
    });
}

TEST(VitrelCompositing, AlphaBlendMixesBySecondInputsAlphaTimesTheMix)
{
    REQUIRE_OPENGL();
    for (const float mix : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(mix);
        auto blend = std::make_shared<VitrelAlphaBlendFilter>();
        ASSERT_TRUE(blend->hasProgram());
        blend->setMix(mix);
        expectTwoInputs(blend, kUnder, kOver, [mix](const Rgba& base, const Rgba& overlay) {
            const double weight = overlay[3] / 255.0 * mix;
            Rgba out{};
            for (std::size_t c = 0; c < 3; ++c)
                out[c] = int(std::lround(base[c] + (overlay[c] - base[c]) * weight));
            out[3] = base[3];
            return out;
        });
    }
}

TEST(VitrelCompositing, PipelineConnectsInOrderAndReplacesEarlierTargets)
{
    REQUIRE_OPENGL();
    const QImage source = vdtest::patternPicture({12, 7});
    auto input = std::make_shared<VitrelPicture>(source);
    auto stray = std::make_shared<VitrelFilter>();
    auto first = std::make_shared<VitrelFilter>();
    auto second = std::make_shared<VitrelFilter>();
    auto output = std::make_shared<VitrelFilter>();
    auto downstream = std::make_shared<VitrelFilter>();
    input->addTarget(stray);
    first->addTarget(stray);
    second->addTarget(stray);
    output->addTarget(downstream);

    VitrelFilterPipeline pipeline({first, second}, input, output);
    EXPECT_EQ(input->targets(), std::vector<VitrelInputPtr>{first});
    EXPECT_EQ(first->targets(), std::vector<VitrelInputPtr>{second});
    EXPECT_EQ(second->targets(), std::vector<VitrelInputPtr>{output});
    EXPECT_EQ(output->targets(), std::vector<VitrelInputPtr>{downstream}) << "the output keeps its own targets";

    EXPECT_TRUE(pipeline.currentFilteredFrame().isNull()) << "nothing drawn yet";
    downstream->useNextFrameForImageCapture();
    ASSERT_TRUE(input->processImage());
    EXPECT_EQ(vdtest::largestChannelDifference(downstream->imageFromCurrentFramebuffer(), source), 0);
    EXPECT_EQ(vdtest::largestChannelDifference(pipeline.currentFilteredFrame(), source), 0);

    // Without filters the input feeds the output directly; a new pipeline
    // takes the elements over from the old one.
    VitrelFilterPipeline direct({}, input, stray);
    EXPECT_EQ(input->targets(), std::vector<VitrelInputPtr>{stray});
    stray->useNextFrameForImageCapture();
    ASSERT_TRUE(input->processImage());
    EXPECT_EQ(vdtest::largestChannelDifference(stray->imageFromCurrentFramebuffer(), source), 0);
}

TEST(VitrelCompositing, UIElementSendsTheWidgetAsDrawnOverTransparency)
{
    REQUIRE_OPENGL();
    HalfRedWidget widget;
    auto element = std::make_shared<VitrelUIElement>(&widget);
    auto capture = std::make_shared<VitrelFilter>();
    element->addTarget(capture);
    capture->useNextFrameForImageCapture();
    ASSERT_TRUE(element->update());
    const QImage drawn = capture->imageFromCurrentFramebuffer();
    ASSERT_EQ(drawn.size(), QSize(40, 20));
    struct Place
    {
        QPoint point;
        QColor colour;
    };
    for (const Place& place : {Place{{5, 5}, QColor(255, 0, 0, 255)}, Place{{25, 5}, QColor(0, 0, 0, 0)},
                               Place{{35, 15}, QColor(0, 255, 0, 255)}}) {
        const QColor got = drawn.pixelColor(place.point);
        EXPECT_TRUE(vdtest::closeColour(got, place.colour, 1) && std::abs(got.alpha() - place.colour.alpha()) <= 1)
            << place.point.x() << "," << place.point.y() << ": " << got.name(QColor::HexArgb).toStdString();
    }
}

TEST(VitrelCompositing, UIElementOverlayIsBlendedOverEveryFrameOfTheChain)
{
    REQUIRE_OPENGL();
    // The overlay is sent once, before the pictures it lies over.
    HalfRedWidget widget;
    auto overlay = std::make_shared<VitrelUIElement>(&widget);
    auto blend = std::make_shared<VitrelAlphaBlendFilter>();
    blend->setMix(1.0f);
    overlay->addTarget(blend, 1);
    ASSERT_TRUE(overlay->update());
    for (const QColor& colour : {QColor(Qt::blue), QColor(Qt::white)}) {
        VitrelPicture picture(vdtest::filledImage(colour, {40, 20}));
        picture.addTarget(blend, 0);
        blend->useNextFrameForImageCapture();
        ASSERT_TRUE(picture.processImage());
        const QImage drawn = blend->imageFromCurrentFramebuffer();
        ASSERT_FALSE(drawn.isNull());
        EXPECT_TRUE(vdtest::closeColour(drawn.pixelColor(5, 5), Qt::red, 1));
        EXPECT_TRUE(vdtest::closeColour(drawn.pixelColor(25, 5), colour, 1));
        EXPECT_TRUE(vdtest::closeColour(drawn.pixelColor(35, 15), Qt::green, 1));
        picture.removeAllTargets();
    }
}

TEST(VitrelCompositing, UIElementWorksFromTheProcessingQueue)
{
    REQUIRE_OPENGL();
    // The main thread waits here while the queue works: a picture element
    // is sent from there, and a widget element sends its last drawing
    // rather than wait for the main thread.
    QImage painted(6, 4, QImage::Format_ARGB32);
    painted.fill(QColor(10, 200, 30));
    auto pictureElement = std::make_shared<VitrelUIElement>(painted);
    HalfRedWidget widget;
    auto widgetElement = std::make_shared<VitrelUIElement>(&widget);
    auto fromPicture = std::make_shared<VitrelFilter>();
    auto fromWidget = std::make_shared<VitrelFilter>();
    pictureElement->addTarget(fromPicture);
    widgetElement->addTarget(fromWidget);
    ASSERT_TRUE(widgetElement->update());

    vdtest::LogLines log;
    bool sentPicture = false;
    bool sentWidget = false;
    ASSERT_TRUE(VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        fromPicture->useNextFrameForImageCapture();
        fromWidget->useNextFrameForImageCapture();
        sentPicture = pictureElement->update();
        sentWidget = widgetElement->update();
    }));
    EXPECT_TRUE(sentPicture);
    EXPECT_TRUE(sentWidget);
    EXPECT_TRUE(
        vdtest::closeColour(fromPicture->imageFromCurrentFramebuffer().pixelColor(3, 2), QColor(10, 200, 30), 1));
    EXPECT_TRUE(vdtest::closeColour(fromWidget->imageFromCurrentFramebuffer().pixelColor(5, 5), Qt::red, 1));
    EXPECT_EQ(log.containing(QStringLiteral("the last drawing is sent")).size(), 1);
}

namespace {

// Draws `image` through a filter that does not hand its input on as it is,
// so its picture lives in a framebuffer of the cache.
std::shared_ptr<VitrelFilter> drawnThroughInverting(const QImage& image, const VitrelInputPtr& target)
{
    auto filter = std::make_shared<VitrelFilter>(QStringLiteral(R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
out vec4 fragColor;
void main()
{
    vec4 colour = texture(inputImageTexture, textureCoordinate);
    fragColor = vec4(1.0 - colour.rgb, colour.a);
}
)"));
    VitrelPicture picture(image);
    picture.addTarget(filter);
    filter->addTarget(target);
    picture.processImage();
    return filter;
}

QImage handedOnTo(VitrelHeldPicture& held)
{
    auto receiver = std::make_shared<VitrelFilter>();
    held.addTarget(receiver);
    receiver->useNextFrameForImageCapture();
    const bool handed = held.handOn();
    held.removeTarget(receiver);
    return handed ? receiver->imageFromCurrentFramebuffer().convertToFormat(QImage::Format_RGBA8888) : QImage();
}

} // namespace

// A held picture reaches later targets as it was drawn, though the chain that
// drew it let go of it and other drawings of its size came since.
TEST(VitrelHeldPictureTest, HandsOnThePictureItWasGivenAgainAndAgain)
{
    REQUIRE_OPENGL();
    auto held = std::make_shared<VitrelHeldPicture>();
    EXPECT_FALSE(held->holdsPicture());
    EXPECT_TRUE(handedOnTo(*held).isNull());

    const QImage red = vdtest::filledImage(QColor(255, 0, 0), QSize(8, 6)).convertToFormat(QImage::Format_RGBA8888);
    const QImage blue = vdtest::filledImage(QColor(0, 0, 255), QSize(8, 6)).convertToFormat(QImage::Format_RGBA8888);
    const QImage cyan = vdtest::filledImage(QColor(0, 255, 255), QSize(8, 6));
    drawnThroughInverting(red, held);
    ASSERT_TRUE(held->holdsPicture());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Drawings that would take the held framebuffer if it went back to the cache.
        drawnThroughInverting(blue, std::make_shared<VitrelFilter>());
        EXPECT_LE(vdtest::largestRgbaDifference(handedOnTo(*held), cyan), 1);
    }
    // A new picture takes the old one's place.
    drawnThroughInverting(cyan, held);
    EXPECT_LE(vdtest::largestRgbaDifference(handedOnTo(*held), red), 1);
}
