#include "brushes/TexturesTool.h"
#include "inkpane/Inkpane.h"
#include "render/utilities/ImageConversions.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

using TexturesToolRows = std::vector<std::vector<int>>;

TexturesToolRows texturesToolAlphaRows(const QImage& tip)
{
    TexturesToolRows rows;
    for (int y = 0; y < tip.height(); ++y) {
        std::vector<int> row;
        for (int x = 0; x < tip.width(); ++x)
            row.push_back(tip.constScanLine(y)[x * 4 + 3]);
        rows.push_back(row);
    }
    return rows;
}

struct TexturesToolCase
{
    const char* name;
    int type;
    float hardness;
    float controlValue;
    int size;
    TexturesToolRows alpha;
};

// A ring of side 9: alpha along the rows through the centre.
const TexturesToolRows texturesToolRing = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  {0, 0, 0, 0, 144, 0, 0, 0, 0}, {0, 0, 0, 0, 165, 0, 0, 0, 0},
    {0, 0, 0, 0, 144, 0, 0, 0, 0}, {0, 144, 165, 144, 0, 144, 165, 144, 0}, {0, 0, 0, 0, 144, 0, 0, 0, 0},
    {0, 0, 0, 0, 165, 0, 0, 0, 0}, {0, 0, 0, 0, 144, 0, 0, 0, 0},  {0, 0, 0, 0, 0, 0, 0, 0, 0}};

const TexturesToolCase texturesToolCases[] = {
    {"soft disc", 1, 0, 0, 5,
     {{0, 0, 0, 0, 0}, {0, 21, 63, 21, 0}, {0, 63, 255, 63, 0}, {0, 21, 63, 21, 0}, {0, 0, 0, 0, 0}}},
    {"hard disc", 1, 1, 0, 5,
     {{0, 0, 0, 0, 0}, {0, 255, 255, 255, 0}, {0, 255, 255, 255, 0}, {0, 255, 255, 255, 0}, {0, 0, 0, 0, 0}}},
    // The quadrants overlap on an even side; the last write wins.
    {"soft disc, even side", 1, 0, 0, 4, {{0, 0, 0, 0}, {0, 63, 63, 0}, {0, 63, 255, 0}, {0, 0, 0, 0}}},
    {"ring", 2, 0.5f, 4, 9, texturesToolRing},
    {"soft square", 3, 0, 1, 5,
     {{0, 0, 0, 0, 0}, {0, 74, 127, 74, 0}, {0, 127, 255, 127, 0}, {0, 74, 127, 74, 0}, {0, 0, 0, 0, 0}}},
    {"hard flat rectangle", 3, 1, 2, 7,
     {{0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0},
      {0, 255, 255, 255, 255, 255, 0},
      {0, 255, 255, 255, 255, 255, 0},
      {0, 255, 255, 255, 255, 255, 0},
      {0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0}}},
};

TEST(TexturesToolTest, TipsHaveTheirAlphaTablesAndNoColour)
{
    for (const TexturesToolCase& tipCase : texturesToolCases) {
        SCOPED_TRACE(tipCase.name);
        inkpane::TexturesTool tool;
        tool.setTextureType(tipCase.type);
        tool.setHardness(tipCase.hardness);
        tool.setTextureControlValue(tipCase.controlValue);
        const QImage tip = tool.textureImageWithSize(tipCase.size);
        ASSERT_EQ(tip.size(), QSize(tipCase.size, tipCase.size));
        ASSERT_EQ(tip.format(), QImage::Format_RGBA8888_Premultiplied);
        TexturesToolRows alpha = texturesToolAlphaRows(tip);
        if (tipCase.type == 2) {
            // Only the rows and columns through the centre are tabled.
            for (int y = 0; y < tipCase.size; ++y)
                for (int x = 0; x < tipCase.size; ++x)
                    if (x != tipCase.size / 2 && y != tipCase.size / 2)
                        alpha[y][x] = 0;
        }
        EXPECT_EQ(alpha, tipCase.alpha);

        const QByteArray data = tool.textureDataWithSize(tipCase.size);
        ASSERT_EQ(data.size(), tipCase.size * tipCase.size * 4);
        for (int i = 0; i < data.size(); ++i) {
            if (i % 4 == 3)
                EXPECT_EQ(uchar(data[i]), tip.constBits()[i]) << "byte " << i;
            else
                ASSERT_EQ(data[i], 0) << "colour byte " << i;
        }
    }
}

TEST(TexturesToolTest, SmallSizesMakeThreePixelTips)
{
    inkpane::TexturesTool tool;
    tool.setTextureType(1);
    tool.setHardness(1);
    for (int size : {-4, 0, 1, 2}) {
        EXPECT_EQ(tool.textureImageWithSize(size).size(), QSize(3, 3)) << size;
        EXPECT_EQ(tool.textureDataWithSize(size).size(), 3 * 3 * 4) << size;
    }
    EXPECT_EQ(tool.textureImageWithSize(1).pixelColor(1, 1).alpha(), 255);
}

TEST(TexturesToolTest, ImageTypeAnswersTheImageAndUnknownTypesAreTransparent)
{
    inkpane::TexturesTool tool;
    EXPECT_TRUE(tool.textureImageWithSize(8).isNull());

    QImage own(6, 6, QImage::Format_RGBA8888_Premultiplied);
    own.fill(Qt::red);
    tool.setImage(own);
    EXPECT_EQ(tool.textureImageWithSize(32), own);

    tool.setTextureType(7);
    const QImage tip = tool.textureImageWithSize(6);
    ASSERT_EQ(tip.size(), QSize(6, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(tip.pixel(x, y), 0u) << x << "," << y;
}

TEST(TexturesToolTest, HelpersClampAndMeasure)
{
    EXPECT_FLOAT_EQ(inkpane::TexturesTool::distanceOfPoint({1, 2}, {4, 6}), 5.f);
    EXPECT_FLOAT_EQ(inkpane::TexturesTool::alphaOfValue(1, 4), 0.75f);
    EXPECT_FLOAT_EQ(inkpane::TexturesTool::alphaOfValue(-3, 4), 1.f);
    EXPECT_FLOAT_EQ(inkpane::TexturesTool::alphaOfValue(5, 4), 0.f);
}

TEST(TexturesToolTest, DefaultTipImageIsASoftRoundShapeWithoutColour)
{
    const QString path = inkpane::InkpaneResourcePath(QStringLiteral("Texture.bundle/PS_brush_11.png"));
    ASSERT_FALSE(path.isEmpty());
    const QImage tip = inkpane::imageWithContentsOfFile(path);
    ASSERT_FALSE(tip.isNull());
    ASSERT_EQ(tip.width(), tip.height());
    const int mid = tip.width() / 2;
    EXPECT_EQ(tip.pixelColor(mid, mid).alpha(), 255);
    EXPECT_EQ(tip.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(tip.pixelColor(0, mid).alpha(), 0);
    // Soft: opacity falls step by step from the middle to the rim.
    int previous = 256;
    for (int x = mid; x >= 0; x -= mid / 8) {
        const QColor colour = tip.pixelColor(x, mid);
        EXPECT_EQ(colour.red() + colour.green() + colour.blue(), 0);
        EXPECT_LE(colour.alpha(), previous);
        previous = colour.alpha();
    }
    const int halfWay = tip.pixelColor(mid / 2, mid).alpha();
    EXPECT_GT(halfWay, 0);
    EXPECT_LT(halfWay, 255);
}

} // namespace
