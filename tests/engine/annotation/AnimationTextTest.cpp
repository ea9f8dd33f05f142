#include "engine/annotation/AnimationText.h"
#include "engine/model/FontFaces.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The rows holding any ink, top to bottom, with how much ink each holds.
std::vector<std::pair<int, int>> animationTextInkRows(const QImage& image)
{
    std::vector<std::pair<int, int>> rows;
    for (int y = 0; y < image.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixelColor(x, y).alpha() > 128;
        if (ink > 0)
            rows.emplace_back(y, ink);
    }
    return rows;
}

} // namespace

TEST(AnimationText, DrawsNothingWithoutAttributesAndUprightWithThem)
{
    AnimationText view(QRectF(0, 0, 120, 100));
    view.setTextString(QStringLiteral("T"));
    EXPECT_TRUE(animationTextInkRows(view.snapshot()).empty());

    QVTextAttributes attributes;
    attributes.font = fontWithFamily(QStringLiteral("DejaVu Sans"), 60);
    attributes.foregroundColor = Qt::black;
    attributes.underlineStyle = QStringLiteral("0");
    view.setAttributeDic(attributes);
    const auto rows = animationTextInkRows(view.snapshot());
    ASSERT_FALSE(rows.empty());
    // The line starts at the top of the view, and the T's bar is its widest
    // and topmost ink.
    EXPECT_LT(rows.front().first, 30);
    EXPECT_GT(rows.front().second, 3 * rows.back().second);
}
