#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace app {

// What the rows of the output settings pane's lists share: a background
// that is lighter while the pointer is over an unselected row and tinted
// while the row is selected, and a button that appears only under the
// pointer (while the row allows it). Subclasses name the three colours, the
// background view and the button. Main thread only.
class PresetRowView : public QWidget
{
    Q_OBJECT

public:
    struct Colours
    {
        std::optional<QColor> normal;
        QColor hover;
        QColor selected;
    };

    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    bool isHovered() const { return m_isHovered; }

protected:
    PresetRowView(const Colours& colours, QWidget* parent);

    // The view that carries the background and the button shown under the
    // pointer; set once the interface file has been loaded.
    void setUpRow(QWidget* background, QAbstractButton* hoverButton);
    // Whether the button may appear under the pointer; hides it when not.
    void setHoverButtonAllowed(bool allowed);
    bool hoverButtonAllowed() const { return m_hoverButtonAllowed; }
    void hideHoverButton();
    // Back to the look of a row without the pointer.
    void clearHover();

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void updateBackground();

    Colours m_colours;
    QWidget* m_background = nullptr;
    QAbstractButton* m_hoverButton = nullptr;
    bool m_isSelected = false;
    bool m_isHovered = false;
    bool m_hoverButtonAllowed = true;
};

} // namespace app
