#pragma once

#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace app {

// The brush panel of the drawing tool: the brush's colour, kind, radius
// and opacity as a brush dictionary. This build keeps the dictionary; its
// controls are not here yet.
//
// Main thread only.
class DrawEditView : public QWidget
{
public:
    using Handle = std::function<void()>;
    using RefreshHandle = std::function<void(const QVariantMap& brushDict)>;
    using OperateHandle = std::function<void(DrawEditView* view, int operation)>;

    // A new brush dictionary: the shared brush colour, brush 0, radius 44,
    // opacity 1.
    static QVariantMap originalInfoDict();

    explicit DrawEditView(QWidget* parent = nullptr) : QWidget(parent), m_brushDict(originalInfoDict()) {}

    const QVariantMap& brushDict() const { return m_brushDict; }
    void setBrushDict(const QVariantMap& dict) { m_brushDict = dict; }
    // Back to the brush tool.
    void resetData() { m_brushDict = originalInfoDict(); }
    bool isEditColor() const { return false; }

    // Called with the brush dictionary after each brush change.
    const RefreshHandle& refreshHandle() const { return m_refreshHandle; }
    void setRefreshHandle(RefreshHandle handle) { m_refreshHandle = std::move(handle); }
    const Handle& beginInputHandle() const { return m_beginInputHandle; }
    void setBeginInputHandle(Handle handle) { m_beginInputHandle = std::move(handle); }
    // Called when a brush button is clicked.
    const OperateHandle& operateHander() const { return m_operateHander; }
    void setOperateHander(OperateHandle handle) { m_operateHander = std::move(handle); }

private:
    QVariantMap m_brushDict;
    RefreshHandle m_refreshHandle;
    Handle m_beginInputHandle;
    OperateHandle m_operateHander;
};

} // namespace app
