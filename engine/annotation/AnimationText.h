#pragma once

#include "engine/model/QVTextAttributes.h"

#include "platform/ui/LayerView.h"

#include <optional>

namespace engine {

// Draws a text overlay's text, or one character of it, with the overlay's
// attributes, from its top-left corner. It draws nothing until it has
// attributes. A press on it goes on to the item that holds it.
//
// Main thread only; owned by whoever made it.
class AnimationText : public platform::LayerView
{
    Q_OBJECT

public:
    explicit AnimationText(const QRectF& frame = {});

    QString textString() const { return m_textString; }
    void setTextString(const QString& textString);
    const std::optional<QVTextAttributes>& attributeDic() const { return m_attributeDic; }
    void setAttributeDic(const QVTextAttributes& attributeDic);
    // The position in the item's text of the character this view shows.
    qsizetype index() const { return m_index; }
    void setIndex(qsizetype index) { m_index = index; }
    void setAlpha(double alpha) { setAlphaValue(alpha); }

    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    QString m_textString;
    std::optional<QVTextAttributes> m_attributeDic;
    qsizetype m_index = 0;
};

} // namespace engine
