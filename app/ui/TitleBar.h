#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QToolButton;

namespace app {

// The title bar of the program's frameless windows: a dark strip across the
// top with the window's title centred in it, minimise and close buttons at
// its right end (with a full-screen button before them where the window
// offers full screen), and dragging it moves the window.
//
// Its title label is the window's only visible title; the window's own title
// stays for the window list and the taskbar. Main thread only.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 28;

    explicit TitleBar(QWidget* window);

    QLabel* titleLbl() const { return m_titleLbl; }
    // Null until setFullScreenButtonVisible(true).
    QToolButton* fullScreenBtn() const { return m_fullScreen; }
    void setBackground(const QColor& color);
    void setButtonsVisible(bool minimise, bool close);
    // None until a window that can fill the screen asks for it; its image
    // follows the window's state.
    void setFullScreenButtonVisible(bool visible);
    // Puts the window in full screen, or back from it.
    void toggleFullScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void styleButton(QToolButton* button);
    void layoutParts();
    void showFullScreenState();

    QLabel* m_titleLbl = nullptr;
    QToolButton* m_minimise = nullptr;
    QToolButton* m_close = nullptr;
    QToolButton* m_fullScreen = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace app
