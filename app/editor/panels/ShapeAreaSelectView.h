#pragma once

#include "app/editor/ShapeInfoDict.h"
#include "engine/model/QVSource.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace app {

// What the shape canvas asks of the editor.
class ShapeAreaSelectViewDelegate
{
public:
    virtual ~ShapeAreaSelectViewDelegate() = default;
    // The play position a saved shape starts from, in seconds.
    virtual double shapeRequestCurrentTime() const = 0;
};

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

    // Until its own handling of the pointer lands, the pointer reaches the
    // canvas below.
    explicit ShapeAreaSelectView(QWidget* parent = nullptr) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setProjectScale(double scale) { m_projectScale = scale; }
    double projectScale() const { return m_projectScale; }
    // The dictionary it draws new shapes with: the very one it was given.
    const ShapeInfoDict& sourceDict() const { return m_sourceDict; }
    void setSourceDict(const ShapeInfoDict& dict) { m_sourceDict = dict; }
    ShapeAreaSelectViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ShapeAreaSelectViewDelegate* delegate) { m_delegate = delegate; }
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

    // Called on every mouse press.
    const Handle& beginInputHandle() const { return m_beginInputHandle; }
    void setBeginInputHandle(Handle handle) { m_beginInputHandle = std::move(handle); }
    const Handle& cancelSelectHandle() const { return m_cancelSelectHandle; }
    void setCancelSelectHandle(Handle handle) { m_cancelSelectHandle = std::move(handle); }
    // Called with the selected shape after selection, undo and redo changes.
    const SourceHandle& refreshHandle() const { return m_refreshHandle; }
    void setRefreshHandle(SourceHandle handle) { m_refreshHandle = std::move(handle); }
    const SourceHandle& deleteSourceHandle() const { return m_deleteSourceHandle; }
    void setDeleteSourceHandle(SourceHandle handle) { m_deleteSourceHandle = std::move(handle); }
    const SourceHandle& selectHandle() const { return m_selectHandle; }
    void setSelectHandle(SourceHandle handle) { m_selectHandle = std::move(handle); }
    // Called with the source of each shape drawn and saved.
    const SourceHandle& shapeSaveHandle() const { return m_shapeSaveHandle; }
    void setShapeSaveHandle(SourceHandle handle) { m_shapeSaveHandle = std::move(handle); }

private:
    double m_projectScale = 1;
    ShapeInfoDict m_sourceDict;
    ShapeAreaSelectViewDelegate* m_delegate = nullptr;
    engine::QVSourcePtr m_imageSource;
    QList<engine::QVSourcePtr> m_stickerSources;
    Handle m_beginInputHandle;
    Handle m_cancelSelectHandle;
    SourceHandle m_refreshHandle;
    SourceHandle m_deleteSourceHandle;
    SourceHandle m_selectHandle;
    SourceHandle m_shapeSaveHandle;
};

} // namespace app
