#include "app/ui/BasePopMenuCell.h"

#include "ui_BasePopMenuCell.h"

#include "app/base/InterfaceColors.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"

namespace app {

namespace {

QFont titleFont()
{
    return UiFonts::named(QStringLiteral("Helvetica Neue"), 14);
}

QFont subTitleFont()
{
    return UiFonts::named(QStringLiteral("Helvetica Neue"), 12);
}

qreal textLimit(float maxWidth, bool needImage)
{
    return maxWidth - (needImage ? 75 : 50);
}

} // namespace

std::unique_ptr<BasePopMenuCell> BasePopMenuCell::cell()
{
    return std::unique_ptr<BasePopMenuCell>(new BasePopMenuCell);
}

BasePopMenuCell::BasePopMenuCell() : ui(std::make_unique<Ui::BasePopMenuCell>())
{
    ui->setupUi(this);
    setLayer(this, Layer{QColor(Qt::transparent), 0, 0, {}});
    setLayer(ui->allBtn, Layer{});
    ui->titleLbl->setFont(titleFont());
    ui->subTitleLbl->setFont(subTitleFont());
    QColor title(Qt::white);
    title.setAlphaF(0.87f);
    setTextColor(ui->titleLbl, title);
    QColor subtitle(Qt::white);
    subtitle.setAlphaF(0.5f);
    setTextColor(ui->subTitleLbl, subtitle);
    for (QWidget* part : {static_cast<QWidget*>(ui->toggleIV), static_cast<QWidget*>(ui->markIV),
                          static_cast<QWidget*>(ui->titleLbl), static_cast<QWidget*>(ui->subTitleLbl)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->toggleIV->hide();
    ui->markIV->hide();
    ui->subTitleLbl->hide();
    connect(ui->allBtn, &QPushButton::clicked, this, &BasePopMenuCell::toggleAction);
}

BasePopMenuCell::~BasePopMenuCell() = default;

QSizeF BasePopMenuCell::sizeForTitle(const QString& title, const QString& subTitle, bool needImage,
                                     float maxWidth)
{
    const QSizeF limit(textLimit(maxWidth, needImage), kUnboundedLength);
    const qreal titleWidth = boundingSizeForText(title, titleFont(), limit).width();
    const QSizeF sub =
        subTitle.isEmpty() ? QSizeF(0, 0) : boundingSizeForText(subTitle, subTitleFont(), limit);
    const qreal width = std::max(sub.width(), titleWidth) + 50 + (needImage ? 25 : 0);
    const qreal height = sub.height() > 0 ? sub.height() + 3 + 35 : 35;
    return QSizeF(width, height);
}

QSizeF BasePopMenuCell::sizeForTitle(const QString& title)
{
    return sizeForTitle(title, QString(), false, 400);
}

QSizeF BasePopMenuCell::sizeForTitle(const QString& title, bool needImage)
{
    return sizeForTitle(title, QString(), needImage, 400);
}

QSizeF BasePopMenuCell::sizeForTitle(const QString& title, const QString& subTitle, bool needImage)
{
    return sizeForTitle(title, subTitle, needImage, 400);
}

void BasePopMenuCell::setTitle(const QString& title)
{
    m_title = title;
    ui->titleLbl->setText(title);
}

void BasePopMenuCell::setSubTitle(const QString& subTitle)
{
    m_subTitle = subTitle;
    ui->subTitleLbl->setText(subTitle);
    ui->subTitleLbl->setHidden(subTitle.isEmpty());
    qreal height = 35;
    if (!subTitle.isEmpty()) {
        const QSizeF limit(textLimit(m_maxWidth, !m_markImage.isEmpty()), kUnboundedLength);
        height = boundingSizeForText(subTitle, subTitleFont(), limit).height() + 38;
        ui->subTitleLbl->resize(ui->subTitleLbl->width(), qRound(height - 38));
    }
    // The row keeps its top edge and width.
    resize(width(), qRound(height));
}

void BasePopMenuCell::setMarkImage(const QString& imageName)
{
    m_markImage = imageName;
    if (!imageName.isEmpty()) {
        ui->markIV->setPixmap(UiImages::pixmap(imageName, ui->markIV->size(), devicePixelRatio()));
        ui->markIV->show();
    } else {
        ui->markIV->clear();
        ui->markIV->hide();
    }
    placeLabels();
}

void BasePopMenuCell::placeLabels()
{
    const bool image = !m_markImage.isEmpty();
    const int x = image ? 50 : 28;
    const int w = width() - (image ? 67 : 45);
    ui->titleLbl->setGeometry(x, ui->titleLbl->y(), std::max(0, w), ui->titleLbl->height());
    ui->subTitleLbl->setGeometry(x, ui->subTitleLbl->y(), std::max(0, w), ui->subTitleLbl->height());
}

void BasePopMenuCell::loadCheckMark()
{
    ui->toggleIV->setPixmap(UiImages::pixmap(QStringLiteral("edit_ic_right_white.pdf"), ui->toggleIV->size(),
                                             devicePixelRatio()));
}

void BasePopMenuCell::setSelected(bool selected)
{
    m_selected = selected;
    ui->toggleIV->setVisible(selected);
}

void BasePopMenuCell::setEditEnable(bool enable)
{
    m_editEnable = enable;
    setAlphaValue(this, enable ? 1.0 : 0.6);
    if (!enable)
        setHighlighted(false);
}

void BasePopMenuCell::setIsonlyColor(bool onlyColor)
{
    if (!onlyColor)
        return;
    m_isonlyColor = true;
    if (m_title.contains(QLatin1Char('#')))
        setLayerBackground(ui->allBtn, HexColors::colorWithHexString(m_title));
}

void BasePopMenuCell::toggleAction()
{
    if (!m_editEnable)
        return;
    setSelected(true);
    if (m_hander)
        m_hander(this);
}

void BasePopMenuCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setLayerBackground(this, highlighted ? app::cellHighlightColor() : QColor(Qt::transparent));
}

void BasePopMenuCell::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHighlighted(m_editEnable);
}

void BasePopMenuCell::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHighlighted(false);
}

void BasePopMenuCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ui->allBtn->setGeometry(rect());
    placeLabels();
}

QLabel* BasePopMenuCell::toggleIV() const
{
    return ui->toggleIV;
}
QLabel* BasePopMenuCell::markIV() const
{
    return ui->markIV;
}
QLabel* BasePopMenuCell::titleLbl() const
{
    return ui->titleLbl;
}
QLabel* BasePopMenuCell::subTitleLbl() const
{
    return ui->subTitleLbl;
}
QPushButton* BasePopMenuCell::allBtn() const
{
    return ui->allBtn;
}

} // namespace app
