#include "engine/annotation/QVStickerView.h"

#include "engine/annotation/AnnotationLog.h"
#include "engine/annotation/QVSketchView.h"
#include "engine/annotation/StickerImageView.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/LayerViewHost.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace engine {

namespace {

// The project the sticker's source belongs to, else the one open in the editor.
std::shared_ptr<QVProject> stickerProjectOf(const QVBaseItemView::SourcePtr& source)
{
    if (source) {
        if (std::shared_ptr<QVProject> project = source->project())
            return project;
    }
    return QVProjectManager::defaultManager().currentProject();
}

} // namespace

QVStickerView::QVStickerView(const QRectF& frame) : QVBaseAnnotationItemView(frame)
{
    initUI();
}

QVStickerView::~QVStickerView()
{
    removeDrawView();
}

void QVStickerView::initUI()
{
    if (!m_imageView) {
        m_imageView = std::make_unique<StickerImageView>(contentView()->bounds());
        m_imageView->setAutoresizingMask(platform::LayerView::ViewWidthSizable |
                                         platform::LayerView::ViewHeightSizable);
        contentView()->addSubview(m_imageView.get());
    }
    m_gifFrameIndex = kNoGifFrame;
}

std::shared_ptr<QVImageSource> QVStickerView::imageSource() const
{
    if (!source() || source()->sourceType() != QVSource::ImageSource)
        return nullptr;
    return std::static_pointer_cast<QVImageSource>(source());
}

bool QVStickerView::isDrawing() const
{
    return imageSource() && source()->subType() == QVSource::DrawingSubType;
}

void QVStickerView::setSource(const SourcePtr& source)
{
    QVBaseAnnotationItemView::setSource(source);
    const std::shared_ptr<QVImageSource> image = imageSource();
    if (image && image->isGif()) {
        m_gifFrameIndex = kNoGifFrame;
        setCurrentTime(0);
    } else {
        m_imageView->setImage(image ? image->image() : QImage());
    }
    const bool fill = isDrawing() || (image && image->isFillMode());
    m_imageView->setImageScaling(fill ? StickerImageView::Scaling::AxesIndependently
                                      : StickerImageView::Scaling::ProportionallyUpOrDown);
    // One observation per project, however often sources are bound.
    const std::shared_ptr<QVProject> project = source ? source->project() : nullptr;
    if (project && project.get() != m_observedProject.lock().get()) {
        project->rk_addObserver(this, QVProject::kProjectEditAnnotationTypeKey);
        m_observedProject = project;
    }
}

void QVStickerView::setCurrentTime(double currentTime)
{
    QVBaseAnnotationItemView::setCurrentTime(currentTime);
    const std::shared_ptr<QVImageSource> image = imageSource();
    if (image && image->isGif())
        showGifImage();
}

void QVStickerView::showGifImage()
{
    const std::shared_ptr<QVImageSource> image = imageSource();
    if (!image)
        return;
    const QList<QImage> frames = image->gifImageArray();
    // The count is trusted only as far as frames were read; times before the
    // start (and times that are not numbers) show the first frame.
    const std::int64_t count = std::min<std::int64_t>(image->gifcount(), frames.size());
    const double step = std::trunc(currentTime() / kGifFrameSeconds);
    std::int64_t index = 0;
    if (count > 0 && step > 0)
        index = std::int64_t(std::fmod(step, double(count)));
    if (index == m_gifFrameIndex)
        return;
    m_gifFrameIndex = index;
    m_imageView->setImage(frames.value(qsizetype(index)));
}

void QVStickerView::setIsSelected(bool isSelected)
{
    QVBaseAnnotationItemView::setIsSelected(isSelected);
    if (!isSelected) {
        setState(StateNotSelected);
        return;
    }
    const std::shared_ptr<QVProject> project = stickerProjectOf(source());
    const std::int64_t editType = project ? project->projectEditAnnotationType() : 0;
    setState(editType != 0 ? StateEditing : StateSelected);
}

void QVStickerView::setState(std::int64_t state)
{
    QVBaseAnnotationItemView::setState(state);
    removeDrawView();
    m_enabled = false;
    m_imageView->setHidden(false);
    if (state == StateEditing && isDrawing()) {
        m_imageView->setHidden(true);
        m_enabled = true;
        addDrawView();
    }
}

void QVStickerView::refreshUI()
{
    QVBaseAnnotationItemView::refreshUI();
    if (m_imageView)
        m_imageView->setFrame(contentView()->bounds());
    placeDrawView();
}

void QVStickerView::setFrame(const QRectF& frame)
{
    QVBaseAnnotationItemView::setFrame(frame);
    placeDrawView();
}

void QVStickerView::removeFromSuperview()
{
    removeDrawView();
    QVBaseAnnotationItemView::removeFromSuperview();
}

void QVStickerView::addDrawView()
{
    if (m_drawView)
        return;
    const QSize size = contentView()->bounds().size().toSize().expandedTo(QSize(1, 1));
    m_drawView.reset(inkpane::QVDrawView::create<QVSketchView>(QRect(QPoint(), size)));
    if (!m_drawView) {
        qCWarning(lcAnnotation) << "No drawing surface could be made for" << size << "; the drawing stays as it is";
        return;
    }
    m_drawView->setDelegate(this);
    m_drawView->setNextResponder(this);
    m_drawView->setSource(source());
    m_drawView->setEnabled(m_enabled);
    m_drawView->setState(state());
    placeDrawView();
}

void QVStickerView::removeDrawView()
{
    m_drawView.reset();
}

void QVStickerView::placeDrawView()
{
    if (!m_drawView)
        return;
    platform::LayerViewHost* host = this->host();
    if (!host)
        return;
    host->placeWidget(m_drawView.get(), contentView());
    m_drawView->setVisible(!isHidden());
}

void QVStickerView::mouseDown(platform::LayerEvent& event)
{
    // While a drawing is edited its surface takes the presses itself.
    if (state() == StateEditing && isDrawing() && m_drawView)
        return;
    QVBaseAnnotationItemView::mouseDown(event);
}

void QVStickerView::mouseDragged(platform::LayerEvent& event)
{
    if (m_enabled && m_drawView)
        return;
    QVBaseAnnotationItemView::mouseDragged(event);
}

void QVStickerView::mouseUp(platform::LayerEvent& event)
{
    if (m_enabled && m_drawView)
        return;
    QVBaseAnnotationItemView::mouseUp(event);
}

void QVStickerView::observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object,
                                           const QVariantMap& change, void* context)
{
    QVBaseAnnotationItemView::observeValueForKeyPath(keyPath, object, change, context);
    if (keyPath != QVProject::kProjectEditAnnotationTypeKey)
        return;
    platform::Dispatch::main()->async([self = QPointer<QVStickerView>(this)] {
        if (!self || !self->source())
            return;
        const std::shared_ptr<QVProject> project = stickerProjectOf(self->source());
        const std::shared_ptr<QVProject> current = QVProjectManager::defaultManager().currentProject();
        if (project && project->projectEditAnnotationType() == 2 && current &&
            current->currentSource() == self->source())
            self->setState(StateEditing);
    });
}

void QVStickerView::drawViewWillDrawBegin(inkpane::QVDrawView* view, QPointF point)
{
    Q_UNUSED(view)
    Q_UNUSED(point)
    const std::shared_ptr<QVProject> current = QVProjectManager::defaultManager().currentProject();
    if (current && current->projectEditAnnotationType() == 2)
        return;
    // Not drawing: the rest of the gesture is the item's.
    m_enabled = false;
    if (m_drawView)
        m_drawView->setEnabled(false);
}

void QVStickerView::drawViewDidDrawEnd(inkpane::QVDrawView* view, QPointF point)
{
    Q_UNUSED(view)
    Q_UNUSED(point)
    saveDrawing();
}

void QVStickerView::saveDrawing()
{
    const std::shared_ptr<QVImageSource> image = imageSource();
    if (!m_drawView || !image)
        return;
    const QImage picture = m_drawView->image();
    image->setImage(picture);
    m_imageView->setImage(picture);
    if (!image->filePath().isEmpty()) {
        saveImage(picture, image->filePath());
        return;
    }
    const QString path =
        drawingFilePath(image->projectPath(), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    // The source loads its picture from the path it is given: only a
    // complete file is handed over.
    if (saveImage(picture, path))
        image->setFilePath(path);
}

QString QVStickerView::drawingFilePath(const QString& folder, double secondsSince1970)
{
    const QDir dir(folder);
    double seconds = secondsSince1970;
    QString path = dir.filePath(QString::asprintf("%.0f.png", seconds));
    while (QFileInfo::exists(path)) {
        seconds += 1;
        path = dir.filePath(QString::asprintf("%.0f.png", seconds));
    }
    return path;
}

bool QVStickerView::saveImage(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        qCWarning(lcAnnotation) << "The drawing could not be written to" << path << ":" << file.errorString()
                                << "; the file keeps its old content";
        return false;
    }
    return true;
}

} // namespace engine
