#include "engine/annotation/LyricView.h"

#include "tests/support/QtApp.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <thread>

using engine::LyricView;
using engine::ZTSubtitle;
using engine::ZTSubtitleItem;
using engine::ZTSubtitleItemPtr;

namespace {

ZTSubtitleItemPtr lyricItem(double start, double end, const QString& text, const QString& subText = {})
{
    auto item = std::make_shared<ZTSubtitleItem>();
    item->setStart(start);
    item->setEnd(end);
    item->setText(text);
    item->setSubText(subText);
    return item;
}

std::shared_ptr<ZTSubtitle> lyricDocument(const QList<ZTSubtitleItemPtr>& items)
{
    auto document = std::make_shared<ZTSubtitle>();
    document->setItems(items);
    return document;
}

// The rows and columns of an image that hold ink (any pixel not fully
// transparent) between rows `top` and `bottom` (exclusive).
struct LyricInk
{
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
};

LyricInk lyricInkIn(const QImage& image, int top, int bottom)
{
    LyricInk ink;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() == 0)
                continue;
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

int lyricInkWidthOfRow(const QImage& image, int y)
{
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y).alpha() > 128) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    return left < 0 ? 0 : right - left + 1;
}

} // namespace

TEST(LyricViewPicking, ItemForTheTimeFollowsTheDocument)
{
    struct Case
    {
        const char* name;
        QList<std::pair<double, double>> spans;
        double time;
        int expected; // index into spans, -1 for none
    };
    const QList<Case> cases = {
        {"the lead reaches the next item", {{0, 2}, {2, 4}}, 1.9, 1},
        {"just past the end, taken as the nearest", {{0, 2}}, 1.85, 0},
        {"just before the start, shown early", {{2.25, 4}}, 2.0, 0},
        {"too far past the end", {{0, 2}}, 2.0, -1},
        {"before anything", {{5, 6}}, 3.0, -1},
        {"open-ended item stays", {{1, 0}}, 100.0, 0},
        {"a later matching item takes over from an open-ended one", {{1, 0}, {4, 6}}, 4.5, 1},
        {"the last covering item wins, open-ended or not", {{4, 6}, {1, 0}}, 4.5, 1},
        {"the later of two covering items", {{0, 10}, {3, 5}}, 4.0, 1},
        {"nearest of two near items", {{0, 2.15}, {2.28, 3}}, 2.0, 0},
        {"equal distance: the later item", {{0, 2.15}, {0, 2.15}}, 2.0, 1},
        {"negative times count from zero", {{0, 1}}, -5.0, 0},
        {"no items", {}, 1.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ZTSubtitleItemPtr> items;
        for (const auto& [start, end] : c.spans)
            items.append(lyricItem(start, end, QStringLiteral("line %1").arg(items.size())));

        LyricView strip;
        strip.setSubtitle(lyricDocument(items));
        strip.setCurrentTime(c.time);

        EXPECT_EQ(strip.currentTime(), c.time);
        EXPECT_EQ(strip.subtitleItem(), c.expected < 0 ? nullptr : items[c.expected]);
        EXPECT_EQ(strip.text(), c.expected < 0 ? QString() : QStringLiteral("line %1").arg(c.expected));
        EXPECT_EQ(engine::lyricItemForTime(items, c.time), strip.subtitleItem());
    }
}

TEST(LyricViewPicking, TheStripFollowsTheTimeAndMissingLinesShowEmpty)
{
    const auto first = lyricItem(0, 2, QStringLiteral("first"), QStringLiteral("premier"));
    const auto second = lyricItem(3, 5, QStringLiteral("second"));
    const auto document = lyricDocument({first, second});

    LyricView strip;
    strip.setSubtitleItem(first);
    strip.setSubtitle(document);
    // A document shows nothing new until a time comes.
    EXPECT_EQ(strip.text(), QStringLiteral("first"));

    strip.setCurrentTime(3.5);
    EXPECT_EQ(strip.text(), QStringLiteral("second"));
    EXPECT_EQ(strip.subText(), QString());
    strip.setCurrentTime(1.0);
    EXPECT_EQ(strip.text(), QStringLiteral("first"));
    EXPECT_EQ(strip.subText(), QStringLiteral("premier"));
    strip.setCurrentTime(8.0);
    EXPECT_EQ(strip.subtitleItem(), nullptr);
    EXPECT_EQ(strip.text(), QString());
    EXPECT_EQ(strip.subText(), QString());

    // Without a document a time changes nothing on screen.
    strip.setSubtitle(nullptr);
    strip.setSubtitleItem(second);
    strip.setCurrentTime(1.0);
    EXPECT_EQ(strip.subtitleItem(), second);
    EXPECT_EQ(strip.text(), QStringLiteral("second"));
}

TEST(LyricViewPlacement, AlignmentPlacesTheStripInItsSuperview)
{
    struct Case
    {
        std::int32_t alignment;
        double y;
    };
    // A superview 80 high, a strip 60 high starting at y = 7.
    for (const Case& c : {Case{0, 20}, Case{1, 10}, Case{2, 0}, Case{5, 7}, Case{-1, 7}}) {
        SCOPED_TRACE(c.alignment);
        platform::LayerView canvas(QRectF(0, 0, 300, 80));
        LyricView strip;
        strip.setFrame(QRectF(15, 7, 250, 60));
        canvas.addSubview(&strip);
        strip.setAlignmentType(c.alignment);
        EXPECT_EQ(strip.alignmentType(), c.alignment);
        EXPECT_EQ(strip.frame(), QRectF(15, c.y, 250, 60));
    }

    // Without a superview the height is taken as 0; a new strip is at the bottom.
    const auto strip = LyricView::view();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->alignmentType(), LyricView::Bottom);
    strip->setFrame(QRectF(0, 30, 100, 60));
    strip->setAlignmentType(LyricView::Top);
    EXPECT_EQ(strip->frame(), QRectF(0, -60, 100, 60));
}

TEST(LyricViewPlacement, ShowingAnItemPlacesTheStripAgain)
{
    platform::LayerView canvas(QRectF(0, 0, 300, 80));
    LyricView strip;
    strip.setFrame(QRectF(0, 0, 300, 60));
    canvas.addSubview(&strip);
    strip.setAlignmentType(LyricView::Top);
    canvas.setFrameSize({300, 200});
    strip.setSubtitleItem(lyricItem(0, 1, QStringLiteral("line")));
    EXPECT_EQ(strip.frame().y(), 140);
}

TEST(LyricViewLook, FontsScaleWhenSetAndFallBack)
{
    LyricView strip;
    EXPECT_EQ(strip.scale(), 1.0f);

    QFont thirty(QStringLiteral("DejaVu Sans"));
    thirty.setPointSizeF(30);
    strip.setScale(0.5f);
    strip.setFont(thirty);
    EXPECT_EQ(strip.font().pointSizeF(), 15);
    EXPECT_EQ(strip.font().family(), thirty.family());
    strip.setScale(2.0f);
    EXPECT_EQ(strip.font().pointSizeF(), 15);
    strip.setSubFont(thirty);
    EXPECT_EQ(strip.subFont().pointSizeF(), 60);

    // A font with no point size cannot be scaled: the main line keeps its
    // font and the second line takes the main line's.
    QFont pixels;
    pixels.setPixelSize(12);
    strip.setFont(pixels);
    EXPECT_EQ(strip.font().pointSizeF(), 15);
    strip.setSubFont(pixels);
    EXPECT_EQ(strip.subFont(), strip.font());
    strip.setScale(0);
    strip.setFont(thirty);
    EXPECT_EQ(strip.font().pointSizeF(), 15);
}

TEST(LyricViewLook, ColourAndWidth)
{
    LyricView strip;
    strip.setColor(Qt::red);
    EXPECT_EQ(strip.color(), QColor(Qt::red));
    strip.setColor(QColor());
    EXPECT_EQ(strip.color(), QColor(Qt::red));

    strip.changeWidth(500);
    EXPECT_EQ(strip.widthConstr(), 480);
}

TEST(LyricViewThreads, ItemsSetOffTheMainThreadShowLaterInOrder)
{
    LyricView strip;
    const auto first = lyricItem(0, 1, QStringLiteral("first"));
    const auto second = lyricItem(1, 2, QStringLiteral("second"));
    std::thread([&] {
        strip.setSubtitleItem(first);
        strip.setSubtitleItem(second);
    }).join();
    EXPECT_EQ(strip.subtitleItem(), second);
    EXPECT_EQ(strip.text(), QString());

    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(strip.text(), QStringLiteral("second"));
    EXPECT_EQ(strip.subtitleItem(), second);
}

TEST(LyricViewThreads, AStripGoneBeforeItsQueuedLinesIsLeftAlone)
{
    auto strip = LyricView::view();
    std::thread([&] { strip->setSubtitleItem(lyricItem(0, 1, QStringLiteral("late"))); }).join();
    strip.reset();
    EXPECT_TRUE(vdtest::waitForMainQueue());
}

TEST(LyricViewDrawing, ShownLinesAreDrawnUprightCentredAndInColour)
{
    LyricView strip;
    strip.setFrame(QRectF(0, 0, 400, 160));
    strip.changeWidth(400);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(40);
    strip.setFont(font);
    font.setPointSizeF(20);
    strip.setSubFont(font);
    strip.setColor(QColor(255, 0, 0));

    EXPECT_EQ(lyricInkIn(strip.screenShotImage(), 0, 160).top, -1) << "nothing shown, nothing drawn";

    strip.setSubtitleItem(lyricItem(0, 1, QStringLiteral("T"), QStringLiteral("T")));
    const QImage image = strip.screenShotImage();
    ASSERT_EQ(image.size(), QSize(400, 160));

    const LyricInk all = lyricInkIn(image, 0, 160);
    ASSERT_GE(all.top, 0);
    // The big main line comes first from the top, the smaller line below it.
    int gap = all.top;
    while (gap < 160 && lyricInkIn(image, gap, gap + 1).top >= 0)
        ++gap;
    const LyricInk main = lyricInkIn(image, all.top, gap);
    const LyricInk sub = lyricInkIn(image, gap, 160);
    ASSERT_GE(sub.top, 0) << "the second line is drawn below the first";
    EXPECT_GT(main.bottom - main.top, sub.bottom - sub.top);
    EXPECT_GT(main.right - main.left, sub.right - sub.left);

    // Upright: a T's bar is at its top.
    EXPECT_GT(lyricInkWidthOfRow(image, main.top + 1), 2 * lyricInkWidthOfRow(image, main.bottom - 1));
    // Centred across the strip and, as a pair, in its height.
    EXPECT_NEAR((main.left + main.right) / 2.0, 200, 4);
    EXPECT_NEAR((sub.left + sub.right) / 2.0, 200, 4);
    EXPECT_LT(std::abs((all.top + all.bottom) / 2.0 - 80), 20);

    const QColor ink = image.pixelColor((main.left + main.right) / 2, main.top + 1);
    EXPECT_EQ(ink.red(), 255);
    EXPECT_LT(ink.green() + ink.blue(), 10);
}
