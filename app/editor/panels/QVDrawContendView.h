#pragma once

#include "app/editor/SingleShotDelay.h"
#include "engine/annotation/QVStickerView.h"
#include "engine/model/QVSource.h"
#include "platform/foundation/NotificationCenter.h"

#include "inkpane/QVDrawViewDelegate.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace inkpane {
class QVDrawView;
}

namespace platform {
class LayerView;
class LayerViewHost;
} // namespace platform

namespace app {

struct DrawingCropGeometry;
struct UndoPayload;

// The freehand drawing overlay over the preview while the drawing tool is
// open. Two layers fill it: the sticker layer below, a view tree that shows
// the project's drawings as selectable stickers, and the drawing layer above,
// which holds the drawing view (its canvas at two pixels per point).
//
// Each finished drawing is cropped to its painted pixels, written as a PNG
// into the project's "SketchImg" folder (on a background queue) and becomes
// a drawing source: a new one for the create handler once its file is
// written, or an update of the drawing being edited for the refresh handler.
// The first stroke of a new drawing saves at once; later strokes on a
// drawing save together a second after the last one, and each is one step
// of the editor's undo history, which comes back here to step the canvas.
//
// Painting and area selection (choosing and moving drawings) follow the
// shared model's isDrawAreaSelected each time the drawing panel posts
// kDrawStickerSelectChangeNoti. Geometry of stickers and sources is in the
// model's terms: origin at the bottom left.
//
// Without OpenGL there is no drawing view: the overlay still shows and
// picks drawings but paints nothing. Main thread only.
class QVDrawContendView : public QWidget, public inkpane::QVDrawViewDelegate
{
public:
    static inline const QString kDrawStickerSelectChangeNoti = QStringLiteral("kDrawStickerSelectChangeNoti");
    // Strokes that follow one another within this time are saved once.
    static constexpr double kDelayedSaveSeconds = 1.0;
    // A mode change that arrives while one runs waits this long.
    static constexpr double kModeChangeWaitSeconds = 0.3;
    // The selection border around a sticker's picture, in points.
    static constexpr double kStickerBorder = 7;

    using Handle = std::function<void()>;
    using SourceHandle = std::function<void(const engine::QVSourcePtr& source)>;
    using FlagHandle = std::function<void(bool flag)>;
    // Keys clickKeyboardWithType takes.
    enum KeyboardType { CancelKey = 1, DeleteKey = 2, ReturnKey = 3, SpaceKey = 4 };

    // The drawing view's canvas takes the size of `frame` for good: later
    // sizes only scale it.
    QVDrawContendView(const QRect& frame, QWidget* parent);
    explicit QVDrawContendView(QWidget* parent = nullptr) : QVDrawContendView(QRect(), parent) {}
    ~QVDrawContendView() override;

    // The brush of the drawing panel: preset, radius, colour, opacity.
    const QVariantMap& brushDict() const { return m_brushDict; }
    void setBrushDict(const QVariantMap& dict);
    // The brush preset loaded in the drawing view: "pen" or "eraser".
    const QString& originalBrushName() const { return m_originalBrushName; }
    void setProjectScale(double scale) { m_projectScale = scale; }
    double projectScale() const { return m_projectScale; }

    // The drawing being painted or picked.
    const engine::QVSourcePtr& imageSource() const { return m_imageSource; }
    void setImageSource(engine::QVSourcePtr source) { m_imageSource = std::move(source); }
    // Shows a drawing as an unselected sticker, once.
    void addImageSource(const engine::QVSourcePtr& source);
    // The same, then takes it back into the drawing view for painting and
    // leaves area selection. The item view is not consulted.
    void addImageSource(const engine::QVSourcePtr& source, platform::LayerView* itemView, bool isSelected);
    // The drawings shown as stickers.
    QList<engine::QVSourcePtr> stickerSources() const;
    // The sticker that shows the source, or null.
    engine::QVStickerView* viewWithSource(const engine::QVSourcePtr& source) const;
    void selectSource(const engine::QVSourcePtr& source);
    // Draws the picked drawing back into the drawing view.
    void drawImageSource(const engine::QVSourcePtr& source);
    void removeImageSource(const engine::QVSourcePtr& source);
    void cancelSelectAllSource();
    void clearQVDrawViewData();
    void removeAllStickerViews();
    void hideStickerView();

    // Whether a finished stroke waits to be saved.
    bool needSaveData() const { return !m_saved; }
    // Saves the waiting strokes now.
    void saveDrawViewData();
    // 1 and 3 cancel the selection, 2 deletes the picked drawing.
    void clickKeyboardWithType(int type);
    void updateStickerViewFrameFinish(bool) {}

    // The drawing view (null without OpenGL), the picked drawing's sticker,
    // and the two layers.
    inkpane::QVDrawView* qvDrawView() const { return m_qvDrawView; }
    engine::QVStickerView* stickerView() const { return m_stickerView; }
    platform::LayerViewHost* contendView() const { return m_contendView; }
    QWidget* drawContendView() const { return m_drawContendView; }

    // Called when a stroke begins.
    const Handle& beginInputHandle() const { return m_beginInputHandle; }
    void setBeginInputHandle(Handle handle) { m_beginInputHandle = std::move(handle); }
    // Called on Escape or Return and on a press on the overlay itself.
    const Handle& cancelSelecthandle() const { return m_cancelSelecthandle; }
    void setCancelSelecthandle(Handle handle) { m_cancelSelecthandle = std::move(handle); }
    const SourceHandle& deleteHandle() const { return m_deleteHandle; }
    void setDeleteHandle(SourceHandle handle) { m_deleteHandle = std::move(handle); }
    // Called with the edited drawing after a save changed it.
    const SourceHandle& refreshHandle() const { return m_refreshHandle; }
    void setRefreshHandle(SourceHandle handle) { m_refreshHandle = std::move(handle); }
    // Called with each new drawing a save made, once its file is written.
    const SourceHandle& createHandle() const { return m_createHandle; }
    void setCreateHandle(SourceHandle handle) { m_createHandle = std::move(handle); }
    // Called when a change to area selection (true) or to painting begins.
    const FlagHandle& areaSelChangehandle() const { return m_areaSelChangehandle; }
    void setAreaSelChangehandle(FlagHandle handle) { m_areaSelChangehandle = std::move(handle); }
    // Kept for the editor; the overlay does not call it.
    const Handle& showSourceHandle() const { return m_showSourceHandle; }
    void setShowSourceHandle(Handle handle) { m_showSourceHandle = std::move(handle); }

    void drawViewDidDrawBegin(inkpane::QVDrawView* view, QPointF point) override;
    void drawViewDidDrawMove(inkpane::QVDrawView* view, QPointF point) override;
    void drawViewDidDrawEnd(inkpane::QVDrawView* view, QPointF point) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyBrush();
    bool isAreaSelected() const;
    QString sketchFolder() const;

    void autoSaveWithComplention(Handle completion);
    void createNewSource(Handle completion);
    void newSourceWritten(const QString& path, const QString& error, const QImage& image,
                          const DrawingCropGeometry& where, const Handle& completion);
    void updateCurrentSource();
    void writeInBackground(const QImage& image, const QString& path);
    void showWriteFailure(const QString& error);

    void drawSourceBack(bool roundTop);
    void replaceStickerView(const engine::QVSourcePtr& source, bool isSelected);
    engine::QVStickerView* makeStickerView(const engine::QVSourcePtr& source);
    void dropStickerView(engine::QVStickerView* view);

    void modeChangeArrived();
    void changeMode(bool selected);
    void finishModeChange(bool selected);
    void replayStroke(const UndoPayload& payload);
    void updatePointerShape(const QPointF& position);

    platform::LayerViewHost* m_contendView = nullptr;
    QWidget* m_drawContendView = nullptr;
    inkpane::QVDrawView* m_qvDrawView = nullptr;
    QPointer<engine::QVStickerView> m_stickerView;

    QVariantMap m_brushDict;
    QString m_originalBrushName;
    double m_projectScale = 1;
    engine::QVSourcePtr m_imageSource;
    QImage m_drawImage;
    // True from set-up and from the start of each save, false from each
    // stroke's end until the next save starts.
    bool m_saved = true;
    bool m_modeChanging = false;
    SingleShotDelay m_delayedSave;

    platform::ObserverToken m_modeObserver;
    platform::ObserverToken m_undoObserver;

    Handle m_beginInputHandle;
    Handle m_cancelSelecthandle;
    SourceHandle m_deleteHandle;
    SourceHandle m_refreshHandle;
    SourceHandle m_createHandle;
    FlagHandle m_areaSelChangehandle;
    Handle m_showSourceHandle;
};

} // namespace app
