#include "QVDrawViewInputFixture.h"
#include "QVDrawViewTestSupport.h"

#include "inkpane/QVBrushManager.h"
#include "inkpane/QVDrawView.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using drawviewtest::Window;
using inkpane::QVDrawView;

// How dark a horizontal black stroke on white shows across one column of a
// screenshot.
struct QVBrushManagerPresetProfile
{
    int width = 0; // pixels visibly inked
    int peak = 0;  // darkest, 0 to 255
    int core = 0;  // pixels within a tenth of the peak: a hard tip's plateau
};

QVBrushManagerPresetProfile QVBrushManagerPresetMeasure(const QImage& shown, int column)
{
    std::vector<int> darkness;
    for (int y = 0; y < shown.height(); ++y)
        darkness.push_back(255 - shown.pixelColor(column, y).red());
    QVBrushManagerPresetProfile profile;
    profile.peak = *std::max_element(darkness.begin(), darkness.end());
    for (const int d : darkness) {
        profile.width += d > 12;
        profile.core += d > 12 && d >= profile.peak - profile.peak / 10;
    }
    return profile;
}

QVBrushManagerPresetProfile QVBrushManagerPresetStroke(QVDrawView& view)
{
    view.clearWithColor(QColor(255, 255, 255), true);
    view.setRenderColor(QColor(0, 0, 0));
    view.drawingWithBeginPoint(QPointF(20, 60));
    for (int x = 30; x <= 180; x += 10)
        view.drawingWithMoveToPoint(QPointF(x, 60));
    view.drawingWithEndPoint(QPointF(180, 60));
    return QVBrushManagerPresetMeasure(view.grab().toImage(), 100);
}

// A preset loaded from its file draws with its own radius, opacity and tip.
TEST(QVBrushManagerPresetTest, ALoadedPresetDrawsWithItsRadiusOpacityAndTip)
{
    vdtest::TempHome home;
    Window plain(QPoint(40, 40), QSize(200, 120), QSize(200, 120));
    DRAWVIEW_REQUIRE(plain);
    Window preset(QPoint(40, 200), QSize(200, 120), QSize(200, 120));
    DRAWVIEW_REQUIRE(preset);

    // The preset: a small, half-opaque brush with a hard square tip.
    const qvdrawviewtest::ViewPtr source = qvdrawviewtest::makeView(200, 120);
    ASSERT_TRUE(source);
    QImage square(16, 16, QImage::Format_RGBA8888_Premultiplied);
    square.fill(QColor(0, 0, 0, 255));
    source->setTextureImages({square});
    source->setRadius(12.0f);
    source->setOpacity(0.5f);
    const QString path = home.filePath(QStringLiteral("brush_parameters.qbr"));
    ASSERT_TRUE(
        inkpane::QVBrushManager::saveParamsWithDrawView(source.get(), QStringLiteral("square"), path));
    ASSERT_TRUE(preset.view().resetWithQBRPath(path));

    const QVBrushManagerPresetProfile before = QVBrushManagerPresetStroke(plain.view());
    const QVBrushManagerPresetProfile after = QVBrushManagerPresetStroke(preset.view());

    // Narrower for the smaller radius, but drawn.
    EXPECT_GT(after.width, 2);
    EXPECT_LT(after.width, before.width * 3 / 4);
    // Half as dark at the brush's opacity of one half.
    EXPECT_GT(before.peak, 230);
    EXPECT_NEAR(after.peak, 128, 12);
    // The square tip is evenly dark to its edge; the default soft tip fades.
    EXPECT_GE(after.core, after.width - 1);
    EXPECT_LE(before.core, before.width / 2);
}

} // namespace
