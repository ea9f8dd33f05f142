#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelFilterGroup.h"
#include "platform/gl/VitrelFramebuffer.h"
#include "platform/gl/VitrelGaussianBlurFilter.h"
#include "platform/gl/VitrelHighlightShadowFilter.h"
#include "platform/gl/VitrelLookupFilter.h"
#include "platform/gl/VitrelPicture.h"
#include "platform/gl/VitrelWhiteBalanceFilter.h"

#include "support/Images.h"
#include "support/LogLines.h"
#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"


#include <gtest/gtest.h>

using namespace platform::gl;

namespace {

// Sends the picture through the output's chain once and gives back what its
// last filter drew.
QImage drawnThrough(VitrelPicture& picture, VitrelOutput& last)
{
    last.useNextFrameForImageCapture();
    EXPECT_TRUE(picture.processImage());
    return last.imageFromCurrentFramebuffer();
}

// Grey levels, nearly black and white, and strong primaries: the corners of
// the colour table are where its tiles meet their edges.
QImage edgeColours()
{
    QImage picture(8, 2, QImage::Format_RGB32);
    const QRgb colours[16] = {qRgb(0, 0, 0),     qRgb(255, 255, 255), qRgb(1, 2, 3),    qRgb(254, 253, 252),
                              qRgb(255, 0, 0),   qRgb(0, 255, 0),     qRgb(0, 0, 255),  qRgb(128, 128, 128),
                              qRgb(64, 192, 32), qRgb(4, 250, 129),   qRgb(200, 3, 77), qRgb(127, 128, 129),
                              qRgb(33, 66, 99),  qRgb(255, 255, 0),   qRgb(0, 1, 254),  qRgb(90, 91, 92)};
    for (int i = 0; i < 16; ++i)
        picture.setPixel(i % 8, i / 8, colours[i]);
    return picture;
}

// A table that is not the identity anywhere: channels swapped, one inverted.
QImage gradedTable()
{
    QImage table = vdtest::identityLookupTable();
    for (int y = 0; y < table.height(); ++y) {
        for (int x = 0; x < table.width(); ++x) {
            const QRgb pixel = table.pixel(x, y);
            table.setPixel(x, y, qRgb(qGreen(pixel), 255 - qBlue(pixel), qRed(pixel) / 2 + 40));
        }
    }
    return table;
}

} // namespace

TEST(VitrelFramework, PassThroughFilterGivesThePictureBackUpright)
{
    REQUIRE_OPENGL();
    for (const QSize size : {QSize(37, 23), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        const QImage source = vdtest::patternPicture(size);
        VitrelPicture picture(source);
        auto filter = std::make_shared<VitrelFilter>();
        ASSERT_TRUE(filter->hasProgram());
        picture.addTarget(filter);
        const QImage drawn = drawnThrough(picture, *filter);
        EXPECT_EQ(vdtest::largestChannelDifference(drawn, source), 0);
    }
}

TEST(VitrelFramework, FiltersThatLeaveThePictureAloneHandTheirInputOn)
{
    REQUIRE_OPENGL();
    struct Case
    {
        const char* name;
        std::shared_ptr<VitrelOutput> output;
        VitrelInputPtr input;
        bool handsOn;
    };
    const auto of = [](const char* name, const auto& filter, bool handsOn) {
        return Case{name, filter, filter, handsOn};
    };
    auto shrink = std::make_shared<VitrelFilter>();
    shrink->forceProcessingAtSize({20, 10});
    auto lifted = std::make_shared<VitrelHighlightShadowFilter>();
    lifted->setShadows(0.5f);
    auto warm = std::make_shared<VitrelWhiteBalanceFilter>();
    warm->setTemperature(6500);
    auto softened = std::make_shared<VitrelGaussianBlurFilter>();
    softened->setBlurRadiusInPixels(2);
    const Case cases[] = {
        of("pass-through", std::make_shared<VitrelFilter>(), true),
        of("pass-through at another size", shrink, false),
        of("neutral highlight-shadow", std::make_shared<VitrelHighlightShadowFilter>(), true),
        of("lifted shadows", lifted, false),
        of("neutral white balance", std::make_shared<VitrelWhiteBalanceFilter>(), true),
        of("warmer white balance", warm, false),
        of("blur of radius 0", std::make_shared<VitrelGaussianBlurFilter>(), true),
        of("blur of radius 2", softened, false),
    };
    VitrelFramebufferCache& cache = VitrelContext::sharedImageProcessingContext()->framebufferCache();
    const QImage source = vdtest::patternPicture({37, 23});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture's texture belongs to no context: a drawing filter
        // before the one tried gives it a framebuffer of the chain's.
        VitrelPicture picture(source);
        auto first = std::make_shared<VitrelHighlightShadowFilter>();
        first->setHighlights(0.5f);
        picture.addTarget(first);
        first->addTarget(c.input);
        first->useNextFrameForImageCapture();
        const QImage drawn = drawnThrough(picture, *c.output);
        const QImage before = first->imageFromCurrentFramebuffer();
        EXPECT_EQ(c.output->framebufferForOutput() == first->framebufferForOutput(), c.handsOn);
        if (c.handsOn)
            EXPECT_EQ(vdtest::largestChannelDifference(drawn, before), 0);
        else
            EXPECT_FALSE(drawn.isNull());
        // With both captures let go, the filter tried still holds the
        // first's picture for the next frames of a still input.
        const VitrelFramebufferPtr fetched = cache.fetchFramebufferForSize(source.size());
        EXPECT_NE(fetched, first->framebufferForOutput());
        fetched->unlock();
    }
    EXPECT_EQ(shrink->framebufferForOutput()->size(), QSize(20, 10));
}

TEST(VitrelFramework, DrawingAtAnotherSizeStillBlendsNeighbouringTexels)
{
    REQUIRE_OPENGL();
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(0, 0, 0));
    source.setPixel(1, 0, qRgb(255, 255, 255));
    VitrelPicture picture(source);
    auto stretch = std::make_shared<VitrelFilter>();
    stretch->forceProcessingAtSize({8, 1});
    picture.addTarget(stretch);
    const QImage drawn = drawnThrough(picture, *stretch);
    ASSERT_EQ(drawn.size(), QSize(8, 1));
    // Linear filtering between the two texels gives greys in the middle.
    const int middle = qRed(drawn.pixel(4, 0));
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 255);
}

TEST(VitrelFramework, HandedOnFrameIsHeldUntilItsLastHolderLetsGo)
{
    REQUIRE_OPENGL();
    VitrelFramebufferCache& cache = VitrelContext::sharedImageProcessingContext()->framebufferCache();
    cache.purgeAllUnassignedFramebuffers();
    const QSize size(29, 13);
    auto filter = std::make_shared<VitrelHighlightShadowFilter>();
    const VitrelFramebufferPtr frame = cache.fetchFramebufferForSize(size);
    ASSERT_TRUE(frame);
    filter->useNextFrameForImageCapture();
    // A moving frame, as a movie sends it: the filter holds it for one
    // drawing, and the source lets go of it once its targets hold it.
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        filter->setInputSize(size, 0);
        filter->setInputFramebuffer(frame, 0);
        frame->unlock();
        filter->newFrameReadyAtTime(VitrelFrameTime::make(1, 30), 0);
    });
    EXPECT_EQ(filter->framebufferForOutput(), frame);
    const VitrelFramebufferPtr other = cache.fetchFramebufferForSize(size);
    EXPECT_NE(other, frame) << "given back while the capture holds it";
    EXPECT_EQ(filter->imageFromCurrentFramebuffer().size(), size);
    const VitrelFramebufferPtr again = cache.fetchFramebufferForSize(size);
    EXPECT_EQ(again, frame) << "still held after the capture let go";
    other->unlock();
    again->unlock();
}

TEST(VitrelFramework, LookupFilterMatchesTheCpuLookup)
{
    REQUIRE_OPENGL();
    struct Case
    {
        const char* name;
        QImage table;
        QImage source;
        float intensity;
    };
    const Case cases[] = {
        {"identity table on odd size", vdtest::identityLookupTable(), vdtest::patternPicture({37, 23}), 1.0f},
        {"identity table on table edges", vdtest::identityLookupTable(), edgeColours(), 1.0f},
        {"graded table", gradedTable(), vdtest::patternPicture({37, 23}), 1.0f},
        {"graded table on table edges", gradedTable(), edgeColours(), 1.0f},
        {"graded table at 0.4", gradedTable(), vdtest::patternPicture({37, 23}), 0.4f},
        {"graded table at 1920 x 1080", gradedTable(), vdtest::patternPicture({1920, 1080}), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VitrelPicture picture(c.source);
        VitrelPicture table(c.table);
        auto lookup = std::make_shared<VitrelLookupFilter>();
        lookup->setIntensity(c.intensity);
        table.addTarget(lookup, 1);
        ASSERT_TRUE(table.processImage());
        picture.addTarget(lookup);
        const QImage drawn = drawnThrough(picture, *lookup);
        EXPECT_LE(vdtest::largestChannelDifference(drawn, vdtest::lookUpPicture(c.table, c.source, c.intensity)), 2);
        if (std::string(c.name).starts_with("identity")) {
            EXPECT_LE(vdtest::largestChannelDifference(drawn, c.source), 1);
        }
    }
}

TEST(VitrelFramework, StillTableServesEveryLaterFrameOfTheOtherInput)
{
    REQUIRE_OPENGL();
    VitrelPicture table(gradedTable());
    auto lookup = std::make_shared<VitrelLookupFilter>();
    table.addTarget(lookup, 1);
    ASSERT_TRUE(table.processImage());
    for (const QColor colour : {QColor(10, 200, 90), QColor(250, 20, 130), QColor(0, 0, 0)}) {
        const QImage source = vdtest::filledImage(colour, {16, 9});
        VitrelPicture picture(source);
        picture.addTarget(lookup);
        const QImage drawn = drawnThrough(picture, *lookup);
        EXPECT_LE(vdtest::largestChannelDifference(drawn, vdtest::lookUpPicture(gradedTable(), source)), 2)
            << colour.name().toStdString();
    }
}

TEST(VitrelFramework, GroupReceivesAtItsInitialFiltersAndFeedsFromItsTerminalFilter)
{
    REQUIRE_OPENGL();
    // picture -> group [ lookup (table at 1) -> forced-size pass-through ] -> target
    auto group = std::make_shared<VitrelFilterGroup>();
    auto lookup = std::make_shared<VitrelLookupFilter>();
    auto shrink = std::make_shared<VitrelFilter>();
    shrink->forceProcessingAtSize({20, 10});
    VitrelPicture table(vdtest::identityLookupTable());
    table.addTarget(lookup, 1);
    table.processImage();
    lookup->addTarget(shrink);
    group->addFilter(lookup);
    group->addFilter(shrink);
    group->setInitialFilters({lookup});
    group->setTerminalFilter(shrink);

    auto after = std::make_shared<VitrelFilter>();
    group->addTarget(after);
    ASSERT_EQ(shrink->targets().size(), 1u);
    EXPECT_EQ(group->targets(), shrink->targets());

    VitrelPicture picture(vdtest::filledImage(QColor(40, 120, 220), {80, 40}));
    picture.addTarget(group);
    const QImage drawn = drawnThrough(picture, *after);
    ASSERT_EQ(drawn.size(), QSize(20, 10));
    EXPECT_TRUE(vdtest::closeColour(drawn.pixelColor(10, 5), QColor(40, 120, 220), 1))
        << drawn.pixelColor(10, 5).name().toStdString();

    group->removeAllTargets();
    EXPECT_TRUE(shrink->targets().empty());
}

TEST(VitrelFramework, UniformsReachTheShaderOfEveryFilterSharingIt)
{
    REQUIRE_OPENGL();
    const QString shader = QStringLiteral(R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec4 tint;
uniform float amount;
out vec4 fragColor;
void main()
{
    fragColor = mix(texture(inputImageTexture, textureCoordinate), tint, amount);
}
)");
    auto red = std::make_shared<VitrelFilter>(shader);
    auto half = std::make_shared<VitrelFilter>(shader);
    red->setFloatVec4({1, 0, 0, 1}, QStringLiteral("tint"));
    red->setFloat(1, QStringLiteral("amount"));
    half->setFloatVec4({0, 0, 1, 1}, QStringLiteral("tint"));
    half->setFloat(0.5, QStringLiteral("amount"));
    VitrelPicture picture(vdtest::filledImage(Qt::black, {4, 4}));
    picture.addTarget(red);
    picture.addTarget(half);
    half->useNextFrameForImageCapture();
    const QImage first = drawnThrough(picture, *red);
    const QImage second = half->imageFromCurrentFramebuffer();
    EXPECT_TRUE(vdtest::closeColour(first.pixelColor(1, 1), Qt::red, 1));
    EXPECT_TRUE(vdtest::closeColour(second.pixelColor(1, 1), QColor(0, 0, 128), 1))
        << second.pixelColor(1, 1).name().toStdString();
}

TEST(VitrelFramework, ProgramThatFailsToLinkIsLoggedAndDrawsNothing)
{
    REQUIRE_OPENGL();
    vdtest::LogLines log;
    auto broken = std::make_shared<VitrelFilter>(QStringLiteral("#version 330 core\nvoid main() { oops }\n"));
    EXPECT_FALSE(broken->hasProgram());
    EXPECT_EQ(log.containing(QStringLiteral("Program link log: ")).size(), 1);
    const QStringList fragmentLog = log.containing(QStringLiteral("Fragment shader compile log: "));
    ASSERT_EQ(fragmentLog.size(), 1);
    EXPECT_TRUE(fragmentLog.first().contains(QStringLiteral("error"))) << fragmentLog.first().toStdString();
    EXPECT_EQ(log.containing(QStringLiteral("Vertex shader compile log: ")).size(), 1);

    auto after = std::make_shared<VitrelFilter>();
    broken->addTarget(after);
    VitrelPicture picture(vdtest::filledImage(Qt::white, {8, 8}));
    picture.addTarget(broken);
    after->useNextFrameForImageCapture();
    picture.processImage();
    EXPECT_TRUE(after->imageFromCurrentFramebuffer().isNull());
}

TEST(VitrelFramework, CacheHandsBackWhatWasUnlockedForTheSameKindOnly)
{
    REQUIRE_OPENGL();
    VitrelFramebufferCache& cache = VitrelContext::sharedImageProcessingContext()->framebufferCache();
    cache.purgeAllUnassignedFramebuffers();
    const QSize size(33, 17);
    VitrelFramebufferPtr first = cache.fetchFramebufferForSize(size);
    ASSERT_TRUE(first);
    EXPECT_NE(first->texture(), 0u);
    VitrelFramebufferPtr held = cache.fetchFramebufferForSize(size);
    EXPECT_NE(held, first) << "a locked framebuffer was handed out twice";

    first->lock();
    first->unlock();
    EXPECT_NE(cache.fetchFramebufferForSize(size), first) << "given back while still locked";
    first->unlock();

    VitrelTextureOptions rgba;
    rgba.format = GL_RGBA;
    EXPECT_NE(cache.fetchFramebufferForSize(size, {}, true), first);
    EXPECT_NE(cache.fetchFramebufferForSize(size, rgba), first);
    EXPECT_NE(cache.fetchFramebufferForSize({34, 17}), first);
    VitrelFramebufferPtr again = cache.fetchFramebufferForSize(size);
    EXPECT_EQ(again, first);
    again->unlock();

    cache.purgeAllUnassignedFramebuffers();
    EXPECT_NE(cache.fetchFramebufferForSize(size), first);
    EXPECT_FALSE(cache.fetchFramebufferForSize({0, 17}));
    EXPECT_FALSE(cache.fetchFramebufferForSize({17, 0}));
}

TEST(VitrelFramework, RefusesCleanlyWithoutOpenGL)
{
    QString output;
    if (GLThread::isAvailable()) {
        EXPECT_TRUE(vdtest::passesWithoutOpenGL(QStringLiteral("VitrelFramework.WithoutOpenGL*"), &output))
            << output.toStdString();
        return;
    }
    GTEST_SKIP() << "the child run checks this";
}

TEST(VitrelFramework, WithoutOpenGLNothingIsMadeOrDrawn)
{
    if (GLThread::isAvailable())
        GTEST_SKIP() << "runs on Qt's offscreen platform only";
    EXPECT_EQ(VitrelContext::sharedImageProcessingContext(), nullptr);
    EXPECT_EQ(VitrelOpenGLContext::create(), nullptr);
    EXPECT_EQ(VitrelOpenGLContext::defaultContext(), nullptr);
    EXPECT_FALSE(VitrelContext::runSynchronouslyOnVideoProcessingQueue([] { FAIL() << "ran without OpenGL"; }));
    VitrelPicture picture(vdtest::filledImage(Qt::red, {8, 8}));
    auto filter = std::make_shared<VitrelLookupFilter>();
    EXPECT_FALSE(filter->hasProgram());
    picture.addTarget(filter);
    filter->useNextFrameForImageCapture();
    EXPECT_FALSE(picture.processImage());
    EXPECT_TRUE(filter->imageFromCurrentFramebuffer().isNull());
}
