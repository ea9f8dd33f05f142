#include "engine/gl/VitrelFilterAlphaCrop.h"
#include "engine/gl/VitrelRemoveColorFilter.h"
#include "engine/gl/VitrelRotateFilter.h"
#include "engine/gl/VitrelSpecialEffectFilter.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelPicture.h"

#include "support/Images.h"
#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"
#include "support/VitrelDrawing.h"

#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

using namespace engine;

TEST(VitrelRotateFilter, TurnsLikeTheCpuTurnOfTheOrientation)
{
    REQUIRE_OPENGL();
    struct Case
    {
        const char* name;
        QSize size;
        double degrees; // the orientation's angle; the filter turns by its negative radian
        bool quarter;
    };
    const Case cases[] = {
        {"orientation 3", {37, 23}, 90, true},
        {"orientation 3 at 1920 x 1080", {1920, 1080}, 90, true},
        {"orientation 4", {37, 23}, 270, true},
        {"orientation 2", {37, 23}, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage source = vdtest::patternPicture(c.size);
        auto rotate = std::make_shared<VitrelRotateFilter>();
        rotate->setRadian(float(c.degrees / 180 * -std::numbers::pi));
        rotate->setTextureSize(c.size);
        rotate->setOutputSize(c.quarter ? c.size.transposed() : c.size);
        const QImage drawn = vdtest::drawnThrough(rotate, source);
        const QImage turned =
            source.transformed(QTransform().rotate(c.degrees)).convertToFormat(QImage::Format_ARGB32);
        EXPECT_LE(vdtest::largestRgbaDifference(drawn, turned), 1);
    }
}

TEST(VitrelRotateFilter, LeavesWhatTheTurnedPictureDoesNotCoverTransparent)
{
    REQUIRE_OPENGL();
    const QImage source = vdtest::filledImage(QColor(200, 40, 90), {20, 20});
    auto rotate = std::make_shared<VitrelRotateFilter>();
    rotate->setRadian(float(std::numbers::pi / 4));
    rotate->setTextureSize({20, 20});
    rotate->setOutputSize({20, 20});
    const QImage drawn = vdtest::drawnThrough(rotate, source);
    EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(drawn.pixelColor(19, 19).alpha(), 0);
    EXPECT_EQ(drawn.pixelColor(10, 10), QColor(200, 40, 90));
}

TEST(VitrelFilterAlphaCrop, OutsideTheRectangleBecomesTransparent)
{
    REQUIRE_OPENGL();
    const QImage source = vdtest::patternPicture({40, 20});
    struct Case
    {
        const char* name;
        std::optional<QRectF> rect;
        QRect kept; // in pixels
    };
    const Case cases[] = {
        {"not set", std::nullopt, {0, 0, 40, 20}},
        {"lower middle", QRectF(0.25, 0.5, 0.5, 0.25), {10, 10, 20, 5}},
        {"empty", QRectF(0.5, 0.5, 0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto crop = std::make_shared<VitrelFilterAlphaCrop>();
        ASSERT_TRUE(crop->hasProgram());
        if (c.rect)
            crop->setCropRect(*c.rect);
        QImage expected(source.size(), QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                if (c.kept.contains(x, y))
                    expected.setPixel(x, y, source.pixel(x, y));
            }
        }
        EXPECT_EQ(vdtest::largestRgbaDifference(vdtest::drawnThrough(crop, source), expected), 0);
    }
}

TEST(VitrelRemoveColorFilter, MatchesTheCpuFormula)
{
    REQUIRE_OPENGL();
    // Each key on a background pattern, with a row of colours at growing
    // distances from it across the band where the removal fades out.
    const double distances[] = {0, 0.1, 0.155, 0.17, 0.18, 0.195, 0.25, 0.5};
    for (const QColor key : {QColor(0, 255, 0), QColor(51, 102, 153), QColor(0, 0, 0)}) {
        SCOPED_TRACE(key.name().toStdString());
        QImage source = vdtest::patternPicture({32, 8});
        for (int i = 0; i < 8; ++i) {
            auto away = [&](double channel) {
                return channel < 0.5 ? channel + distances[i] : channel - distances[i];
            };
            source.setPixelColor(i, 0,
                                 QColor::fromRgbF(float(away(key.redF())), float(away(key.greenF())),
                                                  float(away(key.blueF()))));
        }
        auto remove = std::make_shared<VitrelRemoveColorFilter>();
        remove->setRemoveColorRed(float(key.redF()), float(key.greenF()), float(key.blueF()));
        QImage expected = source.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                QColor colour = source.pixelColor(x, y);
                const double d = std::hypot(colour.redF() - key.redF(), colour.greenF() - key.greenF(),
                                            colour.blueF() - key.blueF()) /
                                 std::sqrt(3.0);
                const double t = std::clamp((d - 0.15) / 0.05, 0.0, 1.0);
                const double alpha = t * t * (3 - 2 * t);
                expected.setPixelColor(x, y,
                                       QColor::fromRgbF(float(colour.redF() * alpha), float(colour.greenF() * alpha),
                                                        float(colour.blueF() * alpha), float(alpha)));
            }
        }
        const QImage drawn = vdtest::drawnThrough(remove, source);
        EXPECT_LE(vdtest::largestRgbaDifference(drawn, expected), 2);
        EXPECT_EQ(drawn.pixelColor(0, 0), QColor(0, 0, 0, 0)) << "the key itself goes, adding nothing";
        EXPECT_EQ(drawn.pixelColor(7, 0).alpha(), 255) << "far colours stay";
    }
}

TEST(VitrelSpecialEffectFilter, ShaderSeesTheFrameIndex)
{
    REQUIRE_OPENGL();
    const QString shader = QStringLiteral(R"(void main()
{
    fragColor = vec4(clamp(float(renderIndex) / 255.0, 0.0, 1.0), texture(inputImageTexture, textureCoordinate).g, 0.0, 1.0);
}
)");
    auto effect = std::make_shared<VitrelSpecialEffectFilter>(shader);
    ASSERT_TRUE(effect->hasProgram());
    const QImage source = vdtest::filledImage(QColor(0, 128, 0), {4, 4});
    EXPECT_EQ(vdtest::drawnThrough(effect, source).pixelColor(1, 1).red(), 0) << "0 until set";
    struct Case
    {
        std::int64_t index;
        int red;
    };
    // Far past the 32-bit range the shader sees the largest index, not a wrapped one.
    for (const Case c : {Case{77, 77}, Case{200, 200}, Case{std::int64_t(1) << 40, 255}}) {
        effect->setRenderIndex(c.index);
        EXPECT_EQ(effect->renderIndex(), c.index);
        const QColor drawn = vdtest::drawnThrough(effect, source).pixelColor(1, 1);
        EXPECT_EQ(drawn.red(), c.red) << c.index;
        EXPECT_EQ(drawn.green(), 128);
    }
}
