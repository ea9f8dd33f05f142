#include "app/library/GIFSettingView.h"

#include "ui_GIFSettingView.h"

#include "app/library/ExportSavePanel.h"
#include "app/library/GifOptions.h"
#include "platform/foundation/Localized.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QIntValidator>

namespace app {

GIFSettingView* GIFSettingView::view(QWidget* parent)
{
    return new GIFSettingView(parent);
}

GIFSettingView::GIFSettingView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::GIFSettingView>())
{
    ui->setupUi(this);
    ui->fpsTitleLbl->setText(platform::localized("FPS"));
    for (unsigned fps = 1; fps <= GifOptions::kMaxFps; ++fps)
        ui->fpsPop->addItem(QString::number(fps));
    ui->qualityTitleLbl->setText(QStringLiteral("%1:").arg(platform::localized("Quality")));
    for (QLineEdit* field : {ui->qualityWidthLbl, ui->qualityHeightLbl})
        field->setValidator(new QIntValidator(0, 1 << 20, field));

    connect(ui->fpsPop, &QComboBox::activated, this, &GIFSettingView::fpsAction);
    connect(ui->qualityPop, &QComboBox::activated, this, &GIFSettingView::qualityAction);
    connect(ui->qualityWidthLbl, &QLineEdit::textEdited, this, [this] { textDidChange(true); });
    connect(ui->qualityHeightLbl, &QLineEdit::textEdited, this, [this] { textDidChange(false); });
    connect(ui->qualityWidthLbl, &QLineEdit::editingFinished, this, &GIFSettingView::textShouldEndEditing);
    connect(ui->qualityHeightLbl, &QLineEdit::editingFinished, this, &GIFSettingView::textShouldEndEditing);
}

GIFSettingView::~GIFSettingView() = default;

void GIFSettingView::setAsAccessoryOf(QFileDialog* panel)
{
    addPanelAccessory(panel, this);
}

unsigned GIFSettingView::fps() const
{
    return unsigned(ui->fpsPop->currentIndex() + 1);
}

void GIFSettingView::setFps(unsigned fps)
{
    ui->fpsPop->setCurrentIndex(fps <= 10 ? int(fps) : int(GifOptions::kMaxFps) - 1);
    updateGIFSize();
}

void GIFSettingView::setVideoSize(const QSizeF& size)
{
    m_videoSize = size;
    ui->qualityPop->clear();
    ui->qualityPop->addItems(GifOptions::itemsForVideoSize(size));
    ui->qualityPop->setCurrentIndex(0);
    ui->customCV->setHidden(ui->qualityPop->count() > 1);
    ui->qualityWidthLbl->setText(QString::number(size.width(), 'f', 0));
    ui->qualityHeightLbl->setText(QString::number(size.height(), 'f', 0));
    updateGIFSize();
}

QSizeF GIFSettingView::exportVideoSize() const
{
    return GifOptions::exportSizeForTitle(
        ui->qualityPop->currentText(),
        QSizeF(ui->qualityWidthLbl->text().toLongLong(), ui->qualityHeightLbl->text().toLongLong()), m_videoSize);
}

void GIFSettingView::setDuration(float seconds)
{
    m_duration = seconds;
    updateGIFSize();
}

void GIFSettingView::setEstimatesShortVideos(bool estimates)
{
    m_estimatesShortVideos = estimates;
    updateGIFSize();
}

void GIFSettingView::qualityAction()
{
    ui->customCV->setVisible(ui->qualityPop->currentIndex() == ui->qualityPop->count() - 1);
    updateGIFSize();
}

void GIFSettingView::fpsAction()
{
    updateGIFSize();
}

void GIFSettingView::updateGIFSize()
{
    // Without a length there is nothing worth estimating.
    if (m_duration < 1 && !m_estimatesShortVideos) {
        ui->sizeAlertLbl->setText(QString());
        return;
    }
    ui->sizeAlertLbl->setText(GifOptions::estimateText(fps(), m_duration, exportVideoSize()));
}

void GIFSettingView::textDidChange(bool inputWidth)
{
    if (m_videoSize.isEmpty())
        return;
    const QSizeF size =
        inputWidth ? GifOptions::sizeForTypedWidth(ui->qualityWidthLbl->text().toLongLong(), m_videoSize)
                   : GifOptions::sizeForTypedHeight(ui->qualityHeightLbl->text().toLongLong(), m_videoSize);
    ui->qualityWidthLbl->setText(QString::number(size.width(), 'f', 0));
    ui->qualityHeightLbl->setText(QString::number(size.height(), 'f', 0));
    updateGIFSize();
}

void GIFSettingView::textShouldEndEditing()
{
    const qlonglong width = ui->qualityWidthLbl->text().toLongLong();
    const qlonglong height = ui->qualityHeightLbl->text().toLongLong();
    if (width > 0 && height > 0) {
        ui->qualityWidthLbl->setText(QString::number(width));
        ui->qualityHeightLbl->setText(QString::number(height));
    } else {
        // An emptied field puts the video's own size back.
        ui->qualityWidthLbl->setText(QString::number(m_videoSize.width(), 'f', 0));
        ui->qualityHeightLbl->setText(QString::number(m_videoSize.height(), 'f', 0));
    }
    updateGIFSize();
}

QComboBox* GIFSettingView::fpsPop() const
{
    return ui->fpsPop;
}
QComboBox* GIFSettingView::qualityPop() const
{
    return ui->qualityPop;
}
QWidget* GIFSettingView::customCV() const
{
    return ui->customCV;
}
QLineEdit* GIFSettingView::qualityWidthLbl() const
{
    return ui->qualityWidthLbl;
}
QLineEdit* GIFSettingView::qualityHeightLbl() const
{
    return ui->qualityHeightLbl;
}
QLabel* GIFSettingView::sizeAlertLbl() const
{
    return ui->sizeAlertLbl;
}

} // namespace app
