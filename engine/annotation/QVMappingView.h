#pragma once

#include "engine/annotation/QVBaseAnnotationItemView.h"

#include <functional>

namespace engine {

// The editable stand-in that a clip preview lays over its whole picture so
// that the clip itself can be moved, resized and turned on the canvas. It
// edits like any overlay item and, after each press, drag and release, calls
// the callback the clip preview set to redraw itself.
//
// Main thread only; owned by the clip preview that made it.
class QVMappingView : public QVBaseAnnotationItemView
{
    Q_OBJECT

public:
    using EventHandler = std::function<void(const platform::LayerEvent& event)>;

    explicit QVMappingView(const QRectF& frame = {});
    ~QVMappingView() override;

    // After the item's own handling of a press.
    const EventHandler& mouseDownHandle() const { return m_mouseDownHandle; }
    void setMouseDownHandle(EventHandler handler) { m_mouseDownHandle = std::move(handler); }
    // After the item's own handling of a release.
    const EventHandler& mouseUpHandle() const { return m_mouseUpHandle; }
    void setMouseUpHandle(EventHandler handler) { m_mouseUpHandle = std::move(handler); }
    // After the item's own handling of a drag.
    const std::function<void()>& mappingViewFrameChange() const { return m_mappingViewFrameChange; }
    void setMappingViewFrameChange(std::function<void()> handler) { m_mappingViewFrameChange = std::move(handler); }

    void mouseDown(platform::LayerEvent& event) override;
    void mouseDragged(platform::LayerEvent& event) override;
    void mouseUp(platform::LayerEvent& event) override;

private:
    EventHandler m_mouseDownHandle;
    EventHandler m_mouseUpHandle;
    std::function<void()> m_mappingViewFrameChange;
};

} // namespace engine
