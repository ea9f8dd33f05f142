#include "engine/annotation/SourceAnimationCatalogue.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

namespace {

using SrcAnimCurve = std::span<const SourceAnimationKeyPoint>;

constexpr double srcAnimPi = std::numbers::pi;
// The largest radius of the on-screen blur filter, and of the export's blur
// of a one-pixel-per-point snapshot (4 per pixel per point, 4 times wider).
constexpr double srcAnimScreenBlur = 4;
constexpr double srcAnimExportBlur = 16;

constexpr std::array<SourceAnimationKeyPoint, 3> srcAnimAlphaIn{{{0, 0}, {0.5, 0.7}, {1, 1}}};
constexpr std::array<SourceAnimationKeyPoint, 3> srcAnimAlphaOut{{{0, 1}, {0.5, 0.7}, {1, 0}}};
// Slides cover nine tenths of the way in the first 0.3 of an entrance and
// the last 0.3 of an exit.
constexpr std::array<SourceAnimationKeyPoint, 3> srcAnimSlideIn{{{0, 1}, {0.3, 0.1}, {1, 0}}};
constexpr std::array<SourceAnimationKeyPoint, 3> srcAnimSlideOut{{{0, 0}, {0.7, 0.1}, {1, 1}}};
// The scale exits keep the slope of their last 0.3 of the way over the whole
// rest of the phase and so stop short of 1.3 and 0.7 at 0.65 / 0.7 per unit.
constexpr double srcAnimScaleOutSlope = 0.65 / 0.7;
constexpr std::array<SourceAnimationKeyPoint, 3> srcAnimEnlargeIn{{{0, 0.3}, {0.3, 0.95}, {1, 1}}};
constexpr std::array<SourceAnimationKeyPoint, 3> srcAnimEnlargeOut{
    {{0, 1}, {0.7, 1.05}, {1, 1.05 + 0.3 * srcAnimScaleOutSlope}}};
constexpr std::array<SourceAnimationKeyPoint, 3> srcAnimShrinkIn{{{0, 1.7}, {0.3, 1.05}, {1, 1}}};
constexpr std::array<SourceAnimationKeyPoint, 3> srcAnimShrinkOut{
    {{0, 1}, {0.7, 0.95}, {1, 0.95 - 0.3 * srcAnimScaleOutSlope}}};
// The wipe's band moves slowly over the first 0.6 of the phase.
constexpr std::array<SourceAnimationKeyPoint, 3> srcAnimWipeProgress{{{0, 0}, {0.6, 0.4}, {1, 1}}};
constexpr std::array<SourceAnimationKeyPoint, 8> srcAnimJump{
    {{0, 0}, {0.1, 0.1}, {0.37, -0.5}, {0.5, -0.6}, {0.73, -0.5}, {0.9, 0.1}, {0.99, 0}, {1, 0}}};
constexpr std::array<SourceAnimationKeyPoint, 4> srcAnimSeesaw{
    {{0, 0}, {0.25, -srcAnimPi / 16}, {0.75, srcAnimPi / 16}, {1, 0}}};
constexpr std::array<SourceAnimationKeyPoint, 7> srcAnimHeartbeat{
    {{0, 1}, {0.2, 0.97}, {0.3, 1.47}, {0.5, 1.5}, {0.7, 1.47}, {0.8, 0.97}, {1, 1}}};
// Angles in units of pi.
constexpr std::array<SourceAnimationKeyPoint, 9> srcAnimSwing{{{0, 0},
                                                               {0.1, 0.175},
                                                               {0.25, 0.25},
                                                               {0.4, 0.175},
                                                               {0.5, 0},
                                                               {0.6, -0.175},
                                                               {0.75, -0.25},
                                                               {0.9, -0.175},
                                                               {1, 0}}};
constexpr std::array<SourceAnimationKeyPoint, 6> srcAnimLight{
    {{0, 0}, {0.1, 0.7}, {0.2, 1}, {0.8, 1}, {0.9, 0.7}, {1, 0}}};

// Shake offsets in units of the view's height, held from `from` until the
// next row's `from`. The thresholds are the products 3 x 0.1, 6 x 0.1 and
// 7 x 0.1, a hair above 0.3, 0.6 and 0.7.
struct SrcAnimShakeStep
{
    double from;
    double dx;
    double dy;
};
const std::array<SrcAnimShakeStep, 10> srcAnimShake{{{0, 0, -0.25},
                                                     {0.1, 0.25, 0.25},
                                                     {0.2, 0.35, 0.15},
                                                     {3 * 0.1, -0.1, 0.25},
                                                     {0.4, -0.1, -0.25},
                                                     {0.5, 0, -0.15},
                                                     {6 * 0.1, 0.5, -0.2},
                                                     {7 * 0.1, 0.25, -0.15},
                                                     {0.8, 0.15, -0.1},
                                                     {0.9, 0, 0}}};

double srcAnimFade(const SourceAnimationInput& in)
{
    return in.isEntrance ? in.aspect : 1 - in.aspect;
}

// Sets `local` (a turn or scale) about the point `anchor` of the view, given
// as a fraction of its size. Moving the anchor there moves the frame back by
// as much, which the translation makes good, so the view stays in place.
void srcAnimAbout(SourceAnimationResult& result, const QSizeF& bounds, const QPointF& anchor,
                  const QTransform& local)
{
    result.anchorPoint = anchor;
    result.affineTransform =
        local * QTransform::fromTranslate(anchor.x() * bounds.width(), anchor.y() * bounds.height());
}

SourceAnimationResult srcAnimTurn(const SourceAnimationInput& in, double radians)
{
    SourceAnimationResult result;
    srcAnimAbout(result, in.bounds, QPointF(0.5, 0.5), QTransform().rotateRadians(radians));
    return result;
}

SourceAnimationResult srcAnimScale(const SourceAnimationInput& in, double scale)
{
    SourceAnimationResult result;
    srcAnimAbout(result, in.bounds, QPointF(0.5, 0.5), QTransform::fromScale(scale, scale));
    return result;
}

SourceAnimationResult srcAnimFadingScale(const SourceAnimationInput& in, SrcAnimCurve entrance,
                                         SrcAnimCurve exit)
{
    SourceAnimationResult result =
        srcAnimScale(in, sourceAnimationCurve(in.isEntrance ? entrance : exit, in.aspect));
    result.alphaValue = srcAnimFade(in);
    return result;
}

SourceAnimationResult srcAnimMoved(const SourceAnimationInput& in, double dx, double dy)
{
    SourceAnimationResult result;
    result.frame = in.previewFrame.translated(dx, dy);
    return result;
}

bool srcAnimVertical(ScrollDirectionType direction)
{
    return direction == ScrollDirectionTypeUp || direction == ScrollDirectionTypeDown;
}

// Positions of the grapheme boundaries of `text`, 0 and its length included.
std::vector<qsizetype> srcAnimCharacterEnds(const QString& text)
{
    std::vector<qsizetype> ends{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        ends.push_back(at);
    return ends;
}

} // namespace

double sourceAnimationCurve(std::span<const SourceAnimationKeyPoint> points, double aspect)
{
    if (points.empty())
        return 0;
    if (aspect <= points.front().aspect)
        return points.front().value;
    for (size_t i = 1; i < points.size(); ++i) {
        const SourceAnimationKeyPoint& from = points[i - 1];
        const SourceAnimationKeyPoint& to = points[i];
        if (aspect <= to.aspect)
            return from.value + (to.value - from.value) * (aspect - from.aspect) / (to.aspect - from.aspect);
    }
    return points.back().value;
}

SourceAnimationResult animationTextBaseTypeNone(const SourceAnimationInput&)
{
    return {};
}

SourceAnimationResult animationTextBaseTypeAlpha(const SourceAnimationInput& in)
{
    SourceAnimationResult result;
    result.alphaValue = sourceAnimationCurve(in.isEntrance ? srcAnimAlphaIn : srcAnimAlphaOut, in.aspect);
    return result;
}

SourceAnimationResult animationTextBaseTypeToDirectionType(const SourceAnimationInput& in,
                                                           ScrollDirectionType direction)
{
    const bool vertical = srcAnimVertical(direction);
    const double distance = (vertical ? in.bounds.height() : in.bounds.width()) * 0.5;
    // +1 where the view moves towards smaller coordinates (down, left).
    const double sign = direction == ScrollDirectionTypeDown || direction == ScrollDirectionTypeLeft ? 1 : -1;
    const double offset = in.isEntrance ? sign * distance * sourceAnimationCurve(srcAnimSlideIn, in.aspect)
                                        : -sign * distance * sourceAnimationCurve(srcAnimSlideOut, in.aspect);
    SourceAnimationResult result = srcAnimMoved(in, vertical ? 0 : offset, vertical ? offset : 0);
    result.alphaValue = srcAnimFade(in);
    return result;
}

SourceAnimationResult animationTextBaseTypeEnlarge(const SourceAnimationInput& in)
{
    return srcAnimFadingScale(in, srcAnimEnlargeIn, srcAnimEnlargeOut);
}

SourceAnimationResult animationTextBaseTypeShrink(const SourceAnimationInput& in)
{
    return srcAnimFadingScale(in, srcAnimShrinkIn, srcAnimShrinkOut);
}

SourceAnimationResult animationTextBaseTypeScrollType(const SourceAnimationInput& in,
                                                      ScrollDirectionType direction)
{
    const int w = static_cast<int>(std::floor(static_cast<float>(in.bounds.width())));
    const int h = static_cast<int>(std::floor(static_cast<float>(in.bounds.height())));
    const bool vertical = srcAnimVertical(direction);
    const int band = vertical ? static_cast<int>(h * 0.5) : static_cast<int>(w * 0.25);
    const int travel = (vertical ? h : w) + band;
    const double progress = sourceAnimationCurve(srcAnimWipeProgress, in.aspect);
    const bool rising = direction == ScrollDirectionTypeUp || direction == ScrollDirectionTypeRight;
    const int bandEnd =
        rising ? static_cast<int>(progress * travel) : static_cast<int>(travel - progress * travel);
    // The opaque side faces where the wipe comes from: it shows what has
    // been revealed in an entrance and what is still left in an exit.
    const bool towardsEnd = rising == in.isEntrance;
    const double start = towardsEnd ? bandEnd - band : bandEnd;
    const double end = towardsEnd ? bandEnd : bandEnd - band;

    QLinearGradient gradient = vertical ? QLinearGradient(w * 0.5, start, w * 0.5, end)
                                        : QLinearGradient(start, h * 0.5, end, h * 0.5);
    gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, 1));
    gradient.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.5));
    gradient.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    SourceAnimationResult result;
    result.mask = SourceAnimationMask{QSize(w, h), gradient};
    return result;
}

SourceAnimationResult animationTypeBaseTypeBlur(const SourceAnimationInput& in)
{
    SourceAnimationResult result;
    // Export blurs the snapshot instead.
    if (in.state != 3)
        result.blurRadius = sourceAnimationBlurRadius(in.aspect, in.isEntrance, srcAnimScreenBlur);
    return result;
}

SourceAnimationResult animationTypeBaseTypeHorizentalBlur(const SourceAnimationInput& in)
{
    SourceAnimationResult result = animationTypeBaseTypeBlur(in);
    const double k = in.isEntrance ? 1 - in.aspect : in.aspect;
    // A stretch about the vertical centre line, the anchor staying at (0, 0).
    result.affineTransform =
        QTransform::fromScale(1 + 0.5 * k, 1) * QTransform::fromTranslate(-0.25 * in.bounds.width() * k, 0);
    result.alphaValue = in.isEntrance ? std::min(2 * in.aspect, 1.0) : 1 - in.aspect;
    return result;
}

SourceAnimationResult animationTextCycleTypeJumpUp(const SourceAnimationInput& in)
{
    return srcAnimMoved(in, 0, in.bounds.height() * sourceAnimationCurve(srcAnimJump, in.aspect));
}

SourceAnimationResult animationTextCycleTypePositiveRotateZ(const SourceAnimationInput& in)
{
    return srcAnimTurn(in, -2 * srcAnimPi * in.aspect);
}

SourceAnimationResult animationTextCycleTypeReverseRotateZ(const SourceAnimationInput& in)
{
    return srcAnimTurn(in, 2 * srcAnimPi * in.aspect);
}

// A turn about the y or x axis seen flat is a scale by its cosine across that axis.
SourceAnimationResult animationTextCycleTypeRotateY(const SourceAnimationInput& in)
{
    SourceAnimationResult result;
    srcAnimAbout(result, in.bounds, QPointF(0.5, 0),
                 QTransform::fromScale(std::cos(2 * srcAnimPi * in.aspect), 1));
    return result;
}

SourceAnimationResult animationTextCycleTypeRotateX(const SourceAnimationInput& in)
{
    SourceAnimationResult result;
    srcAnimAbout(result, in.bounds, QPointF(0, 0.5),
                 QTransform::fromScale(1, std::cos(2 * srcAnimPi * in.aspect)));
    return result;
}

SourceAnimationResult animationTextCycleTypeSeesaw(const SourceAnimationInput& in)
{
    return srcAnimTurn(in, sourceAnimationCurve(srcAnimSeesaw, in.aspect));
}

SourceAnimationResult animationTextCycleTypeShake(const SourceAnimationInput& in)
{
    const auto step = std::find_if(srcAnimShake.rbegin(), srcAnimShake.rend(),
                                   [&](const SrcAnimShakeStep& s) { return in.aspect >= s.from; });
    const SrcAnimShakeStep& s = step == srcAnimShake.rend() ? srcAnimShake.front() : *step;
    const double H = in.bounds.height();
    return srcAnimMoved(in, s.dx * H, s.dy * H);
}

SourceAnimationResult animationTextCycleTypeHeartbeat(const SourceAnimationInput& in)
{
    return srcAnimScale(in, sourceAnimationCurve(srcAnimHeartbeat, in.aspect));
}

SourceAnimationResult animationTextCycleTypeSwing(const SourceAnimationInput& in)
{
    return srcAnimTurn(in, srcAnimPi * sourceAnimationCurve(srcAnimSwing, in.aspect));
}

SourceAnimationResult animationTextCycleTypeLight(const SourceAnimationInput& in)
{
    SourceAnimationResult result;
    result.alphaValue = sourceAnimationCurve(srcAnimLight, in.aspect);
    return result;
}

SourceAnimationResult animationTypeSpecialTypePrinter(const SourceAnimationInput& in)
{
    // Counting whole characters never splits a surrogate pair or a letter
    // from its accents.
    const std::vector<qsizetype> ends = srcAnimCharacterEnds(in.text);
    const qsizetype count = static_cast<qsizetype>(ends.size()) - 1;
    const auto shown =
        static_cast<qsizetype>(std::ceil(static_cast<float>(count) * static_cast<float>(in.aspect)));
    SourceAnimationResult result;
    result.text = in.text.left(ends[static_cast<size_t>(std::clamp<qsizetype>(shown, 0, count))]);
    return result;
}

SourceAnimationResult animationTypeSpecialTextTypeMove(const SourceAnimationInput& in)
{
    SourceAnimationResult result;
    result.text = in.text;
    return result;
}

SourceAnimationResult animationTypeSpecialTextTypeCyclicRotation(const SourceAnimationInput& in)
{
    SourceAnimationResult result = animationTextCycleTypePositiveRotateZ(in);
    result.text = in.text;
    return result;
}

SourceAnimationResult sourceAnimationBaseType(std::int64_t baseType, const SourceAnimationInput& in)
{
    switch (baseType) {
    case BaseTypeAlpha:
        return animationTextBaseTypeAlpha(in);
    case BaseTypeToRight:
        return animationTextBaseTypeToDirectionType(in, ScrollDirectionTypeRight);
    case BaseTypeToLeft:
        return animationTextBaseTypeToDirectionType(in, ScrollDirectionTypeLeft);
    case BaseTypeToUP:
        return animationTextBaseTypeToDirectionType(in, ScrollDirectionTypeUp);
    case BaseTypeToDown:
        return animationTextBaseTypeToDirectionType(in, ScrollDirectionTypeDown);
    case BaseTypeEnlarge:
        return animationTextBaseTypeEnlarge(in);
    case BaseTypeShrink:
        return animationTextBaseTypeShrink(in);
    case BaseTypeScrollRight:
        return animationTextBaseTypeScrollType(in, ScrollDirectionTypeRight);
    case BaseTypeScrollLeft:
        return animationTextBaseTypeScrollType(in, ScrollDirectionTypeLeft);
    case BaseTypeScrollUp:
        return animationTextBaseTypeScrollType(in, ScrollDirectionTypeUp);
    case BaseTypeScrollDown:
        return animationTextBaseTypeScrollType(in, ScrollDirectionTypeDown);
    case BaseTypeBlur:
        return animationTypeBaseTypeBlur(in);
    case BaseTypeHorizentalBlur:
        return animationTypeBaseTypeHorizentalBlur(in);
    default:
        return animationTextBaseTypeNone(in);
    }
}

SourceAnimationResult sourceAnimationCycleType(std::int64_t cycleType, const SourceAnimationInput& in)
{
    switch (cycleType) {
    case CycleTypeJumpUp:
        return animationTextCycleTypeJumpUp(in);
    case CycleTypePositiveRotateZ:
        return animationTextCycleTypePositiveRotateZ(in);
    case CycleTypeReverseRotateZ:
        return animationTextCycleTypeReverseRotateZ(in);
    case CycleTypeRotateY:
        return animationTextCycleTypeRotateY(in);
    case CycleTypeRotateX:
        return animationTextCycleTypeRotateX(in);
    case CycleTypeSeesaw:
        return animationTextCycleTypeSeesaw(in);
    case CycleTypeShake:
        return animationTextCycleTypeShake(in);
    case CycleTypeHeartbeat:
        return animationTextCycleTypeHeartbeat(in);
    case CycleTypeSwing:
        return animationTextCycleTypeSwing(in);
    case CycleTypeLight:
        return animationTextCycleTypeLight(in);
    default:
        return animationTextBaseTypeNone(in);
    }
}

SourceAnimationResult sourceAnimationSpecialType(std::int64_t specialType, const SourceAnimationInput& in)
{
    switch (specialType) {
    case SpecialTypePrinter:
        return animationTypeSpecialTypePrinter(in);
    case SpecialTextTypeMove:
        return animationTypeSpecialTextTypeMove(in);
    case SpecialTextTypeCyclicRotation:
        return animationTypeSpecialTextTypeCyclicRotation(in);
    default:
        return animationTextBaseTypeNone(in);
    }
}

bool sourceAnimationSpecialTypeDrawsText(std::int64_t specialType)
{
    return specialType == SpecialTypePrinter || specialType == SpecialTextTypeMove ||
           specialType == SpecialTextTypeCyclicRotation;
}

double sourceAnimationBlurRadius(double aspect, bool isEntrance, double largest)
{
    return isEntrance ? largest - aspect * largest : aspect * largest;
}

std::optional<double> sourceAnimationExportBlurRadius(std::int64_t baseType, double aspect, bool isEntrance)
{
    if (baseType != BaseTypeBlur && baseType != BaseTypeHorizentalBlur)
        return std::nullopt;
    return sourceAnimationBlurRadius(aspect, isEntrance, srcAnimExportBlur);
}

} // namespace engine
