#pragma once

#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/model/KeyValueObserver.h"

#include "inkpane/QVDrawViewDelegate.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <limits>
#include <memory>

namespace engine {

class QVImageSource;
class QVProject;
class QVSketchView;
class StickerImageView;

// The on-canvas item of an image source: a still picture, an animated GIF,
// a shape or a freehand drawing. It shows the picture in an image view that
// fills the content view (stretched for fill-mode sources and drawings, fitted
// otherwise) and steps a GIF at a fixed 0.03 s per frame of item time.
//
// A drawing in the editing state (2) gets a drawing surface (QVSketchView), a
// real widget laid over the content view's unturned rectangle in the host,
// and the image view hides. Each ended stroke is saved: the surface's picture
// becomes the source's picture and is written as a PNG into the project
// folder, named by the second it was drawn in ("%.0f.png", the next free
// second when that name is taken) and kept under that name afterwards.
//
// Selection leads to state 1 when the project is in annotation edit type 0
// and to 2 otherwise; deselection to 3. Strokes are drawn only in edit type 2;
// in other types the surface hands the gesture back to the item's own editing.
// The item follows the project's edit type: a drawing that is the current
// source enters state 2 when the project switches to type 2.
//
// Main thread only. The item owns its image view and its drawing surface, not
// the source.
class QVStickerView : public QVBaseAnnotationItemView,
                      public KeyValueObserver,
                      public inkpane::QVDrawViewDelegate
{
    Q_OBJECT

public:
    // The GIF frame index meaning "no frame on show".
    static constexpr std::int64_t kNoGifFrame = std::numeric_limits<std::int64_t>::max();
    // Item time per GIF frame, whatever the file's own delays.
    static constexpr double kGifFrameSeconds = 0.03;

    explicit QVStickerView(const QRectF& frame = {});
    ~QVStickerView() override;

    // Adds the image view (once) over the content view's bounds.
    void initUI();

    // The source as an image source; null for other kinds.
    std::shared_ptr<QVImageSource> imageSource() const;
    StickerImageView* imageView() const { return m_imageView.get(); }
    QVSketchView* drawView() const { return m_drawView.get(); }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    void setSource(const SourcePtr& source) override;
    void setCurrentTime(double currentTime) override;
    void setIsSelected(bool isSelected) override;
    void setState(std::int64_t state) override;
    void refreshUI() override;
    void setFrame(const QRectF& frame) override;
    // The surface, a widget of the host, goes with the item.
    void removeFromSuperview() override;

    // Makes the drawing surface (when there is none) over the content view.
    void addDrawView();
    void removeDrawView();

    // Shows the GIF frame of `currentTime`.
    void showGifImage();

    // Writes the image as PNG to `path`, replacing the file whole or not at
    // all; false (logged) when it cannot.
    static bool saveImage(const QImage& image, const QString& path);
    // The file a new drawing is saved to in `folder`: "<seconds>.png" for
    // `secondsSince1970`, or the first later second whose name is free.
    static QString drawingFilePath(const QString& folder, double secondsSince1970);

    void mouseDown(platform::LayerEvent& event) override;
    void mouseDragged(platform::LayerEvent& event) override;
    void mouseUp(platform::LayerEvent& event) override;

    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object, const QVariantMap& change,
                                void* context) override;

    void drawViewWillDrawBegin(inkpane::QVDrawView* view, QPointF point) override;
    void drawViewDidDrawEnd(inkpane::QVDrawView* view, QPointF point) override;

    std::int64_t gifFrameIndex() const { return m_gifFrameIndex; }

private:
    bool isDrawing() const;
    // Lays the surface over the content view's unturned rectangle in the host.
    void placeDrawView();
    // Saves the surface's picture into the source and its file.
    void saveDrawing();

    std::unique_ptr<StickerImageView> m_imageView;
    std::unique_ptr<QVSketchView> m_drawView;
    bool m_enabled = false;
    std::int64_t m_gifFrameIndex = kNoGifFrame;
    // The project whose edit type is observed.
    std::weak_ptr<QVProject> m_observedProject;
};

} // namespace engine
