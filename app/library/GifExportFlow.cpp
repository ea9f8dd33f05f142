#include "app/library/GifExportFlow.h"

#include "app/library/ExportProgressPanel.h"
#include "app/library/ExportSavePanel.h"
#include "app/library/GIFSettingView.h"
#include "app/library/GifMaking.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/FileManagerReveal.h"

#include <QFileDialog>
#include <QFileInfo>

namespace app {

GifExportFlow* GifExportFlow::of(QWidget* window)
{
    if (auto* flow = window->findChild<GifExportFlow*>(QString(), Qt::FindDirectChildrenOnly))
        return flow;
    return new GifExportFlow(window);
}

GifExportFlow::GifExportFlow(QWidget* window) : QObject(window), m_window(window) {}

GifExportFlow::~GifExportFlow() = default;

GIFSettingView* GifExportFlow::optionsFor(const Video& video)
{
    if (!m_options) {
        m_options = GIFSettingView::view(m_window);
        m_options->setEstimatesShortVideos(true);
        m_options->hide();
    }
    // Another video starts from its own size; the same one keeps the
    // size chosen last time.
    if (video.path != m_optionsVideoPath || video.size != m_options->videoSize()) {
        m_optionsVideoPath = video.path;
        m_options->setVideoSize(video.size);
    }
    m_options->setDuration(float(video.duration));
    return m_options;
}

QFileDialog* GifExportFlow::openSavePanel(const Video& video, Chosen chosen)
{
    if (savePanel() || isMaking())
        return nullptr;
    const QFileInfo source(video.path);
    GIFSettingView* options = optionsFor(video);
    options->setFps(kPanelFpsIndex);
    QFileDialog* panel =
        openExportSavePanel(m_window, platform::localized("Export to GIF"), source.absolutePath(),
                            source.completeBaseName() + QStringLiteral(".gif"), QStringLiteral("GIF (*.gif)"),
                            QStringLiteral("gif"), options);
    m_savePanel = panel;

    connect(panel, &QFileDialog::fileSelected, this,
            [this, chosen = std::move(chosen)](const QString& target) {
                if (target.isEmpty() || !m_options)
                    return;
                const unsigned fps = m_options->fps();
                const QSizeF size = m_options->exportVideoSize();
                QPointer<GifExportFlow> self(this);
                platform::Dispatch::after(kStartDelay, [self, chosen, target, fps, size] {
                    if (self)
                        chosen(target, fps, size);
                });
            });
    // The options outlive the panel, which deletes its children once closed.
    connect(panel, &QDialog::finished, this, [this] {
        if (m_options && m_options->parent() != m_window) {
            m_options->hide();
            m_options->setParent(m_window);
        }
    });
    return panel;
}

QFileDialog* GifExportFlow::savePanel() const
{
    return m_savePanel && m_savePanel->isVisible() ? m_savePanel.data() : nullptr;
}

bool GifExportFlow::make(const Video& video, const QString& gifPath, unsigned fps, const QSizeF& exportSize,
                         WindowJobLock::Buttons buttons, Outcome outcome)
{
    if (isMaking())
        return false;
    m_progressPanel = ExportProgressPanel::panel();
    m_progressPanel->setTitleString(platform::localized("Saving GIF..."));
    m_progressPanel->beginSheetForJob(m_window, buttons);

    GifMaking::Job job;
    job.frameSource = video.frameSource;
    job.videoPath = video.path;
    job.gifPath = gifPath;
    job.fps = fps;
    job.exportSize = exportSize;
    job.videoSize = video.size;
    job.duration = float(video.duration);
    QPointer<GifExportFlow> self(this);
    GifMaking::start(
        job,
        [self](float fraction) {
            if (self && self->m_progressPanel)
                self->m_progressPanel->setProgress(fraction);
        },
        [self, gifPath, outcome = std::move(outcome)](bool written) {
            if (self)
                self->finish(written, gifPath, outcome);
        });
    return true;
}

void GifExportFlow::finish(bool written, const QString& gifPath, const Outcome& outcome)
{
    if (m_progressPanel) {
        m_progressPanel->endSheet();
        m_progressPanel.reset();
    }
    if (written) {
        if (outcome.written)
            outcome.written(gifPath);
    } else {
        FileNotFoundWindow* alert =
            FileNotFoundWindow::noteSheet(m_window, platform::localized("The GIF could not be saved."));
        if (outcome.showAlert)
            outcome.showAlert(alert);
        else
            WindowPresentation::beginSheet(m_window, alert);
    }
    if (outcome.ended)
        outcome.ended();
}

void GifExportFlow::revealFile(const QString& path) const
{
    if (m_fileRevealer)
        m_fileRevealer({path});
    else
        platform::FileManagerReveal::revealFiles({path});
}

} // namespace app
