#include "engine/annotation/QVSourceAnimationView.h"

#include "engine/annotation/GaussianBlur.h"
#include "engine/model/AttributedTextLayout.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVTextSource.h"

#include <QPainter>

#include <cmath>

namespace engine {

namespace {

// Phase fraction of `elapsed` seconds into a phase `length` long; a phase of
// no length is over at once.
double srcAnimViewFraction(double elapsed, double length)
{
    return length != 0 ? elapsed / length : 1.0;
}

bool srcAnimViewDrawsImage(const QVSource& source)
{
    return source.sourceType() == QVSource::ImageSource &&
           (source.subType() == QVSource::StickerSubType || source.subType() == QVSource::DrawingSubType);
}

} // namespace

QVSourceAnimationView::QVSourceAnimationView(const QRectF& frame) : LayerView(frame) {}

QRectF QVSourceAnimationView::previewFrame() const
{
    return m_previewFrame == QRectF() ? frame() : m_previewFrame;
}

void QVSourceAnimationView::setSource(const std::shared_ptr<QVSource>& source)
{
    m_source = source;
    if (!source)
        return;
    textClean();
    const QVAnimation& record = *source->animation();
    m_animationType = record.animationType();
    m_animationTypeBaseType = record.inAnimationTypeBaseType();
    m_animationTypeCycleType = record.animationTypeCycleType();
    m_intervalDuration = record.intervalDuration();
    m_inAnimationDuration = record.inAnimationDuration();
    m_outAnimationDuration = record.outAnimationDuration();
    m_cycleAnimationDuration = record.cycleAnimationDuration();
    m_specialDuration = record.specialTextDuration();
    if (source->sourceType() == QVSource::TextSource)
        drawText();
    else if (auto image = std::dynamic_pointer_cast<QVImageSource>(source))
        m_image = image->image();
}

void QVSourceAnimationView::updateWithTime(double time)
{
    m_currentTime = time;
    double t = time;
    const QVAnimation* record = m_source ? m_source->animation().get() : nullptr;
    switch (m_animationType) {
    case QVAnimation::Cycle: {
        // Each period plays the cycle, then rests at its end for the interval.
        const double length = m_cycleAnimationDuration;
        const double period = length + m_intervalDuration;
        if (length != 0 && period > 0 && t >= period)
            t = std::fmod(t, period);
        m_aspect = length == 0 || t >= length ? 1.0 : t / length;
        break;
    }
    case QVAnimation::EntranceAndExit: {
        const double duration = m_source ? m_source->duration() : 0;
        const double exitStart = duration - m_outAnimationDuration;
        if (t <= m_inAnimationDuration) {
            m_animationTypeBaseType = record ? record->inAnimationTypeBaseType() : 0;
            m_aspect = srcAnimViewFraction(t, m_inAnimationDuration);
            m_isEntrance = true;
        } else if (t >= exitStart) {
            m_animationTypeBaseType = record ? record->outAnimationTypeBaseType() : 0;
            m_aspect = srcAnimViewFraction(t - exitStart, m_outAnimationDuration);
            m_isEntrance = false;
        } else {
            m_animationTypeBaseType = BaseTypeNone;
            m_aspect = 1;
        }
        break;
    }
    case QVAnimation::SpecialText:
        if (t <= m_specialDuration) {
            m_animationTypeSpecialType = record ? record->specialTextType() : 0;
            m_aspect = srcAnimViewFraction(t, m_specialDuration);
            m_isEntrance = true;
        } else {
            m_aspect = 1;
        }
        break;
    default:
        m_aspect = 0;
        break;
    }

    if (!m_source)
        return;
    if (m_source->sourceType() == QVSource::TextSource)
        drawText();
    else if (m_source->sourceType() == QVSource::ImageSource)
        drawImage();
}

void QVSourceAnimationView::drawText()
{
    drawStep();
}

void QVSourceAnimationView::drawImage()
{
    drawStep();
}

void QVSourceAnimationView::drawStep()
{
    m_content = Content::None;
    if (!m_source)
        return;
    if (auto text = std::dynamic_pointer_cast<QVTextSource>(m_source)) {
        const QColor field = text->parameter()->textParameter()->fieldColor();
        setBackgroundColor(field.isValid() ? field : QColor(Qt::transparent));
        m_attributes = text->fetchAtttributeWithScale(m_scale);
        m_text = text->text();
        m_content = Content::Text;
    } else if (srcAnimViewDrawsImage(*m_source)) {
        m_content = Content::Image;
    } else {
        return;
    }
    textClean();
    updateAnimation();
    // Off screen the snapshot paints the step; on screen the host does.
    setNeedsDisplay();
}

void QVSourceAnimationView::textClean()
{
    if (m_source)
        setAlphaValue(KeyValuesModel::fetchKeyValue(m_source, QVKeyFramesParameter::Opacity, m_currentTime));
    // Back to anchor (0, 0) keeping the layer's position returns the frame
    // origin to where it was before a routine moved the anchor.
    setAnchorPoint(QPointF());
    setAffineTransform(QTransform());
}

void QVSourceAnimationView::updateAnimation()
{
    m_mask.reset();
    m_specialText.reset();
    SourceAnimationInput in;
    in.aspect = m_aspect;
    in.isEntrance = m_isEntrance;
    in.bounds = bounds().size();
    in.previewFrame = previewFrame();
    in.state = m_state;
    in.text = m_content == Content::Text ? m_text : QString();

    switch (m_animationType) {
    case QVAnimation::EntranceAndExit:
        applyAnimation(sourceAnimationBaseType(m_animationTypeBaseType, in));
        break;
    case QVAnimation::Cycle:
        applyAnimation(sourceAnimationCycleType(m_animationTypeCycleType, in));
        break;
    case QVAnimation::SpecialText:
        applyAnimation(sourceAnimationSpecialType(m_animationTypeSpecialType, in));
        break;
    default:
        reset();
        break;
    }
}

void QVSourceAnimationView::applyAnimation(const SourceAnimationResult& result)
{
    // Setting the frame returns the layer to rest, so it goes first; the
    // anchor goes before the transform, which turns about it.
    if (result.frame)
        setFrame(*result.frame);
    if (result.alphaValue)
        setAlphaValue(*result.alphaValue);
    if (result.anchorPoint)
        setAnchorPoint(*result.anchorPoint);
    if (result.affineTransform)
        setAffineTransform(*result.affineTransform);
    if (result.blurRadius)
        m_blurRadius = *result.blurRadius;
    m_mask = result.mask;
    m_specialText = result.text;
}

void QVSourceAnimationView::drawRect(QPainter& painter, const QRectF&)
{
    if (m_content == Content::None)
        return;
    const bool blurs = m_state != kOffscreenState && m_blurRadius && *m_blurRadius > 0;
    if (!m_mask && !blurs) {
        drawContent(painter);
        return;
    }

    // Masking and blurring work on a picture of the content, one pixel per point.
    const QRectF area = bounds();
    QImage layer(QSize(int(std::ceil(area.width())), int(std::ceil(area.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        // Bounds coordinates, y up, onto the picture's rows, y down.
        layerPainter.setTransform(QTransform(1, 0, 0, -1, -area.x(), area.height() + area.y()));
        if (m_mask) {
            // The wipe draws everything again, whatever the step drew, and
            // only the mask's whole pixels show.
            const QRectF maskArea(area.topLeft(), QSizeF(m_mask->size));
            layerPainter.setClipRect(maskArea);
            drawWholeContent(layerPainter);
            layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            QLinearGradient gradient = m_mask->gradient;
            gradient.setStart(gradient.start() + area.topLeft());
            gradient.setFinalStop(gradient.finalStop() + area.topLeft());
            layerPainter.fillRect(maskArea, gradient);
        } else {
            drawContent(layerPainter);
        }
    }
    if (blurs)
        layer = gaussianBlur(layer, *m_blurRadius);
    painter.save();
    painter.translate(area.x(), area.y() + area.height());
    painter.scale(1, -1);
    painter.drawImage(QPointF(), layer);
    painter.restore();
}

void QVSourceAnimationView::drawContent(QPainter& painter)
{
    if (m_content == Content::Image || !sourceAnimationSpecialTypeDrawsText(m_animationTypeSpecialType))
        drawWholeContent(painter);
    if (m_content == Content::Text && m_specialText)
        drawInRect(painter, bounds(), *m_specialText, m_attributes);
}

void QVSourceAnimationView::drawWholeContent(QPainter& painter)
{
    if (m_content == Content::Image)
        drawInRect(painter, bounds(), m_image);
    else
        drawInRect(painter, bounds(), m_text, m_attributes);
}

void QVSourceAnimationView::drawInRect(QPainter& painter, const QRectF&, const QString& string,
                                       const QVTextAttributes& attributes)
{
    const QRectF area = bounds();
    // The tree is y-up; text lays out downward from its top.
    painter.save();
    painter.translate(area.x(), area.y() + area.height());
    painter.scale(1, -1);
    const QRectF target(QPointF(), area.size());
    if (attributes.strokeWidth != 0) {
        QVTextAttributes outline = attributes;
        outline.strokeWidth = attributes.strokeWidth * 100;
        drawAttributedText(painter, {string, outline}, target);
    }
    QVTextAttributes fill = attributes;
    fill.strokeWidth = 0;
    fill.strokeColor = QColor();
    drawAttributedText(painter, {string, fill}, target);
    painter.restore();
}

void QVSourceAnimationView::drawInRect(QPainter& painter, const QRectF& rect, const QImage& image)
{
    const QRectF area = bounds();
    if (image.isNull() || rect.isEmpty() || area.isEmpty())
        return;
    const double ratio = double(image.width()) / image.height();
    const QSizeF drawn = ratio > area.width() / area.height() ? QSizeF(area.width(), rect.width() / ratio)
                                                              : QSizeF(rect.height() * ratio, area.height());
    const QRectF target(area.x() + (area.width() - drawn.width()) * 0.5,
                        area.y() + (area.height() - drawn.height()) * 0.5, drawn.width(), drawn.height());
    // The picture's rows run top-down.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(0, target.top() + target.bottom());
    painter.scale(1, -1);
    painter.drawImage(target, image);
    painter.restore();
}

QImage QVSourceAnimationView::screenshot()
{
    return snapshot();
}

} // namespace engine
