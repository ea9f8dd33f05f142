#include "app/editor/VideoTypeItemView.h"

#include "ui_VideoTypeItemView.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"

#include <QResizeEvent>

namespace app {

namespace {
constexpr qreal kFontSize = 14;
constexpr int kTextInset = 20;
} // namespace

VideoTypeItemView::VideoTypeItemView(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::VideoTypeItemView>())
{
    ui->setupUi(this);
    setTextColor(ui->typeField, Qt::white);
    // The button only takes the click: the cell draws itself.
    setLayer(ui->selectBtn, Layer{QColor(Qt::transparent)});
    ui->selectBtn->setFocusPolicy(Qt::NoFocus);
    connect(ui->selectBtn, &QPushButton::clicked, this, [this] { selectBtnClick(); });
    setVideoType(QString());
    // Polished now, the cell takes each later look at once, also before it
    // is first shown.
    ensurePolished();
    setIsSelected(false);
}

VideoTypeItemView::~VideoTypeItemView() = default;

void VideoTypeItemView::setVideoType(const QString& type)
{
    m_videoType = type.isNull() ? QStringLiteral("MP4") : type;
    ui->typeField->setText(m_videoType);
}

void VideoTypeItemView::setIsSelected(bool selected)
{
    m_isSelected = selected;
    ui->typeField->setFont(
        UiFonts::named(selected ? QStringLiteral("Helvetica Bold") : QStringLiteral("Helvetica"), kFontSize));
    setBackground(selected ? kSelectedColor : kNormalColor);
}

void VideoTypeItemView::selectBtnClick()
{
    if (m_delegate)
        m_delegate->videoTypeItemDidSelected(this);
}

void VideoTypeItemView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_isSelected)
        setBackground(kHoverColor);
}

void VideoTypeItemView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_isSelected)
        setBackground(kNormalColor);
}

void VideoTypeItemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ui->selectBtn->setGeometry(rect());
    ui->typeField->setGeometry(rect().adjusted(kTextInset, 0, -kTextInset / 2, 0));
}

void VideoTypeItemView::setBackground(const QString& colour)
{
    setLayerBackground(this, HexColors::colorWithHexString(colour));
}

QLabel* VideoTypeItemView::typeField() const
{
    return ui->typeField;
}

QPushButton* VideoTypeItemView::selectBtn() const
{
    return ui->selectBtn;
}

} // namespace app
