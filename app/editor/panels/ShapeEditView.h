#pragma once

#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace app {

// The shape panel of the shape tool: kind, line width, opacity and colours
// of the shape being drawn or selected, kept in the shape information
// dictionary. This build keeps the dictionary and the style; its controls
// are not here yet.
//
// Main thread only.
class ShapeEditView : public QWidget
{
public:
    using Handle = std::function<void()>;
    using RefreshHandle = std::function<void(ShapeEditView* view)>;

    explicit ShapeEditView(QWidget* parent = nullptr) : QWidget(parent) {}

    const QVariantMap& sourceDict() const { return m_sourceDict; }
    void setSourceDict(const QVariantMap& dict) { m_sourceDict = dict; }
    std::uint64_t shapeStyle() const { return m_shapeStyle; }
    void setShapeStyle(std::uint64_t style) { m_shapeStyle = style; }
    void refresh() { update(); }
    bool isEditColor() const { return false; }

    void setRefreshHandle(RefreshHandle handle) { m_refreshHandle = std::move(handle); }
    void setBeginInputHandle(Handle handle) { m_beginInputHandle = std::move(handle); }

private:
    QVariantMap m_sourceDict;
    std::uint64_t m_shapeStyle = 0;
    RefreshHandle m_refreshHandle;
    Handle m_beginInputHandle;
};

} // namespace app
