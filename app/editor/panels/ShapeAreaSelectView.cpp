#include "app/editor/panels/ShapeAreaSelectView.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorPrompts.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/SingleShotDelay.h"
#include "app/editor/UndoPayload.h"
#include "app/editor/panels/DrawingFiles.h"
#include "app/editor/panels/PanelsLogging.h"
#include "app/ui/UiImages.h"
#include "engine/annotation/QVStickerView.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVSourceParameter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/GeometryText.h"
#include "platform/ui/LayerViewHost.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace app {

namespace {

// The release's save waits for the last drag's paint.
constexpr int kSaveDelayMs = 10;
// A saved shape starts just before the play head, so the frame shown now
// holds it.
constexpr double kStartLead = 0.01;

std::shared_ptr<engine::QVImageSource> shapeImageOf(const engine::QVSourcePtr& source)
{
    if (!source || source->sourceType() != engine::QVSource::ImageSource)
        return nullptr;
    return std::static_pointer_cast<engine::QVImageSource>(source);
}

double secondsNow()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QRectF divided(const QRectF& rect, double scale)
{
    return QRectF(rect.x() / scale, rect.y() / scale, rect.width() / scale, rect.height() / scale);
}

} // namespace

ShapeAreaSelectView::ShapeAreaSelectView(QWidget* parent)
    : QWidget(parent), m_throttle(secondsNow, std::make_unique<SingleShotDelay>())
{
    // The folder is made up front so a save only writes; a failure shows
    // when a shape is saved.
    const QString folder = shapeFolder();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);

    m_contendView = new platform::LayerViewHost(this);
    m_contendView->setGeometry(rect());
    m_contendView->setMouseTracking(true);
    m_contendView->setCursor(Qt::CrossCursor);

    const QPointer<ShapeAreaSelectView> self(this);
    m_undoObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        QVUndoManager::kUndoManagerNotification, nullptr, [self](const platform::Notification& notification) {
            if (const std::optional<UndoPayload> payload = UndoPayload::fromNotification(notification); self && payload)
                self->restore(*payload);
        });
}

ShapeAreaSelectView::~ShapeAreaSelectView()
{
    m_throttle.cancel();
}

void ShapeAreaSelectView::setRenderClock(ShapeRenderThrottle::Clock now, std::unique_ptr<RestartableDelay> delay)
{
    m_throttle.cancel();
    m_throttle = ShapeRenderThrottle(std::move(now), std::move(delay));
}

QString ShapeAreaSelectView::shapeFolder() const
{
    const engine::QVProjectPtr project = engine::QVProjectManager::defaultManager().currentProject();
    if (!project || project->projectPath().isEmpty())
        return {};
    return QDir(project->projectPath()).filePath(kShapeFolderName);
}

void ShapeAreaSelectView::setProjectScale(double scale)
{
    m_projectScale = scale;
    if (m_stickerView)
        m_stickerView->setScale(float(scale));
    m_style.lineWidth = scale * m_sourceDict.value(ShapeInfoDict::kShapeLineWidthKey).toDouble();
}

void ShapeAreaSelectView::setSourceDict(const ShapeInfoDict& dict, bool needReloadData)
{
    m_sourceDict = dict;
    const QVariantMap values = dict.toMap();
    m_style = ShapeStyle::fromDict(values, m_projectScale);
    m_ends.typeIndex = values.value(QStringLiteral("typeIndex")).toInt();
    if (!needReloadData || !m_imageSource)
        return;
    m_frameUpdateArmed = true;
    updateStickerViewFrameFinish(false);
    const QPointer<ShapeAreaSelectView> self(this);
    m_throttle.request([self] {
        if (self)
            self->refreshCurrentSource();
    });
}

// --- Drawing a new shape ----------------------------------------------------

QPointF ShapeAreaSelectView::treePoint(const QPointF& widgetPoint) const
{
    return QPointF(widgetPoint.x(), height() - widgetPoint.y());
}

void ShapeAreaSelectView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_beginInputHandle)
        m_beginInputHandle();
    m_beginDragPoint = treePoint(event->position());
    m_finalViewRect = QRectF();
    m_imageSource.reset();
    m_pressCancelledSelection = false;
    m_dragging = true;
    if (isStickViewSelected()) {
        m_pressCancelledSelection = true;
        endSelection();
    }
}

void ShapeAreaSelectView::mouseMoveEvent(QMouseEvent* event)
{
    updatePointerShape(event->position());
    if (!m_dragging || m_pressCancelledSelection || !(event->buttons() & Qt::LeftButton))
        return;
    dragTo(treePoint(event->position()));
}

void ShapeAreaSelectView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    if (m_pressCancelledSelection)
        return;
    dragTo(treePoint(event->position()));
    saveData();
}

void ShapeAreaSelectView::dragTo(const QPointF& pointer)
{
    m_ends = ShapeGeometry::fromDrag(m_beginDragPoint, pointer, m_style.shapeStyle, m_style.lineWidth);
    m_finalViewRect = m_ends.area();
    update();
}

void ShapeAreaSelectView::saveData()
{
    const QPointer<ShapeAreaSelectView> self(this);
    QTimer::singleShot(kSaveDelayMs, this, [self] {
        if (!self)
            return;
        const QSizeF m = ShapeGeometry::minSizeForLineWidth(self->m_style.lineWidth, self->m_style.shapeStyle);
        const double least = std::max(kLeastDragSide, m.width());
        QRectF& area = self->m_finalViewRect;
        if (area.width() < least && area.height() < least) {
            self->m_needCleanData = true;
            self->update();
            return;
        }
        area.setSize(QSizeF(std::max(m.width(), area.width()), std::max(m.height(), area.height())));
        self->takeCornersFrom(area);
        self->saveNewShape(self->imageFromFinalViewRect());
    });
}

void ShapeAreaSelectView::takeCornersFrom(const QRectF& area)
{
    m_ends = ShapeGeometry::fromArea(area, ShapeGeometry::typeForLastPoint(m_ends.lastPoint, m_ends.beginPoint));
}

void ShapeAreaSelectView::writeAreaIntoDict()
{
    const QRectF& r = m_finalViewRect;
    m_sourceDict.insert(QStringLiteral("typeIndex"), m_ends.typeIndex);
    m_sourceDict.insert(ShapeInfoDict::kSourceRectKey, QVariantList{r.x(), r.y(), r.width(), r.height()});
    m_sourceDict.insert(ShapeInfoDict::kPointInfoKey,
                        QVariantList{m_ends.beginPoint.x(), m_ends.beginPoint.y(), m_ends.lastPoint.x(),
                                     m_ends.lastPoint.y()});
}

void ShapeAreaSelectView::saveNewShape(const QImage& image)
{
    const QString folder = shapeFolder();
    DrawingFiles::Written written;
    if (folder.isEmpty())
        written.error = QCoreApplication::translate("ShapeAreaSelectView", "The project has no folder.");
    else if (!QDir().mkpath(folder))
        written.error = QCoreApplication::translate("ShapeAreaSelectView", "The folder %1 cannot be made.").arg(folder);
    else
        written = DrawingFiles::writeNew(image, DrawingFiles::wantedPath(folder));
    if (!written.ok()) {
        m_needCleanData = true;
        update();
        showWriteFailure(written.error);
        return;
    }
    writeAreaIntoDict();
    m_sourceDict.insert(EditorSourceKinds::kImageSavePathKey, written.path);

    const std::shared_ptr<engine::QVImageSource> source = engine::QVImageSource::create();
    source->setFilePath(written.path);
    source->setImage(image);
    if (m_delegate)
        source->setStartTime(std::max(0.0, m_delegate->shapeRequestCurrentTime() - kStartLead));
    source->setSubType(engine::QVSource::DrawingSubType);
    const QRectF baseFrame = divided(m_finalViewRect, m_projectScale);
    source->setBaseFrame(baseFrame);
    source->setTrackRect(baseFrame);
    source->setScalePoint(QPointF(1, 1));
    source->setIsTrack(true);
    source->parameter()->setCustomParameter(m_sourceDict.mutableCopy().toMap());

    m_imageSource = source;
    if (m_shapeSaveHandle)
        m_shapeSaveHandle(source);
    m_stickerView = createStickViewWithSource(source);
    m_stickerView->setIsSelected(true);
    m_lastStickerFrame = m_stickerView->frame();
    m_frameUpdateArmed = false;
    m_needCleanData = true;
    update();
}

QImage ShapeAreaSelectView::imageFromFinalViewRect() const
{
    return m_style.render(m_ends, m_finalViewRect);
}

void ShapeAreaSelectView::showWriteFailure(const QString& error)
{
    qCWarning(lcPanels) << "A shape could not be saved:" << error;
    EditorAlerts::shared().showSheet(window(), EditorPrompts::shapeNotSaved(error), {});
}

void ShapeAreaSelectView::paintEvent(QPaintEvent*)
{
    if (m_needCleanData) {
        m_needCleanData = false;
        return;
    }
    if (m_finalViewRect.isNull())
        return;
    QPainter painter(this);
    painter.setTransform(QTransform(1, 0, 0, -1, 0, height()));
    m_style.paint(painter, m_ends, m_finalViewRect);
}

void ShapeAreaSelectView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_contendView->setGeometry(rect());
}

void ShapeAreaSelectView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_contendView->setCursor(Qt::ArrowCursor);
}

void ShapeAreaSelectView::updatePointerShape(const QPointF& widgetPoint)
{
    if (m_stickerView && m_stickerView->isSelected() && m_stickerView->frame().contains(treePoint(widgetPoint))) {
        const QPixmap picture = UiImages::pixmap(QStringLiteral("cur_mouse_move"));
        m_contendView->setCursor(picture.isNull() ? QCursor(Qt::SizeAllCursor) : QCursor(picture, 13, 13));
        return;
    }
    m_contendView->setCursor(Qt::CrossCursor);
}

// --- Stickers ---------------------------------------------------------------

void ShapeAreaSelectView::addSource(const engine::QVSourcePtr& source, QObject*)
{
    createStickViewWithSource(source);
    m_needCleanData = true;
    update();
}

engine::QVStickerView* ShapeAreaSelectView::createStickViewWithSource(const engine::QVSourcePtr& source)
{
    if (!source)
        return nullptr;
    if (engine::QVStickerView* existing = stickViewWithSource(source))
        return existing;
    auto* view = new engine::QVStickerView;
    view->setParent(this);
    view->setSource(source);
    view->setScale(float(m_projectScale));
    view->setIsSelected(false);
    view->setHidden(false);
    m_contendView->rootView()->addSubview(view);
    return view;
}

engine::QVStickerView* ShapeAreaSelectView::stickViewWithSource(const engine::QVSourcePtr& source) const
{
    for (platform::LayerView* view : m_contendView->rootView()->subviews()) {
        auto* sticker = qobject_cast<engine::QVStickerView*>(view);
        if (sticker && sticker->source() == source)
            return sticker;
    }
    return nullptr;
}

QList<engine::QVSourcePtr> ShapeAreaSelectView::stickerSources() const
{
    QList<engine::QVSourcePtr> sources;
    for (platform::LayerView* view : m_contendView->rootView()->subviews()) {
        if (auto* sticker = qobject_cast<engine::QVStickerView*>(view))
            sources << sticker->source();
    }
    return sources;
}

bool ShapeAreaSelectView::isStickViewSelected() const
{
    for (platform::LayerView* view : m_contendView->rootView()->subviews()) {
        auto* sticker = qobject_cast<engine::QVStickerView*>(view);
        if (sticker && sticker->isSelected())
            return true;
    }
    return false;
}

void ShapeAreaSelectView::cancelSelectAllItemViewExceptSource(const engine::QVSourcePtr& source)
{
    for (platform::LayerView* view : m_contendView->rootView()->subviews()) {
        auto* sticker = qobject_cast<engine::QVStickerView*>(view);
        if (sticker && (!source || sticker->source() != source))
            sticker->setIsSelected(false);
    }
}

void ShapeAreaSelectView::dropStickerView(engine::QVStickerView* view)
{
    if (!view)
        return;
    view->removeFromSuperview();
    view->deleteLater();
}

void ShapeAreaSelectView::selectSource(const engine::QVSourcePtr& source)
{
    const QPointer<ShapeAreaSelectView> self(this);
    platform::Dispatch::async([self, source] {
        if (self)
            self->selectNow(source);
    });
}

void ShapeAreaSelectView::selectNow(const engine::QVSourcePtr& source)
{
    // A shape picked before the editor showed it here gets its sticker now:
    // the edited shape is always the one a sticker shows.
    engine::QVStickerView* view = createStickViewWithSource(source);
    if (isStickViewSelected())
        cancelSelectAllItemViewExceptSource(source);
    const bool wasEditing = bool(m_imageSource);
    const bool sameSticker = view && view == m_stickerView && source == m_imageSource;
    if (view) {
        m_imageSource = source;
        m_stickerView = view;
        setSourceDict(ShapeInfoDict::ofSource(source), false);
        const bool wasSelected = view->isSelected();
        if (!wasSelected)
            view->setIsSelected(true);
        view->setHidden(false);
        if (!wasEditing && !wasSelected && m_selectHandle)
            m_selectHandle(source);
    } else if (wasEditing) {
        m_imageSource = source;
        m_stickerView = nullptr;
    }
    // The sticker already edited keeps what its gestures so far left.
    if (!sameSticker) {
        m_lastStickerFrame = m_stickerView ? m_stickerView->frame() : QRectF();
        m_frameUpdateArmed = false;
    }
    m_needCleanData = true;
    update();
}

void ShapeAreaSelectView::deSelectAllSources()
{
    cancelSelectAllItemViewExceptSource(nullptr);
    m_imageSource.reset();
}

void ShapeAreaSelectView::deleteSource(const engine::QVSourcePtr& source)
{
    if (engine::QVStickerView* view = stickViewWithSource(source)) {
        dropStickerView(view);
        if (m_imageSource == source)
            m_imageSource.reset();
        dropStickerView(m_stickerView);
        m_stickerView = nullptr;
    } else if (m_imageSource == source) {
        m_imageSource.reset();
    }
    m_needCleanData = true;
    update();
}

void ShapeAreaSelectView::removeAllStickerViews()
{
    const QList<platform::LayerView*> views = m_contendView->rootView()->subviews();
    for (platform::LayerView* view : views) {
        if (auto* sticker = qobject_cast<engine::QVStickerView*>(view))
            dropStickerView(sticker);
    }
    m_imageSource.reset();
    m_stickerView = nullptr;
    m_needCleanData = true;
    update();
}

void ShapeAreaSelectView::keepStickerViewsOf(const QList<engine::QVSourcePtr>& shown,
                                             const engine::QVSourcePtr& selected)
{
    const QList<platform::LayerView*> views = m_contendView->rootView()->subviews();
    for (platform::LayerView* view : views) {
        auto* sticker = qobject_cast<engine::QVStickerView*>(view);
        if (!sticker)
            continue;
        if (!shown.contains(sticker->source())) {
            if (sticker == m_stickerView)
                m_stickerView = nullptr;
            dropStickerView(sticker);
        } else if (!sticker->isPressDown()) {
            // As a new sticker would: in the source's frame at this scale.
            sticker->setScale(float(m_projectScale));
            if (sticker->source() != selected)
                sticker->setIsSelected(false);
        }
    }
    if (m_imageSource != selected || !m_stickerView) {
        m_imageSource.reset();
        m_stickerView = nullptr;
    }
    m_needCleanData = true;
    update();
}

void ShapeAreaSelectView::endSelection()
{
    cancelSelectAllItemViewExceptSource(nullptr);
    // The selected shape's own dictionary stays its own: the next new shape
    // is drawn from a separate one until the panel hands over its fresh one.
    m_sourceDict = m_sourceDict.mutableCopy();
    if (m_cancelSelectHandle)
        m_cancelSelectHandle();
    m_imageSource.reset();
}

void ShapeAreaSelectView::clickKeyboardWithType(int type)
{
    if (type == CancelKey || type == ReturnKey) {
        endSelection();
    } else if (type == DeleteKey && m_imageSource) {
        const engine::QVSourcePtr deleted = m_imageSource;
        deleteSource(deleted);
        if (m_deleteSourceHandle)
            m_deleteSourceHandle(deleted);
        m_imageSource.reset();
    }
}

// --- Re-rendering the selected shape -----------------------------------------

void ShapeAreaSelectView::updateStickerViewFrameFinish(bool finished)
{
    if (!m_stickerView)
        return;
    if (!m_frameUpdateArmed) {
        m_frameUpdateArmed = true;
        // The click that selects a sticker reports an end too, which changes
        // nothing; the editor reports only the ends of gestures, so the
        // first real move after a selection must still count.
        if (!finished || m_stickerView->frame() == m_lastStickerFrame)
            return;
    }
    const double m = ShapeGeometry::minSizeForLineWidth(m_style.lineWidth, m_style.shapeStyle).width() +
                     2 * m_stickerView->borderWidth();
    QRectF frame = m_stickerView->frame();
    frame.setSize(QSizeF(std::max(m, frame.width()), std::max(m, frame.height())));
    if (frame != m_stickerView->frame())
        m_stickerView->setFrame(frame);
    m_finalViewRect = m_stickerView->removeBorder(frame);
    m_ends = ShapeGeometry::fromArea(m_finalViewRect, m_ends.typeIndex);
    platform::LayerView* content = m_stickerView->contentView();
    if (!finished) {
        if (content)
            content->setHidden(true);
        update();
        return;
    }
    refreshCurrentSource();
    m_lastStickerFrame = m_stickerView ? m_stickerView->frame() : QRectF();
}

void ShapeAreaSelectView::recordUndoStep(const QVariantMap& dict)
{
    const std::shared_ptr<engine::QVImageSource> source = shapeImageOf(m_imageSource);
    QVUndoManager::defaultManager().undoWithShapeAreaView(QVariantMap{
        {QStringLiteral("dict"), dict},
        {QStringLiteral("stickerImage"), source ? source->image() : QImage()},
        {QStringLiteral("frame"), platform::stringFromRect(m_lastStickerFrame)},
    });
}

void ShapeAreaSelectView::refreshCurrentSource()
{
    const std::shared_ptr<engine::QVImageSource> source = shapeImageOf(m_imageSource);
    if (!source)
        return;
    const QImage image = imageFromFinalViewRect();
    const QString path = m_sourceDict.value(EditorSourceKinds::kImageSavePathKey).toString();
    if (!path.isEmpty()) {
        if (const QString error = DrawingFiles::overwrite(image, path); !error.isEmpty()) {
            if (m_stickerView && m_stickerView->contentView())
                m_stickerView->contentView()->setHidden(false);
            showWriteFailure(error);
            return;
        }
    }
    // The panel leaves the style from before its change in the model; it
    // belongs to this one step only.
    SnapwellModel& model = SnapwellModel::shareModel();
    const QVariantMap before = model.tempDict().isEmpty() ? m_sourceDict.toMap() : model.tempDict();
    model.setTempDict({});
    recordUndoStep(before);

    source->setImage(image);
    writeAreaIntoDict();
    source->parameter()->setCustomParameter(m_sourceDict.toMap());
    if (m_stickerView) {
        if (m_stickerView->contentView())
            m_stickerView->contentView()->setHidden(false);
        m_stickerView->setSource(m_imageSource);
    }
    m_needCleanData = true;
    update();
    if (m_refreshHandle)
        m_refreshHandle(m_imageSource);
}

void ShapeAreaSelectView::restore(const UndoPayload& payload)
{
    const std::shared_ptr<engine::QVImageSource> source = shapeImageOf(m_imageSource);
    if (!source || payload.type != UndoPayload::kShapeAreaViewType || payload.action != UndoPayload::kResetAction)
        return;
    const QVariantMap data = payload.data.toMap();
    const QVariantMap dict = data.value(QStringLiteral("dict")).toMap();
    const QImage image = data.value(QStringLiteral("stickerImage")).value<QImage>();
    const QRectF frame = platform::rectFromString(data.value(QStringLiteral("frame")).toString());

    recordUndoStep(m_sourceDict.toMap());

    const int typeIndex = m_ends.typeIndex;
    source->parameter()->setCustomParameter(dict);
    m_sourceDict = ShapeInfoDict::ofSource(source);
    m_style = ShapeStyle::fromDict(dict, m_projectScale);
    m_ends.typeIndex = typeIndex;
    const QString path = dict.value(EditorSourceKinds::kImageSavePathKey).toString();
    if (!path.isEmpty()) {
        if (const QString error = DrawingFiles::overwrite(image, path); !error.isEmpty())
            showWriteFailure(error);
    }
    source->setImage(image);
    if (m_stickerView) {
        // The record holds the sticker's frame, its band included; the next
        // record and re-render start from the restored one.
        if (!frame.isEmpty()) {
            m_lastStickerFrame = frame;
            m_finalViewRect = m_stickerView->removeBorder(frame);
            m_ends = ShapeGeometry::fromArea(m_finalViewRect, typeIndex);
            const QRectF baseFrame = divided(m_finalViewRect, m_projectScale);
            source->setBaseFrame(baseFrame);
            // A move or resize on the canvas lives in the shape's position
            // (which counts from its anchor) and scale: they go back with
            // the frame.
            const double time = m_stickerView->currentTime();
            const QPointF anchor =
                engine::KeyValuesModel::fetchKeyValuePoint(source, engine::QVKeyFramesParameter::Anchor, time);
            engine::KeyValuesModel::setKeyFrameParameterWithValue(baseFrame.topLeft() + anchor, source,
                                                                  engine::QVKeyFramesParameter::Position, time, false);
            engine::KeyValuesModel::setKeyFrameParameterWithValue(QPointF(1, 1), source,
                                                                  engine::QVKeyFramesParameter::Scale, time, false);
        }
        m_stickerView->setScale(float(m_projectScale));
        m_stickerView->setSource(m_imageSource);
    }
    m_needCleanData = true;
    update();
    const engine::QVSourcePtr restored = m_imageSource;
    if (m_refreshHandle)
        m_refreshHandle(restored);
    if (m_selectHandle)
        m_selectHandle(restored);
}

} // namespace app
