#include "engine/annotation/TextAnimations.h"
#include "platform/ui/LayerView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

constexpr double kTextAnimEps = 1e-9;

// Item (100, 50, 200 x 40) in a 1000 x 500 background; the view's frame was
// left at x 123 by the key-frame placement.
TextAnimationInput textAnimFlyInput(double t, double d)
{
    TextAnimationInput in;
    in.currentTime = t;
    in.duration = d;
    in.itemRect = QRectF(100, 50, 200, 40);
    in.frame = QRectF(123, 60, 200, 40);
    in.backgroundRect = QRectF(0, 0, 1000, 500);
    return in;
}

// A text view inside a container, with a turn result applied the way the
// text view applies it.
struct TextAnimTurnScene
{
    platform::LayerView container{QRectF(0, 0, 1000, 500)};
    platform::LayerView text;

    explicit TextAnimTurnScene(const TextAnimationResult& r)
    {
        container.addSubview(&text);
        if (r.hidden)
            text.setHidden(*r.hidden);
        if (r.frame)
            text.setFrame(*r.frame);
        if (r.anchorPoint)
            text.setAnchorPoint(*r.anchorPoint);
        if (r.affineTransform)
            text.setAffineTransform(*r.affineTransform);
    }
    // A point of the text's bounds in the container.
    QPointF place(const QPointF& p) const { return text.convertPoint(p, &container); }
};

void expectTextAnimPoint(const QPointF& actual, const QPointF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-5);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-5);
}

} // namespace

TEST(TextAnimationsFly, EntersAlongTheEdgesAndSettles)
{
    struct Case
    {
        int type;
        double t;
        double x;
    };
    // Type 1: M = 300, from x = -200 (right edge at 0), 80 % of the way by
    // 0.16 s, at R.x by 0.4 s, then where the placement put it (123).
    // Type 2: D = 900, from x = 1000 (left edge at the background's right
    // edge), then back at R.x.
    const Case cases[] = {
        {1, 0, -200}, {1, 0.16, 40},  {1, 0.28, 70},  {1, 0.4, 100}, {1, 2, 123},
        {2, 0, 1000}, {2, 0.16, 280}, {2, 0.28, 190}, {2, 0.4, 100}, {2, 2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " t " << c.t);
        const TextAnimationInput in = textAnimFlyInput(c.t, 5);
        const TextAnimationResult r = c.type == 1 ? animationTextTypeRight(in) : animationTextTypeLeft(in);
        ASSERT_TRUE(r.frame && r.opacity);
        EXPECT_NEAR(r.frame->x(), c.x, kTextAnimEps);
        EXPECT_EQ(r.frame->y(), 50);
        EXPECT_EQ(r.frame->size(), QSizeF(200, 40));
        EXPECT_EQ(*r.opacity, 1);
        EXPECT_EQ(r.beforeTime, 0.4);
        EXPECT_EQ(r.afterTime, 0.4);
        EXPECT_FALSE(r.anchorPoint || r.affineTransform || r.hidden);
    }
}

TEST(TextAnimationsFly, FadesInTheLastStretchOfLongItemsOnly)
{
    struct Case
    {
        double d;
        double t;
        double opacity;
    };
    const Case cases[] = {
        {5, 4.5, 1},     // 0.5 s left: not yet
        {5, 4.61, 0.39}, // drops to just under 0.4
        {5, 4.9, 0.1},   // and falls to 0
        {5, 5, 0},       // at the end
        {0.8, 0.7, 1},   // items of 0.8 s or less never fade
        {0.81, 0.7, 0.11},
    };
    for (const Case& c : cases) {
        for (int type : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " d " << c.d << " t " << c.t);
            const TextAnimationInput in = textAnimFlyInput(c.t, c.d);
            const TextAnimationResult r = type == 1 ? animationTextTypeRight(in) : animationTextTypeLeft(in);
            ASSERT_TRUE(r.opacity);
            EXPECT_NEAR(*r.opacity, c.opacity, kTextAnimEps);
        }
    }
}

TEST(TextAnimationsFly, PastTheEndLeavesTheViewAsItWas)
{
    for (int type : {1, 2}) {
        const TextAnimationInput in = textAnimFlyInput(5.01, 5);
        const TextAnimationResult r = type == 1 ? animationTextTypeRight(in) : animationTextTypeLeft(in);
        EXPECT_FALSE(r.frame || r.opacity || r.hidden) << "type " << type;
    }
}

TEST(TextAnimationsTurn, SpinInStartsHiddenSmallAndEndsUprightAfterOneTurn)
{
    TextAnimationInput in = textAnimFlyInput(0, 5);

    const TextAnimationResult start = animationTextTypeRightTransform(in);
    EXPECT_EQ(start.hidden, true);
    EXPECT_EQ(start.opacity, 0);
    EXPECT_EQ(start.beforeTime, 0.8);
    TextAnimTurnScene atStart(start);
    // It stands on the midpoint of its bottom edge (200, 50) at a fifth of its size.
    expectTextAnimPoint(atStart.place(QPointF(100, 0)), QPointF(200, 50));
    expectTextAnimPoint(atStart.place(QPointF(200, 40)), QPointF(220, 58));

    in.currentTime = 0.8;
    const TextAnimationResult done = animationTextTypeRightTransform(in);
    EXPECT_EQ(done.hidden, false);
    EXPECT_EQ(done.opacity, 1);
    TextAnimTurnScene atEnd(done);
    const QRectF covered = atEnd.text.convertRect(atEnd.text.bounds(), &atEnd.container);
    EXPECT_NEAR(covered.x(), 100, 1e-6);
    EXPECT_NEAR(covered.y(), 50, 1e-6);
    EXPECT_NEAR(covered.width(), 200, 1e-6);
    EXPECT_NEAR(covered.height(), 40, 1e-6);

    in.currentTime = 1;
    const TextAnimationResult after = animationTextTypeRightTransform(in);
    EXPECT_EQ(after.frame, in.itemRect);
    EXPECT_EQ(after.affineTransform, QTransform());
}

TEST(TextAnimationsTurn, TurnsAboutTheTiltedAxisWithItsScale)
{
    // Under a turn the axis (0.25, +-1) stays put, so a point on it, scaled
    // in the text's own coordinates, lands on the axis through the anchor.
    struct Case
    {
        int type;
        double t;
        double sx;
        double sy;
    };
    // Type 6 turns out mirrored and shrinking.
    const Case cases[] = {
        {5, 0.1, 0.3, 0.3}, {5, 0.3, 0.5, 0.5}, {5, 0.5, 0.7, 0.7}, {6, 4.5, -0.5, 0.5}, {6, 4.9, -0.1, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " t " << c.t);
        const TextAnimationInput in = textAnimFlyInput(c.t, 5);
        const TextAnimationResult r =
            c.type == 5 ? animationTextTypeRightTransform(in) : animationTextTypeLeftTransform(in);
        ASSERT_TRUE(r.affineTransform);
        EXPECT_EQ(r.opacity, 1);
        TextAnimTurnScene scene(r);
        const QPointF anchor(100, 0);
        const double ay = c.type == 5 ? 1 : -1;
        const QPointF axis = QPointF(0.25, ay) / std::hypot(0.25, ay) * 40;
        expectTextAnimPoint(scene.place(anchor), QPointF(200, 50));
        expectTextAnimPoint(scene.place(anchor + QPointF(axis.x() / c.sx, axis.y() / c.sy)),
                            QPointF(200, 50) + axis);
        // A half turn flips the text over: the picture is mirrored.
        const bool mirrored = r.affineTransform->determinant() < 0;
        const double turns = 450 * c.t / 360;
        const bool turnedOver = std::fmod(turns + 0.25, 1.0) > 0.5;
        EXPECT_EQ(mirrored, turnedOver != (c.sx < 0));
    }
}

TEST(TextAnimationsTurn, FadesAndDisappearsAtTheEnd)
{
    struct Case
    {
        int type;
        double d;
        double t;
        double opacity;
    };
    const Case cases[] = {
        {5, 3, 2.0, 1},   {5, 3, 2.2, 0.8}, {5, 3, 2.5, 0.5}, // fades in the last 0.8 s
        {5, 1.5, 1.2, 1}, {5, 1.5, 1.5, 1},                   // shorter than 1.6 s: never
        {6, 3, 0, 0.2},   {6, 3, 0.5, 0.7}, {6, 3, 1.5, 1},   // fades in over 0.8 s
        {6, 3, 3, 0},     {6, 3, 4, 0},                       // at and after the end: gone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " d " << c.d << " t " << c.t);
        const TextAnimationInput in = textAnimFlyInput(c.t, c.d);
        const TextAnimationResult r =
            c.type == 5 ? animationTextTypeRightTransform(in) : animationTextTypeLeftTransform(in);
        ASSERT_TRUE(r.opacity);
        EXPECT_NEAR(*r.opacity, c.opacity, 1e-6);
    }
    // Type 6 after the end changes nothing but the opacity; before its exit it stands upright on R.
    const TextAnimationResult gone = animationTextTypeLeftTransform(textAnimFlyInput(3, 3));
    EXPECT_FALSE(gone.frame || gone.affineTransform || gone.anchorPoint);
    const TextAnimationResult upright = animationTextTypeLeftTransform(textAnimFlyInput(1.5, 3));
    EXPECT_EQ(upright.frame, QRectF(100, 50, 200, 40));
    EXPECT_EQ(upright.affineTransform, QTransform());
}

namespace {

// A 200-point text crossing a 1000-point container at scale 1 (one pass:
// 12 s), run call after call as the view runs it.
struct TextAnimMarquee
{
    int type;
    QRectF frame{0, 20, 200, 30};
    double queetime = 0;
    double scale = 1;

    // Runs one call at `t`; returns the text's x.
    double at(double t)
    {
        TextAnimationInput in;
        in.currentTime = t;
        in.duration = 100;
        in.scale = scale;
        in.frame = frame;
        in.backgroundRect = QRectF(0, 0, 1000, 400);
        const TextMarqueeResult r = type == 7 ? animationTextTypeLeftMarquee(in, queetime)
                                              : animationTextTypeRightMarquee(in, queetime);
        queetime = r.queetime;
        if (r.frame)
            frame = *r.frame;
        return frame.x();
    }
};

} // namespace

TEST(TextAnimationsMarquee, CrossesTheContainerInTwelveSecondPasses)
{
    TextAnimMarquee right{7};
    EXPECT_EQ(right.at(0), -200); // right edge on the container's left edge
    EXPECT_EQ(right.at(6), 400);
    EXPECT_EQ(right.at(12), 1000); // gone through the right edge
    EXPECT_EQ(right.frame.y(), 20);
    EXPECT_EQ(right.frame.size(), QSizeF(200, 30));
    EXPECT_EQ(right.at(12.5), -150); // the next pass
    EXPECT_EQ(right.queetime, 12);

    TextAnimMarquee left{8};
    EXPECT_EQ(left.at(0), 1000); // left edge on the container's right edge
    EXPECT_EQ(left.at(6), 400);
    EXPECT_EQ(left.at(12), -200);
    EXPECT_EQ(left.at(13), 900);
    EXPECT_EQ(left.queetime, 12);
}

TEST(TextAnimationsMarquee, SeekingStepsThePhaseOnePassPerCall)
{
    for (int type : {7, 8}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        TextAnimMarquee m{type};
        m.at(0);
        m.at(12);
        m.at(24);
        m.at(30);
        ASSERT_EQ(m.queetime, 24);
        m.at(1); // back before the current pass
        EXPECT_EQ(m.queetime, 12);
        m.at(1);
        EXPECT_EQ(m.queetime, 0);
        EXPECT_EQ(m.at(1), type == 7 ? -100 : 900);
        EXPECT_EQ(m.queetime, 0);

        m.at(50); // far ahead: the text has not left, so the phase waits
        EXPECT_EQ(m.queetime, 0);
        m.at(50);
        EXPECT_EQ(m.queetime, 12);
        m.at(50);
        EXPECT_EQ(m.queetime, 24);
    }
}

TEST(TextAnimationsMarquee, RestsAtScaleZero)
{
    for (int type : {7, 8}) {
        TextAnimMarquee m{type};
        m.frame.moveLeft(1200); // past the edge, which would start a new pass
        m.queetime = 5;
        m.scale = 0;
        EXPECT_EQ(m.at(3), 1200) << "type " << type;
        EXPECT_EQ(m.queetime, 5) << "type " << type;
    }
}

namespace {

// Three characters of heights 20, 22 and 20 side by side in a 60-point
// background, resting 21 points tall; the view is 30 high with a band of 2.
TextJumpInput textAnimJumpInput(double t, double d, double currentY = 0)
{
    TextJumpInput in;
    in.currentTime = t;
    in.duration = d;
    in.backgroundHeight = 60;
    in.frameHeight = 30;
    in.borderWidth = 2;
    in.glyphs = {TextJumpGlyph{10, 20, currentY, 0, 21}, TextJumpGlyph{11, 22, currentY, 10, 21},
                 TextJumpGlyph{12, 20, currentY, 21, 21}};
    return in;
}

// The placed y of each character, by index.
std::vector<double> textAnimJumpYs(const TextJumpResult& r)
{
    std::vector<double> ys(3, NAN);
    for (const TextGlyphPlacement& p : r.glyphs)
        ys.at(p.index) = p.frame.y();
    return ys;
}

} // namespace

TEST(TextAnimationsJump, JumpInRisesFallsBackAndSettles)
{
    // Entry lasts 6 * 3 * 0.3 / (90 - 15) + 0.3 = 0.372 s.
    struct Case
    {
        double t;
        double currentY;
        double y0; // first character's frame y
        double y1; // second character's frame y
    };
    const Case cases[] = {
        {0, 0, -25, -32}, // all below the line, each 5 lower than the one before
        {0.1, 0, 1.0 + 2.0 / 3, -5 - 2.0 / 3},
        {0.25, 30, 28 + 1.0 / 3, 32 + 1.0 / 6}, // falling back, still above the rest place
        {0.25, 10, 15, 14},                     // already below the rest place: rests
        {0.3, 0, 15, 14},                       // back on the rest place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " y " << c.currentY);
        const TextJumpResult r = animationTypeTypeJumpIn(textAnimJumpInput(c.t, 5, c.currentY));
        EXPECT_EQ(r.beforeTime, 1.0);
        ASSERT_EQ(r.glyphs.size(), 3u);
        const std::vector<double> ys = textAnimJumpYs(r);
        EXPECT_NEAR(ys[0], c.y0, 1e-9);
        EXPECT_NEAR(ys[1], c.y1, 1e-9);
        for (const TextGlyphPlacement& p : r.glyphs)
            EXPECT_EQ(p.opacity, 1);
    }

    // Settled: on the rest places, less the band, fading in the last second.
    const TextJumpResult settled = animationTypeTypeJumpIn(textAnimJumpInput(4.5, 5));
    ASSERT_EQ(settled.glyphs.size(), 3u);
    EXPECT_EQ(textAnimJumpYs(settled), (std::vector<double>{18, 17, 18}));
    for (const TextGlyphPlacement& p : settled.glyphs) {
        EXPECT_EQ(p.opacity, 0.5);
        EXPECT_EQ(p.frame.height(), 21);
    }
    EXPECT_EQ(settled.glyphs[1].frame, QRectF(10, 17, 11, 21));
}

TEST(TextAnimationsJump, JumpOutRestsFadingInThenDropsAwayLastFirst)
{
    // The second character (24 high) sets the pace: the exit starts at
    // 5 - 6 * 3 * 0.3 / (90 - 12) - 0.3.
    const double t0 = 5 - 5.4 / 78 - 0.3;
    TextJumpInput in = textAnimJumpInput(0.5, 5);
    in.glyphs[1]->height = 24;

    const TextJumpResult resting = animationTextTypeJumpOut(in);
    EXPECT_FALSE(resting.beforeTime);
    ASSERT_EQ(resting.glyphs.size(), 3u);
    EXPECT_EQ(textAnimJumpYs(resting), (std::vector<double>{18, 16, 18}));
    for (const TextGlyphPlacement& p : resting.glyphs)
        EXPECT_EQ(p.opacity, 0.5);

    in.currentTime = t0 - 1e-9;
    EXPECT_EQ(textAnimJumpYs(animationTextTypeJumpOut(in)), (std::vector<double>{18, 16, 18}));

    // 0.01 s into the exit the first and last characters still rise, the
    // middle one already falls.
    in.currentTime = t0 + 0.01;
    const TextJumpResult leaving = animationTextTypeJumpOut(in);
    const std::vector<double> ys = textAnimJumpYs(leaving);
    EXPECT_NEAR(ys[0], 27, 1e-6);
    EXPECT_NEAR(ys[1], 33.8, 1e-6);
    EXPECT_NEAR(ys[2], 37, 1e-6);
    for (const TextGlyphPlacement& p : leaving.glyphs)
        EXPECT_EQ(p.opacity, 1);

    in.currentTime = t0 + 0.05; // all falling out of the background
    const std::vector<double> later = textAnimJumpYs(animationTextTypeJumpOut(in));
    EXPECT_NEAR(later[0], 33, 1e-6);
    EXPECT_NEAR(later[2], 23, 1e-6);
}

TEST(TextAnimationsJump, EdgeTexts)
{
    // An empty text moves nothing.
    TextJumpInput empty = textAnimJumpInput(0.1, 5);
    empty.glyphs.clear();
    EXPECT_TRUE(animationTypeTypeJumpIn(empty).glyphs.empty());
    EXPECT_TRUE(animationTextTypeJumpOut(empty).glyphs.empty());

    // A position without a glyph view of its own is skipped.
    TextJumpInput pair = textAnimJumpInput(0.1, 5);
    pair.glyphs[1].reset();
    for (const TextJumpResult& r : {animationTypeTypeJumpIn(pair), animationTextTypeJumpOut(pair)}) {
        ASSERT_EQ(r.glyphs.size(), 2u);
        EXPECT_NE(r.glyphs[0].index, 1);
        EXPECT_NE(r.glyphs[1].index, 1);
    }

    // A one-character text has no second character: its exit is timed with
    // a height of 0 and starts at 5 - 6 * 0.3 / 90 - 0.3 = 4.68 s, not at
    // 4.6775 s as its own height of 20 would give.
    TextJumpInput one = textAnimJumpInput(4.679, 5);
    one.glyphs.resize(1);
    const TextJumpResult r = animationTextTypeJumpOut(one);
    ASSERT_EQ(r.glyphs.size(), 1u);
    EXPECT_EQ(r.glyphs[0].opacity, 4.679);
    EXPECT_EQ(r.glyphs[0].frame.y(), 18);
    one.currentTime = 4.681;
    EXPECT_EQ(animationTextTypeJumpOut(one).glyphs[0].opacity, 1);
}
