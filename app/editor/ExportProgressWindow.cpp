#include "app/editor/ExportProgressWindow.h"

#include "app/ui/ButtonTitleColor.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include "ui_ExportProgressWindow.h"

#include <QPointer>

namespace app {

namespace {

constexpr qreal kContendCornerRadius = 8;
constexpr qreal kCancelCornerRadius = 4;
constexpr qreal kTrackCornerRadius = 2;

QColor faintAccent()
{
    QColor color = HexColors::accentColor();
    color.setAlphaF(0.1f);
    return color;
}

// The look both Cancel controls share: a faint accent fill with an accent rim.
Layer cancelLayer()
{
    return Layer{faintAccent(), kCancelCornerRadius, 1, HexColors::accentColor()};
}

} // namespace

ExportProgressWindow* ExportProgressWindow::window()
{
    static ExportProgressWindow* const s_window = new ExportProgressWindow();
    return s_window;
}

ExportProgressWindow::ExportProgressWindow() : ui(std::make_unique<Ui::ExportProgressWindow>())
{
    ui->setupUi(this);
    setFixedSize(size());
    awakeFromNib();
    connect(ui->cancelField, &QPushButton::clicked, this, &ExportProgressWindow::cancelBtnClick);
    connect(ui->tb_cancelBtn, &QPushButton::clicked, this, &ExportProgressWindow::cancelBtnClick);
}

ExportProgressWindow::~ExportProgressWindow() = default;

void ExportProgressWindow::awakeFromNib()
{
    ui->titleLabel->setText(platform::localized("Exporting Video..."));
    setTextColor(ui->titleLabel, Qt::white);
    setTextColor(ui->progressLabel, Qt::white);
    // Only the rounded panel shows.
    setAttribute(Qt::WA_TranslucentBackground);
    setLayer(ui->contendView, Layer{HexColors::hex("#36343D"), kContendCornerRadius});
    setLayer(ui->cancelExportView, cancelLayer());
    setLayer(ui->progressView, Layer{QColor(93, 93, 103), kTrackCornerRadius});
    setLayer(ui->progressFillView, Layer{HexColors::accentColor(), kTrackCornerRadius});
    ui->cancelField->setText(platform::localized("Cancel"));
    setTitleColor(ui->cancelField, HexColors::accentColor());
    ui->tb_cancelBtn->setText(platform::localized("Cancel"));
    setTitleColor(ui->tb_cancelBtn, HexColors::accentColor());
    updateProgressViews();
}

void ExportProgressWindow::setProgress(double progress)
{
    m_progress = progress;
    const QPointer<ExportProgressWindow> self(this);
    platform::Dispatch::async([self] {
        if (self)
            self->updateProgressViews();
    });
}

void ExportProgressWindow::updateProgressViews()
{
    ui->titleLabel->setText(platform::localized("Exporting Video..."));
    m_proWidthConst = ui->progressView->width() * m_progress;
    QWidget* fill = ui->progressFillView;
    fill->setGeometry(0, 0, qRound(m_proWidthConst), ui->progressView->height());
    ui->progressLabel->setText(QString::asprintf("%.0f%%", m_progress * 100));
}

void ExportProgressWindow::cancelBtnClick()
{
    if (m_cancelHandle)
        m_cancelHandle();
    close();
}

platform::TouchBar& ExportProgressWindow::makeTouchBar()
{
    m_touchBar = std::make_unique<platform::TouchBar>();
    m_touchBar->setDelegate(this);
    m_touchBar->setDefaultItemIdentifiers({kCancelItemIdentifier});
    return *m_touchBar;
}

std::unique_ptr<platform::TouchBarItem> ExportProgressWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                                    const QString& identifier)
{
    if (identifier != kCancelItemIdentifier)
        return nullptr;
    setLayer(ui->tb_cancelBtn, cancelLayer());
    return std::make_unique<platform::TouchBarItem>(identifier, ui->touchBarView);
}

QWidget* ExportProgressWindow::contendView() const
{
    return ui->contendView;
}

QLabel* ExportProgressWindow::titleLabel() const
{
    return ui->titleLabel;
}

QWidget* ExportProgressWindow::progressView() const
{
    return ui->progressView;
}

QWidget* ExportProgressWindow::progressFillView() const
{
    return ui->progressFillView;
}

QLabel* ExportProgressWindow::progressLabel() const
{
    return ui->progressLabel;
}

QWidget* ExportProgressWindow::cancelExportView() const
{
    return ui->cancelExportView;
}

QPushButton* ExportProgressWindow::cancelField() const
{
    return ui->cancelField;
}

QWidget* ExportProgressWindow::touchBarView() const
{
    return ui->touchBarView;
}

QPushButton* ExportProgressWindow::tb_cancelBtn() const
{
    return ui->tb_cancelBtn;
}

} // namespace app
