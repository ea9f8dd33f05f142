#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelBrightnessFilter.h"
#include "platform/gl/VitrelContrastFilter.h"
#include "platform/gl/VitrelCropFilter.h"
#include "platform/gl/VitrelExposureFilter.h"
#include "platform/gl/VitrelGaussianBlurFilter.h"
#include "platform/gl/VitrelGrayscaleFilter.h"
#include "platform/gl/VitrelHSBFilter.h"
#include "platform/gl/VitrelHighlightShadowFilter.h"
#include "platform/gl/VitrelHueFilter.h"
#include "platform/gl/VitrelPicture.h"
#include "platform/gl/VitrelSaturationFilter.h"
#include "platform/gl/VitrelSharpenFilter.h"
#include "platform/gl/VitrelWhiteBalanceFilter.h"

#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

using namespace platform::gl;

namespace {

// A stock filter is both ends of a link in a chain.
template <typename Filter> QImage stockFiltered(const std::shared_ptr<Filter>& filter, const QImage& source)
{
    VitrelPicture picture(source);
    picture.addTarget(filter);
    filter->useNextFrameForImageCapture();
    EXPECT_TRUE(picture.processImage());
    return filter->imageFromCurrentFramebuffer();
}

// A new filter of that kind, set by `adjust`.
template <typename Filter> std::shared_ptr<Filter> set(const std::function<void(Filter&)>& adjust)
{
    auto filter = std::make_shared<Filter>();
    adjust(*filter);
    return filter;
}

using ColourFormula = std::function<void(double& r, double& g, double& b)>;

// The source with every pixel sent through the formula (channels 0 to 1),
// clamped and rounded as an 8-bit framebuffer keeps it.
QImage referencePicture(const QImage& source, const ColourFormula& formula)
{
    QImage result = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = result.pixel(x, y);
            double r = qRed(pixel) / 255.0, g = qGreen(pixel) / 255.0, b = qBlue(pixel) / 255.0;
            formula(r, g, b);
            const auto byte = [](double v) {
                return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
            };
            result.setPixel(x, y, qRgb(byte(r), byte(g), byte(b)));
        }
    }
    return result;
}

// Hue turned the way the formula is usually written: chroma angle in YIQ,
// and back with the rounded inverse.
ColourFormula hueFormula(double degrees)
{
    return [degrees](double& r, double& g, double& b) {
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        const double i = 0.595716 * r - 0.274453 * g - 0.321263 * b;
        const double q = 0.211456 * r - 0.522591 * g + 0.31135 * b;
        const double chroma = std::hypot(i, q);
        const double angle = std::atan2(q, i) - degrees * std::numbers::pi / 180.0;
        const double i2 = chroma * std::cos(angle);
        const double q2 = chroma * std::sin(angle);
        r = y + 0.9563 * i2 + 0.6210 * q2;
        g = y - 0.2721 * i2 - 0.6474 * q2;
        b = y - 1.1070 * i2 + 1.7046 * q2;
    };
}

ColourFormula greyMix(double saturation, double wr, double wg, double wb)
{
    return [=](double& r, double& g, double& b) {
        const double grey = wr * r + wg * g + wb * b;
        r = grey + saturation * (r - grey);
        g = grey + saturation * (g - grey);
        b = grey + saturation * (b - grey);
    };
}

ColourFormula eachChannel(const std::function<double(double)>& f)
{
    return [f](double& r, double& g, double& b) {
        r = f(r);
        g = f(g);
        b = f(b);
    };
}

ColourFormula highlightShadowFormula(double shadows, double highlights)
{
    return [=](double& r, double& g, double& b) {
        const double l = 0.3 * (r + g + b);
        if (l <= 0)
            return;
        const double shadow =
            std::clamp(std::pow(l, 1 / (shadows + 1)) - 0.76 * std::pow(l, 2 / (shadows + 1)) - l, 0.0, 1.0);
        const double highlight = std::clamp(
            1 - (std::pow(1 - l, 1 / (2 - highlights)) - 0.8 * std::pow(1 - l, 2 / (2 - highlights))) - l,
            -1.0, 0.0);
        const double scale = (l + shadow + highlight) / l;
        r *= scale;
        g *= scale;
        b *= scale;
    };
}

// Grey levels from black to white, saturated primaries and mixed colours.
QImage toneRamp()
{
    QImage picture(16, 4, QImage::Format_RGB32);
    for (int x = 0; x < 16; ++x) {
        const int level = x * 17;
        picture.setPixel(x, 0, qRgb(level, level, level));
        picture.setPixel(x, 1, qRgb(level, 0, 255 - level));
        picture.setPixel(x, 2, qRgb(255 - level, level, level / 2));
        picture.setPixel(x, 3, qRgb(level / 3 + 10, 240 - level / 2, level));
    }
    return picture;
}

// The picture blurred as the compute path's soft look does it: a square
// window of +-radius texels weighed by exp(-(dx^2 + dy^2) / (2 sigma^2)),
// the edge repeated.
QImage softBlurred(const QImage& source, double sigma, int radius)
{
    QImage result(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            double sum[3] = {0, 0, 0};
            double weights = 0;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    const double w = std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
                    const QRgb p = source.pixel(std::clamp(x + dx, 0, source.width() - 1),
                                                std::clamp(y + dy, 0, source.height() - 1));
                    sum[0] += w * qRed(p);
                    sum[1] += w * qGreen(p);
                    sum[2] += w * qBlue(p);
                    weights += w;
                }
            }
            result.setPixel(x, y,
                            qRgb(int(std::lround(sum[0] / weights)), int(std::lround(sum[1] / weights)),
                                 int(std::lround(sum[2] / weights))));
        }
    }
    return result;
}

} // namespace

TEST(VitrelStockFilters, ColourFiltersMatchTheirFormulaPerPixel)
{
    REQUIRE_OPENGL();
    struct Case
    {
        const char* name;
        std::shared_ptr<VitrelFilter> filter;
        ColourFormula formula;
    };
    const auto gains = [](double red, double green, double blue) {
        return ColourFormula([=](double& r, double& g, double& b) {
            r *= red;
            g *= green;
            b *= blue;
        });
    };
    const Case cases[] = {
        {"hue 90", set<VitrelHueFilter>([](auto& f) { f.setHue(90); }), hueFormula(90)},
        {"hue -200", set<VitrelHueFilter>([](auto& f) { f.setHue(-200); }), hueFormula(-200)},
        {"saturation 0", set<VitrelSaturationFilter>([](auto& f) { f.setSaturation(0); }),
         greyMix(0, 0.2125, 0.7154, 0.0721)},
        {"saturation 1.7", set<VitrelSaturationFilter>([](auto& f) { f.setSaturation(1.7f); }),
         greyMix(1.7, 0.2125, 0.7154, 0.0721)},
        {"exposure 1", set<VitrelExposureFilter>([](auto& f) { f.setExposure(1); }),
         eachChannel([](double c) { return c * 2; })},
        {"exposure -1.5", set<VitrelExposureFilter>([](auto& f) { f.setExposure(-1.5f); }),
         eachChannel([](double c) { return c * std::pow(2, -1.5); })},
        {"brightness 0.7", set<VitrelBrightnessFilter>([](auto& f) { f.setBrightness(0.7f); }),
         eachChannel([](double c) { return c + 0.7; })},
        {"brightness -50/255", set<VitrelBrightnessFilter>([](auto& f) { f.setBrightness(-50.0f / 255); }),
         eachChannel([](double c) { return c - 50.0 / 255; })},
        {"contrast 1.5", set<VitrelContrastFilter>([](auto& f) { f.setContrast(1.5f); }),
         eachChannel([](double c) { return (c - 0.5) * 1.5 + 0.5; })},
        {"contrast 180/255", set<VitrelContrastFilter>([](auto& f) { f.setContrast(180.0f / 255); }),
         eachChannel([](double c) { return (c - 0.5) * 180 / 255 + 0.5; })},
        {"grayscale", std::make_shared<VitrelGrayscaleFilter>(), greyMix(0, 0.3, 0.59, 0.11)},
        // Warmer above 5000 by (T - 5000) x 0.00006, cooler below by x 0.0004.
        {"white balance 7000", set<VitrelWhiteBalanceFilter>([](auto& f) { f.setTemperature(7000); }),
         gains(1.06, 1, 0.94)},
        {"white balance 3000, tint 50", set<VitrelWhiteBalanceFilter>([](auto& f) {
             f.setTemperature(3000);
             f.setTint(50);
         }),
         gains(0.6, 0.75, 1.4)},
        {"white balance 0 counts as 5000, tint -40", set<VitrelWhiteBalanceFilter>([](auto& f) {
             f.setTemperature(0);
             f.setTint(-40);
         }),
         gains(1, 1.2, 1)},
        {"shadows 0.8", set<VitrelHighlightShadowFilter>([](auto& f) { f.setShadows(0.8f); }),
         highlightShadowFormula(0.8, 1)},
        {"highlights 0.2", set<VitrelHighlightShadowFilter>([](auto& f) { f.setHighlights(0.2f); }),
         highlightShadowFormula(0, 0.2)},
        {"both", set<VitrelHighlightShadowFilter>([](auto& f) {
             f.setShadows(0.5f);
             f.setHighlights(0.5f);
         }),
         highlightShadowFormula(0.5, 0.5)},
    };
    for (const QImage& source : {vdtest::patternPicture({37, 23}), toneRamp()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(c.filter->hasProgram());
            EXPECT_LE(vdtest::largestChannelDifference(stockFiltered(c.filter, source),
                                                       referencePicture(source, c.formula)),
                      2);
        }
    }
}

TEST(VitrelStockFilters, NeutralValuesLeaveThePictureAlone)
{
    REQUIRE_OPENGL();
    // Made fresh, and set back to neutral after a strong value.
    const auto hue = std::make_shared<VitrelHueFilter>();
    const auto hueTurned = set<VitrelHueFilter>([](auto& f) { f.setHue(360); });
    const auto saturation = set<VitrelSaturationFilter>([](auto& f) {
        f.setSaturation(0);
        f.setSaturation(1);
    });
    const auto exposure = std::make_shared<VitrelExposureFilter>();
    const auto brightness = set<VitrelBrightnessFilter>([](auto& f) {
        f.setBrightness(0.5f);
        f.setBrightness(0);
    });
    const auto contrast = std::make_shared<VitrelContrastFilter>();
    const auto sharpen = std::make_shared<VitrelSharpenFilter>();
    const auto highlightShadow = std::make_shared<VitrelHighlightShadowFilter>();
    const auto whiteBalance = std::make_shared<VitrelWhiteBalanceFilter>();
    const auto hsb = std::make_shared<VitrelHSBFilter>();
    const auto hsbReset = set<VitrelHSBFilter>([](auto& f) {
        f.adjustSaturation(0.3f);
        f.rotateHue(50);
        f.reset();
    });
    const auto crop = std::make_shared<VitrelCropFilter>(QRectF(0, 0, 1, 1));
    const auto blur = std::make_shared<VitrelGaussianBlurFilter>();
    const auto blurNegative = set<VitrelGaussianBlurFilter>([](auto& f) { f.setBlurRadiusInPixels(-3); });
    const auto blurNaN =
        set<VitrelGaussianBlurFilter>([](auto& f) { f.setBlurRadiusInPixels(std::nanf("")); });

    // The picture starts with a black pixel, where the highlight-shadow
    // filter has no luminance to scale by.
    const QImage source = vdtest::patternPicture({37, 23});
    const std::pair<const char*, QImage> drawn[] = {
        {"hue", stockFiltered(hue, source)},
        {"hue 360", stockFiltered(hueTurned, source)},
        {"saturation", stockFiltered(saturation, source)},
        {"exposure", stockFiltered(exposure, source)},
        {"brightness", stockFiltered(brightness, source)},
        {"contrast", stockFiltered(contrast, source)},
        {"sharpen", stockFiltered(sharpen, source)},
        {"highlight shadow", stockFiltered(highlightShadow, source)},
        {"white balance", stockFiltered(whiteBalance, source)},
        {"hsb", stockFiltered(hsb, source)},
        {"hsb after reset", stockFiltered(hsbReset, source)},
        {"crop of the whole", stockFiltered(crop, source)},
        {"blur radius 0", stockFiltered(blur, source)},
        {"blur radius -3", stockFiltered(blurNegative, source)},
        {"blur radius NaN", stockFiltered(blurNaN, source)},
    };
    for (const auto& [name, image] : drawn)
        EXPECT_LE(vdtest::largestChannelDifference(image, source), 1) << name;
}

TEST(VitrelStockFilters, SharpenWeighsTheFourNeighboursOfEachTexel)
{
    REQUIRE_OPENGL();
    // Not square, so that steps taken from the wrong side's length show.
    const QImage source = vdtest::patternPicture({37, 23});
    for (const float sharpness : {0.5f, -0.2f, 4.0f}) {
        SCOPED_TRACE(sharpness);
        auto filter = std::make_shared<VitrelSharpenFilter>();
        filter->setSharpness(sharpness);
        QImage expected(source.size(), QImage::Format_RGB32);
        const auto at = [&](int x, int y) {
            return source.pixel(std::clamp(x, 0, source.width() - 1), std::clamp(y, 0, source.height() - 1));
        };
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                const QRgb neighbours[4] = {at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1)};
                const auto channel = [&](int (*part)(QRgb)) {
                    double around = 0;
                    for (const QRgb n : neighbours)
                        around += part(n);
                    const double value = part(at(x, y)) * (1 + 4 * sharpness) - around * sharpness;
                    return int(std::lround(std::clamp(value, 0.0, 255.0)));
                };
                expected.setPixel(x, y, qRgb(channel(qRed), channel(qGreen), channel(qBlue)));
            }
        }
        EXPECT_LE(vdtest::largestChannelDifference(stockFiltered(filter, source), expected), 2);
    }
}

TEST(VitrelStockFilters, HSBMatchesTheComputePathsColourMatrices)
{
    REQUIRE_OPENGL();
    // Expected colours are those of the compute path's colour matrices for
    // the same calls.
    struct Case
    {
        const char* name;
        std::function<void(VitrelHSBFilter&)> adjust;
        QRgb input;
        QRgb expected;
    };
    const Case cases[] = {
        {"hue +120 takes red to green", [](VitrelHSBFilter& f) { f.rotateHue(120); }, qRgb(255, 0, 0),
         qRgb(0, 181, 0)},
        {"hue +120 on orange", [](VitrelHSBFilter& f) { f.rotateHue(120); }, qRgb(200, 100, 50),
         qRgb(30, 181, 81)},
        {"the Sky look's hue, saturation and brightness",
         [](VitrelHSBFilter& f) {
             f.rotateHue(-20);
             f.adjustSaturation(1.2f);
             f.adjustBrightness(0.95f);
         },
         qRgb(200, 100, 50), qRgb(224, 72, 75)},
        {"the Sky look on blue",
         [](VitrelHSBFilter& f) {
             f.rotateHue(-20);
             f.adjustSaturation(1.2f);
             f.adjustBrightness(0.95f);
         },
         qRgb(30, 160, 220), qRgb(0, 181, 173)},
        {"the Sky look keeps grey grey",
         [](VitrelHSBFilter& f) {
             f.rotateHue(-20);
             f.adjustSaturation(1.2f);
             f.adjustBrightness(0.95f);
         },
         qRgb(128, 128, 128), qRgb(122, 122, 122)},
        {"the Classic look's saturation and brightness",
         [](VitrelHSBFilter& f) {
             f.adjustSaturation(1.15f);
             f.adjustBrightness(1.15f);
         },
         qRgb(200, 100, 50), qRgb(243, 111, 45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage drawn =
            stockFiltered(set<VitrelHSBFilter>(c.adjust), vdtest::filledImage(QColor(c.input), {3, 2}));
        EXPECT_TRUE(vdtest::closeColour(drawn.pixelColor(1, 1), QColor(c.expected), 1))
            << qPrintable(drawn.pixelColor(1, 1).name());
    }
}

TEST(VitrelStockFilters, HSBAdjustmentsAddUpInCallOrderUntilReset)
{
    REQUIRE_OPENGL();
    const QImage source = vdtest::patternPicture({19, 11});
    const auto made = [&](const std::function<void(VitrelHSBFilter&)>& adjust) {
        return stockFiltered(set<VitrelHSBFilter>(adjust), source);
    };
    // Each call builds on the ones before rather than replacing them.
    EXPECT_LE(vdtest::largestChannelDifference(made([](VitrelHSBFilter& f) {
                                                   f.rotateHue(70);
                                                   f.rotateHue(50);
                                               }),
                                               made([](VitrelHSBFilter& f) { f.rotateHue(120); })),
              1);
    EXPECT_LE(vdtest::largestChannelDifference(made([](VitrelHSBFilter& f) {
                                                   f.adjustSaturation(0.5f);
                                                   f.adjustBrightness(0.8f);
                                                   f.adjustSaturation(0.5f);
                                               }),
                                               referencePicture(source,
                                                                [](double& r, double& g, double& b) {
                                                                    greyMix(0.25, 0.3, 0.59, 0.11)(r, g, b);
                                                                    r *= 0.8;
                                                                    g *= 0.8;
                                                                    b *= 0.8;
                                                                })),
              2);
    // Colours scaled past white and back are not clipped in between: the
    // adjustments are one matrix.
    EXPECT_LE(vdtest::largestChannelDifference(made([](VitrelHSBFilter& f) {
                                                   f.adjustBrightness(2);
                                                   f.adjustBrightness(0.5f);
                                               }),
                                               source),
              1);
    // After reset only what follows counts.
    EXPECT_LE(vdtest::largestChannelDifference(
                  made([](VitrelHSBFilter& f) {
                      f.adjustSaturation(0);
                      f.reset();
                      f.adjustBrightness(0.5f);
                  }),
                  referencePicture(source, eachChannel([](double c) { return c * 0.5; }))),
              1);
}

TEST(VitrelStockFilters, CropGivesTheRegionOneToOne)
{
    REQUIRE_OPENGL();
    struct Case
    {
        const char* name;
        QRectF region;
        QSize input;
        QRect pixels;
        bool wholePixels;
    };
    const Case cases[] = {
        {"middle of a wide picture", {0.25, 0.5, 0.5, 0.25}, {40, 20}, {10, 10, 20, 5}, true},
        {"top left corner", {0, 0, 0.5, 0.5}, {36, 22}, {0, 0, 18, 11}, true},
        {"bottom strip", {0, 0.75, 1, 0.25}, {64, 36}, {0, 27, 64, 9}, true},
        {"half of an odd picture rounds", {0, 0, 0.5, 0.5}, {37, 23}, {0, 0, 19, 12}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage source = vdtest::patternPicture(c.input);
        auto filter = std::make_shared<VitrelCropFilter>(c.region);
        const QImage drawn = stockFiltered(filter, source);
        EXPECT_EQ(drawn.size(), c.pixels.size());
        if (c.wholePixels) {
            EXPECT_LE(vdtest::largestChannelDifference(drawn, source.copy(c.pixels)), 1);
        }
    }
    // A region thinner than a pixel still gives one pixel rather than an
    // empty output.
    EXPECT_EQ(VitrelCropFilter::croppedSize({0.5, 0.5, 0.001, 0}, {100, 50}), QSize(1, 1));
    // The next picture of another size is cut to the same share of it.
    auto filter = std::make_shared<VitrelCropFilter>(QRectF(0.25, 0.5, 0.5, 0.25));
    stockFiltered(filter, vdtest::patternPicture({40, 20}));
    EXPECT_EQ(stockFiltered(filter, vdtest::patternPicture({80, 100})).size(), QSize(40, 25));
}

TEST(VitrelStockFilters, GaussianBlurMatchesTheSoftLookAndStaysBounded)
{
    REQUIRE_OPENGL();
    const QImage source = vdtest::patternPicture({37, 23});
    auto blur = std::make_shared<VitrelGaussianBlurFilter>();
    blur->setBlurRadiusInPixels(2);
    // Radius 2 is the soft look's sigma 2 over a 9 x 9 window.
    EXPECT_LE(vdtest::largestChannelDifference(stockFiltered(blur, source), softBlurred(source, 2, 4)), 2);
    blur->setBlurRadiusInPixels(0.7f);
    EXPECT_LE(vdtest::largestChannelDifference(stockFiltered(blur, source), softBlurred(source, 0.7, 2)), 2);

    EXPECT_EQ(VitrelGaussianBlurFilter::samplesEachSide(0), 0);
    EXPECT_EQ(VitrelGaussianBlurFilter::samplesEachSide(2), 4);
    EXPECT_EQ(VitrelGaussianBlurFilter::samplesEachSide(1e9f), 64);
    EXPECT_EQ(VitrelGaussianBlurFilter::samplesEachSide(std::numeric_limits<float>::infinity()), 64);
    // An absurd radius draws as the largest one, at once, on a full picture.
    const QImage large = vdtest::patternPicture({1920, 1080});
    auto absurd = std::make_shared<VitrelGaussianBlurFilter>();
    absurd->setBlurRadiusInPixels(1e9f);
    EXPECT_FLOAT_EQ(absurd->blurRadiusInPixels(), 1e9f);
    auto largest = std::make_shared<VitrelGaussianBlurFilter>();
    largest->setBlurRadiusInPixels(VitrelGaussianBlurFilter::kLargestBlurRadius);
    const QImage drawn = stockFiltered(absurd, large);
    EXPECT_EQ(drawn.size(), large.size());
    EXPECT_EQ(vdtest::largestChannelDifference(drawn, stockFiltered(largest, large)), 0);
}

TEST(VitrelStockFilters, WhiteBalanceMapsTemperatureAsTheComputePath)
{
    EXPECT_DOUBLE_EQ(VitrelWhiteBalanceFilter::mappedTemperature(5000), 0);
    EXPECT_DOUBLE_EQ(VitrelWhiteBalanceFilter::mappedTemperature(0), 0);
    EXPECT_NEAR(VitrelWhiteBalanceFilter::mappedTemperature(3000), -0.8, 1e-12);
    EXPECT_NEAR(VitrelWhiteBalanceFilter::mappedTemperature(7000), 0.12, 1e-12);
}
