#pragma once

#include "engine/model/QVSource.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace platform {
class LayerView;
}

namespace app {

// The drawing canvas over the preview while the drawing tool is open: it
// hosts the drawing view, shows the project's drawings as selectable
// stickers, saves strokes as drawings and reports each step to the editor.
// This build keeps the drawing being edited, the brush and the canvas
// scale; the drawing view itself is not here yet.
//
// Main thread only.
class QVDrawContendView : public QWidget
{
public:
    using Handle = std::function<void()>;
    using SourceHandle = std::function<void(const engine::QVSourcePtr& source)>;
    using FlagHandle = std::function<void(bool flag)>;
    // Keys clickKeyboardWithType takes.
    enum KeyboardType { CancelKey = 1, DeleteKey = 2, ReturnKey = 3 };

    // Until its own handling of the pointer lands, the pointer reaches the
    // canvas below.
    explicit QVDrawContendView(QWidget* parent = nullptr) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setBrushDict(const QVariantMap& dict) { m_brushDict = dict; }
    void setProjectScale(double scale) { m_projectScale = scale; }
    double projectScale() const { return m_projectScale; }
    const engine::QVSourcePtr& imageSource() const { return m_imageSource; }
    void setImageSource(engine::QVSourcePtr source) { m_imageSource = std::move(source); }
    // Shows a drawing as a selectable sticker.
    void addImageSource(const engine::QVSourcePtr& source) { m_stickerSources << source; }
    // The drawings shown as stickers.
    const QList<engine::QVSourcePtr>& stickerSources() const { return m_stickerSources; }
    // The same over the drawing's canvas view; a selected one is drawn back
    // for editing.
    void addImageSource(const engine::QVSourcePtr& source, platform::LayerView*, bool isSelected)
    {
        addImageSource(source);
        if (isSelected)
            m_imageSource = source;
    }
    void selectSource(const engine::QVSourcePtr& source) { m_imageSource = source; }
    void drawImageSource(const engine::QVSourcePtr& source) { m_imageSource = source; }
    void removeImageSource(const engine::QVSourcePtr& source)
    {
        if (m_imageSource == source)
            m_imageSource.reset();
    }
    void cancelSelectAllSource() { m_imageSource.reset(); }
    void clearQVDrawViewData() { m_imageSource.reset(); }
    void removeAllStickerViews() { m_stickerSources.clear(); }
    void hideStickerView() {}
    // Whether strokes wait to be saved. Without the drawing view nothing
    // draws strokes in this build; markUnsavedStrokes stands for them.
    bool needSaveData() const { return m_needSaveData; }
    void markUnsavedStrokes() { m_needSaveData = true; }
    // Saves the pending strokes now.
    void saveDrawViewData() { m_needSaveData = false; }
    // 1 or 3 cancel the selection, 2 deletes the edited drawing.
    void clickKeyboardWithType(int type);
    void updateStickerViewFrameFinish(bool) {}

    // Called when a stroke begins.
    const Handle& beginInputHandle() const { return m_beginInputHandle; }
    void setBeginInputHandle(Handle handle) { m_beginInputHandle = std::move(handle); }
    const Handle& cancelSelecthandle() const { return m_cancelSelecthandle; }
    void setCancelSelecthandle(Handle handle) { m_cancelSelecthandle = std::move(handle); }
    const SourceHandle& deleteHandle() const { return m_deleteHandle; }
    void setDeleteHandle(SourceHandle handle) { m_deleteHandle = std::move(handle); }
    // Called with the edited drawing after an autosave changed it.
    const SourceHandle& refreshHandle() const { return m_refreshHandle; }
    void setRefreshHandle(SourceHandle handle) { m_refreshHandle = std::move(handle); }
    // Called with each new drawing an autosave made.
    const SourceHandle& createHandle() const { return m_createHandle; }
    void setCreateHandle(SourceHandle handle) { m_createHandle = std::move(handle); }
    // Called when the selection mode is switched on (true) or off.
    const FlagHandle& areaSelChangehandle() const { return m_areaSelChangehandle; }
    void setAreaSelChangehandle(FlagHandle handle) { m_areaSelChangehandle = std::move(handle); }
    // Called when the engine's views of the drawings should show again.
    const Handle& showSourceHandle() const { return m_showSourceHandle; }
    void setShowSourceHandle(Handle handle) { m_showSourceHandle = std::move(handle); }

private:
    QVariantMap m_brushDict;
    double m_projectScale = 1;
    engine::QVSourcePtr m_imageSource;
    QList<engine::QVSourcePtr> m_stickerSources;
    bool m_needSaveData = false;
    Handle m_beginInputHandle;
    Handle m_cancelSelecthandle;
    SourceHandle m_deleteHandle;
    SourceHandle m_refreshHandle;
    SourceHandle m_createHandle;
    FlagHandle m_areaSelChangehandle;
    Handle m_showSourceHandle;
};

} // namespace app
