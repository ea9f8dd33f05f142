#include "app/editor/ShapeItemView.h"

#include "app/ui/UiImages.h"
#include "engine/model/QVImageSource.h"

#include "ui_ShapeItemView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace app {

namespace {

constexpr int kHandleSize = 12;
constexpr double kCornerRadius = 4;

// Set by a press on a selected shape, cleared by one on an unselected shape:
// drags and releases report only while it is set. One for every shape, as
// one pointer presses one shape at a time.
bool handlePressed = false;

bool showsLineHandles(unsigned style)
{
    return style == ShapeItemView::OvalWithLineHandles || style == ShapeItemView::Line;
}

} // namespace

ShapeItemView::ShapeItemView(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ShapeItemView>())
{
    ui->setupUi(this);
    ui->contendView->hide();
    for (QLabel* label : findChildren<QLabel*>()) {
        label->setPixmap(UiImages::pixmap(QStringLiteral("point_select.pdf"), QSize(kHandleSize, kHandleSize)));
        // The view itself tells which handle a press lands on.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    ui->lineView->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->lineContendView->setAttribute(Qt::WA_TransparentForMouseEvents);
    setIsSelected(false);
    layOutHandles();
}

ShapeItemView::~ShapeItemView() = default;

QWidget* ShapeItemView::contendView() const
{
    return ui->contendView;
}

QWidget* ShapeItemView::lineView() const
{
    return ui->lineView;
}

QWidget* ShapeItemView::lineContendView() const
{
    return ui->lineContendView;
}

QLabel* ShapeItemView::handle(DragType type) const
{
    switch (type) {
    case LeftTop: return ui->leftTopBtn;
    case LeftCenter: return ui->leftCenterBtn;
    case LeftBottom: return ui->leftBottomBtn;
    case TopCenter: return ui->topCenterBtn;
    case BottomCenter: return ui->bottomCenterBtn;
    case RightTop: return ui->rightTopBtn;
    case RightCenter: return ui->rightCenterBtn;
    case RightBottom: return ui->rightBottomBtn;
    case LineTopLeft: return ui->lineTopleftBtn;
    case LineLeft: return ui->lineLeftBtn;
    case LineBottomRight: return ui->lineBottomRightBtn;
    case LineRight: return ui->lineRightBtn;
    case Body: break;
    }
    return nullptr;
}

void ShapeItemView::setIsSelected(bool selected)
{
    m_isSelected = selected;
    hiddenAllBtns(!selected);
    update();
}

void ShapeItemView::hiddenAllBtns(bool hidden)
{
    for (unsigned type = LeftTop; type <= RightBottom; ++type)
        handle(DragType(type))->setHidden(hidden);
}

void ShapeItemView::setShapeStyle(unsigned style)
{
    m_shapeStyle = style;
    update();
}

void ShapeItemView::setLineWidth(double width)
{
    m_lineWidth = width;
    update();
}

void ShapeItemView::setLineColor(const QColor& color)
{
    m_lineColor = color;
    update();
}

void ShapeItemView::setTransformX(int32_t value)
{
    m_transformX = value;
    ui->lineRightBtn->setHidden(value < 0);
    ui->lineLeftBtn->setHidden(value < 0);
}

void ShapeItemView::setTransformY(int32_t value)
{
    m_transformY = value;
    ui->lineRightBtn->setHidden(value < 0);
    ui->lineLeftBtn->setHidden(value < 0);
}

QImage ShapeItemView::shapeItemImage()
{
    hiddenAllBtns(true);
    const QImage image = grab().toImage();
    hiddenAllBtns(false);
    return image;
}

void ShapeItemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutHandles();
}

// Box handles sit on the corners and edge middles of the shape's frame (the
// bounds inset by 20); line handles on the corners of the bounds.
void ShapeItemView::layOutHandles()
{
    const QRectF frame = QRectF(rect()).adjusted(kShapeInset, kShapeInset, -kShapeInset, -kShapeInset);
    ui->contendView->setGeometry(rect());
    ui->lineContendView->setGeometry(rect());
    ui->lineView->setGeometry(frame.toRect());
    const auto place = [](QLabel* label, QPointF centre) {
        label->setGeometry(QRect(int(centre.x()) - kHandleSize / 2, int(centre.y()) - kHandleSize / 2, kHandleSize,
                                 kHandleSize));
    };
    const double middleX = frame.center().x();
    const double middleY = frame.center().y();
    place(ui->leftTopBtn, frame.topLeft());
    place(ui->leftCenterBtn, {frame.left(), middleY});
    place(ui->leftBottomBtn, frame.bottomLeft());
    place(ui->topCenterBtn, {middleX, frame.top()});
    place(ui->bottomCenterBtn, {middleX, frame.bottom()});
    place(ui->rightTopBtn, frame.topRight());
    place(ui->rightCenterBtn, {frame.right(), middleY});
    place(ui->rightBottomBtn, frame.bottomRight());
    const QRectF bounds = QRectF(rect()).adjusted(kHandleSize / 2.0, kHandleSize / 2.0, -kHandleSize / 2.0,
                                                  -kHandleSize / 2.0);
    place(ui->lineTopleftBtn, bounds.topLeft());
    place(ui->lineLeftBtn, bounds.bottomLeft());
    place(ui->lineRightBtn, bounds.topRight());
    place(ui->lineBottomRightBtn, bounds.bottomRight());
}

QPointF ShapeItemView::onScreen(QPointF point) const
{
    return {point.x(), height() - point.y()};
}

void ShapeItemView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen stroke(m_lineColor, m_lineWidth);
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    const QRectF frame = QRectF(rect()).adjusted(kShapeInset, kShapeInset, -kShapeInset, -kShapeInset);
    switch (m_shapeStyle) {
    case RoundedRectangle:
        painter.drawRoundedRect(frame, kCornerRadius, kCornerRadius);
        break;
    case Oval:
    case OvalWithLineHandles:
        painter.drawEllipse(frame);
        break;
    case Line: {
        QPainterPath path(onScreen(m_drawBeginPoint));
        path.lineTo(onScreen(m_drawBeginPoint + m_lastPoint));
        painter.drawPath(path);
        break;
    }
    default:
        break;
    }
    if (m_isSelected) {
        QPen dashes(Qt::red, 1);
        dashes.setDashPattern({4, 6});
        dashes.setDashOffset(1);
        painter.setPen(dashes);
        // On pixel centres, so that the one-point dashes stay crisp.
        painter.drawRect(QRectF(ui->lineView->geometry()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

unsigned ShapeItemView::dragTypeAt(QPointF point)
{
    static constexpr DragType kBoxOrder[] = {LeftTop,      LeftCenter, LeftBottom,  TopCenter,
                                             BottomCenter, RightTop,   RightCenter, RightBottom};
    static constexpr DragType kLineOrder[] = {LineLeft, LineTopLeft, LineRight, LineBottomRight};
    const auto hits = [&](DragType type) {
        QLabel* label = handle(type);
        return QRectF(label->mapTo(this, QPoint(0, 0)), QSizeF(label->size())).contains(point);
    };
    if (m_shapeStyle == RoundedRectangle || m_shapeStyle == Oval) {
        for (DragType type : kBoxOrder) {
            if (hits(type))
                return type;
        }
    } else if (showsLineHandles(m_shapeStyle)) {
        for (DragType type : kLineOrder) {
            if (hits(type)) {
                m_beginPoint = type == LineLeft ? QPointF(width(), 0) : QPointF(0, 0);
                return type;
            }
        }
    }
    return Body;
}

void ShapeItemView::report(bool began, bool ended, QPointF windowPoint)
{
    if (m_dragHandle)
        m_dragHandle(began, ended, m_dragType, windowPoint);
}

void ShapeItemView::mousePressEvent(QMouseEvent* event)
{
    if (!m_isSelected) {
        if (m_selectHandle)
            m_selectHandle(this);
        handlePressed = false;
        return;
    }
    handlePressed = true;
    m_dragType = dragTypeAt(event->position());
    report(true, false, event->scenePosition());
}

void ShapeItemView::mouseMoveEvent(QMouseEvent* event)
{
    if (!handlePressed)
        return;
    m_drawBeginPoint = {0, 0};
    m_lastPoint = {double(width()), double(height())};
    report(false, false, event->scenePosition());
}

void ShapeItemView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!handlePressed)
        return;
    m_drawBeginPoint = {0, 0};
    m_lastPoint = {double(width()), 0};
    m_beginPoint = {double(width()), double(height())};
    report(false, true, event->scenePosition());
}

} // namespace app
