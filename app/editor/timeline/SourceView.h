#pragma once

#include "engine/model/QVSource.h"

#include <QPointF>
#include <QWidget>

#include <cstdint>

namespace app {

// One clip on a track row: the source it shows and the state of a drag on
// it. This build draws a plain bar; the kinds' own looks, thumbnails and
// edge handles are not here yet.
//
// Main thread only.
class SourceView : public QWidget
{
public:
    // Clip kinds, as `sourceTypeWithSource` answers them.
    enum Kind : std::int32_t {
        OtherKind = 0,
        TextKind = 1,
        ShapeKind = 2,
        DrawingKind = 3,
        MusicKind = 4,
        VoiceOverKind = 5,
        StickerKind = 6,
        VideoKind = 7,
        PhotoKind = 8,
    };
    // What a press holds: an edge or the middle.
    enum ControlType : std::int32_t { LeftEdge = 0, RightEdge = 1, Middle = 2 };

    static std::int32_t sourceTypeWithSource(const engine::QVSourcePtr& source);

    explicit SourceView(engine::QVSourcePtr source, QWidget* parent = nullptr);

    const engine::QVSourcePtr& source() const { return m_source; }
    std::int32_t controlType() const { return m_controlType; }
    void setControlType(std::int32_t type) { m_controlType = type; }
    float showStartTime() const { return m_showStartTime; }
    void setShowStartTime(float time) { m_showStartTime = time; }
    QPointF controlPoint() const { return m_controlPoint; }
    void setControlPoint(const QPointF& point) { m_controlPoint = point; }
    double pixPerSeconds() const { return m_pixPerSeconds; }
    void setPixPerSeconds(double rate) { m_pixPerSeconds = rate; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    engine::QVSourcePtr m_source;
    std::int32_t m_controlType = Middle;
    float m_showStartTime = 0;
    QPointF m_controlPoint;
    double m_pixPerSeconds = 0;
    bool m_isSelected = false;
};

} // namespace app
