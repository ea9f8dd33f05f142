#include "app/ui/TitleBar.h"

#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"

#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace app {

namespace {
constexpr int kButtonSize = 20;
constexpr int kButtonGap = 6;
constexpr int kTitleInset = 80;
} // namespace

TitleBar::TitleBar(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("titleBar"));
    setLayer(this, Layer{QColor(Qt::black), 0, 0, {}});
    m_titleLbl = new QLabel(this);
    m_titleLbl->setAlignment(Qt::AlignCenter);
    m_titleLbl->setFont(UiFonts::system(13));
    m_titleLbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    QColor text(Qt::white);
    text.setAlphaF(0.87f);
    setTextColor(m_titleLbl, text);
    setAlphaValue(m_titleLbl, 0.7);

    m_minimise = new QToolButton(this);
    m_close = new QToolButton(this);
    m_minimise->setIcon(UiImages::icon(QStringLiteral("titlebar_minimise")));
    m_close->setIcon(UiImages::icon(QStringLiteral("titlebar_close")));
    m_minimise->setToolTip(tr("Minimize"));
    m_close->setToolTip(tr("Close"));
    for (QToolButton* button : {m_minimise, m_close})
        styleButton(button);
    connect(m_minimise, &QToolButton::clicked, window, &QWidget::showMinimized);
    connect(m_close, &QToolButton::clicked, window, &QWidget::close);
    resize(window->width(), kHeight);
    layoutParts();
}

void TitleBar::setBackground(const QColor& color)
{
    setLayerBackground(this, color);
    // Restyled from the opaque default, the bar went on painting as opaque
    // black over what lies beneath; polishing it afresh lets a see-through
    // colour show the picture under it.
    style()->unpolish(this);
    style()->polish(this);
}

void TitleBar::setButtonsVisible(bool minimise, bool close)
{
    m_minimise->setVisible(minimise);
    m_close->setVisible(close);
}

void TitleBar::styleButton(QToolButton* button)
{
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
    button->setCursor(Qt::PointingHandCursor);
    setLayer(button, Layer{});
}

void TitleBar::setFullScreenButtonVisible(bool visible)
{
    // Made once the window offers full screen: the other windows' bars keep
    // their two buttons.
    if (!m_fullScreen && visible) {
        m_fullScreen = new QToolButton(this);
        styleButton(m_fullScreen);
        connect(m_fullScreen, &QToolButton::clicked, this, &TitleBar::toggleFullScreen);
        window()->installEventFilter(this);
        showFullScreenState();
        layoutParts();
    }
    if (m_fullScreen)
        m_fullScreen->setVisible(visible);
}

void TitleBar::toggleFullScreen()
{
    QWidget* shown = window();
    if (shown->isFullScreen())
        shown->showNormal();
    else
        shown->showFullScreen();
}

void TitleBar::showFullScreenState()
{
    const bool fullScreen = window()->isFullScreen();
    m_fullScreen->setIcon(UiImages::icon(fullScreen ? QStringLiteral("titlebar_fullscreen_exit")
                                                    : QStringLiteral("titlebar_fullscreen")));
    m_fullScreen->setToolTip(fullScreen ? tr("Exit Full Screen") : tr("Enter Full Screen"));
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (m_fullScreen && watched == window() && event->type() == QEvent::WindowStateChange)
        showFullScreenState();
    return QWidget::eventFilter(watched, event);
}

void TitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void TitleBar::layoutParts()
{
    // The title takes the bar less 80 on each side and 1 at top and bottom.
    m_titleLbl->setGeometry(rect().adjusted(kTitleInset, 1, -kTitleInset, -1));
    const int y = (height() - kButtonSize) / 2;
    m_close->setGeometry(width() - kButtonGap - kButtonSize, y, kButtonSize, kButtonSize);
    m_minimise->setGeometry(m_close->x() - kButtonGap - kButtonSize, y, kButtonSize, kButtonSize);
    if (m_fullScreen)
        m_fullScreen->setGeometry(m_minimise->x() - kButtonGap - kButtonSize, y, kButtonSize, kButtonSize);
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    // A window that fills the screen stays where it is.
    if (event->button() != Qt::LeftButton || window()->isFullScreen())
        return QWidget::mousePressEvent(event);
    // The window manager moves the window when it can; otherwise we follow
    // the pointer ourselves.
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - window()->pos();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        window()->move(event->globalPosition().toPoint() - m_dragOffset);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace app
