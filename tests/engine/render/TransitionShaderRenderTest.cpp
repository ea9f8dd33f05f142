#include "engine/render/PVTransitionFragmentString.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/ShaderDialect.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelPicture.h"
#include "platform/gl/VitrelProgram.h"

#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"

#include <QVector4D>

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

// The transition's picture-variant shader as a filter, drawing the whole
// picture into an output of its size with no background.
std::shared_ptr<VitrelFilter> transitionFilter(int type, float progress, QSize size)
{
    const QString text = PVTransitionFragmentString::fragmentShaderStringForTransitionType(type, false);
    auto filter = std::make_shared<VitrelFilter>(platform::gl::coreProfileFragmentShader(text));
    filter->setSize(QSizeF(size), QStringLiteral("coordSize"));
    filter->setSize(QSizeF(1, 1), QStringLiteral("scal"));
    filter->setSize(QSizeF(0, 0), QStringLiteral("centerAspect"));
    filter->setSize(QSizeF(1, 1), QStringLiteral("scaleAspect"));
    filter->setFloat(progress, QStringLiteral("aspectValue"));
    filter->setFloat(1.0f, QStringLiteral("opacity"));
    filter->setFloatVec4(QVector4D(0, 0, 0, 0), QStringLiteral("bgColor"));
    filter->setInteger(1, QStringLiteral("isProcessImage"));
    return filter;
}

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

int largestRgbaDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor first = a.pixelColor(x, y);
            const QColor second = b.pixelColor(x, y);
            if (first.alpha() == 0 && second.alpha() == 0)
                continue;
            largest = std::max({largest, std::abs(first.red() - second.red()), std::abs(first.green() - second.green()),
                                std::abs(first.blue() - second.blue()), std::abs(first.alpha() - second.alpha())});
        }
    }
    return largest;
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
                linked = program.linkWithAttributes({QStringLiteral("position"), QStringLiteral("inputTextureCoordinate")});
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
    const Case cases[] = {
        {4, 0.5f, radial(0.5)},      {4, 0.9f, radial(0.9)},        {5, 0.0f, scrollLeft(0.0)},
        {5, 0.3f, scrollLeft(0.3)},  {5, 1.0f, scrollLeft(1.0)},    {22, 0.0f, colMerge(0.0)},
        {22, 0.5f, colMerge(0.5)},   {22, 1.0f, colMerge(1.0)},     {25, 0.75f, colWhisk(0.75)},
    };
    const QImage source = vdtest::patternPicture(size);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 progress %2").arg(c.type).arg(c.progress).toStdString());
        VitrelPicture picture(source);
        auto filter = transitionFilter(c.type, c.progress, size);
        ASSERT_TRUE(filter->hasProgram());
        picture.addTarget(filter);
        filter->useNextFrameForImageCapture();
        ASSERT_TRUE(picture.processImage());
        const QImage drawn = filter->imageFromCurrentFramebuffer().convertToFormat(QImage::Format_RGBA8888);
        EXPECT_LE(largestRgbaDifference(drawn, expectedImage(source, c.alphaAt)), 2);
    }
}
