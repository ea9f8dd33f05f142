#pragma once

#include "app/editor/ShapeInfoDict.h"
#include "app/editor/panels/ShapeGeometry.h"
#include "app/editor/panels/ShapeRenderThrottle.h"
#include "app/editor/panels/ShapeStyle.h"
#include "engine/model/QVSource.h"
#include "platform/foundation/NotificationCenter.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace engine {
class QVStickerView;
}

namespace platform {
class LayerViewHost;
}

namespace app {

struct UndoPayload;

// What the shape canvas asks of the editor.
class ShapeAreaSelectViewDelegate
{
public:
    virtual ~ShapeAreaSelectViewDelegate() = default;
    // The play position a saved shape starts from, in seconds.
    virtual double shapeRequestCurrentTime() const = 0;
};

// The shape canvas over the preview while the shape tool is open. A drag on
// it draws a rectangle, oval, arrow or line in the style of its shape
// dictionary; the release writes the shape as a PNG picture into the
// project's "ShapeImg" folder (under a ".jpg" name, which stored projects
// know; readers go by content) and hands the editor a new image source for
// it. The project's shapes show as stickers in a view tree over the canvas,
// where they are selected and moved; a style change or a finished move draws
// the selected shape's picture again and leaves a step in the editor's undo
// history, which comes back here to restore it.
//
// Geometry is in the view tree's terms: canvas points, origin at the bottom
// left. A shape whose file cannot be written makes no source and raises the
// general alert with the reason.
//
// Main thread only.
class ShapeAreaSelectView : public QWidget
{
public:
    static inline const QString kShapeFolderName = QStringLiteral("ShapeImg");
    // Releases nearer than this to the press make no shape, in points.
    static constexpr double kLeastDragSide = 10;

    using Handle = std::function<void()>;
    using SourceHandle = std::function<void(const engine::QVSourcePtr& source)>;
    // Keys clickKeyboardWithType takes.
    enum KeyboardType { CancelKey = 1, DeleteKey = 2, ReturnKey = 3 };

    explicit ShapeAreaSelectView(QWidget* parent = nullptr);
    ~ShapeAreaSelectView() override;

    void setProjectScale(double scale);
    double projectScale() const { return m_projectScale; }
    // The dictionary it draws new shapes with: the very one it was given.
    const ShapeInfoDict& sourceDict() const { return m_sourceDict; }
    // Takes the dictionary and, with a shape selected, draws that shape
    // again in its style (paced by the render throttle).
    void setSourceDict(const ShapeInfoDict& dict) { setSourceDict(dict, true); }
    void setSourceDict(const ShapeInfoDict& dict, bool needReloadData);
    const ShapeStyle& style() const { return m_style; }
    ShapeAreaSelectViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ShapeAreaSelectViewDelegate* delegate) { m_delegate = delegate; }
    const engine::QVSourcePtr& imageSource() const { return m_imageSource; }
    void setImageSource(engine::QVSourcePtr source) { m_imageSource = std::move(source); }
    // Replaces the throttle's clock and delay (tests run them by hand).
    void setRenderClock(ShapeRenderThrottle::Clock now, std::unique_ptr<RestartableDelay> delay);

    // Shows the shape as a sticker over the canvas (the item view is not
    // used).
    void addSource(const engine::QVSourcePtr& source, QObject*);
    // The shapes shown as stickers.
    QList<engine::QVSourcePtr> stickerSources() const;
    // The source's sticker, made unselected when it has none.
    engine::QVStickerView* createStickViewWithSource(const engine::QVSourcePtr& source);
    engine::QVStickerView* stickViewWithSource(const engine::QVSourcePtr& source) const;
    engine::QVStickerView* stickerView() const { return m_stickerView; }
    // Selects the source's sticker after the caller's current work, so a
    // caller that hides the sticker it was handed sees it shown again.
    void selectSource(const engine::QVSourcePtr& source);
    void deleteSource(const engine::QVSourcePtr& source);
    void deSelectAllSources();
    void removeAllStickerViews();
    // Drops the stickers of shapes not in `shown` and unselects the rest but
    // `selected`'s. A shape that stays keeps its sticker, so a press or drag
    // on it goes on through the canvas's rebuild.
    void keepStickerViewsOf(const QList<engine::QVSourcePtr>& shown, const engine::QVSourcePtr& selected);
    // The selected sticker moved or was resized; `finished` when the
    // gesture ended, which draws the shape's picture in its new frame.
    void updateStickerViewFrameFinish(bool finished);
    // 1 or 3 cancel the selection, 2 deletes the selected shape.
    void clickKeyboardWithType(int type);
    // Draws the selected shape's picture again, as one undo step.
    void refreshCurrentSource();
    // The area the shape being drawn or edited occupies.
    const QRectF& finalViewRect() const { return m_finalViewRect; }

    // Called on every mouse press.
    const Handle& beginInputHandle() const { return m_beginInputHandle; }
    void setBeginInputHandle(Handle handle) { m_beginInputHandle = std::move(handle); }
    const Handle& cancelSelectHandle() const { return m_cancelSelectHandle; }
    void setCancelSelectHandle(Handle handle) { m_cancelSelectHandle = std::move(handle); }
    // Called with the selected shape after its picture, style or frame changed.
    const SourceHandle& refreshHandle() const { return m_refreshHandle; }
    void setRefreshHandle(SourceHandle handle) { m_refreshHandle = std::move(handle); }
    // Called with the shape Delete removes.
    const SourceHandle& deleteSourceHandle() const { return m_deleteSourceHandle; }
    void setDeleteSourceHandle(SourceHandle handle) { m_deleteSourceHandle = std::move(handle); }
    const SourceHandle& selectHandle() const { return m_selectHandle; }
    void setSelectHandle(SourceHandle handle) { m_selectHandle = std::move(handle); }
    // Called with the source of each shape drawn and saved.
    const SourceHandle& shapeSaveHandle() const { return m_shapeSaveHandle; }
    void setShapeSaveHandle(SourceHandle handle) { m_shapeSaveHandle = std::move(handle); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString shapeFolder() const;
    QPointF treePoint(const QPointF& widgetPoint) const;
    void dragTo(const QPointF& pointer);
    void saveData();
    void saveNewShape(const QImage& image);
    void writeAreaIntoDict();
    void takeCornersFrom(const QRectF& area);
    QImage imageFromFinalViewRect() const;
    bool isStickViewSelected() const;
    void cancelSelectAllItemViewExceptSource(const engine::QVSourcePtr& source);
    void endSelection();
    void selectNow(const engine::QVSourcePtr& source);

    void recordUndoStep(const QVariantMap& dict);
    void restore(const UndoPayload& payload);
    void dropStickerView(engine::QVStickerView* view);
    void showWriteFailure(const QString& error);
    void updatePointerShape(const QPointF& widgetPoint);

    platform::LayerViewHost* m_contendView = nullptr;
    QPointer<engine::QVStickerView> m_stickerView;
    double m_projectScale = 1;
    ShapeInfoDict m_sourceDict;
    ShapeStyle m_style;
    ShapeAreaSelectViewDelegate* m_delegate = nullptr;
    engine::QVSourcePtr m_imageSource;

    QPointF m_beginDragPoint;
    ShapeGeometry::Ends m_ends;
    QRectF m_finalViewRect;
    bool m_dragging = false;
    bool m_needCleanData = false;
    bool m_pressCancelledSelection = false;
    // The selected sticker's frame at its selection and after its last
    // finished move: the frame every undo step records.
    QRectF m_lastStickerFrame;
    // The first frame report after a selection only arms the next.
    bool m_frameUpdateArmed = false;
    ShapeRenderThrottle m_throttle;
    platform::ObserverToken m_undoObserver;

    Handle m_beginInputHandle;
    Handle m_cancelSelectHandle;
    SourceHandle m_refreshHandle;
    SourceHandle m_deleteSourceHandle;
    SourceHandle m_selectHandle;
    SourceHandle m_shapeSaveHandle;
};

} // namespace app
