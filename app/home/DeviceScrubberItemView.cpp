#include "app/home/DeviceScrubberItemView.h"

#include "app/ui/LayerStyle.h"
#include "app/ui/UiImages.h"

#include "ui_DeviceScrubberItemView.h"

namespace app {

namespace {
constexpr qreal kTouchBarItemCornerRadius = 4;
const QColor kTouchBarItemColor(74, 75, 77);
constexpr QSize kDeviceIconSize(16, 16);
} // namespace

void applyTouchBarItemStyle(QWidget* view)
{
    setLayer(view, Layer{kTouchBarItemColor, kTouchBarItemCornerRadius});
}

std::unique_ptr<DeviceScrubberItemView> DeviceScrubberItemView::item()
{
    return std::unique_ptr<DeviceScrubberItemView>(new DeviceScrubberItemView());
}

DeviceScrubberItemView::DeviceScrubberItemView() : ui(std::make_unique<Ui::DeviceScrubberItemView>())
{
    ui->setupUi(this);
    applyTouchBarItemStyle(ui->contentView);
    setTextColor(ui->titleLbl, Qt::white);
    setIsAirplay(false);
}

DeviceScrubberItemView::~DeviceScrubberItemView() = default;

void DeviceScrubberItemView::setIsAirplay(bool airplay)
{
    m_isAirplay = airplay;
    ui->imageIV->setPixmap(
        UiImages::pixmap(airplay ? QStringLiteral("home_ic_airplay.pdf") : QStringLiteral("home_ic_usb.pdf"),
                         kDeviceIconSize, devicePixelRatioF()));
}

void DeviceScrubberItemView::setTitle(const QString& title)
{
    m_title = title;
    ui->titleLbl->setText(title);
}

QWidget* DeviceScrubberItemView::contentView() const
{
    return ui->contentView;
}

QLabel* DeviceScrubberItemView::imageIV() const
{
    return ui->imageIV;
}

QLabel* DeviceScrubberItemView::titleLbl() const
{
    return ui->titleLbl;
}

} // namespace app
