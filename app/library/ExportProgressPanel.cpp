#include "app/library/ExportProgressPanel.h"

#include "app/ui/WindowPresentation.h"

#include "ui_ExportProgressPanel.h"

#include <QtMath>

#include <algorithm>

namespace app {

namespace {
// The bar counts in thousandths, so that 99.6 % is not drawn full.
constexpr int kProgressSteps = 1000;
} // namespace

std::unique_ptr<ExportProgressPanel> ExportProgressPanel::panel()
{
    return std::unique_ptr<ExportProgressPanel>(new ExportProgressPanel());
}

ExportProgressPanel::ExportProgressPanel() : ui(std::make_unique<Ui::ExportProgressPanel>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    ui->progressIndicator->setRange(0, kProgressSteps);
    ui->progressIndicator->setValue(0);
}

ExportProgressPanel::~ExportProgressPanel()
{
    endSheet();
}

void ExportProgressPanel::beginSheetForJob(QWidget* window, WindowJobLock::Buttons buttons)
{
    if (!window || m_sheetParent)
        return;
    m_sheetParent = window->window();
    // Locked first, so that the window's size is the one the sheet drops from.
    m_jobLock = std::make_unique<WindowJobLock>(m_sheetParent, buttons);
    WindowPresentation::beginSheet(m_sheetParent, this);
}

void ExportProgressPanel::endSheet()
{
    if (m_sheetParent)
        WindowPresentation::endSheet(m_sheetParent, this);
    m_sheetParent = nullptr;
    m_jobLock.reset();
    hide();
}

void ExportProgressPanel::setTitleString(const QString& title)
{
    m_titleString = title;
    setWindowTitle(title);
    const float percent = m_progress * 100.0f;
    ui->titleLbl->setText(title + QString::asprintf("(%.0f%%)", double(percent)));
}

void ExportProgressPanel::setProgress(float progress)
{
    m_progress = qIsNaN(progress) ? 1.0f : std::clamp(progress, 0.0f, 1.0f);
    ui->progressIndicator->setValue(qRound(m_progress * kProgressSteps));
    setTitleString(m_titleString);
}

QLabel* ExportProgressPanel::titleLbl() const
{
    return ui->titleLbl;
}

QProgressBar* ExportProgressPanel::progressIndicator() const
{
    return ui->progressIndicator;
}

} // namespace app
