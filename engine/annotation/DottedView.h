#pragma once

#include "platform/ui/LayerView.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class QVSource;

// The selection frame of an overlay item: a frame line inside the item's
// border band and eight resize handles at its corners and edge midpoints,
// styled by the shared QVSourceItemViewConfig. The handle points it computes
// while drawing are the hit areas the item starts a resize from. Mouse presses,
// drags and releases that land on it go to its item.
//
// The item makes it over its own bounds, resizing with it. Main thread only.
class DottedView : public platform::LayerView
{
    Q_OBJECT

public:
    // The item operation during which no handles are shown.
    static constexpr std::int64_t kRotateOperation = 8;
    // Handle half-size when the configuration leaves it to the view.
    static constexpr double kDefaultNodeHalfWidth = 5;

    // Handle points: 0 (min x, min y), 1 (mid x, min y), 2 (max x, min y),
    // 3-5 the same along mid y, 6-8 along max y; 4 is the centre, which gets
    // no handle. View coordinates, y up.
    using Vertices = std::array<QPointF, 9>;

    explicit DottedView(const QRectF& frame = {});

    // Half the side of a handle's square, which is also its hit area: the
    // configured node width's half, or the view's own size when none is set.
    static double nodeHalfWidth();

    // Applied only when QVVideoGeneral::isNormalRect accepts it and its origin
    // is finite; then the view redraws.
    void setFrame(const QRectF& frame) override;

    // The handle points of the last drawing that reached the handles; none
    // before that, or after one with handle style 0.
    const std::optional<Vertices>& verticesP() const { return m_verticesP; }

    std::int64_t gestureOperationType() const { return m_gestureOperationType; }
    // Stores the operation and redraws.
    void setGestureOperationType(std::int64_t type);

    platform::LayerView* itemView() const { return m_itemView; }
    void setItemView(platform::LayerView* itemView) { m_itemView = itemView; }
    const std::shared_ptr<QVSource>& source() const { return m_source; }
    void setSource(const std::shared_ptr<QVSource>& source) { m_source = source; }
    std::int64_t state() const { return m_state; }
    void setState(std::int64_t state) { m_state = state; }
    bool isHodleCommand() const { return m_isHodleCommand; }
    void setIsHodleCommand(bool isHodleCommand) { m_isHodleCommand = isHodleCommand; }

    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

    // Sent on to the item view (up the tree when there is none).
    void mouseDown(platform::LayerEvent& event) override;
    void mouseUp(platform::LayerEvent& event) override;
    void mouseDragged(platform::LayerEvent& event) override;
    void rightMouseDown(platform::LayerEvent& event) override;

private:
    // A text or a drawing: items that show no frame while being edited.
    bool isTextLike() const;

    QPointer<platform::LayerView> m_itemView;
    std::shared_ptr<QVSource> m_source;
    std::int64_t m_state = 0;
    bool m_isHodleCommand = false;
    std::int64_t m_gestureOperationType = 0;
    std::optional<Vertices> m_verticesP;
};

} // namespace engine
