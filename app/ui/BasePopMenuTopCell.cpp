#include "app/ui/BasePopMenuTopCell.h"

#include "ui_BasePopMenuTopCell.h"

#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"

#include <QFontMetricsF>

namespace app {

namespace {

QFont headerFont()
{
    return UiFonts::named(QStringLiteral("Helvetica Neue"), 12);
}

} // namespace

std::unique_ptr<BasePopMenuTopCell> BasePopMenuTopCell::cell()
{
    return std::unique_ptr<BasePopMenuTopCell>(new BasePopMenuTopCell);
}

BasePopMenuTopCell::BasePopMenuTopCell() : ui(std::make_unique<Ui::BasePopMenuTopCell>())
{
    ui->setupUi(this);
    setLayer(this, Layer{QColor(Qt::transparent), 0, 0, {}});
    ui->titleLbl->setFont(headerFont());
    QColor title(Qt::white);
    title.setAlphaF(0.5f);
    setTextColor(ui->titleLbl, title);
    // A hairline along the top of the place the layout gave it.
    ui->singleLine->setGeometry(ui->singleLine->x(), 0, ui->singleLine->width(), 1);
    setLayer(ui->singleLine, Layer{QColor(Qt::black), 0, 0, {}});
    setAlphaValue(ui->singleLine, 0.87);
    setLayer(ui->button, Layer{});
    ui->button->hide();
    connect(ui->button, &QPushButton::clicked, this, &BasePopMenuTopCell::tapAction);
}

BasePopMenuTopCell::~BasePopMenuTopCell() = default;

float BasePopMenuTopCell::widthForTitle(const QString& title, float maxWidth, bool needBtn)
{
    if (title.isNull())
        return 35;
    const qreal limit = maxWidth - 35 - (needBtn ? 38 : 0);
    return float(boundingSizeForText(title, headerFont(), QSizeF(limit, kUnboundedLength)).width() + 35);
}

float BasePopMenuTopCell::widthForTitle(const QString& title)
{
    return widthForTitle(title, 400, false);
}

float BasePopMenuTopCell::widthForTitle(const QString& title, float maxWidth)
{
    return widthForTitle(title, maxWidth, false);
}

void BasePopMenuTopCell::setTitle(const QString& title)
{
    m_title = title;
    ui->titleLbl->setText(title);
    updateBtnFrame();
}

void BasePopMenuTopCell::setDisableSepLine(bool disable)
{
    m_disableSepLine = disable;
    ui->singleLine->setHidden(disable);
}

void BasePopMenuTopCell::setEditEnable(bool enable)
{
    m_editEnable = enable;
    setAlphaValue(this, enable ? 1.0 : 0.6);
}

void BasePopMenuTopCell::setBtnImage(const QString& imageName)
{
    m_btnImage = imageName;
    ui->button->setHidden(imageName.isEmpty());
    if (!imageName.isEmpty()) {
        ui->button->setIcon(UiImages::icon(imageName));
        ui->button->setIconSize(ui->button->size());
    }
    layoutTitle();
    updateBtnFrame();
}

void BasePopMenuTopCell::layoutTitle()
{
    const int buttonRoom = ui->button->isHidden() ? 0 : ui->button->width() + 6;
    ui->titleLbl->resize(std::max(0, width() - 6 - buttonRoom), ui->titleLbl->height());
}

void BasePopMenuTopCell::updateBtnFrame()
{
    // The button follows the end of the title's text.
    const qreal textWidth = boundingSizeForText(ui->titleLbl->text(), ui->titleLbl->font(),
                                                QSizeF(ui->titleLbl->width(), kUnboundedLength))
                                .width();
    ui->button->move(qRound(ui->titleLbl->x() + textWidth + 6), ui->button->y());
}

void BasePopMenuTopCell::tapAction()
{
    if (m_tapHander)
        m_tapHander(this);
}

void BasePopMenuTopCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ui->singleLine->resize(std::max(0, width() - 2 * ui->singleLine->x()), 1);
    layoutTitle();
    updateBtnFrame();
}

QWidget* BasePopMenuTopCell::singleLine() const
{
    return ui->singleLine;
}
QLabel* BasePopMenuTopCell::titleLbl() const
{
    return ui->titleLbl;
}
QPushButton* BasePopMenuTopCell::button() const
{
    return ui->button;
}

} // namespace app
