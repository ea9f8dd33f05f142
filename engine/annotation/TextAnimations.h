#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <vector>

// The animations of a text item, one routine per animation type. Each routine
// works out the picture for one instant from the values it is given and
// returns what the text view must set; none of them touches a view, keeps a
// timer or remembers anything, so preview, scrubbing and seeking show the same
// picture for the same time. The marquees' phase is the only state they carry:
// the view passes it in and stores what comes back.
//
// Lengths are in view points, times in seconds, y grows upward.

namespace engine {

// What a routine needs of the text view at the time of the call.
struct TextAnimationInput
{
    double currentTime = 0; // seconds since the item's start
    double duration = 0;    // the source's duration
    double scale = 1;       // the preview scale
    // The item rectangle: the base frame scaled and grown by the border band.
    // For a turn in the animation-preview state, the glyph view's own frame.
    QRectF itemRect;
    // The frame of the view (or turn target) as the call finds it.
    QRectF frame;
    // The area the text moves in: the container rectangle or the superview's bounds.
    QRectF backgroundRect;
};

// What a fly-in or turn asks of the view; unset fields stay as they are.
// Apply in this order: opacity and hidden, then the frame, then the anchor
// point, then the affine transform (setting a LayerView's frame resets its
// anchor and transform, and setting the anchor keeps its position).
struct TextAnimationResult
{
    // Opacity of the text view itself (also when a turn acts on its glyph view).
    std::optional<double> opacity;
    // The rest act on the target: the text view, or in the animation-preview
    // state the glyph view that a turn moves.
    std::optional<bool> hidden;
    std::optional<QRectF> frame;
    std::optional<QPointF> anchorPoint;
    std::optional<QTransform> affineTransform;
    // Lead-in and lead-out lengths the view records.
    std::optional<double> beforeTime;
    std::optional<double> afterTime;
};

// Type 1: flies in from the left edge in 0.4 s, fades out in the last 0.4 s.
TextAnimationResult animationTextTypeRight(const TextAnimationInput& input);
// Type 2: flies in from the right edge of the background in 0.4 s, fades out in the last 0.4 s.
TextAnimationResult animationTextTypeLeft(const TextAnimationInput& input);
// Type 5: spins in while growing from 0.2 to full size in 0.8 s; fades out in the last 0.8 s.
TextAnimationResult animationTextTypeRightTransform(const TextAnimationInput& input);
// Type 6: fades in over 0.8 s; spins out, mirrored, shrinking to nothing in the last 0.8 s.
TextAnimationResult animationTextTypeLeftTransform(const TextAnimationInput& input);

// A marquee step: the frame to set (unset: the text rests) and the phase to store.
struct TextMarqueeResult
{
    std::optional<QRectF> frame;
    double queetime = 0;
};

// Type 7: scrolls endlessly from left to right across the background.
TextMarqueeResult animationTextTypeLeftMarquee(const TextAnimationInput& input, double queetime);
// Type 8: scrolls endlessly from right to left across the background.
TextMarqueeResult animationTextTypeRightMarquee(const TextAnimationInput& input, double queetime);

// One per-character glyph view as a jump finds it.
struct TextJumpGlyph
{
    double width = 0;  // kept as it is
    double height = 0; // the current height
    double y = 0;      // the current frame's y
    // Where the character rests: the width of the text before it, and the
    // height that text measures (the height the glyph view is given).
    double restX = 0;
    double restHeight = 0;
};

struct TextJumpInput
{
    double currentTime = 0;
    double duration = 0;
    double backgroundHeight = 0; // the height of the view holding the glyph views
    double frameHeight = 0;      // the text view's frame height
    double borderWidth = 0;
    // One entry per UTF-16 unit of the text, by position; a position without
    // a glyph view of its own (the second half of a surrogate pair) is empty.
    std::vector<std::optional<TextJumpGlyph>> glyphs;
};

// Where one glyph view goes; it is also shown.
struct TextGlyphPlacement
{
    int index = 0;
    double opacity = 1;
    QRectF frame;
};

struct TextJumpResult
{
    std::vector<TextGlyphPlacement> glyphs;
    std::optional<double> beforeTime;
};

// Type 3: characters jump up from below one after another and settle; they fade in the last second.
TextJumpResult animationTypeTypeJumpIn(const TextJumpInput& input);
// Type 4: fades in during the first second; at the end the characters jump up
// and drop away, last character first.
TextJumpResult animationTextTypeJumpOut(const TextJumpInput& input);

} // namespace engine
