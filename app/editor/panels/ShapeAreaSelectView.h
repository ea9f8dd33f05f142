#pragma once

#include "engine/model/QVSource.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace app {

// The shape canvas over the preview while the shape tool is open: it draws
// new shapes, selects and deletes the project's shapes and reports each
// step to the editor. This build keeps the selected shape and the canvas
// scale; the drawing and the sticker views are not here yet.
//
// Main thread only.
class ShapeAreaSelectView : public QWidget
{
public:
    using Handle = std::function<void()>;
    using SourceHandle = std::function<void(const engine::QVSourcePtr& source)>;
    // Keys clickKeyboardWithType takes.
    enum KeyboardType { CancelKey = 1, DeleteKey = 2, ReturnKey = 3 };

    explicit ShapeAreaSelectView(QWidget* parent = nullptr) : QWidget(parent) {}

    void setProjectScale(double scale) { m_projectScale = scale; }
    double projectScale() const { return m_projectScale; }
    void setSourceDict(const QVariantMap& dict) { m_sourceDict = dict; }
    const engine::QVSourcePtr& imageSource() const { return m_imageSource; }
    void setImageSource(engine::QVSourcePtr source) { m_imageSource = std::move(source); }
    // Shows the shape as a sticker over the canvas (the item view is not
    // used).
    void addSource(const engine::QVSourcePtr& source, QObject*) { m_stickerSources << source; }
    // The shapes shown as stickers.
    const QList<engine::QVSourcePtr>& stickerSources() const { return m_stickerSources; }
    void selectSource(const engine::QVSourcePtr& source) { m_imageSource = source; }
    // Makes the source's sticker view, unselected, when it has none.
    void createStickViewWithSource(const engine::QVSourcePtr&) {}
    void deleteSource(const engine::QVSourcePtr& source)
    {
        if (m_imageSource == source)
            m_imageSource.reset();
    }
    void deSelectAllSources() { m_imageSource.reset(); }
    void removeAllStickerViews()
    {
        m_imageSource.reset();
        m_stickerSources.clear();
    }
    // A sticker moved on the canvas settles (true) or goes on moving.
    void updateStickerViewFrameFinish(bool) {}
    // 1 or 3 cancel the selection, 2 deletes the selected shape.
    void clickKeyboardWithType(int type);

    void setBeginInputHandle(Handle handle) { m_beginInputHandle = std::move(handle); }
    void setCancelSelectHandle(Handle handle) { m_cancelSelectHandle = std::move(handle); }
    void setRefreshHandle(Handle handle) { m_refreshHandle = std::move(handle); }
    void setDeleteSourceHandle(SourceHandle handle) { m_deleteSourceHandle = std::move(handle); }
    void setSelectHandle(SourceHandle handle) { m_selectHandle = std::move(handle); }
    void setSaveHandle(SourceHandle handle) { m_saveHandle = std::move(handle); }

private:
    double m_projectScale = 1;
    QVariantMap m_sourceDict;
    engine::QVSourcePtr m_imageSource;
    QList<engine::QVSourcePtr> m_stickerSources;
    Handle m_beginInputHandle;
    Handle m_cancelSelectHandle;
    Handle m_refreshHandle;
    SourceHandle m_deleteSourceHandle;
    SourceHandle m_selectHandle;
    SourceHandle m_saveHandle;
};

} // namespace app
