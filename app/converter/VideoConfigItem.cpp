#include "app/converter/VideoConfigItem.h"

#include "ui_VideoConfigItem.h"

#include "app/base/VideoParams.h"
#include "app/converter/PresetListTexts.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Localized.h"

#include <QMouseEvent>

namespace app {

VideoConfigItem::VideoConfigItem(QWidget* parent)
    : PresetRowView({HexColors::hex("#36343D"), HexColors::hex("#484652"), HexColors::colorWithRGB(0x3B83FC, 0.15)},
                    parent),
      ui(std::make_unique<Ui::VideoConfigItem>())
{
    ui->setupUi(this);
    setObjectName(kIdentifier);
    ui->typeField->setFont(UiFonts::named(QStringLiteral("Helvetica Bold"), 14));
    setTextColor(ui->typeField, HexColors::colorWithRGB(0xFFFFFF, 0.87));
    for (QLabel* text : {ui->sizeField, ui->encodeField}) {
        text->setFont(UiFonts::system(12));
        setTextColor(text, HexColors::colorWithRGB(0xFFFFFF, 0.6));
    }
    ui->editBtn->setIcon(UiImages::icon(QStringLiteral("play_ic_edit")));
    ui->closeBtn->setIcon(UiImages::icon(QStringLiteral("titlebar_close")));
    ui->editBtn->setToolTip(platform::localized("Edit"));
    ui->closeBtn->setToolTip(platform::localized("Remove"));
    // The edit button keeps its place whether removal is offered or not.
    QSizePolicy closePolicy = ui->closeBtn->sizePolicy();
    closePolicy.setRetainSizeWhenHidden(true);
    ui->closeBtn->setSizePolicy(closePolicy);
    connect(ui->editBtn, &QPushButton::clicked, this, &VideoConfigItem::editBtnClick);
    connect(ui->closeBtn, &QPushButton::clicked, this, &VideoConfigItem::removeBtnClick);
    setUpRow(ui->contendView, ui->closeBtn);
}

VideoConfigItem::~VideoConfigItem() = default;

void VideoConfigItem::setVideoParams(const std::shared_ptr<VideoParams>& params)
{
    m_videoParams = params;
    ui->typeField->setText(params ? platform::localized(params->title()) : QString());
    ui->sizeField->setText(params ? PresetListTexts::presetSizeText(*params) : QString());
    ui->encodeField->setText(params ? PresetListTexts::audioText(*params) : QString());
}

void VideoConfigItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        PresetRowView::mousePressEvent(event);
        return;
    }
    if (m_delegate)
        m_delegate->videoConfigItemDidSelected(this);
}

void VideoConfigItem::editBtnClick()
{
    if (m_delegate)
        m_delegate->videoConfigItemDidEdit(this);
}

void VideoConfigItem::removeBtnClick()
{
    if (m_delegate)
        m_delegate->videoConfigItemDidRemove(this);
}

QWidget* VideoConfigItem::contendView() const
{
    return ui->contendView;
}
QLabel* VideoConfigItem::typeField() const
{
    return ui->typeField;
}
QLabel* VideoConfigItem::sizeField() const
{
    return ui->sizeField;
}
QLabel* VideoConfigItem::encodeField() const
{
    return ui->encodeField;
}
QPushButton* VideoConfigItem::editBtn() const
{
    return ui->editBtn;
}
QPushButton* VideoConfigItem::closeBtn() const
{
    return ui->closeBtn;
}

} // namespace app
