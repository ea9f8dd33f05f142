// Most strokes are drawn in memory instead of by the driver: their pictures
// must be those the driver draws. A brush with colour variation (here with
// no variation at all, so that its stamps look alike) always goes to the
// driver, and draws the picture to compare with.
#include "QVDrawViewTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

using qvdrawviewtest::makeView;

class QVDrawViewInMemoryTest : public qvdrawviewtest::ViewTest
{
};

constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct QVDrawViewInMemoryDifference
{
    int largest = 0;
    int pixelsOff = 0; // pixels with a channel more than four steps off
};

QVDrawViewInMemoryDifference QVDrawViewInMemoryCompare(const QImage& a, const QImage& b)
{
    QVDrawViewInMemoryDifference difference;
    const QImage left = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            int pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel = std::max(
                    pixel, std::abs(left.constScanLine(y)[4 * x + c] - right.constScanLine(y)[4 * x + c]));
            difference.largest = std::max(difference.largest, pixel);
            difference.pixelsOff += pixel > 4 ? 1 : 0;
        }
    return difference;
}

// A loop across the view with pressure that varies; `halfway` runs between
// the two halves of the moves.
void QVDrawViewInMemoryStroke(inkpane::QVDrawView& view, const std::function<void()>& halfway)
{
    const auto at = [](int i) {
        const double t = i * 0.03;
        return QPointF(160 + 130 * std::cos(t + 3.1), 100 + 70 * std::sin(t * 1.3));
    };
    view.drawingWithBeginPoint(at(0), 0.5f);
    for (int i = 1; i < 160; ++i) {
        if (i == 80)
            halfway();
        view.drawingWithMoveToPoint(at(i), 0.5f + 0.4f * float(std::sin(i * 0.03)));
    }
    view.drawingWithEndPoint(at(160), 0.5f);
}

struct QVDrawViewInMemoryBrush
{
    const char* name;
    std::function<void(inkpane::QVDrawView&)> set;
    std::function<void(inkpane::QVDrawView&)> halfway = [](inkpane::QVDrawView&) {
    };
};

QImage QVDrawViewInMemoryTip()
{
    QImage tip(40, 40, QImage::Format_ARGB32_Premultiplied);
    tip.fill(Qt::transparent);
    QPainter painter(&tip);
    QRadialGradient gradient(QPointF(14, 12), 26);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::transparent);
    painter.fillRect(tip.rect(), gradient);
    painter.fillRect(QRect(24, 4, 10, 30), Qt::black);
    return tip;
}

TEST_F(QVDrawViewInMemoryTest, AStrokeLooksAsTheDriverDrawsIt)
{
    const QVDrawViewInMemoryBrush brushes[] = {
        {"soft disc",
         [](inkpane::QVDrawView& view) {
             view.setRadius(20);
         }},
        {"hard disc at half opacity over a colour",
         [](inkpane::QVDrawView& view) {
             view.setRadius(12);
             view.setHardness(1.0f);
             view.clearWithColor(QColor(40, 80, 200, 255), true);
             view.setOpacity(0.5f);
             view.setRenderColor(QColor(250, 200, 20));
         }},
        {"picture tip, mirrored and squashed, at part flow",
         [](inkpane::QVDrawView& view) {
             view.setTextureImages({QVDrawViewInMemoryTip()});
             view.setRadius(16);
             view.setFlipX(true);
             view.setRoundness(0.5f);
             view.setFlow(0.6f);
         }},
        {"tip larger than its texture",
         [](inkpane::QVDrawView& view) {
             view.setRadius(150);
         }},
        {"colour changed halfway", [](inkpane::QVDrawView& view) { view.setRadius(14); },
         [](inkpane::QVDrawView& view) {
             view.setRenderColor(QColor(Qt::green));
         }},
        {"opacity changed halfway", [](inkpane::QVDrawView& view) { view.setRadius(14); },
         [](inkpane::QVDrawView& view) {
             view.setOpacity(0.3f);
         }},
        {"blend changed to replace halfway", [](inkpane::QVDrawView& view) { view.setRadius(14); },
         [](inkpane::QVDrawView& view) {
             view.setBlendType(2);
         }},
    };
    for (const QVDrawViewInMemoryBrush& brush : brushes) {
        SCOPED_TRACE(brush.name);
        QImage pictures[2];
        for (int byDriver = 0; byDriver < 2; ++byDriver) {
            auto view = makeView(kWidth, kHeight);
            ASSERT_TRUE(view);
            brush.set(*view);
            view->setColorFul(byDriver == 1);
            QVDrawViewInMemoryStroke(*view, [&] { brush.halfway(*view); });
            pictures[byDriver] = view->image();
        }
        const QVDrawViewInMemoryDifference difference = QVDrawViewInMemoryCompare(pictures[0], pictures[1]);
        // Samples and edges differ by a step or two; a pixel on a stamp's
        // edge, where a hard tip is cut, may be in one picture and not in
        // the other.
        EXPECT_LE(difference.pixelsOff, kWidth * kHeight / 2000)
            << "largest difference " << difference.largest;
    }
}

} // namespace
