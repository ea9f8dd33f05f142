#include "engine/annotation/TextAnimations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Fly-ins cover 80 % of the way in the first 0.16 s and the rest by 0.4 s.
constexpr double textAnimFlyFastTime = 0.16;
constexpr double textAnimFlyTime = 0.4;
constexpr double textAnimTurnTime = 0.8;
// Degrees per second of a turn: one full turn over the 0.8 s entry.
constexpr double textAnimTurnSpeed = 450;
constexpr double textAnimMarqueeSpeed = 100;
constexpr double textAnimJumpInLeadTime = 1.0;
// Seconds a jumping character takes to rise its full height.
constexpr double textAnimJumpRiseTime = 0.3;
// Each character starts this many points behind the one before it.
constexpr double textAnimJumpStagger = 5;

// Opacity of a fly-in once it has arrived: it drops to 0.4 at 0.4 s before the
// end and falls linearly to 0; items of 0.8 s or less never fade.
double textAnimFlyOpacity(double t, double d)
{
    const double left = d - t;
    return d > 2 * textAnimFlyTime && left < textAnimFlyTime ? left : 1.0;
}

TextAnimationResult textAnimFly(const TextAnimationInput& in, double enterX, double restX)
{
    TextAnimationResult result;
    result.beforeTime = textAnimFlyTime;
    result.afterTime = textAnimFlyTime;
    const double t = in.currentTime;
    if (t > in.duration)
        return result;

    const QRectF& R = in.itemRect;
    // The fast stretch ends 80 % of the way from the entry point to R.x.
    const double way = R.x() - enterX;
    double x = restX;
    double opacity = 1;
    if (t <= textAnimFlyFastTime) {
        x = enterX + t * (0.8 * way / textAnimFlyFastTime);
    } else if (t <= textAnimFlyTime) {
        x = enterX + 0.8 * way +
            (t - textAnimFlyFastTime) * (0.2 * way / (textAnimFlyTime - textAnimFlyFastTime));
    } else {
        opacity = textAnimFlyOpacity(t, in.duration);
    }
    result.opacity = opacity;
    result.frame = QRectF(x, R.y(), in.frame.width(), in.frame.height());
    return result;
}

// The affine part of a turn by `degrees` about the normalised axis
// (0.25, axisY, 0), applied after a scale by (sx, sy) in the text's own
// coordinates. Without perspective the text flips about a nearly vertical,
// slightly tilted axis.
QTransform textAnimTurnTransform(double degrees, double axisY, double sx, double sy)
{
    const double length = std::hypot(0.25, axisY);
    const double ax = 0.25 / length;
    const double ay = axisY / length;
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double C = 1 - c;
    // The x and y rows and columns of the rotation matrix. With no z
    // component in the axis the sine terms fall out of this block and it is
    // symmetric, so row and column conventions agree.
    const double r11 = c + ax * ax * C;
    const double r12 = ax * ay * C;
    const double r22 = c + ay * ay * C;
    const QTransform turn(r11, r12, r12, r22, 0, 0);
    return QTransform::fromScale(sx, sy) * turn;
}

// Stands the target on the midpoint of its bottom edge and turns it.
void textAnimPlaceTurn(TextAnimationResult& result, const QRectF& R, double degrees, double axisY, double sx,
                       double sy)
{
    result.frame = QRectF(R.x() + R.width() / 2, R.y(), R.width(), R.height());
    result.anchorPoint = QPointF(0.5, 0);
    result.affineTransform = textAnimTurnTransform(degrees, axisY, sx, sy);
}

void textAnimPlaceUpright(TextAnimationResult& result, const QRectF& R)
{
    result.frame = R;
    result.affineTransform = QTransform();
}

// Time of one marquee pass, or nothing when the text does not move.
std::optional<double> textAnimMarqueePass(const TextAnimationInput& in)
{
    const double v = textAnimMarqueeSpeed * in.scale;
    if (v <= 0)
        return std::nullopt;
    return (in.backgroundRect.width() + in.frame.width()) / v;
}

// Moves the phase back a pass when time went back before the current one and
// returns the time into the pass.
double textAnimMarqueeElapsed(double t, double pass, double& q)
{
    if (t - q < 0)
        q -= pass;
    return t - q;
}

// The frame of glyph `g` at height `y`.
QRectF textAnimGlyphFrame(const TextJumpGlyph& g, double y)
{
    return QRectF(g.restX, y, g.width, g.restHeight);
}

} // namespace

TextAnimationResult animationTextTypeRight(const TextAnimationInput& input)
{
    // The text's right edge starts at 0; after the entry it stays where the
    // key-frame placement put it.
    const double M = input.itemRect.x() + input.itemRect.width();
    return textAnimFly(input, input.itemRect.x() - M, input.frame.x());
}

TextAnimationResult animationTextTypeLeft(const TextAnimationInput& input)
{
    // The text's left edge starts at the background's right edge and comes back to R.x.
    return textAnimFly(input, input.backgroundRect.width(), input.itemRect.x());
}

TextAnimationResult animationTextTypeRightTransform(const TextAnimationInput& input)
{
    TextAnimationResult result;
    result.beforeTime = textAnimTurnTime;
    const double t = input.currentTime;
    const double d = input.duration;
    if (t <= textAnimTurnTime) {
        result.hidden = t == 0;
        result.opacity = t == 0 ? 0.0 : 1.0;
        const double size = t + 0.2;
        textAnimPlaceTurn(result, input.itemRect, textAnimTurnSpeed * t, 1, size, size);
    } else {
        textAnimPlaceUpright(result, input.itemRect);
        result.opacity = d >= 2 * textAnimTurnTime && d - t <= textAnimTurnTime ? d - t : 1.0;
    }
    return result;
}

TextAnimationResult animationTextTypeLeftTransform(const TextAnimationInput& input)
{
    TextAnimationResult result;
    result.beforeTime = textAnimTurnTime;
    const double t = input.currentTime;
    const double d = input.duration;
    if (t >= d) {
        result.opacity = 0;
    } else if (t < textAnimTurnTime) {
        result.opacity = t + 0.2;
        textAnimPlaceUpright(result, input.itemRect);
    } else if (d - t < textAnimTurnTime) {
        const float r = static_cast<float>(d - t);
        textAnimPlaceTurn(result, input.itemRect, textAnimTurnSpeed * t, -1, -r, r);
        result.opacity = 1;
    } else {
        textAnimPlaceUpright(result, input.itemRect);
        result.opacity = 1;
    }
    return result;
}

TextMarqueeResult animationTextTypeLeftMarquee(const TextAnimationInput& input, double queetime)
{
    TextMarqueeResult result{std::nullopt, queetime};
    const std::optional<double> pass = textAnimMarqueePass(input);
    if (!pass)
        return result;
    const QRectF& F = input.frame;
    const double W = input.backgroundRect.width();
    if (F.x() >= W)
        result.queetime += *pass;
    const double e = textAnimMarqueeElapsed(input.currentTime, *pass, result.queetime);
    const double x = textAnimMarqueeSpeed * input.scale * e - F.width();
    result.frame = QRectF(x, F.y(), F.width(), F.height());
    return result;
}

TextMarqueeResult animationTextTypeRightMarquee(const TextAnimationInput& input, double queetime)
{
    TextMarqueeResult result{std::nullopt, queetime};
    const std::optional<double> pass = textAnimMarqueePass(input);
    if (!pass)
        return result;
    const QRectF& F = input.frame;
    const double W = input.backgroundRect.width();
    if (F.x() <= input.backgroundRect.x() - F.width())
        result.queetime += *pass;
    const double e = textAnimMarqueeElapsed(input.currentTime, *pass, result.queetime);
    const double x = W - textAnimMarqueeSpeed * input.scale * e;
    result.frame = QRectF(x, F.y(), F.width(), F.height());
    return result;
}

TextJumpResult animationTypeTypeJumpIn(const TextJumpInput& input)
{
    TextJumpResult result;
    result.beforeTime = textAnimJumpInLeadTime;
    const double H = input.backgroundHeight;
    const double t = input.currentTime;
    const int n = static_cast<int>(input.glyphs.size());
    const double k = textAnimJumpRiseTime / (1.5 * H - 0.5 * input.frameHeight);
    const double entry = 6 * n * k;
    for (int i = 0; i < n; ++i) {
        if (!input.glyphs[i])
            continue;
        const TextJumpGlyph& g = *input.glyphs[i];
        const double h = g.height;
        const double rest = 0.5 * H - 0.5 * h;
        if (t <= entry + textAnimJumpRiseTime) {
            const double u = (1.5 * H - 0.5 * h) / textAnimJumpRiseTime * t;
            double y;
            if (H - u + textAnimJumpStagger * i > 0)
                y = u - h - textAnimJumpStagger * i;
            else if (rest >= g.y)
                y = rest;
            else
                y = std::max(rest, 2 * H - h - u + textAnimJumpStagger * i);
            result.glyphs.push_back({i, 1.0, textAnimGlyphFrame(g, y - 5)});
        } else {
            result.glyphs.push_back({i, input.duration - t, textAnimGlyphFrame(g, rest - input.borderWidth)});
        }
    }
    return result;
}

TextJumpResult animationTextTypeJumpOut(const TextJumpInput& input)
{
    TextJumpResult result;
    const double H = input.backgroundHeight;
    const double t = input.currentTime;
    const double bw = input.borderWidth;
    const int n = static_cast<int>(input.glyphs.size());
    // The second character's height sets the pace; a one-character text has none.
    const double h1 = n > 1 && input.glyphs[1] ? input.glyphs[1]->height : 0.0;
    const double k = textAnimJumpRiseTime / (1.5 * H - 0.5 * h1);
    const double t0 = std::max(0.0, input.duration - 6 * n * k - textAnimJumpRiseTime);
    for (int j = n - 1; j >= 0; --j) {
        if (!input.glyphs[j])
            continue;
        const TextJumpGlyph& g = *input.glyphs[j];
        const double h = g.height;
        const double G = 0.5 * H - 0.5 * h;
        if (t <= t0) {
            result.glyphs.push_back({j, t, textAnimGlyphFrame(g, G - bw)});
            continue;
        }
        const double S = (h + G) / textAnimJumpRiseTime * 3 * (t - t0);
        const double lead = textAnimJumpStagger * (n - j);
        const double y =
            G - S + lead - h > 0 ? std::max(G, h + S + G - lead - bw) : H + G - S + lead - 2 * h - bw;
        result.glyphs.push_back({j, 1.0, textAnimGlyphFrame(g, y)});
    }
    return result;
}

} // namespace engine
