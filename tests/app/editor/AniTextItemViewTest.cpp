#include "app/editor/panels/AniTextItemView.h"

#include "app/ui/LayerStyle.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using app::AniTextItemView;

namespace {

constexpr QSizeF kBorder(86, 86);
constexpr QSizeF kLabel(50, 24);
// The sample's centred x in that frame, and its way in from either side.
constexpr double kCentre = 18;
constexpr double kFromLeft = 50 + kCentre;
constexpr double kFromRight = 86 - kCentre;

TEST(AniTextItemFrames, SlideInRestAndFade)
{
    struct Case
    {
        int type;
        double time;
        double x;
        double alpha;
    };
    const double tick = AniTextItemView::kTickInterval;
    const Case cases[] = {
        {1, 0, -50, 1},                                   // just outside, left
        {1, 0.16, -50 + 0.8 * kFromLeft, 1},              // 80 % of the way
        {1, 4 * tick, kCentre - 0.0556 * kFromLeft, 1},   // the last slide frame, short of the centre
        {1, 0.4, kCentre, 1},
        {1, 1.0, 7.5, 1},                                 // rests where the slide left it
        {1, 1.8, 7.5, 0.2},                               // fades over the last 0.4 s
        {2, 0, 86, 1},                                    // just outside, right
        {2, 0.16, 86 - 0.8 * kFromRight, 1},
        {2, 5 * tick, kCentre, 1},                        // centred past 0.4 s
        {2, 1.9, kCentre, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1 at %2").arg(c.type).arg(c.time).toStdString());
        const auto frame = AniTextItemView::frameAt(c.type, c.time, kBorder, kLabel, 7.5);
        ASSERT_TRUE(frame);
        EXPECT_NEAR(frame->x, c.x, 0.02);
        EXPECT_NEAR(frame->alpha, c.alpha, 1e-9);
    }
    EXPECT_FALSE(AniTextItemView::frameAt(1, 2.0, kBorder, kLabel, 0)) << "kind 1 paints only before 2 s";
    EXPECT_TRUE(AniTextItemView::frameAt(2, 2.0, kBorder, kLabel, 0));
}

class AniTextItemViewTest : public ::testing::Test
{
protected:
    AniTextItemView* tile(int type, const QString& name = QStringLiteral("Fly"))
    {
        auto* item = new AniTextItemView(&host);
        item->setInfoDict({{QStringLiteral("name"), name}, {QStringLiteral("textType"), QString::number(type)}});
        item->move(10 + 100 * type, 10);
        item->show();
        return item;
    }
    static void enter(QWidget* widget)
    {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(widget, &event);
    }
    static void leave(QWidget* widget)
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
    static QPoint centred(const AniTextItemView* item)
    {
        const QSize border = item->borderView()->size();
        const QSize label = item->textLabel()->size();
        return QPoint((border.width() - label.width()) / 2, (border.height() - label.height()) / 2);
    }

    QWidget host;
};

TEST_F(AniTextItemViewTest, APreviewLoopsEveryTwentyFiveTicksAndLeavingPutsTheSampleBack)
{
    AniTextItemView* item = tile(1);
    enter(item);
    EXPECT_TRUE(item->isPreviewing());
    EXPECT_TRUE(item->isHighlight());
    for (int tick = 1; tick <= 24; ++tick)
        item->timerAction();
    EXPECT_NEAR(item->currentTime(), 24 * AniTextItemView::kTickInterval, 1e-9) << "just under 2 s";
    EXPECT_LT(app::alphaValue(item->textLabel()), 0.01);
    item->timerAction();
    EXPECT_EQ(item->currentTime(), 0) << "the 25th tick wraps";
    EXPECT_EQ(item->textLabel()->x(), -item->textLabel()->width()) << "and paints the start, outside the frame";
    EXPECT_DOUBLE_EQ(app::alphaValue(item->textLabel()), 1);

    item->timerAction();
    item->timerAction();
    EXPECT_NE(item->textLabel()->pos(), centred(item)) << "mid-slide";
    leave(item);
    EXPECT_FALSE(item->isPreviewing());
    EXPECT_FALSE(item->isHighlight());
    EXPECT_EQ(item->textLabel()->pos(), centred(item));
    EXPECT_DOUBLE_EQ(app::alphaValue(item->textLabel()), 1);
}

TEST_F(AniTextItemViewTest, TheNoneTileNeverPlaysAndEveryTileReportsItsKind)
{
    host.resize(400, 140);
    AniTextItemView* none = tile(0, QStringLiteral("None"));
    AniTextItemView* right = tile(2);
    ASSERT_TRUE(vdtest::showPassive(&host));
    const QPoint rest = none->textLabel()->pos();
    enter(none);
    EXPECT_FALSE(none->isPreviewing());
    EXPECT_FALSE(none->isHighlight());
    leave(none);
    EXPECT_EQ(none->textLabel()->pos(), rest);

    QList<QPair<AniTextItemView*, int>> reports;
    for (AniTextItemView* item : {none, right}) {
        item->setHandle([&](AniTextItemView* clicked, int type) { reports << qMakePair(clicked, type); });
        vdtest::click(item->selectBtn());
    }
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0], qMakePair(none, 0));
    EXPECT_EQ(reports[1].second, 2);

    auto* bare = new AniTextItemView(&host);
    bare->setInfoDict({});
    EXPECT_EQ(bare->nameLabel()->text(), QString());
    EXPECT_EQ(bare->animationType(), 0);
}

TEST_F(AniTextItemViewTest, TheSelectedLookAndAMidPreviewFrameShowInTheTile)
{
    host.resize(400, 140);
    // The panel's dark ground, which the light sample stands out from.
    host.setAttribute(Qt::WA_StyledBackground);
    app::setLayer(&host, app::Layer{QColor(0x29, 0x27, 0x2E)});
    AniTextItemView* item = tile(2);
    ASSERT_TRUE(vdtest::showPassive(&host));
    item->setIsSeleted(true);
    EXPECT_EQ(app::layerOf(item->borderView()).borderColor, QColor(0x3B, 0x99, 0xFC));
    item->setIsSeleted(false);

    // The leftmost column of the sample's letters in a grab of the tile.
    const auto leftmostInk = [&] {
        const QImage image = host.grab(item->geometry()).toImage();
        const QColor background = image.pixelColor(3, item->borderView()->height() / 2);
        for (int x = 0; x < item->borderView()->width(); ++x) {
            for (int y = 0; y < item->borderView()->height(); ++y) {
                const QColor pixel = image.pixelColor(x, y);
                if (y > 2 && y < item->borderView()->height() - 2 && x > 2 &&
                    std::abs(pixel.lightness() - background.lightness()) > 40)
                    return x;
            }
        }
        return -1;
    };
    const int idle = leftmostInk();
    ASSERT_GE(idle, 0);
    enter(item);
    item->timerAction();
    item->timerAction(); // 2/12 s: kind 2 is still coming in from the right
    const int sliding = leftmostInk();
    EXPECT_GT(sliding, idle + 8) << "the sample is right of its resting place";
    leave(item);
    EXPECT_EQ(leftmostInk(), idle);
}

} // namespace
