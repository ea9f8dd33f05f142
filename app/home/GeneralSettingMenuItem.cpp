#include "app/home/GeneralSettingMenuItem.h"

#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"

#include "ui_GeneralSettingMenuItem.h"

#include <QtMath>

namespace app {

namespace {

constexpr qreal kMenuItemCornerRadius = 4;
// Room the title keeps beside its measured width.
constexpr int kMenuItemTitleMargin = 5;
constexpr qreal kMenuItemTitleFontSize = 12;

QColor menuItemSelectedColor()
{
    return QColor::fromRgbF(1, 1, 1, 0.1f);
}

} // namespace

GeneralSettingMenuItem::GeneralSettingMenuItem(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::GeneralSettingMenuItem>())
{
    ui->setupUi(this);
    setLayer(this, Layer{std::nullopt, kMenuItemCornerRadius});
    setLayer(ui->menuItemBtn, Layer{});
    ui->menuItemLbl->setFont(UiFonts::system(kMenuItemTitleFontSize));
    setTextColor(ui->menuItemLbl, QColor::fromRgbF(1, 1, 1, 0.87f));
    ui->menuItemBtn->raise();
    connect(ui->menuItemBtn, &QPushButton::clicked, this, &GeneralSettingMenuItem::itemAction);
}

GeneralSettingMenuItem::~GeneralSettingMenuItem() = default;

void GeneralSettingMenuItem::setImageName(const QString& name)
{
    m_imageName = name;
    ui->menuItemIV->setPixmap(UiImages::pixmap(name, ui->menuItemIV->size(), devicePixelRatioF()));
}

void GeneralSettingMenuItem::setTitle(const QString& title)
{
    m_title = title;
    ui->menuItemLbl->setText(title);
    const qreal fitting = boundingSizeForText(title, ui->menuItemLbl->font(), QSizeF(0, 0)).width();
    resize(qMax(kMinimumWidth, qCeil(fitting) + kMenuItemTitleMargin), height());
}

void GeneralSettingMenuItem::setSelected(bool selected)
{
    m_selected = selected;
    setLayerBackground(this, selected ? std::optional<QColor>(menuItemSelectedColor()) : std::nullopt);
}

void GeneralSettingMenuItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The image and the title stay centred; the button takes every click.
    QRect image = ui->menuItemIV->geometry();
    image.moveLeft((width() - image.width()) / 2);
    ui->menuItemIV->setGeometry(image);
    ui->menuItemLbl->setGeometry(0, ui->menuItemLbl->y(), width(), ui->menuItemLbl->height());
    ui->menuItemBtn->setGeometry(rect());
}

void GeneralSettingMenuItem::itemAction()
{
    if (m_hander)
        m_hander(this);
}

} // namespace app
