#include "app/editor/EditWindowProcessWindow.h"

#include "app/ui/LayerStyle.h"
#include "app/ui/WindowLevel.h"
#include "engine/metal/QVMetalImageOutput.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include "ui_EditWindowProcessWindow.h"

#include <QCloseEvent>
#include <QTimer>

#include <cmath>

namespace app {

namespace {

constexpr qreal kTrackCornerRadius = 2;
constexpr qreal kTrackAlpha = 0.3;

QColor panelColor()
{
    return QColor(54, 53, 61);
}

} // namespace

EditWindowProcessWindow* EditWindowProcessWindow::window()
{
    return new EditWindowProcessWindow();
}

EditWindowProcessWindow::EditWindowProcessWindow()
    : ui(std::make_unique<Ui::EditWindowProcessWindow>()), m_loader(&engine::QVMetalImageOutput::metalLibLoadingProgress)
{
    ui->setupUi(this);
    setFixedSize(size());
    awakeFromNib();
}

EditWindowProcessWindow::~EditWindowProcessWindow() = default;

void EditWindowProcessWindow::awakeFromNib()
{
    setWindowLevel(this, kMainMenuWindowLevel);
    setLayer(this, Layer{panelColor()});
    ui->processViewLabel->setText(platform::localized("The file is loading, please wait patiently..."));
    setTextColor(ui->processViewLabel, Qt::white);
    setTextColor(ui->processVIewValueLabel, Qt::white);
    processViewConfig();
}

void EditWindowProcessWindow::processViewConfig()
{
    m_timeIndex = 0;
    setLayer(ui->processView, Layer{panelColor()});
    QColor track = panelColor();
    track.setAlphaF(kTrackAlpha);
    setLayer(ui->processViewBGLineV, Layer{track, kTrackCornerRadius});
    setLayer(ui->processViewValueLineV, Layer{QColor(Qt::white)});
}

void EditWindowProcessWindow::startProcess()
{
    const QPointer<EditWindowProcessWindow> self(this);
    m_loader(
        [self](std::int32_t done, std::uint64_t total, const QString&) {
            // The window is looked at on the main queue only, where it may go.
            platform::Dispatch::async([self, done, total] {
                if (self)
                    self->showProgress(done, std::int64_t(total));
            });
        },
        [self](bool finished) {
            // Behind the progress posted before it, so the bar is full first.
            platform::Dispatch::async([self, finished] {
                if (self && finished && !self->m_isClosed && self->m_dismissBlock)
                    self->m_dismissBlock();
            });
        });
}

void EditWindowProcessWindow::processing(std::int64_t done, std::int64_t total)
{
    const QPointer<EditWindowProcessWindow> self(this);
    platform::Dispatch::async([self, done, total] {
        if (self)
            self->showProgress(done, total);
    });
}

void EditWindowProcessWindow::showProgress(std::int64_t done, std::int64_t total)
{
    // A loader with nothing to build has no share to show.
    if (total > 0)
        showFill(int(done * kFillSpan / total), done * 100 / total);
}

void EditWindowProcessWindow::startTimedProcess(double interval)
{
    if (m_timer)
        m_timer->deleteLater();
    m_timer = new QTimer(this);
    m_timer->setInterval(int(std::lround(interval * 1000)));
    connect(m_timer, &QTimer::timeout, this, &EditWindowProcessWindow::processTimeToPlay);
    m_timer->start();
}

void EditWindowProcessWindow::processTimeToPlay()
{
    ++m_timeIndex;
    if (m_timeIndex < kTimedSteps) {
        showFill(int(std::lround(double(m_timeIndex) * kTimedStepWidth)), m_timeIndex);
        return;
    }
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    // As with the loader: a window the user closed opens nothing.
    if (!m_isClosed && m_dismissBlock)
        m_dismissBlock();
}

void EditWindowProcessWindow::showFill(int width, std::int64_t percent)
{
    ui->processViewValueLineV->setGeometry(0, 0, width, kFillHeight);
    ui->processVIewValueLabel->setText(QStringLiteral("%1%").arg(percent));
    ui->processView->repaint();
}

void EditWindowProcessWindow::closeEvent(QCloseEvent* event)
{
    // The host hides the window; the platform's own close never runs.
    event->ignore();
    if (!m_closeBlock)
        return;
    m_isClosed = true;
    m_closeBlock();
}

QWidget* EditWindowProcessWindow::processView() const
{
    return ui->processView;
}

QLabel* EditWindowProcessWindow::processViewLabel() const
{
    return ui->processViewLabel;
}

QWidget* EditWindowProcessWindow::processViewBGLineV() const
{
    return ui->processViewBGLineV;
}

QWidget* EditWindowProcessWindow::processViewValueLineV() const
{
    return ui->processViewValueLineV;
}

QLabel* EditWindowProcessWindow::processVIewValueLabel() const
{
    return ui->processVIewValueLabel;
}

} // namespace app
