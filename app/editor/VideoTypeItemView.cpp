#include "app/editor/VideoTypeItemView.h"

#include "ui_VideoTypeItemView.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"

#include <QMouseEvent>

namespace app {

namespace {
constexpr qreal kFontSize = 14;
} // namespace

VideoTypeItemView::VideoTypeItemView(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::VideoTypeItemView>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_Hover);
    setTextColor(ui->typeLbl, Qt::white);
    setVideoType(QString());
    updateLook();
}

VideoTypeItemView::~VideoTypeItemView() = default;

void VideoTypeItemView::setVideoType(const QString& type)
{
    m_videoType = type.isNull() ? QStringLiteral("MP4") : type;
    ui->typeLbl->setText(m_videoType);
}

void VideoTypeItemView::setIsSelected(bool selected)
{
    m_isSelected = selected;
    updateLook();
}

void VideoTypeItemView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_delegate)
        m_delegate->videoTypeItemDidSelected(this);
}

void VideoTypeItemView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_isHovered = true;
    updateLook();
}

void VideoTypeItemView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_isHovered = false;
    updateLook();
}

void VideoTypeItemView::updateLook()
{
    const QString& colour = m_isSelected ? kSelectedColor : m_isHovered ? kHoverColor : kNormalColor;
    setLayerBackground(this, HexColors::colorWithHexString(colour));
    ui->typeLbl->setFont(UiFonts::named(m_isSelected ? QStringLiteral("Helvetica Bold") : QStringLiteral("Helvetica"),
                                        kFontSize));
}

} // namespace app
