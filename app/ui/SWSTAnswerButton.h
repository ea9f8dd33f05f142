#pragma once

#include <QColor>
#include <QIcon>
#include <QPushButton>

#include <array>

namespace app {

// A flat button drawn entirely from settings per state (normal, hover,
// pressed, selected): title colour, background, border, corner radius,
// opacity and image. It can act as a toggle that stays selected after a
// click. A click counts only when released over the button; its clicked()
// signal is emitted on the next turn of the event loop.
//
// Colours left unset when the button is made get the defaults below; the
// opacities and corner radii have none, so a button is invisible until its
// opacities are set. Borders show only with `hasBorder`. Main thread only.
class SWSTAnswerButton : public QPushButton
{
    Q_OBJECT

public:
    enum ButtonState : unsigned { NormalState = 0, HoverState = 1, HighlightState = 2, SelectedState = 3 };

    explicit SWSTAnswerButton(QWidget* parent = nullptr);

    unsigned buttonState() const { return m_buttonState; }
    // Applies the state's look when the state changes.
    void setButtonState(unsigned state);
    void updateButtonApperaceWithState(unsigned state);
    bool canSelected() const { return m_canSelected; }
    void setCanSelected(bool canSelected);
    bool hasBorder() const { return m_hasBorder; }
    void setHasBorder(bool hasBorder);
    bool selected() const { return m_buttonState == SelectedState; }
    bool hover() const { return m_hover; }
    bool isMouseUp() const { return m_mouseUp; }
    // The title colour now drawn.
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& color);
    void setTitle(const QString& title);
    QIcon defaultImage() const { return m_defaultImage; }
    // The look now applied.
    double currentAlpha() const { return m_alpha; }
    QColor currentBackground() const { return m_background; }

    double cornerNormalAlpha() const { return m_looks[NormalState].alpha; }
    void setCornerNormalAlpha(double alpha) { m_looks[NormalState].alpha = alpha; }
    double cornerNormalRadius() const { return m_looks[NormalState].radius; }
    void setCornerNormalRadius(double radius) { m_looks[NormalState].radius = radius; }
    double borderNormalWidth() const { return m_looks[NormalState].borderWidth; }
    void setBorderNormalWidth(double width) { m_looks[NormalState].borderWidth = width; }
    QColor borderNormalColor() const { return m_looks[NormalState].borderColor; }
    void setBorderNormalColor(const QColor& color) { m_looks[NormalState].borderColor = color; }
    QColor normalColor() const { return m_looks[NormalState].titleColor; }
    void setNormalColor(const QColor& color) { m_looks[NormalState].titleColor = color; }
    QColor backgroundNormalColor() const { return m_looks[NormalState].backgroundColor; }
    void setBackgroundNormalColor(const QColor& color) { m_looks[NormalState].backgroundColor = color; }
    QIcon normalImage() const { return m_looks[NormalState].image; }
    void setNormalImage(const QIcon& image) { m_looks[NormalState].image = image; }
    double cornerHoverAlpha() const { return m_looks[HoverState].alpha; }
    void setCornerHoverAlpha(double alpha) { m_looks[HoverState].alpha = alpha; }
    double cornerHoverRadius() const { return m_looks[HoverState].radius; }
    void setCornerHoverRadius(double radius) { m_looks[HoverState].radius = radius; }
    double borderHoverWidth() const { return m_looks[HoverState].borderWidth; }
    void setBorderHoverWidth(double width) { m_looks[HoverState].borderWidth = width; }
    QColor borderHoverColor() const { return m_looks[HoverState].borderColor; }
    void setBorderHoverColor(const QColor& color) { m_looks[HoverState].borderColor = color; }
    QColor hoverColor() const { return m_looks[HoverState].titleColor; }
    void setHoverColor(const QColor& color) { m_looks[HoverState].titleColor = color; }
    QColor backgroundHoverColor() const { return m_looks[HoverState].backgroundColor; }
    void setBackgroundHoverColor(const QColor& color) { m_looks[HoverState].backgroundColor = color; }
    QIcon hoverImage() const { return m_looks[HoverState].image; }
    void setHoverImage(const QIcon& image) { m_looks[HoverState].image = image; }
    double cornerHighlightAlpha() const { return m_looks[HighlightState].alpha; }
    void setCornerHighlightAlpha(double alpha) { m_looks[HighlightState].alpha = alpha; }
    double cornerHighlightRadius() const { return m_looks[HighlightState].radius; }
    void setCornerHighlightRadius(double radius) { m_looks[HighlightState].radius = radius; }
    double borderHighlightWidth() const { return m_looks[HighlightState].borderWidth; }
    void setBorderHighlightWidth(double width) { m_looks[HighlightState].borderWidth = width; }
    QColor borderHighlightColor() const { return m_looks[HighlightState].borderColor; }
    void setBorderHighlightColor(const QColor& color) { m_looks[HighlightState].borderColor = color; }
    QColor highlightColor() const { return m_looks[HighlightState].titleColor; }
    void setHighlightColor(const QColor& color) { m_looks[HighlightState].titleColor = color; }
    QColor backgroundHighlightColor() const { return m_looks[HighlightState].backgroundColor; }
    void setBackgroundHighlightColor(const QColor& color) { m_looks[HighlightState].backgroundColor = color; }
    QIcon highlightImage() const { return m_looks[HighlightState].image; }
    void setHighlightImage(const QIcon& image) { m_looks[HighlightState].image = image; }
    double cornerSelectedAlpha() const { return m_looks[SelectedState].alpha; }
    void setCornerSelectedAlpha(double alpha) { m_looks[SelectedState].alpha = alpha; }
    double cornerSelectedRadius() const { return m_looks[SelectedState].radius; }
    void setCornerSelectedRadius(double radius) { m_looks[SelectedState].radius = radius; }
    double borderSelectedWidth() const { return m_looks[SelectedState].borderWidth; }
    void setBorderSelectedWidth(double width) { m_looks[SelectedState].borderWidth = width; }
    QColor borderSelectedColor() const { return m_looks[SelectedState].borderColor; }
    void setBorderSelectedColor(const QColor& color) { m_looks[SelectedState].borderColor = color; }
    QColor selectedColor() const { return m_looks[SelectedState].titleColor; }
    void setSelectedColor(const QColor& color) { m_looks[SelectedState].titleColor = color; }
    QColor backgroundSelectedColor() const { return m_looks[SelectedState].backgroundColor; }
    void setBackgroundSelectedColor(const QColor& color) { m_looks[SelectedState].backgroundColor = color; }
    QIcon selectedImage() const { return m_looks[SelectedState].image; }
    void setSelectedImage(const QIcon& image) { m_looks[SelectedState].image = image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct StateLook
    {
        double alpha = 0;
        double radius = 0;
        double borderWidth = 0;
        QColor borderColor;
        QColor titleColor;
        QColor backgroundColor;
        QIcon image;
    };

    void commonInitialize();

    std::array<StateLook, 4> m_looks;
    unsigned m_buttonState = NormalState;
    bool m_canSelected = false;
    bool m_hasBorder = false;
    bool m_hover = false;
    bool m_mouseUp = true;
    QIcon m_defaultImage;
    QColor m_fontColor;
    double m_alpha = 0;
    double m_radius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor;
    QColor m_background;
};

} // namespace app
