#include "app/ui/WNBaseWindow.h"

#include "app/ui/LayerStyle.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowStyle.h"
#include "platform/display/WorkspaceNotifications.h"

namespace app {

WNBaseWindow::WNBaseWindow()
{
    setWindowFlags(Qt::Window);
}

WNBaseWindow::~WNBaseWindow() = default;

QSizeF WNBaseWindow::mainScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QSizeF(screen->geometry().size()) : QSizeF(0, 0);
}

QRectF WNBaseWindow::contentRectForSize(const QSizeF& size, const QSizeF& screenSize)
{
    return QRectF((screenSize.width() - size.width()) / 2, (screenSize.height() - size.height()) / 2,
                  size.width(), size.height());
}

void WNBaseWindow::setUp()
{
    initDefaultValue();
    initSubViews();
}

void WNBaseWindow::initDefaultValue()
{
    setWindowTitle(QStringLiteral("Title"));
    setWindowLevel(this, kNormalWindowLevel);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setStyleMask(this, StyleMask{});
}

void WNBaseWindow::initSubViews()
{
    WNBaseWindow_contentView* content = myContentView();
    if (content->parentWidget() != this)
        content->setParent(this);
    content->setGeometry(rect());
    content->show();
}

WNBaseWindow_contentView* WNBaseWindow::myContentView()
{
    if (!m_myContentView) {
        m_myContentView = new WNBaseWindow_contentView(this);
        setLayer(m_myContentView, Layer{QColor(Qt::transparent), 0, 0, {}});
    }
    return m_myContentView;
}

void WNBaseWindow::setMyContentView(WNBaseWindow_contentView* view)
{
    m_myContentView = view;
}

void WNBaseWindow::setFrame(const QRectF& frame, bool display)
{
    setWindowFrame(this, frame);
    myContentView()->setGeometry(rect());
    if (display)
        update();
}

void WNBaseWindow::showWindow()
{
    if (!isVisible())
        show();
}

void WNBaseWindow::showInPosition(const QPointF& point)
{
    QRectF frame = windowFrame(this);
    if (!point.isNull())
        frame.moveTopLeft(point);
    setFrame(frame, false);
    showWindow();
}

void WNBaseWindow::showInFitPosition()
{
    showInPosition(windowFrame(this).topLeft());
}

void WNBaseWindow::hideIsClose(bool close)
{
    hide();
    if (close)
        QWidget::close();
}

void WNBaseWindow::addObservers()
{
    if (m_activeSpaceObserver.isActive())
        return;
    m_activeSpaceObserver = platform::WorkspaceNotifications::notificationCenter().addObserverForName(
        platform::WorkspaceNotifications::kActiveSpaceDidChangeNotification, nullptr,
        [this](const platform::Notification&) { workspaceActiveSpaceDidChange(); });
}

void WNBaseWindow::removeObservers()
{
    m_activeSpaceObserver.reset();
}

void WNBaseWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_myContentView)
        m_myContentView->setGeometry(rect());
}

} // namespace app
