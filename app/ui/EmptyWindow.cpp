#include "app/ui/EmptyWindow.h"

#include "ui_EmptyWindow.h"

#include "app/ui/WindowLevel.h"

#include <QPainter>

namespace app {

std::unique_ptr<EmptyWindow> EmptyWindow::emptyWindow()
{
    return std::unique_ptr<EmptyWindow>(new EmptyWindow);
}

EmptyWindow::EmptyWindow() : ui(std::make_unique<Ui::EmptyWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowLevel(this, kNormalWindowLevel);
}

EmptyWindow::~EmptyWindow() = default;

void EmptyWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor::fromRgbF(1, 1, 1, 0.1f));
}

} // namespace app
