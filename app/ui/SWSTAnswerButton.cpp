#include "app/ui/SWSTAnswerButton.h"

#include "app/ui/HexColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace app {

SWSTAnswerButton::SWSTAnswerButton(QWidget* parent) : QPushButton(parent)
{
    commonInitialize();
}

void SWSTAnswerButton::commonInitialize()
{
    const std::array<double, 4> widths = {1, 1, 1, 2};
    const std::array<std::uint32_t, 4> borders = {0xC4C5CC, 0xC4C5CC, 0xC4C5CC, 0x6482FA};
    const std::array<std::uint32_t, 4> titles = {0x616266, 0x616266, 0x616266, 0x5574F2};
    const std::array<std::uint32_t, 4> backgrounds = {0xF2F3FA, 0xF2F3FA, 0xE8E9EB, 0xE0E7FF};
    for (size_t state = 0; state < m_looks.size(); ++state) {
        StateLook& look = m_looks[state];
        if (look.borderWidth == 0)
            look.borderWidth = widths[state];
        if (!look.borderColor.isValid())
            look.borderColor = HexColors::colorWithRGB(borders[state]);
        if (!look.titleColor.isValid())
            look.titleColor = HexColors::colorWithRGB(titles[state]);
        if (!look.backgroundColor.isValid())
            look.backgroundColor = HexColors::colorWithRGB(backgrounds[state]);
    }
    m_canSelected = true;
    // Flat: the button draws its own look; the style draws nothing.
    setFlat(true);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setFontColor(m_looks[NormalState].titleColor);
}

void SWSTAnswerButton::setButtonState(unsigned state)
{
    if (state == m_buttonState)
        return;
    m_buttonState = state;
    updateButtonApperaceWithState(state);
}

void SWSTAnswerButton::updateButtonApperaceWithState(unsigned state)
{
    const StateLook& look = m_looks[std::min<size_t>(state, m_looks.size() - 1)];
    if (!look.image.isNull())
        m_defaultImage = look.image;
    if (!m_defaultImage.isNull())
        setIcon(m_defaultImage);
    setFontColor(look.titleColor);
    if (m_hasBorder) {
        m_radius = look.radius;
        m_borderWidth = look.borderWidth;
        m_borderColor = look.borderColor;
    } else {
        m_radius = 0;
        m_borderWidth = 0;
        m_borderColor = Qt::transparent;
    }
    m_alpha = look.alpha;
    m_background = look.backgroundColor;
    update();
}

void SWSTAnswerButton::setCanSelected(bool canSelected)
{
    m_canSelected = canSelected;
    updateButtonApperaceWithState(m_buttonState);
}

void SWSTAnswerButton::setHasBorder(bool hasBorder)
{
    m_hasBorder = hasBorder;
    updateButtonApperaceWithState(m_buttonState);
}

void SWSTAnswerButton::setFontColor(const QColor& color)
{
    // An empty title has no colour to change.
    if (text().isEmpty() || color == m_fontColor)
        return;
    m_fontColor = color;
    update();
}

void SWSTAnswerButton::setTitle(const QString& title)
{
    setText(title);
    setFontColor(m_looks[NormalState].titleColor);
}

void SWSTAnswerButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    m_hover = true;
    if (!selected())
        setButtonState(HoverState);
}

void SWSTAnswerButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    m_hover = false;
    if (!selected())
        setButtonState(NormalState);
}

void SWSTAnswerButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QPushButton::mousePressEvent(event);
    m_mouseUp = false;
    if (isEnabled() && !selected())
        setButtonState(HighlightState);
}

void SWSTAnswerButton::mouseMoveEvent(QMouseEvent* event)
{
    // While pressed, the pointer is over the button only inside it.
    if (!m_mouseUp)
        m_hover = rect().contains(event->position().toPoint());
}

void SWSTAnswerButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QPushButton::mouseReleaseEvent(event);
    m_mouseUp = true;
    if (!isEnabled())
        return;
    m_hover = rect().contains(event->position().toPoint());
    if (m_canSelected && m_hover) {
        setButtonState(selected() ? NormalState : SelectedState);
    } else if (!selected()) {
        setButtonState(NormalState);
    }
    if (!m_hover)
        return;
    QPointer<SWSTAnswerButton> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            emit self->clicked(self->selected());
    });
}

void SWSTAnswerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alpha);
    const qreal inset = m_borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
    painter.fillPath(path, m_background);
    if (m_borderWidth > 0) {
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.drawPath(path);
    }
    QRect content = rect();
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const bool titled = !text().isEmpty();
        const QRect iconRect(titled ? 8 : (width() - size.width()) / 2, (height() - size.height()) / 2,
                             size.width(), size.height());
        icon().paint(&painter, iconRect);
        if (titled)
            content.setLeft(iconRect.right() + 4);
    }
    painter.setPen(m_fontColor.isValid() ? m_fontColor : m_looks[NormalState].titleColor);
    painter.setFont(font());
    painter.drawText(content, Qt::AlignCenter, text());
}

} // namespace app
