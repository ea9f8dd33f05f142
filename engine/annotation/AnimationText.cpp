#include "engine/annotation/AnimationText.h"

#include "engine/model/AttributedTextLayout.h"

#include <QPainter>

namespace engine {

AnimationText::AnimationText(const QRectF& frame) : LayerView(frame) {}

void AnimationText::setTextString(const QString& textString)
{
    m_textString = textString;
    setNeedsDisplay();
}

void AnimationText::setAttributeDic(const QVTextAttributes& attributeDic)
{
    m_attributeDic = attributeDic;
    setNeedsDisplay();
}

void AnimationText::drawRect(QPainter& painter, const QRectF&)
{
    if (!m_attributeDic)
        return;
    const QSizeF size = bounds().size();
    // The tree is y-up; text lays out downward from its top.
    painter.save();
    painter.translate(0, size.height());
    painter.scale(1, -1);
    drawAttributedText(painter, {m_textString, *m_attributeDic}, QRectF(QPointF(), size));
    painter.restore();
}

} // namespace engine
