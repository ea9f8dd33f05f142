#pragma once

#include <QWidget>

class QLabel;

namespace app {

class TitleBar;

// A window with the program's dark title bar: the title shows, centred, in
// the bar's label only (the window's own title is left empty). Main thread
// only.
class CustomWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CustomWindow(QWidget* parent = nullptr);

    // Shows `title` in the bar.
    void setTitle(const QString& title);
    QLabel* titleLbl() const;
    // The area below the title bar where the window's content goes.
    QRect contentRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TitleBar* m_titleBar = nullptr;
};

} // namespace app
