#pragma once

#include <QLinearGradient>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <span>

// The animations of a text or image overlay source: entrance and exit
// (base) types, repeating cycle types and special text types. Each routine
// works out one step from the phase fraction alone and returns what the
// source animation view must change after it has reset itself to rest
// (alpha from the key frames, anchor (0, 0), identity layer transform) and
// drawn its content. None of them touches a view or remembers anything, so
// preview and export show the same picture for the same time.
//
// Lengths are in view points, y grows upward, angles turn counter-clockwise.

namespace engine {

// Entrance and exit types, as stored in the animation record.
enum SourceAnimationBaseType : std::int64_t {
    BaseTypeNone = 0,
    BaseTypeAlpha = 1,
    BaseTypeToRight = 2,
    BaseTypeToLeft = 3,
    BaseTypeToUP = 4,
    BaseTypeToDown = 5,
    BaseTypeEnlarge = 6,
    BaseTypeShrink = 7,
    BaseTypeScrollRight = 8,
    BaseTypeScrollLeft = 9,
    BaseTypeScrollUp = 10,
    BaseTypeScrollDown = 11,
    // These two have no names in the effect catalogue.
    BaseTypeBlur = 12,
    BaseTypeHorizentalBlur = 13,
};

// Cycle types, as stored in the animation record.
enum SourceAnimationCycleType : std::int64_t {
    CycleTypeNone = 0,
    CycleTypeJumpUp = 1,
    CycleTypePositiveRotateZ = 2,
    CycleTypeReverseRotateZ = 3,
    CycleTypeRotateY = 4,
    CycleTypeRotateX = 5,
    CycleTypeSeesaw = 6,
    CycleTypeShake = 7,
    CycleTypeHeartbeat = 8,
    CycleTypeSwing = 9,
    CycleTypeLight = 10,
};

// Special text types; 14 in the record means none.
enum SourceAnimationSpecialType : std::int64_t {
    SpecialTypeNone = 14,
    SpecialTypePrinter = 15,
    SpecialTextTypeMove = 17,
    SpecialTextTypeCyclicRotation = 19,
};

// Directions of the slides and wipes.
enum ScrollDirectionType : std::int64_t {
    ScrollDirectionTypeUp = 0,
    ScrollDirectionTypeDown = 1,
    ScrollDirectionTypeLeft = 2,
    ScrollDirectionTypeRight = 3,
};

// One point of a value curve: the value at phase fraction `aspect`.
struct SourceAnimationKeyPoint
{
    double aspect = 0;
    double value = 0;
};

// The value of a curve given by key points in rising order of fraction:
// linear between neighbours, the first value before the first point and the
// last after the last one. An empty curve gives 0.
double sourceAnimationCurve(std::span<const SourceAnimationKeyPoint> points, double aspect);

// What the routines read of the view.
struct SourceAnimationInput
{
    double aspect = 0;       // phase fraction, 0 to 1
    bool isEntrance = false; // entrance or special phase; false in the exit phase
    QSizeF bounds;           // W x H
    QRectF previewFrame;     // the rest frame in the container
    std::int64_t state = 0;  // 3: off-screen rendering for export
    QString text;            // the text source's text (special types)
};

// Content to draw again through a soft-edged mask, in place of what the
// drawing step drew: clear the bounds, clip to a `size` mask (bottom-left at
// the bounds' origin, one pixel per point) filled with `gradient` in bounds
// coordinates, and draw the content once more. The gradient pads: opaque on
// its start side, clear past its end.
struct SourceAnimationMask
{
    QSize size;
    QLinearGradient gradient;
};

// What a routine asks of the view; unset fields stay as the reset left them.
// Apply the frame first, then the alpha value, the anchor point (it keeps the
// layer's position) and the layer transform, which a LayerView applies about
// the anchor point.
struct SourceAnimationResult
{
    std::optional<double> alphaValue; // replaces the key-framed alpha
    std::optional<QRectF> frame;
    std::optional<QPointF> anchorPoint;
    std::optional<QTransform> affineTransform;
    // On screen only: the radius of the layer's Gaussian blur, its only filter.
    std::optional<double> blurRadius;
    std::optional<SourceAnimationMask> mask;
    // Special text types: the text the routine draws with the source's
    // attributes in place of the general text pass (possibly empty).
    std::optional<QString> text;
};

// Base types.
SourceAnimationResult animationTextBaseTypeNone(const SourceAnimationInput& in);
SourceAnimationResult animationTextBaseTypeAlpha(const SourceAnimationInput& in);
// Slides half the view's size in `direction`, fading in or out.
SourceAnimationResult animationTextBaseTypeToDirectionType(const SourceAnimationInput& in,
                                                           ScrollDirectionType direction);
SourceAnimationResult animationTextBaseTypeEnlarge(const SourceAnimationInput& in);
SourceAnimationResult animationTextBaseTypeShrink(const SourceAnimationInput& in);
// Wipes the content in or out in `direction` behind a soft band.
SourceAnimationResult animationTextBaseTypeScrollType(const SourceAnimationInput& in,
                                                      ScrollDirectionType direction);
SourceAnimationResult animationTypeBaseTypeBlur(const SourceAnimationInput& in);
SourceAnimationResult animationTypeBaseTypeHorizentalBlur(const SourceAnimationInput& in);

// Cycle types.
SourceAnimationResult animationTextCycleTypeJumpUp(const SourceAnimationInput& in);
SourceAnimationResult animationTextCycleTypePositiveRotateZ(const SourceAnimationInput& in);
SourceAnimationResult animationTextCycleTypeReverseRotateZ(const SourceAnimationInput& in);
SourceAnimationResult animationTextCycleTypeRotateY(const SourceAnimationInput& in);
SourceAnimationResult animationTextCycleTypeRotateX(const SourceAnimationInput& in);
SourceAnimationResult animationTextCycleTypeSeesaw(const SourceAnimationInput& in);
SourceAnimationResult animationTextCycleTypeShake(const SourceAnimationInput& in);
SourceAnimationResult animationTextCycleTypeHeartbeat(const SourceAnimationInput& in);
SourceAnimationResult animationTextCycleTypeSwing(const SourceAnimationInput& in);
SourceAnimationResult animationTextCycleTypeLight(const SourceAnimationInput& in);

// Special text types.
// Types the text out: the first ceil(n x aspect) of its n whole characters.
SourceAnimationResult animationTypeSpecialTypePrinter(const SourceAnimationInput& in);
// The whole text, unanimated.
SourceAnimationResult animationTypeSpecialTextTypeMove(const SourceAnimationInput& in);
// The whole text, turned once clockwise about its centre over the phase.
SourceAnimationResult animationTypeSpecialTextTypeCyclicRotation(const SourceAnimationInput& in);

// The routine of a code; codes outside the tables give an empty result.
SourceAnimationResult sourceAnimationBaseType(std::int64_t baseType, const SourceAnimationInput& in);
SourceAnimationResult sourceAnimationCycleType(std::int64_t cycleType, const SourceAnimationInput& in);
SourceAnimationResult sourceAnimationSpecialType(std::int64_t specialType, const SourceAnimationInput& in);

// Whether the special type draws the text itself, so the general text pass
// leaves it out.
bool sourceAnimationSpecialTypeDrawsText(std::int64_t specialType);

// The radius of the blur types: `largest` at the start of an entrance, none
// at its end, and the other way round in an exit.
double sourceAnimationBlurRadius(double aspect, bool isEntrance, double largest);

// The blur export applies to a snapshot taken at one pixel per point, for
// the blur base types only.
std::optional<double> sourceAnimationExportBlurRadius(std::int64_t baseType, double aspect, bool isEntrance);

} // namespace engine
