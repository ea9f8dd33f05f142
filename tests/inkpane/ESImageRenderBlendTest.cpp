#include "ESImageRenderBlendReference.h"
#include "ESImageRenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using imagerenderreference::Rgba;

namespace {

// Premultiplied test colours, as bytes, chosen so that every mode has cases
// on both sides of its min, max and thresholds.
const std::vector<Rgba> esImageRenderBlendCanvasColours = {
    {0, 0, 0, 0},        {255, 0, 0, 255},   {255, 255, 255, 255}, {20, 60, 100, 128},
    {128, 32, 200, 200}, {10, 10, 10, 30},
};
const std::vector<Rgba> esImageRenderBlendLayerColours = {
    {0, 0, 0, 0},      {0, 0, 255, 255},   {200, 100, 0, 255},  {60, 30, 90, 128},
    {1, 0, 1, 1},      {250, 250, 250, 255}, {5, 80, 40, 90},   {0, 0, 0, 255},
};
const std::vector<float> esImageRenderBlendMasks = {0, 1, 64, 255};

Rgba esImageRenderBlendUnit(const Rgba& bytes)
{
    return {bytes[0] / 255.f, bytes[1] / 255.f, bytes[2] / 255.f, bytes[3] / 255.f};
}

// Every canvas colour (rows) against every layer colour under every mask
// value (columns).
struct ESImageRenderBlendGrid
{
    int width = int(esImageRenderBlendLayerColours.size() * esImageRenderBlendMasks.size());
    int height = int(esImageRenderBlendCanvasColours.size());

    Rgba canvas(int, int row) const { return esImageRenderBlendCanvasColours[row]; }
    Rgba layer(int column, int) const { return esImageRenderBlendLayerColours[column / esImageRenderBlendMasks.size()]; }
    Rgba mask(int column, int) const
    {
        const float a = esImageRenderBlendMasks[column % esImageRenderBlendMasks.size()];
        return {0, 0, 0, a};
    }
};

// What the canvas holds after the stroke began, so that a pixel the program
// leaves alone is told apart from one it writes with the older canvas.
const Rgba esImageRenderBlendLaterCanvas = {7, 150, 3, 255};

class ESImageRenderBlendTest : public ::testing::TestWithParam<int>
{
};

TEST_P(ESImageRenderBlendTest, ComposesTheLayerOverThePreStrokeCanvasAsTheReferenceDoes)
{
    const int blendType = GetParam();
    const ESImageRenderBlendGrid grid;
    esimagerendertest::Canvas canvas(grid.width, grid.height);
    if (!canvas.isValid())
        GTEST_SKIP() << "no OpenGL 3.2 core context here";

    for (const float opacity : {1.f, 0.5f, 0.02f}) {
        for (const bool useSub : {false, true}) {
            SCOPED_TRACE(testing::Message() << "opacity " << opacity << (useSub ? ", masked" : ""));
            canvas.fillCanvas([&](int x, int y) { return grid.canvas(x, y); });
            canvas.keepCanvasAsBackground();
            canvas.fillCanvas([&](int, int) { return esImageRenderBlendLaterCanvas; });
            canvas.fillLineLayer([&](int x, int y) { return grid.layer(x, y); });
            canvas.fillSubLineLayer([&](int x, int y) { return grid.mask(x, y); });

            canvas.render().setOpacity(opacity);
            canvas.render().setRepeatedlyRenderEnabled(useSub);
            ASSERT_TRUE(canvas.composeWholeLayer(blendType));

            const QImage result = canvas.readCanvas();
            for (int y = 0; y < grid.height; ++y) {
                for (int x = 0; x < grid.width; ++x) {
                    const auto expected = imagerenderreference::blend(
                        blendType, esImageRenderBlendUnit(grid.canvas(x, y)), esImageRenderBlendUnit(grid.layer(x, y)),
                        esImageRenderBlendUnit(grid.mask(x, y)), useSub, opacity);
                    const Rgba wanted = expected ? *expected : esImageRenderBlendUnit(esImageRenderBlendLaterCanvas);
                    const uchar* got = result.constScanLine(y) + 4 * x;
                    for (int c = 0; c < 4; ++c) {
                        const int want = int(std::lround(std::clamp(wanted[c], 0.f, 1.f) * 255));
                        EXPECT_LE(std::abs(got[c] - want), 1)
                            << "pixel (" << x << ", " << y << ") channel " << c << ": " << int(got[c]) << " for " << want;
                    }
                }
            }
        }
    }
}

// The nine modes; 3 and an unknown type draw with the normal program.
std::string esImageRenderBlendName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"Normal", "Replace", "Three",      "Behind",   "Erase",
                                        "Tarnish", "Brightness", "Multiply", "Reset"};
    return info.param >= 1 && info.param <= 9 ? names[info.param - 1] : "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Modes, ESImageRenderBlendTest, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 42),
                         esImageRenderBlendName);

} // namespace
