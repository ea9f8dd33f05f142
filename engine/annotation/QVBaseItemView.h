#pragma once

#include "platform/ui/LayerView.h"

#include <cstdint>
#include <memory>

namespace engine {

class QVSource;

// The view that shows one overlay source (a text, sticker, drawing or shape)
// over the picture. It places itself where the model puts the source at
// `currentTime`: the source's base frame in project pixels with its position,
// scale, rotation, opacity and anchor key frames, times the preview `scale`
// (view points per project pixel), grown by a border band on every side. It
// holds no geometry of its own between updates: every change of time, scale
// or source recomputes it from the model.
//
// Subclasses draw into `contentView`, which fills the item less the band and
// is mirrored as the source's render parameter asks. Editing (selection,
// handles, key-frame writes) belongs to the subclasses.
//
// The constructor runs `setup`; a subclass that adds to `setup` calls its own
// additions from its constructor too, as virtual calls made while the base is
// being built do not reach it. Main thread only; the view is owned by whoever
// made it.
class QVBaseItemView : public platform::LayerView
{
    Q_OBJECT

public:
    using SourcePtr = std::shared_ptr<QVSource>;

    // Item state codes.
    enum State : std::int64_t {
        StateIdle = 0,
        StateSelected = 1,
        StateEditing = 2,
        StateNotSelected = 3,
        StateAnimationPreview = 5,
    };

    explicit QVBaseItemView(const QRectF& frame = {});
    ~QVBaseItemView() override;

    // View rectangle <-> base-frame rectangle (project pixels). From base:
    // origin s * (R.origin - anchor) - b, size s * R.size + 2b. To base: the
    // inverse for a rectangle of the source's own size, with the anchor taken
    // as its fraction of the view rectangle less the band.
    virtual QRectF viewFrameToBaseFrame(const QRectF& viewFrame) const;
    virtual QRectF baseFrameToViewFrame(const QRectF& baseFrame) const;

    // Scale 1; makes the content view when there is none yet.
    virtual void setup();

    const SourcePtr& source() const { return m_source; }
    // Stores the source, then on the main thread (at once when called there)
    // takes the current project's scale, the source's hidden flag and the
    // source's geometry.
    virtual void setSource(const SourcePtr& source);

    // Mirrors the content as the source asks and lays the content view out
    // inside the band.
    virtual void refreshUI();

    // Ignores rectangles that QVVideoGeneral::isNormalRect rejects.
    void setFrame(const QRectF& frame) override;

    float scale() const { return m_scale; }
    virtual void setScale(float scale);
    // Seconds since the source's start.
    double currentTime() const { return m_currentTime; }
    virtual void setCurrentTime(double currentTime);

    // Frame, rotation about the anchor, opacity and `angle` at `currentTime`.
    // A rectangle or angle that is not a usable number leaves frame, rotation
    // and opacity as they were.
    virtual void updateFrameWithKeyframe();

    // The rectangle grown or shrunk by the border band on every side.
    virtual QRectF addBorder(const QRectF& rect) const;
    virtual QRectF removeBorder(const QRectF& rect) const;
    // The band around the content: the configuration's width plus line width,
    // or in animation preview the room the previewed animation moves in.
    virtual double borderWidth() const;

    platform::LayerView* contentView() const { return m_contentView.get(); }

    // Degrees, as last applied.
    float angle() const { return m_angle; }
    void setAngle(float angle) { m_angle = angle; }
    std::int64_t state() const { return m_state; }
    virtual void setState(std::int64_t state) { m_state = state; }
    bool isHodleCommand() const { return m_isHodleCommand; }
    virtual void setIsHodleCommand(bool isHodleCommand) { m_isHodleCommand = isHodleCommand; }
    // The entrance or exit animation kind an animation preview is playing.
    std::int64_t animationTypeBaseType() const { return m_animationTypeBaseType; }
    void setAnimationTypeBaseType(std::int64_t type) { m_animationTypeBaseType = type; }

protected:
    // The anchor in base pixels at `currentTime`.
    QPointF anchor() const;
    // The anchor as a fraction of the base frame's size (not numbers for an
    // empty base frame).
    QPointF anchorFraction(const QPointF& anchor) const;
    // How far turning a view rectangle of `size` by `degrees` about the
    // anchor at `currentTime` moves its frame origin, the anchor keeping its
    // place. Needs a source.
    QPointF anchorTurnOffset(const QSizeF& size, double degrees) const;

private:
    SourcePtr m_source;
    std::unique_ptr<platform::LayerView> m_contentView;
    double m_currentTime = 0;
    float m_scale = 1.0f;
    float m_angle = 0;
    std::int64_t m_state = StateIdle;
    bool m_isHodleCommand = false;
    std::int64_t m_animationTypeBaseType = 0;
};

} // namespace engine
