#include "app/ui/LayerStyle.h"

#include "UiTestSupport.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace app {

namespace {

void fill(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A translucent card whose parts overlap: a label over its fill, a badge
// over the label. Drawn part by part at half opacity, the overlaps would
// show through one another; drawn as one, they do not.
struct Card
{
    QWidget* view;
    QLabel* label;
    QWidget* badge;
};

Card makeCard(QWidget* parent, QPoint at)
{
    Card card;
    card.view = new QWidget(parent);
    card.view->setGeometry(QRect(at, QSize(120, 40)));
    fill(card.view, QColor(200, 40, 40, 180));
    card.label = new QLabel(QStringLiteral("Clip one"), card.view);
    card.label->setGeometry(6, 4, 100, 30);
    fill(card.label, QColor(250, 250, 250, 120));
    card.badge = new QWidget(card.view);
    card.badge->setGeometry(60, 10, 30, 20);
    // Not quite opaque: under an opacity effect an opaque part leaves what
    // lies under it unpainted, which no picture should copy.
    fill(card.badge, QColor(20, 60, 220, 230));
    return card;
}

// The largest difference of any channel between the two areas of `image`.
int largestDifference(const QImage& image, const QRect& a, const QRect& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = image.pixelColor(a.topLeft() + QPoint(x, y));
            const QColor q = image.pixelColor(b.topLeft() + QPoint(x, y));
            for (const int d : {p.red() - q.red(), p.green() - q.green(), p.blue() - q.blue()})
                largest = std::max(largest, std::abs(d));
        }
    }
    return largest;
}

class AlphaPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stage.resize(400, 120);
        fill(&stage, QColor(30, 160, 90));
        effect = makeCard(&stage, QPoint(10, 10));
        picture = makeCard(&stage, QPoint(200, 10));
        setAlphaValue(effect.view, 0.5);
        useAlphaPicture(picture.view);
        setAlphaValue(picture.view, 0.5);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    }

    // How far the picture card is from the card drawn by an opacity effect,
    // once the picture had a pass to catch up.
    int differenceFromEffect()
    {
        int difference = 0;
        vdtest::waitUntil(
            [&] {
                // What the window system shows: a grab of the stage would
                // draw the effect another way.
                const QImage image = stage.screen()->grabWindow(stage.winId()).toImage();
                difference = largestDifference(image, effect.view->geometry(), picture.view->geometry());
                return difference == 0;
            },
            2000);
        return difference;
    }

    QWidget stage;
    Card effect;
    Card picture;
};

TEST_F(AlphaPictureTest, DrawsWhatAnOpacityEffectDrawsWithoutOne)
{
    EXPECT_DOUBLE_EQ(alphaValue(picture.view), 0.5);
    EXPECT_EQ(picture.view->graphicsEffect(), nullptr);
    ASSERT_NE(qobject_cast<QGraphicsOpacityEffect*>(effect.view->graphicsEffect()), nullptr);
    EXPECT_EQ(differenceFromEffect(), 0);

    // Moved, it looks the same in its new place.
    picture.view->move(230, 60);
    effect.view->move(40, 60);
    EXPECT_EQ(differenceFromEffect(), 0);
}

TEST_F(AlphaPictureTest, PartsThatChangeShowInThePicture)
{
    ASSERT_EQ(differenceFromEffect(), 0);
    struct Change
    {
        const char* name;
        std::function<void(Card&)> apply;
    };
    const Change changes[] = {
        {"new text", [](Card& card) { card.label->setText(QStringLiteral("Clip two, longer")); }},
        {"hidden part", [](Card& card) { card.badge->hide(); }},
        {"new part",
         [](Card& card) {
             auto* mark = new QWidget(card.view);
             mark->setGeometry(2, 2, 10, 10);
             fill(mark, Qt::yellow);
             mark->show();
         }},
        {"resized", [](Card& card) { card.view->resize(90, 36); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply(effect);
        change.apply(picture);
        EXPECT_EQ(differenceFromEffect(), 0);
    }
}

TEST_F(AlphaPictureTest, OpaqueAgainItsPartsPaintAsUsual)
{
    setAlphaValue(effect.view, 1);
    setAlphaValue(picture.view, 1);
    EXPECT_DOUBLE_EQ(alphaValue(picture.view), 1);
    EXPECT_EQ(differenceFromEffect(), 0);
    picture.label->setText(QStringLiteral("Changed"));
    effect.label->setText(QStringLiteral("Changed"));
    EXPECT_EQ(differenceFromEffect(), 0);
}

} // namespace

} // namespace app
