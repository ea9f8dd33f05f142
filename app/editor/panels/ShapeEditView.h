#pragma once

#include "app/editor/ShapeInfoDict.h"

#include <QWidget>

#include <cstdint>
#include <functional>

namespace app {

class ShapeEditView;

// What the shape panel asks of the editor.
class ShapeEditViewDelegate
{
public:
    virtual ~ShapeEditViewDelegate() = default;
    // Whether a shape is selected on the shape canvas.
    virtual bool isShapeAreaViewSelectSourceWithShapeEditView() const = 0;
};

// The shape panel of the shape tool: kind, line width, opacity and colours
// of the shape being drawn or selected, kept in the shape information
// dictionary it shares with the shape canvas. This build keeps the
// dictionary and the style; its controls are not here yet.
//
// Main thread only.
class ShapeEditView : public QWidget
{
public:
    using Handle = std::function<void()>;
    using RefreshHandle = std::function<void(ShapeEditView* view)>;

    explicit ShapeEditView(QWidget* parent = nullptr) : QWidget(parent) {}

    // The dictionary it edits: the very one it was given, not a copy.
    const ShapeInfoDict& sourceDict() const { return m_sourceDict; }
    void setSourceDict(const ShapeInfoDict& dict) { m_sourceDict = dict; }
    std::uint64_t shapeStyle() const { return m_shapeStyle; }
    void setShapeStyle(std::uint64_t style) { m_shapeStyle = style; }
    void refresh() { update(); }
    bool isEditColor() const { return false; }
    ShapeEditViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ShapeEditViewDelegate* delegate) { m_delegate = delegate; }

    // Called after each change of the dictionary.
    const RefreshHandle& refreshHandle() const { return m_refreshHandle; }
    void setRefreshHandle(RefreshHandle handle) { m_refreshHandle = std::move(handle); }
    const Handle& beginInputHandle() const { return m_beginInputHandle; }
    void setBeginInputHandle(Handle handle) { m_beginInputHandle = std::move(handle); }

private:
    ShapeInfoDict m_sourceDict;
    std::uint64_t m_shapeStyle = 0;
    ShapeEditViewDelegate* m_delegate = nullptr;
    RefreshHandle m_refreshHandle;
    Handle m_beginInputHandle;
};

} // namespace app
