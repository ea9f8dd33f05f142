#include "engine/annotation/QVSourceAnimationContentView.h"

#include "engine/annotation/GaussianBlur.h"
#include "engine/annotation/QVSourceAnimationView.h"
#include "engine/annotation/QVStickerView.h"
#include "engine/annotation/SourceAnimationCatalogue.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVVideoGeneral.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Whether the text turns about its centre and so needs a square to turn in.
bool srcAnimContentTurns(const QVSource& source)
{
    if (source.sourceType() != QVSource::TextSource)
        return false;
    const QVAnimation& record = *source.animation();
    switch (record.animationType()) {
    case QVAnimation::Cycle:
        return record.animationTypeCycleType() == CycleTypePositiveRotateZ ||
               record.animationTypeCycleType() == CycleTypeReverseRotateZ;
    case QVAnimation::SpecialText:
        return record.specialTextType() == SpecialTextTypeCyclicRotation;
    default:
        return false;
    }
}

} // namespace

void QVSourceAnimationContentView::runOnDrawingThread(const std::function<void()>& block)
{
    // Export's views are drawn by its queue alone and never reach a window,
    // so they need not wait for the main thread, which may itself be
    // waiting for the export.
    if (m_drawsOnCallingThread)
        block();
    else
        QVVideoGeneral::syncMainTheadHandler(block);
}

QVSourceAnimationContentView::QVSourceAnimationContentView(const QRectF& frame) : LayerView(frame)
{
    addSourceAnimationView();
}

QVSourceAnimationContentView::~QVSourceAnimationContentView() = default;

void QVSourceAnimationContentView::addSourceAnimationView()
{
    if (m_animationView)
        return;
    m_animationView = std::make_unique<QVSourceAnimationView>(QRectF());
    m_animationView->setState(QVSourceAnimationView::kOffscreenState);
    addSubview(m_animationView.get());
}

void QVSourceAnimationContentView::setSource(const std::shared_ptr<QVSource>& source)
{
    runOnDrawingThread([&] {
        m_source = source;
        if (!source)
            return;
        if (srcAnimContentTurns(*source)) {
            const QRectF rect =
                KeyValuesModel::fetchBeforeRotatePointWithSource(source, m_currentTime, false);
            const double w = rect.width();
            const double h = rect.height();
            const double vertical = w > h ? (w - h) * 0.5 : 0;
            const double horizontal = w > h ? 0 : (h - w) * 0.5;
            setContentEdgeInsets(QMarginsF(horizontal, vertical, horizontal, vertical));
        } else if (source->sourceType() == QVSource::TextSource ||
                   source->sourceType() == QVSource::ImageSource) {
            setContentEdgeInsets(QMarginsF());
        }
        m_animationView->setSource(source);
        m_animationView->setScale(1.0);
    });
}

void QVSourceAnimationContentView::setContentEdgeInsets(const QMarginsF& insets)
{
    m_contentEdgeInsets = insets;
    if (!m_source)
        return;
    const QRectF rect = KeyValuesModel::fetchBeforeRotatePointWithSource(m_source, m_currentTime, false);
    setFrame(QRectF(rect.x() - insets.left(), rect.y() - insets.bottom(),
                    rect.width() + insets.left() + insets.right(),
                    rect.height() + insets.top() + insets.bottom()));
    const QRectF inside(insets.left(), insets.bottom(), rect.width(), rect.height());
    m_animationView->setFrame(inside);
    m_animationView->setPreviewFrame(inside);
}

void QVSourceAnimationContentView::updateWithTime(double time)
{
    runOnDrawingThread([&] {
        m_currentTime = time;
        if (auto image = std::dynamic_pointer_cast<QVImageSource>(m_source)) {
            const QList<QImage> frames = image->gifImageArray();
            if (image->isGif() && !frames.isEmpty()) {
                // Times before the start (or not numbers) show the first frame.
                const double step = std::trunc(time / QVStickerView::kGifFrameSeconds);
                const qsizetype index = step > 0 ? qsizetype(std::fmod(step, double(frames.size()))) : 0;
                m_animationView->updateWithImage(frames[index]);
            } else {
                m_animationView->updateWithImage(image->image());
            }
        }
        m_animationView->updateWithTime(time);
    });
}

QImage QVSourceAnimationContentView::screenshot()
{
    QImage picture;
    runOnDrawingThread([&] { picture = addBlur(snapshot()); });
    return picture;
}

QImage QVSourceAnimationContentView::addBlur(const QImage& image) const
{
    const std::optional<double> radius = sourceAnimationExportBlurRadius(
        m_animationView->animationTypeBaseType(), m_animationView->aspect(), m_animationView->isEntrance());
    if (!radius)
        return image;
    // The radius is in pixels of a picture of one pixel per point.
    return gaussianBlur(image, *radius * image.devicePixelRatio());
}

} // namespace engine
