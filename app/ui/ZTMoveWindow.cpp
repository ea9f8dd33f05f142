#include "app/ui/ZTMoveWindow.h"

#include "ui_ZTMoveWindow.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"

#include <cmath>

namespace app {

using platform::MouseEvent;
using platform::MouseEventKind;

namespace {

constexpr int kCorner = 12;
constexpr int kEdge = 6;
constexpr int kHandleOrder[] = {ZTMoveWindow::LeftTop, ZTMoveWindow::Left,       ZTMoveWindow::LeftBottom,
                                ZTMoveWindow::Top,     ZTMoveWindow::Bottom,     ZTMoveWindow::RightTop,
                                ZTMoveWindow::Right,   ZTMoveWindow::RightBottom};

qreal f(qreal value)
{
    return qreal(float(value));
}

} // namespace

QRectF ZTMoveWindow::dragStepFrame(const QRectF& frame, int dragType, const QPointF& offset,
                                   const Limits& limits)
{
    const QRectF& vis = limits.visableRect;
    const qreal left = f(frame.x());
    const qreal right = f(frame.x() + frame.width());
    const qreal bottom = f(frame.y());
    const qreal top = f(frame.y() + frame.height());

    if (dragType == Move) {
        // The upper limit first, so the lower one wins when both cannot hold.
        const qreal x = std::max(vis.x(), std::min(left + offset.x(), vis.x() + vis.width() - frame.width()));
        const qreal y =
            std::max(vis.y(), std::min(bottom + offset.y(), vis.y() + vis.height() - frame.height()));
        return QRectF(x, y, frame.width(), frame.height());
    }
    const bool movesLeft = dragType == LeftTop || dragType == LeftBottom;
    const bool movesTop = dragType == LeftTop || dragType == RightTop;
    if (!movesLeft && dragType != RightTop && dragType != RightBottom)
        return frame;

    const qreal dx = std::nearbyint(offset.x());
    const qreal dy = std::nearbyint(offset.y());
    const QSizeF& minSize = limits.minSize;
    // The dragged corner's edges, limited from above, then from below.
    qreal x = 0, y = 0;
    if (movesLeft)
        x = f(std::max(vis.x(), std::min(left + dx, right - minSize.width())));
    else
        x = f(std::max(left + minSize.width(), std::min(right + dx, vis.x() + vis.width())));
    if (movesTop)
        y = f(std::max(bottom + minSize.height(), std::min(top + dy, vis.y() + vis.height())));
    else
        y = f(std::max(vis.y(), std::min(bottom + dy, top - minSize.height())));

    // The opposite corner stays; the size keeps the aspect ratio.
    const qreal fixedX = movesLeft ? right : left;
    const qreal fixedY = movesTop ? bottom : top;
    const qreal roomX = movesLeft ? fixedX - vis.x() : vis.x() + vis.width() - fixedX;
    const qreal roomY = movesTop ? vis.y() + vis.height() - fixedY : fixedY - vis.y();
    qreal w = std::abs(x - fixedX);
    qreal h = std::abs(y - fixedY);
    w = std::max(minSize.width(), std::min(w, std::min(limits.maxSize.width(), roomX)));
    h = std::max(minSize.height(), std::min(h, std::min(limits.maxSize.height(), roomY)));
    const QSizeF ratio = limits.aspectRatio;
    const qreal scale = std::min(w / ratio.width(), h / ratio.height());
    const qreal width = std::nearbyint(scale * ratio.width());
    const qreal height = std::nearbyint(scale * ratio.height());
    const qreal cornerX = f(movesLeft ? fixedX - width : fixedX + width);
    const qreal cornerY = f(movesTop ? fixedY + height : fixedY - height);
    return QRectF(std::min(fixedX, cornerX), std::min(fixedY, cornerY), std::abs(cornerX - fixedX),
                  std::abs(cornerY - fixedY));
}

ZTMoveWindow::ZTMoveWindow(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::ZTMoveWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setLayer(ui->contentCV, Layer{QColor(Qt::black), 0, 1, QColor(255, 255, 255, 70)});
    ui->transformBtn->setIcon(UiImages::icon(QStringLiteral("camera_transform")));
    ui->transformBtn->setIconSize(ui->transformBtn->size());
    ui->transformBtn->setCursor(Qt::PointingHandCursor);
    setLayer(ui->transformBtn, Layer{});
    for (const int type : kHandleOrder) {
        QWidget* view = handle(DragType(type));
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        const bool corner = type == LeftTop || type == RightBottom;
        const bool otherCorner = type == LeftBottom || type == RightTop;
        if (corner)
            view->setCursor(Qt::SizeFDiagCursor);
        else if (otherCorner)
            view->setCursor(Qt::SizeBDiagCursor);
    }
    m_limits.minSize = QSizeF(100, 75);
    m_limits.maxSize = QSizeF(300, 225);
    m_limits.aspectRatio = QSizeF(100, 75);
    addMonitor();
    m_moveEnable = true;
    m_enableDragType = LeftTop | LeftBottom | RightTop | RightBottom | Move;
    applySizeLimits();
}

ZTMoveWindow::~ZTMoveWindow() = default;

void ZTMoveWindow::setMoveEnable(bool enable)
{
    m_moveEnable = enable;
    applySizeLimits();
}

void ZTMoveWindow::setMinSize(const QSizeF& size)
{
    m_limits.minSize = size;
    applySizeLimits();
}

void ZTMoveWindow::setMaxSize(const QSizeF& size)
{
    m_limits.maxSize = size;
    applySizeLimits();
}

QSizeF ZTMoveWindow::windowWillResize(const QSizeF& proposed) const
{
    if (!m_moveEnable)
        return QSizeF(size());
    return QSizeF(
        std::max(m_limits.minSize.width(), std::min(proposed.width(), m_limits.maxSize.width())),
        std::max(m_limits.minSize.height(), std::min(proposed.height(), m_limits.maxSize.height())));
}

void ZTMoveWindow::applySizeLimits()
{
    // What the window system may do to the window: nothing while moving is
    // off, else sizes within the limits (each dimension on its own).
    const QSizeF low = windowWillResize(QSizeF(0, 0));
    const QSizeF high = windowWillResize(QSizeF(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    setMinimumSize(low.toSize());
    setMaximumSize(high.toSize());
}

void ZTMoveWindow::addMonitor()
{
    if (m_monitor.isActive())
        return;
    QPointer<ZTMoveWindow> self(this);
    m_monitor = platform::MouseEventMonitor::addLocalMonitor(
        MouseEventKind::LeftDown | MouseEventKind::LeftUp | MouseEventKind::Moved |
            MouseEventKind::LeftDragged,
        [self](const MouseEvent& event) { return self && self->route(event); });
}

void ZTMoveWindow::removeMonitor()
{
    m_monitor.reset();
}

bool ZTMoveWindow::route(const MouseEvent& event)
{
    QWidget* parent = ChildWindows::parentWindow(this);
    if (!isVisible() || (event.widget != this && (!parent || event.widget != parent)))
        return false;
    const QPointF local = mapFromGlobal(event.globalPos);
    const bool onWindow = rect().contains(local.toPoint());
    const bool onButton = ui->transformBtn->geometry().contains(local.toPoint());
    // A drag that has started follows the pointer wherever it goes.
    const bool inDrag =
        m_dragging && event.kind != MouseEventKind::LeftDown && event.kind != MouseEventKind::Moved;
    if (!inDrag && (!onWindow || onButton))
        return false;
    if (!m_moveEnable)
        return true;
    switch (event.kind) {
    case MouseEventKind::LeftDown:
        mouseDown(event.globalPos);
        return true;
    case MouseEventKind::LeftDragged:
        dragStep(event.globalPos);
        return true;
    case MouseEventKind::LeftUp:
        dragStep(event.globalPos);
        m_dragging = false;
        return true;
    case MouseEventKind::Moved:
        return false;
    }
    return false;
}

QPointF ZTMoveWindow::inDragView(const QPointF& global) const
{
    QWidget* view = m_dragView ? m_dragView.data() : ui->contentCV;
    return pointInView(view, global);
}

void ZTMoveWindow::mouseDown(const QPointF& global)
{
    m_dragging = true;
    m_dragView = ui->contentCV;
    m_dragType = Move;
    const QPoint local = mapFromGlobal(global).toPoint();
    for (const int type : kHandleOrder) {
        QWidget* view = handle(DragType(type));
        if ((m_enableDragType & type) && view->geometry().contains(local)) {
            m_dragView = view;
            m_dragType = type;
            break;
        }
    }
    m_lastPos = inDragView(global);
}

void ZTMoveWindow::dragStep(const QPointF& global)
{
    if (!m_moveEnable)
        return;
    const QPointF offset = inDragView(global) - m_lastPos;
    const QRectF frame = dragStepFrame(windowFrame(this), m_dragType, offset, m_limits);
    setWindowFrame(this, frame);
    if (m_moveHander)
        m_moveHander(this, windowFrame(this));
}

void ZTMoveWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutHandles();
}

void ZTMoveWindow::layoutHandles()
{
    const int w = width();
    const int h = height();
    ui->contentCV->setGeometry(rect());
    ui->ltView->setGeometry(0, 0, kCorner, kCorner);
    ui->lView->setGeometry(0, kCorner, kEdge, h - 2 * kCorner);
    ui->lbView->setGeometry(0, h - kCorner, kCorner, kCorner);
    ui->tView->setGeometry(kCorner, 0, w - 2 * kCorner, kEdge);
    ui->bView->setGeometry(kCorner, h - kEdge, w - 2 * kCorner, kEdge);
    ui->rtView->setGeometry(w - kCorner, 0, kCorner, kCorner);
    ui->rView->setGeometry(w - kEdge, kCorner, kEdge, h - 2 * kCorner);
    ui->rbView->setGeometry(w - kCorner, h - kCorner, kCorner, kCorner);
    ui->transformBtn->move(w - ui->transformBtn->width() - 8, 8 + kEdge);
}

QWidget* ZTMoveWindow::contentCV() const
{
    return ui->contentCV;
}
QPushButton* ZTMoveWindow::transformBtn() const
{
    return ui->transformBtn;
}

QWidget* ZTMoveWindow::handle(DragType type) const
{
    switch (type) {
    case LeftTop:
        return ui->ltView;
    case Left:
        return ui->lView;
    case LeftBottom:
        return ui->lbView;
    case Top:
        return ui->tView;
    case Bottom:
        return ui->bView;
    case RightTop:
        return ui->rtView;
    case Right:
        return ui->rView;
    case RightBottom:
        return ui->rbView;
    case Move:
        return nullptr;
    }
    return nullptr;
}

} // namespace app
