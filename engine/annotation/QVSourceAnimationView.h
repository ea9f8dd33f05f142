#pragma once

#include "engine/annotation/SourceAnimationCatalogue.h"
#include "engine/model/QVTextAttributes.h"

#include "platform/ui/LayerView.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class QVSource;

// One text or image overlay at one moment of its own animation: an entrance
// and exit pair, a repeating cycle or a special text effect. Given a time
// from the source's start it works out the phase and how far through it the
// time lies (`aspect`, 0 to 1), returns to rest (alpha from the key frames,
// anchor (0, 0), identity layer transform), and lets the phase's routine
// move, scale, turn, fade, blur or mask it. Each step starts again from rest;
// only the frame a moving routine sets lasts, and on screen the blur.
//
// The durations and types come from the source's animation record, copied
// when the source is set; the entrance and exit types are read from the
// record at every step.
//
// In the off-screen state (3) export snapshots the view (or its container)
// after each update: the blur is left to export then. In any other state the
// view blurs its own drawing and asks to be painted again.
//
// Main thread only; whoever makes the view owns it.
class QVSourceAnimationView : public platform::LayerView
{
    Q_OBJECT

public:
    // Drawing off screen for export.
    static constexpr std::int64_t kOffscreenState = 3;

    explicit QVSourceAnimationView(const QRectF& frame = {});

    const std::shared_ptr<QVSource>& source() const { return m_source; }
    // Takes the record's durations and types, returns to rest and draws the
    // source once with the fraction the view holds.
    void setSource(const std::shared_ptr<QVSource>& source);
    // Factor of the text's font size.
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    std::int64_t state() const { return m_state; }
    void setState(std::int64_t state) { m_state = state; }
    // The rest frame in the superview; the current frame while none is set.
    QRectF previewFrame() const;
    void setPreviewFrame(const QRectF& previewFrame) { m_previewFrame = previewFrame; }

    // 1 entrance and exit, 2 cycle, 3 special text; anything else: none.
    std::int64_t animationType() const { return m_animationType; }
    void setAnimationType(std::int64_t type) { m_animationType = type; }
    // The entrance's or exit's type while one runs, 0 between them.
    std::int64_t animationTypeBaseType() const { return m_animationTypeBaseType; }
    void setAnimationTypeBaseType(std::int64_t type) { m_animationTypeBaseType = type; }
    std::int64_t animationTypeCycleType() const { return m_animationTypeCycleType; }
    void setAnimationTypeCycleType(std::int64_t type) { m_animationTypeCycleType = type; }
    std::int64_t animationTypeSpecialType() const { return m_animationTypeSpecialType; }
    void setAnimationTypeSpecialType(std::int64_t type) { m_animationTypeSpecialType = type; }

    // Seconds.
    double inAnimationDuration() const { return m_inAnimationDuration; }
    void setInAnimationDuration(double seconds) { m_inAnimationDuration = seconds; }
    double outAnimationDuration() const { return m_outAnimationDuration; }
    void setOutAnimationDuration(double seconds) { m_outAnimationDuration = seconds; }
    double cycleAnimationDuration() const { return m_cycleAnimationDuration; }
    void setCycleAnimationDuration(double seconds) { m_cycleAnimationDuration = seconds; }
    double specialDuration() const { return m_specialDuration; }
    void setSpecialDuration(double seconds) { m_specialDuration = seconds; }
    // The rest after each cycle.
    double intervalDuration() const { return m_intervalDuration; }
    void setIntervalDuration(double seconds) { m_intervalDuration = seconds; }

    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time) { m_currentTime = time; }
    double aspect() const { return m_aspect; }
    void setAspect(double aspect) { m_aspect = aspect; }
    // True in the entrance and special phases, false in the exit.
    bool isEntrance() const { return m_isEntrance; }
    void setIsEntrance(bool isEntrance) { m_isEntrance = isEntrance; }
    // The picture of an image source: its own, or the GIF frame on show.
    QImage image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }

    // One step at `time`, seconds from the source's start. A zero-length
    // phase counts as already over (fraction 1).
    void updateWithTime(double time);
    void updateWithImage(const QImage& image) { setImage(image); }

    // One drawing step of a text or image source: back to rest, then the
    // routine. The content is painted when the view is displayed.
    void drawText();
    void drawImage();
    // Paints the content of the latest step.
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    // Runs the routine of the current type and phase.
    void updateAnimation();
    // Back to rest: alpha from the opacity key frames, anchor (0, 0),
    // identity transform. The frame and the blur stay.
    void textClean();
    void reset() { textClean(); }

    // The text into the bounds (whatever `rect` says): an outline pass with a
    // hundredfold stroke when the attributes have one, then a plain fill.
    void drawInRect(QPainter& painter, const QRectF& rect, const QString& string,
                    const QVTextAttributes& attributes);
    // The picture fitted into `rect` whole, centred, keeping its proportions.
    void drawInRect(QPainter& painter, const QRectF& rect, const QImage& image);

    // The view's drawing over its bounds, one pixel per point.
    QImage screenshot();

private:
    enum class Content { None, Text, Image };

    void drawStep();
    void applyAnimation(const SourceAnimationResult& result);
    // Draws what the step shows: the text unless a special type draws it,
    // the special type's text, or the picture.
    void drawContent(QPainter& painter);
    // Draws the whole text, or the picture.
    void drawWholeContent(QPainter& painter);

    std::shared_ptr<QVSource> m_source;
    double m_scale = 1.0;
    std::int64_t m_state = 0;
    QRectF m_previewFrame;
    std::int64_t m_animationType = 0;
    std::int64_t m_animationTypeBaseType = 0;
    std::int64_t m_animationTypeCycleType = 0;
    std::int64_t m_animationTypeSpecialType = 0;
    double m_inAnimationDuration = 0;
    double m_outAnimationDuration = 0;
    double m_cycleAnimationDuration = 0;
    double m_specialDuration = 0;
    double m_intervalDuration = 0;
    double m_currentTime = 0;
    double m_aspect = 0;
    bool m_isEntrance = false;
    QImage m_image;

    // What the latest step paints.
    Content m_content = Content::None;
    QString m_text;
    QVTextAttributes m_attributes;
    std::optional<SourceAnimationMask> m_mask;
    std::optional<QString> m_specialText;
    // The on-screen blur, kept from one step to the next.
    std::optional<double> m_blurRadius;
};

} // namespace engine
