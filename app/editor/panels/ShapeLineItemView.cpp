#include "app/editor/panels/ShapeLineItemView.h"

#include "ui_ShapeLineItemView.h"

#include <QMouseEvent>

namespace app {

ShapeLineItemView::ShapeLineItemView(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ShapeLineItemView>())
{
    ui->setupUi(this);
    // The view itself takes the pointer, over its images too.
    for (QLabel* image : {ui->leftImage, ui->rightImage})
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
}

ShapeLineItemView::~ShapeLineItemView() = default;

QLabel* ShapeLineItemView::leftImage() const
{
    return ui->leftImage;
}

QLabel* ShapeLineItemView::rightImage() const
{
    return ui->rightImage;
}

void ShapeLineItemView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ShapeLineItemView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void ShapeLineItemView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace app
