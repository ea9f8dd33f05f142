#include "app/home/MainWindow.h"

#include "platform/foundation/Localized.h"

#include <QCloseEvent>

namespace app {

namespace {

constexpr QSize kDefaultSize(960, 600);

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(platform::localized("Vidlark Dedudo"));
    resize(kDefaultSize);
}

MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_delegate && !m_delegate->windowShouldClose(this)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace app
