#include "app/converter/RecentItemView.h"

#include "ui_RecentItemView.h"

#include "app/base/VideoParams.h"
#include "app/converter/PresetListTexts.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Localized.h"

#include <QMouseEvent>

namespace app {

RecentItemView::RecentItemView(QWidget* parent)
    : PresetRowView({std::nullopt, HexColors::hex("#484652"), QColor(59, 131, 252, int(0.15 * 255))}, parent),
      ui(std::make_unique<Ui::RecentItemView>())
{
    ui->setupUi(this);
    setObjectName(kIdentifier);
    ui->nameField->setFont(UiFonts::named(QStringLiteral("Helvetica Bold"), 14));
    setTextColor(ui->nameField, HexColors::colorWithRGB(0xFFFFFF, 0.87));
    for (QLabel* text : {ui->qualityField, ui->kbpsField, ui->StereoField}) {
        text->setFont(UiFonts::system(12));
        setTextColor(text, HexColors::colorWithRGB(0xFFFFFF, 0.6));
    }
    ui->removeBtn->setIcon(UiImages::icon(QStringLiteral("titlebar_close")));
    ui->removeBtn->setToolTip(platform::localized("Remove"));
    connect(ui->removeBtn, &QPushButton::clicked, this, &RecentItemView::removeBtnClick);
    setUpRow(ui->contendView, ui->removeBtn);
}

RecentItemView::~RecentItemView() = default;

void RecentItemView::setVideoParams(const std::shared_ptr<VideoParams>& params)
{
    m_videoParams = params;
    ui->nameField->setText(params ? PresetListTexts::recentNameText(*params) : QString());
    ui->qualityField->setText(params ? params->title() : QString());
    ui->kbpsField->setText(params ? PresetListTexts::bitRateText(params->videoBitRate()) : QString());
    ui->StereoField->setText(params ? PresetListTexts::audioText(*params) : QString());
}

void RecentItemView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        PresetRowView::mousePressEvent(event);
        return;
    }
    hideHoverButton();
    if (m_delegate)
        m_delegate->recentItemViewDidSelect(this);
}

void RecentItemView::removeBtnClick()
{
    if (m_delegate)
        m_delegate->recentItemViewDidDelete(this);
    clearHover();
}

QWidget* RecentItemView::contendView() const
{
    return ui->contendView;
}
QLabel* RecentItemView::nameField() const
{
    return ui->nameField;
}
QLabel* RecentItemView::qualityField() const
{
    return ui->qualityField;
}
QLabel* RecentItemView::kbpsField() const
{
    return ui->kbpsField;
}
QLabel* RecentItemView::StereoField() const
{
    return ui->StereoField;
}
QPushButton* RecentItemView::removeBtn() const
{
    return ui->removeBtn;
}

} // namespace app
