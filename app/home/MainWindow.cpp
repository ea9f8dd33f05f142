#include "app/home/MainWindow.h"

#include "app/home/DeviceScrubberItemView.h"
#include "app/home/SNStatusBar.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/WindowMenuEntries.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindowStateChangeEvent>

namespace app {

namespace {

constexpr QSize kDefaultSize(960, 600);
constexpr const char* kHomeBackground = "#201F24";

MainWindow* g_homeWindow = nullptr;

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(platform::localized("Vidlark Dedudo"));
    resize(kDefaultSize);
    m_recordTouchBar = new QWidget(this);
    m_operateTouchBar = new QWidget(this);
    for (QWidget* view : {m_recordTouchBar, m_operateTouchBar}) {
        view->hide();
        applyTouchBarItemStyle(view);
    }
    m_recordPopover.setDefaultItemIdentifiers({kRecordDeviceItemIdentifier});
    if (!g_homeWindow)
        initWindow();
}

MainWindow::~MainWindow()
{
    if (g_homeWindow != this)
        return;
    g_homeWindow = nullptr;
    qApp->removeEventFilter(this);
    WindowMenuEntries::shared().removeWindowsItem(this);
    SNStatusBar::statusBar()->setWindowHander(nullptr);
}

MainWindow* MainWindow::window()
{
    return g_homeWindow;
}

void MainWindow::initWindow()
{
    g_homeWindow = this;
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != this && other->isVisible()) {
            other->hide();
            other->close();
        }
    }
    // The window's own background only: its menu bar and views keep their look.
    setLayerBackground(this, HexColors::hex(kHomeBackground));
    WindowMenuEntries::shared().addWindowsItem(this, platform::localized("Vidlark Dedudo"));

    SNStatusBar::statusBar()->setWindowHander([this](bool show) { showFromStatusItem(show); });
    qApp->installEventFilter(this);
}

void MainWindow::setVisible(bool visible)
{
    QMainWindow::setVisible(visible);
    reportHidden(isMinimized());
}

void MainWindow::showFromStatusItem(bool show)
{
    if (show && isHidden())
        setVisible(true);
    setWindowState(show ? windowState() & ~Qt::WindowMinimized : windowState() | Qt::WindowMinimized);
    reportHidden(isMinimized());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;
    const Qt::WindowStates oldState = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    const bool wasMinimized = oldState.testFlag(Qt::WindowMinimized);
    const bool isMinimizedNow = window->windowState().testFlag(Qt::WindowMinimized);
    if (!wasMinimized && isMinimizedNow)
        windowWillMiniaturize(window, oldState);
    else if (wasMinimized && !isMinimizedNow)
        reportHidden(isMinimized());
    return false;
}

// The state is read as it was before the window changed, as a notice that
// the window is about to be minimised would find it.
void MainWindow::windowWillMiniaturize(QWidget* window, Qt::WindowStates oldState)
{
    if (m_subViewsHider)
        m_subViewsHider();
    reportHidden(window == this ? oldState.testFlag(Qt::WindowMinimized) : isMinimized());
}

void MainWindow::reportHidden(bool miniaturized)
{
    if (g_homeWindow == this)
        SNStatusBar::statusBar()->setMainWindowHide(!isVisible() || miniaturized);
}

platform::TouchBar& MainWindow::touchBar()
{
    if (!m_touchBar) {
        m_touchBar = std::make_unique<platform::TouchBar>();
        m_touchBar->setDelegate(this);
        m_touchBar->setDefaultItemIdentifiers({kRecordItemIdentifier, kOperateItemIdentifier});
    }
    return *m_touchBar;
}

std::unique_ptr<platform::TouchBarItem> MainWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                          const QString& identifier)
{
    if (identifier == kRecordItemIdentifier)
        return std::make_unique<platform::TouchBarItem>(identifier, m_recordTouchBar);
    if (identifier == kOperateItemIdentifier)
        return std::make_unique<platform::TouchBarItem>(identifier, m_operateTouchBar);
    return nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_delegate && !m_delegate->windowShouldClose(this)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace app
