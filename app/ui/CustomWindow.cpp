#include "app/ui/CustomWindow.h"

#include "app/ui/TitleBar.h"

#include <QLabel>

namespace app {

CustomWindow::CustomWindow(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_titleBar = new TitleBar(this);
    QColor bar(Qt::black);
    bar.setAlphaF(0.87f);
    m_titleBar->setBackground(bar);
    setTitle(windowTitle());
}

void CustomWindow::setTitle(const QString& title)
{
    m_titleBar->titleLbl()->setText(title);
    setWindowTitle(QString());
}

QLabel* CustomWindow::titleLbl() const
{
    return m_titleBar->titleLbl();
}

QRect CustomWindow::contentRect() const
{
    return rect().adjusted(0, TitleBar::kHeight, 0, 0);
}

void CustomWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_titleBar->setGeometry(0, 0, width(), TitleBar::kHeight);
    m_titleBar->raise();
}

} // namespace app
