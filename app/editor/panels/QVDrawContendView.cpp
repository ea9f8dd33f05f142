#include "app/editor/panels/QVDrawContendView.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorPrompts.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoPayload.h"
#include "app/editor/panels/DrawingBrush.h"
#include "app/editor/panels/DrawingCropGeometry.h"
#include "app/editor/panels/DrawingFiles.h"
#include "app/editor/panels/ImageClipManager.h"
#include "app/editor/panels/PanelsLogging.h"
#include "app/ui/UiImages.h"
#include "engine/annotation/QVStickerView.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVSourceParameter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/LayerViewHost.h"

#include "inkpane/QVDrawView.h"

#include <QDir>
#include <QMouseEvent>

namespace app {

namespace {

std::shared_ptr<engine::QVImageSource> drawingImageOf(const engine::QVSourcePtr& source)
{
    if (!source || source->sourceType() != engine::QVSource::ImageSource)
        return nullptr;
    return std::static_pointer_cast<engine::QVImageSource>(source);
}

QString drawingSavePathOf(const engine::QVSourcePtr& source)
{
    if (!source || !source->parameter())
        return {};
    return source->parameter()->customParameter().toMap().value(EditorSourceKinds::kImageSavePathKey).toString();
}

QRectF stickerFrameAround(const QRectF& picture)
{
    const double b = QVDrawContendView::kStickerBorder;
    return picture.adjusted(-b, -b, b, b);
}

QCursor drawingCursor(const QString& image, const std::function<QPoint(const QSize&)>& hotSpot)
{
    const QPixmap picture = UiImages::pixmap(image);
    return picture.isNull() ? QCursor(Qt::CrossCursor) : QCursor(picture, hotSpot(picture.size()).x(),
                                                                 hotSpot(picture.size()).y());
}

} // namespace

QVDrawContendView::QVDrawContendView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    if (frame.isValid())
        setGeometry(frame);
    // The sketch folder is made up front so the first save only writes.
    const QString folder = sketchFolder();
    if (!folder.isEmpty())
        QDir().mkpath(folder);

    m_contendView = new platform::LayerViewHost(this);
    m_contendView->setGeometry(rect());
    m_contendView->setMouseTracking(true);
    m_contendView->installEventFilter(this);

    m_drawContendView = new QWidget(this);
    m_drawContendView->setGeometry(rect());
    m_drawContendView->setAttribute(Qt::WA_TranslucentBackground);

    const QSize canvas(int(2 * width()), int(2 * height()));
    m_qvDrawView = inkpane::QVDrawView::create(QRect(QPoint(0, 0), canvas.expandedTo(QSize(2, 2))),
                                               m_drawContendView);
    if (m_qvDrawView) {
        m_qvDrawView->setFrame(m_drawContendView->rect());
        m_qvDrawView->setAutoMark(true);
        m_qvDrawView->setDelegate(this);
        m_qvDrawView->installEventFilter(this);
        m_qvDrawView->setMouseTracking(true);
    } else {
        qCWarning(lcPanels) << "The drawing overlay has no drawing view: there is no OpenGL context for it";
    }

    m_originalBrushName = DrawingBrush::kPenPreset;
    if (m_qvDrawView)
        m_qvDrawView->resetWithQBRPath(DrawingBrush::presetPath(m_originalBrushName));

    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    const QPointer<QVDrawContendView> self(this);
    m_modeObserver = center.addObserverForName(kDrawStickerSelectChangeNoti, nullptr, [self](const auto&) {
        if (self)
            self->modeChangeArrived();
    });
    m_undoObserver = center.addObserverForName(
        QVUndoManager::kUndoManagerNotification, nullptr, [self](const platform::Notification& notification) {
            if (const std::optional<UndoPayload> payload = UndoPayload::fromNotification(notification); self && payload)
                self->replayStroke(*payload);
        });

    if (m_qvDrawView)
        m_qvDrawView->resetUndoManager();
    m_saved = true;
}

QVDrawContendView::~QVDrawContendView()
{
    if (m_qvDrawView)
        m_qvDrawView->setDelegate(nullptr);
}

QString QVDrawContendView::sketchFolder() const
{
    const engine::QVProjectPtr project = engine::QVProjectManager::defaultManager().currentProject();
    if (!project || project->projectPath().isEmpty())
        return {};
    return QDir(project->projectPath()).filePath(DrawingFiles::kSketchFolderName);
}

bool QVDrawContendView::isAreaSelected() const
{
    return SnapwellModel::shareModel().isDrawAreaSelected();
}

// --- Brush ---------------------------------------------------------------

void QVDrawContendView::setBrushDict(const QVariantMap& dict)
{
    m_brushDict = dict;
    applyBrush();
}

void QVDrawContendView::applyBrush()
{
    const DrawingBrush brush = DrawingBrush::fromDict(m_brushDict);
    if (brush.presetName != m_originalBrushName) {
        if (m_qvDrawView)
            m_qvDrawView->resetWithQBRPath(DrawingBrush::presetPath(brush.presetFolder));
        m_originalBrushName = brush.presetName;
    }
    if (!m_qvDrawView)
        return;
    m_qvDrawView->setRadius(brush.radius);
    m_qvDrawView->setRenderColor(brush.color);
    m_qvDrawView->setOpacity(brush.opacity);
}

// --- Strokes ---------------------------------------------------------------

void QVDrawContendView::drawViewDidDrawBegin(inkpane::QVDrawView*, QPointF)
{
    if (m_stickerView && !isAreaSelected())
        m_stickerView->setHidden(true);
    if (m_beginInputHandle)
        m_beginInputHandle();
    m_delayedSave.cancel();
}

void QVDrawContendView::drawViewDidDrawMove(inkpane::QVDrawView*, QPointF)
{
    m_delayedSave.cancel();
}

void QVDrawContendView::drawViewDidDrawEnd(inkpane::QVDrawView*, QPointF)
{
    m_saved = false;
    if (!m_imageSource) {
        autoSaveWithComplention({});
        return;
    }
    const QPointer<QVDrawContendView> self(this);
    m_delayedSave.restart(kDelayedSaveSeconds, [self] {
        if (self)
            self->autoSaveWithComplention({});
    });
    QVUndoManager::defaultManager().undoWithQVDrawView();
}

void QVDrawContendView::replayStroke(const UndoPayload& payload)
{
    if (payload.type != UndoPayload::kDrawViewType || !m_qvDrawView)
        return;
    if (payload.action == UndoPayload::kUndoAction && m_qvDrawView->canUndo())
        m_qvDrawView->undo();
    else if (payload.action == UndoPayload::kRedoAction && m_qvDrawView->canRedo())
        m_qvDrawView->redo();
    else
        return;
    if (m_imageSource) {
        m_delayedSave.cancel();
        autoSaveWithComplention({});
    }
}

// --- Saving ----------------------------------------------------------------

void QVDrawContendView::saveDrawViewData()
{
    if (m_saved)
        return;
    m_delayedSave.cancel();
    autoSaveWithComplention({});
}

void QVDrawContendView::autoSaveWithComplention(Handle completion)
{
    m_drawImage = m_qvDrawView ? m_qvDrawView->image() : QImage();
    m_saved = true;
    if (m_imageSource) {
        updateCurrentSource();
        if (m_refreshHandle)
            m_refreshHandle(m_imageSource);
        if (completion)
            completion();
        return;
    }
    createNewSource(std::move(completion));
}

void QVDrawContendView::createNewSource(Handle completion)
{
    const ImageClipManager clip = ImageClipManager::clipImageWithImage(m_drawImage);
    const QString folder = sketchFolder();
    // Nothing painted (only erasing on an empty canvas) makes no drawing.
    if (clip.clipImage().isNull() || folder.isEmpty()) {
        if (completion)
            completion();
        return;
    }
    const DrawingCropGeometry where =
        DrawingCropGeometry::fromCrop(clip.clipRect(), m_drawContendView->height(), m_projectScale);
    const QString wanted = DrawingFiles::wantedPath(folder);
    const QImage image = clip.clipImage();
    const QPointer<QVDrawContendView> self(this);
    platform::Dispatch::global()->async([self, image, wanted, where, completion] {
        const DrawingFiles::Written written = DrawingFiles::writeNew(image, wanted);
        platform::Dispatch::main()->async([self, written, image, where, completion] {
            if (self)
                self->newSourceWritten(written.path, written.error, image, where, completion);
        });
    });
}

void QVDrawContendView::newSourceWritten(const QString& path, const QString& error, const QImage& image,
                                         const DrawingCropGeometry& where, const Handle& completion)
{
    if (!error.isEmpty()) {
        showWriteFailure(error);
        if (completion)
            completion();
        return;
    }
    removeAllStickerViews();
    const std::shared_ptr<engine::QVImageSource> source = engine::QVImageSource::create();
    source->setFilePath(path);
    source->setImage(image);
    source->setSubType(engine::QVSource::DrawingSubType);
    source->setIsTrack(true);
    source->setBaseFrame(where.baseFrame);
    source->setTrackRect(where.baseFrame);
    source->setScalePoint(QPointF(1, 1));
    source->parameter()->setCustomParameter(QVariantMap{
        {EditorSourceKinds::kImageCustomTypeKey, EditorSourceKinds::kImageDrawType},
        {EditorSourceKinds::kImageSavePathKey, path},
    });
    m_imageSource = source;
    source->setIsFillMode(true);
    replaceStickerView(source, true);
    m_stickerView->setFrame(stickerFrameAround(where.viewRect));
    QVUndoManager::defaultManager().addSource(source);
    source->setHidden(true);
    m_stickerView->setHidden(true);
    if (m_createHandle)
        m_createHandle(m_imageSource);
    if (completion)
        completion();
}

void QVDrawContendView::updateCurrentSource()
{
    const std::shared_ptr<engine::QVImageSource> source = drawingImageOf(m_imageSource);
    // Without a drawing view there is no canvas to take the drawing from.
    if (!source || m_drawImage.isNull())
        return;
    const ImageClipManager clip = ImageClipManager::clipImageWithImage(m_drawImage);
    const QString path = drawingSavePathOf(source);
    const bool empty = clip.clipImage().isNull() ||
                       (clip.clipRect().x() >= m_drawImage.width() && clip.clipRect().y() >= m_drawImage.height());
    if (empty) {
        // Everything erased: the drawing keeps its place and shows the
        // whole, clear canvas.
        if (m_stickerView)
            m_stickerView->setFrame(m_qvDrawView ? QRectF(m_qvDrawView->rect()) : QRectF(rect()));
        source->setImage(m_drawImage);
        if (m_stickerView) {
            m_stickerView->setSource(source);
            m_stickerView->setHidden(!isAreaSelected());
        }
        writeInBackground(m_drawImage, path);
        return;
    }
    const DrawingCropGeometry where =
        DrawingCropGeometry::fromCrop(clip.clipRect(), m_drawContendView->height(), m_projectScale);
    source->setScalePoint(QPointF(1, 1));
    source->setBaseFrame(where.baseFrame);
    source->setImage(clip.clipImage());
    if (m_stickerView) {
        m_stickerView->setSource(source);
        m_stickerView->setFrame(stickerFrameAround(where.viewRect));
        m_stickerView->setHidden(!isAreaSelected());
    }
    writeInBackground(clip.clipImage(), path);
}

void QVDrawContendView::writeInBackground(const QImage& image, const QString& path)
{
    if (path.isEmpty())
        return;
    const QPointer<QVDrawContendView> self(this);
    platform::Dispatch::global()->async([self, image, path] {
        const QString error = DrawingFiles::overwrite(image, path);
        if (error.isEmpty())
            return;
        platform::Dispatch::main()->async([self, error] {
            if (self)
                self->showWriteFailure(error);
        });
    });
}

void QVDrawContendView::showWriteFailure(const QString& error)
{
    qCWarning(lcPanels) << "A drawing could not be saved:" << error;
    EditorAlerts::shared().showSheet(window(), EditorPrompts::drawingNotSaved(error), {});
}

// --- Stickers --------------------------------------------------------------

engine::QVStickerView* QVDrawContendView::makeStickerView(const engine::QVSourcePtr& source)
{
    auto* view = new engine::QVStickerView;
    view->setParent(this);
    view->setAutoresizingMask(platform::LayerView::ViewWidthSizable | platform::LayerView::ViewHeightSizable);
    view->setSource(source);
    view->setScale(float(m_projectScale));
    m_contendView->rootView()->addSubview(view);
    return view;
}

void QVDrawContendView::dropStickerView(engine::QVStickerView* view)
{
    if (!view)
        return;
    view->removeFromSuperview();
    view->deleteLater();
}

QList<engine::QVSourcePtr> QVDrawContendView::stickerSources() const
{
    QList<engine::QVSourcePtr> sources;
    for (platform::LayerView* view : m_contendView->rootView()->subviews()) {
        if (auto* sticker = qobject_cast<engine::QVStickerView*>(view))
            sources << sticker->source();
    }
    return sources;
}

engine::QVStickerView* QVDrawContendView::viewWithSource(const engine::QVSourcePtr& source) const
{
    for (platform::LayerView* view : m_contendView->rootView()->subviews()) {
        auto* sticker = qobject_cast<engine::QVStickerView*>(view);
        if (sticker && sticker->source() == source)
            return sticker;
    }
    return nullptr;
}

void QVDrawContendView::addImageSource(const engine::QVSourcePtr& source)
{
    if (!source || viewWithSource(source))
        return;
    engine::QVStickerView* view = makeStickerView(source);
    view->setIsSelected(false);
    view->setHidden(false);
}

void QVDrawContendView::addImageSource(const engine::QVSourcePtr& source, platform::LayerView*, bool isSelected)
{
    replaceStickerView(source, isSelected);
    drawSourceBack(false);
    m_stickerView->setHidden(true);
    m_drawContendView->show();
    SnapwellModel::shareModel().setIsDrawAreaSelected(false);
    platform::NotificationCenter::defaultCenter().postNotificationName(kDrawStickerSelectChangeNoti);
}

void QVDrawContendView::replaceStickerView(const engine::QVSourcePtr& source, bool isSelected)
{
    m_imageSource = source;
    dropStickerView(m_stickerView);
    engine::QVStickerView* view = makeStickerView(source);
    view->setIsSelected(isSelected);
    view->setHidden(true);
    m_stickerView = view;
}

void QVDrawContendView::selectSource(const engine::QVSourcePtr& source)
{
    m_imageSource = source;
    if (const std::shared_ptr<engine::QVImageSource> image = drawingImageOf(source))
        image->setIsFillMode(true);
    if (engine::QVStickerView* view = viewWithSource(source))
        m_stickerView = view;
}

void QVDrawContendView::drawImageSource(const engine::QVSourcePtr&)
{
    drawSourceBack(false);
    if (m_stickerView && !isAreaSelected())
        m_stickerView->setHidden(true);
}

void QVDrawContendView::drawSourceBack(bool roundTop)
{
    const std::shared_ptr<engine::QVImageSource> source = drawingImageOf(m_imageSource);
    if (!m_qvDrawView || !m_stickerView || !source)
        return;
    const QRectF f = m_stickerView->frame();
    const double b = kStickerBorder;
    double top = m_drawContendView->height() - f.y() - f.height() + b;
    if (roundTop)
        top = std::nearbyint(top);
    m_qvDrawView->drawImage(source->image(), QRectF(f.x() + b, top, f.width() - 2 * b, f.height() - 2 * b));
}

void QVDrawContendView::cancelSelectAllSource()
{
    m_imageSource.reset();
    if (m_stickerView)
        m_stickerView->setIsSelected(false);
}

void QVDrawContendView::removeImageSource(const engine::QVSourcePtr& source)
{
    dropStickerView(viewWithSource(source));
    if (source && source == m_imageSource) {
        if (m_qvDrawView)
            m_qvDrawView->clear();
        m_imageSource.reset();
    }
}

void QVDrawContendView::clearQVDrawViewData()
{
    if (m_qvDrawView)
        m_qvDrawView->clear();
    m_imageSource.reset();
    dropStickerView(m_stickerView);
    m_stickerView = nullptr;
}

void QVDrawContendView::removeAllStickerViews()
{
    const QList<platform::LayerView*> views = m_contendView->rootView()->subviews();
    for (platform::LayerView* view : views) {
        if (auto* sticker = qobject_cast<engine::QVStickerView*>(view))
            dropStickerView(sticker);
    }
}

void QVDrawContendView::hideStickerView()
{
    if (m_stickerView)
        m_stickerView->setHidden(true);
}

void QVDrawContendView::clickKeyboardWithType(int type)
{
    if (type == CancelKey || type == ReturnKey) {
        if (m_cancelSelecthandle)
            m_cancelSelecthandle();
        return;
    }
    if (type != DeleteKey || !m_deleteHandle || !m_imageSource || !m_stickerView || !m_stickerView->isSelected())
        return;
    const engine::QVSourcePtr deleted = m_imageSource;
    dropStickerView(viewWithSource(deleted));
    m_deleteHandle(deleted);
    m_imageSource.reset();
}

// --- Painting and area selection -------------------------------------------

void QVDrawContendView::modeChangeArrived()
{
    const bool selected = isAreaSelected();
    const QPointer<QVDrawContendView> self(this);
    platform::Dispatch::async([self, selected] {
        if (!self)
            return;
        if (!self->m_modeChanging) {
            self->m_modeChanging = true;
            self->changeMode(selected);
            return;
        }
        platform::Dispatch::after(kModeChangeWaitSeconds, [self, selected] {
            if (!self)
                return;
            self->m_modeChanging = true;
            self->changeMode(selected);
        });
    });
}

void QVDrawContendView::changeMode(bool selected)
{
    if (m_saved) {
        finishModeChange(selected);
        return;
    }
    m_delayedSave.cancel();
    const QPointer<QVDrawContendView> self(this);
    autoSaveWithComplention([self, selected] {
        if (self)
            self->finishModeChange(selected);
    });
}

void QVDrawContendView::finishModeChange(bool selected)
{
    if (m_areaSelChangehandle)
        m_areaSelChangehandle(selected);
    if (selected) {
        if (m_qvDrawView)
            m_qvDrawView->clear();
        if (m_stickerView) {
            m_stickerView->setHidden(false);
            m_stickerView->setIsSelected(m_imageSource != nullptr);
        }
        m_drawContendView->hide();
    } else {
        if (m_imageSource) {
            m_stickerView = viewWithSource(m_imageSource);
            if (m_qvDrawView)
                m_qvDrawView->clear();
            drawSourceBack(true);
            m_drawImage = m_qvDrawView ? m_qvDrawView->image() : QImage();
            updateCurrentSource();
            if (m_stickerView) {
                m_stickerView->setIsSelected(false);
                m_stickerView->setHidden(true);
            }
        }
        m_drawContendView->show();
    }
    m_modeChanging = false;
}

// --- Pointer ---------------------------------------------------------------

void QVDrawContendView::mousePressEvent(QMouseEvent* event)
{
    if (m_stickerView)
        m_stickerView->setIsSelected(false);
    m_imageSource.reset();
    if (m_cancelSelecthandle)
        m_cancelSelecthandle();
    event->accept();
}

void QVDrawContendView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_contendView->setGeometry(rect());
    m_drawContendView->setGeometry(rect());
    if (m_qvDrawView)
        m_qvDrawView->setFrame(m_drawContendView->rect());
}

bool QVDrawContendView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (auto* widget = qobject_cast<QWidget*>(watched))
            updatePointerShape(widget->mapTo(this, widget->mapFromGlobal(QCursor::pos())));
    } else if (event->type() == QEvent::Leave) {
        if (auto* widget = qobject_cast<QWidget*>(watched))
            widget->setCursor(Qt::ArrowCursor);
    }
    return QWidget::eventFilter(watched, event);
}

void QVDrawContendView::updatePointerShape(const QPointF& position)
{
    if (!isAreaSelected()) {
        const bool pen = m_originalBrushName == DrawingBrush::kPenPreset;
        const QCursor cursor = drawingCursor(pen ? QStringLiteral("edit_ic_draw_select")
                                                 : QStringLiteral("edit_ic_eraser_select"),
                                             [](const QSize& size) { return QPoint(5, size.height() - 5); });
        if (m_qvDrawView)
            m_qvDrawView->setCursor(cursor);
        return;
    }
    // Sticker frames are in the view tree's terms, origin at the bottom left.
    const QPointF treePoint(position.x(), height() - position.y());
    if (m_stickerView && m_stickerView->isSelected() && m_stickerView->frame().contains(treePoint)) {
        m_contendView->setCursor(
            drawingCursor(QStringLiteral("cur_mouse_move"), [](const QSize&) { return QPoint(13, 13); }));
        return;
    }
    m_contendView->setCursor(Qt::ArrowCursor);
}

} // namespace app
