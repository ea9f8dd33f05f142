#include "engine/render/PVTransitionFragmentString.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/ShaderDialect.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelPicture.h"
#include "platform/gl/VitrelProgram.h"

#include "support/Images.h"
#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"
#include "support/TransitionPictureFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using engine::PVTransitionFragmentString;
using platform::gl::VitrelContext;
using platform::gl::VitrelFilter;
using platform::gl::VitrelPicture;
using platform::gl::VitrelProgram;

namespace {

// What the transition leaves of the source pixel at (x, y): the source
// colour (alpha 1) times the factor the reference gives there, alpha only.
QImage expectedImage(const QImage& source, const std::function<double(double, double)>& alphaAt)
{
    QImage expected = source.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const double alpha = alphaAt(x + 0.5, expected.height() - (y + 0.5));
            QColor colour = expected.pixelColor(x, y);
            if (alpha <= 0.0)
                colour = QColor(0, 0, 0, 0);
            else
                colour.setAlphaF(float(std::min(1.0, alpha)));
            expected.setPixelColor(x, y, colour);
        }
    }
    return expected;
}

QImage drawnThroughTransition(const QImage& source, const std::shared_ptr<VitrelFilter>& filter)
{
    VitrelPicture picture(source);
    picture.addTarget(filter);
    filter->useNextFrameForImageCapture();
    EXPECT_TRUE(picture.processImage());
    return filter->imageFromCurrentFramebuffer().convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

TEST(TransitionShaders, EveryTypeCompilesAndLinksInBothForms)
{
    REQUIRE_OPENGL();
    for (int type = 0; type <= 50; ++type) {
        for (const bool view : {false, true}) {
            const QString text = platform::gl::coreProfileFragmentShader(
                PVTransitionFragmentString::fragmentShaderStringForTransitionType(type, view));
            bool linked = false;
            QString log;
            VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
                VitrelContext::useImageProcessingContext();
                VitrelProgram program(VitrelFilter::vertexShaderString(), text);
                linked = program.linkWithAttributes(
                    {QStringLiteral("position"), QStringLiteral("inputTextureCoordinate")});
                log = program.fragmentShaderLog() + program.programLog();
            });
            EXPECT_TRUE(linked) << "type " << type << " view " << view << ": " << log.toStdString();
        }
    }
}

TEST(TransitionShaders, RendersMatchTheirReferences)
{
    REQUIRE_OPENGL();
    const QSize size(48, 30);
    const double width = size.width();
    const double halfDiagonal = std::hypot(size.width() / 2.0, size.height() / 2.0);
    struct Case
    {
        int type;
        float progress;
        QSize size;
        // An integer uniform the case sets to 1, or none.
        const char* flag;
        // Alpha factor at the pixel centre (x, y), y measured from the bottom.
        std::function<double(double, double)> alphaAt;
    };
    const auto radial = [&](double p) {
        return [=](double x, double y) {
            const double d = std::hypot(x - size.width() / 2.0, y - size.height() / 2.0) / halfDiagonal;
            if (d > p)
                return 1.0;
            return d > 0.8 * p ? (d / p - 0.8) * 5.0 : 0.0;
        };
    };
    const auto scrollLeft = [&](double p) {
        return [=](double x, double) {
            const double d = x / width;
            const double q = 1.0 - p;
            if (d > q)
                return 0.0;
            return d > 0.8 * q ? (1.0 - d / q) * 5.0 : 1.0;
        };
    };
    const auto colMerge = [&](double p) {
        return [=](double x, double) {
            const double position = x / width;
            return position < p / 2.0 || position > 1.0 - p / 2.0 ? 0.0 : 1.0;
        };
    };
    // Narrower than 67 pixels: stripes are one pixel wide, odd columns
    // cleared in the lower half of the picture, even ones in the upper half.
    const auto colWhisk = [&](double p) {
        return [=](double x, double y) {
            const double position = y / size.height();
            const bool odd = int(x) % 2 == 1;
            if (std::abs(position - 0.5) < p - 0.5)
                return 0.0;
            return (position < 0.5) == odd ? 0.0 : 1.0;
        };
    };
    // The sector keeps the angles, as Angle measures them from the top,
    // below (1 - p) turns.
    const auto sector = [&](double p) {
        return [=](double x, double y) {
            const double pointX = x / width;
            const double pointY = 1.0 - y / size.height();
            const double dx = pointX - 0.5;
            const double dy = pointY - 0.5;
            double angle = std::acos(-0.5 * dy / (0.5 * std::hypot(dx, dy)));
            if (pointX > 0.5)
                angle = 2.0 * M_PI - angle;
            return angle < (1.0 - p) * 2.0 * M_PI ? 1.0 : 0.0;
        };
    };
    const Case cases[] = {
        {4, 0.5f, size, nullptr, radial(0.5)},
        {4, 0.9f, size, nullptr, radial(0.9)},
        {5, 0.0f, size, nullptr, scrollLeft(0.0)},
        {5, 0.3f, size, nullptr, scrollLeft(0.3)},
        {5, 1.0f, size, nullptr, scrollLeft(1.0)},
        {22, 0.0f, size, nullptr, colMerge(0.0)},
        {22, 0.5f, size, nullptr, colMerge(0.5)},
        {22, 1.0f, size, nullptr, colMerge(1.0)},
        {25, 0.75f, size, nullptr, colWhisk(0.75)},
        {11, 0.25f, size, "rotateImage", sector(0.25)},
        {11, 0.6f, size, "rotateImage", sector(0.6)},
        // Cells of 40 pixels at a width of 1000: a 5 by 5 square survives in each.
        {27, 1.0f, QSize(1000, 40), nullptr,
         [](double x, double y) {
             return int(x) % 40 >= 35 && int(y) % 40 >= 35 ? 1.0 : 0.0;
         }},
        // Under 25 pixels a cell is one pixel, every offset 0: the shutters'
        // "below" keeps all, their "at most" clears all.
        {27, 0.5f, QSize(20, 12), nullptr,
         [](double, double) {
             return 1.0;
         }},
        {28, 0.5f, QSize(20, 12), nullptr,
         [](double, double) {
             return 0.0;
         }},
        {29, 0.5f, QSize(20, 12), nullptr,
         [](double, double) {
             return 0.0;
         }},
        {30, 0.5f, QSize(20, 12), nullptr,
         [](double, double) {
             return 1.0;
         }},
        // An odd height puts one row of centres on the middle line, which alone stays.
        {41, 1.0f, QSize(48, 31), nullptr,
         [](double, double y) {
             return y == 15.5 ? 1.0 : 0.0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 progress %2").arg(c.type).arg(c.progress).toStdString());
        const QImage source = vdtest::patternPicture(c.size);
        auto filter = vdtest::transitionPictureFilter(c.type, c.progress, c.size);
        ASSERT_TRUE(filter->hasProgram());
        if (c.flag)
            filter->setInteger(1, QString::fromLatin1(c.flag));
        EXPECT_LE(
            vdtest::largestRgbaDifference(drawnThroughTransition(source, filter), expectedImage(source, c.alphaAt)),
            2);
    }
}

TEST(TransitionShaders, PlacementMirrorsAndDimsThePicture)
{
    REQUIRE_OPENGL();
    const QSize size(40, 26);
    const QImage source = vdtest::patternPicture(size).convertToFormat(QImage::Format_RGBA8888);
    struct Case
    {
        const char* name;
        const char* uniform;
        float opacity;
        std::function<QColor(int, int)> expectedAt;
    };
    const Case cases[] = {
        {"upright", nullptr, 1.0f,
         [&](int x, int y) {
             return source.pixelColor(x, y);
         }},
        {"horizontal mirror", "isHorizontalMirror", 1.0f,
         [&](int x, int y) {
             return source.pixelColor(size.width() - 1 - x, y);
         }},
        {"vertical flag", "isVerticalMirror", 1.0f,
         [&](int x, int y) {
             return source.pixelColor(x, size.height() - 1 - y);
         }},
        {"opacity 0", nullptr, 0.0f,
         [&](int x, int y) {
             const QColor colour = source.pixelColor(x, y);
             return QColor::fromRgbF(colour.redF() * 0.55f, colour.greenF() * 0.55f, colour.blueF() * 0.55f,
                                     0.55f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto filter = vdtest::transitionPictureFilter(1, 0.0f, size);
        filter->setFloat(c.opacity, QStringLiteral("opacity"));
        if (c.uniform)
            filter->setInteger(1, QString::fromLatin1(c.uniform));
        QImage expected(size, QImage::Format_RGBA8888);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                expected.setPixelColor(x, y, c.expectedAt(x, y));
        }
        const QImage drawn = drawnThroughTransition(source, filter);
        EXPECT_LE(vdtest::largestRgbaDifference(drawn, expected), 2);
    }
}

TEST(TransitionShaders, DiagonalWipesMatchTheirReferences)
{
    REQUIRE_OPENGL();
    // No pixel centre lies on an edge line: there the strict and inclusive
    // tests of the shaders decide alone.
    const QSize size(40, 25);
    const QImage source = vdtest::patternPicture(size).convertToFormat(QImage::Format_RGBA8888);
    const auto draw = [&](int type, float progress) {
        auto filter = vdtest::transitionPictureFilter(type, progress, size);
        EXPECT_TRUE(filter->hasProgram());
        return drawnThroughTransition(source, filter);
    };

    // At the half the linear wipe keeps the triangle towards the far corner,
    // fading in, all four components, over the half-way band beyond the diagonal.
    QImage expected(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const double s = (x + 0.5) / size.width() + (y + 0.5) / size.height();
            const double k = s <= 1.0 ? 0.0 : std::min(1.0, (s - 1.0) / 0.5);
            const QColor colour = source.pixelColor(x, y);
            expected.setPixelColor(
                x, y, QColor::fromRgbF(colour.redF() * k, colour.greenF() * k, colour.blueF() * k, k));
        }
    }
    EXPECT_LE(vdtest::largestRgbaDifference(draw(34, 0.5f), expected), 2);

    // The left split drawn upside down is the right split.
    for (const float progress : {0.3f, 0.5f, 0.7f}) {
        SCOPED_TRACE(progress);
        EXPECT_LE(vdtest::largestRgbaDifference(draw(38, progress), draw(40, progress)), 2);
    }
}
