#pragma once

#include "app/library/GIFSettingView.h"
#include "app/library/GifMaking.h"
#include "app/library/WindowJobLock.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace app {

class ExportProgressPanel;
class FileNotFoundWindow;

// The GIF export of a window that shows one video (a player window, the
// recordings window): the save panel with the GIF options under it, then
// the GIF made (GifMaking) behind the progress sheet while the window is
// held still (WindowJobLock), and the outcome: a written GIF goes to the
// caller's hook, a failed one is reported by the general alert.
//
// Each window has one flow, made on first use and owned by the window. It
// keeps the window's GIF options from one panel to the next, so the size
// chosen stays chosen for the same video; the frame rate starts at 11 each
// time a panel opens. One GIF at a time per window. Main thread only.
class GifExportFlow : public QObject
{
    Q_OBJECT

public:
    // The video a GIF is made of.
    struct Video
    {
        QString path;
        QSizeF size; // its picture size, the base of "Original Size"
        double duration = 0;
        GifMaking::FrameSource frameSource = GifMaking::FrameSource::Decoder;
    };
    // What the user chose in the save panel.
    using Chosen = std::function<void(const QString& gifPath, unsigned fps, const QSizeF& exportSize)>;
    struct Outcome
    {
        // The GIF is written: list it, show it, whatever the window does.
        std::function<void(const QString& gifPath)> written;
        // Presents the failure alert; without one it is a sheet on the window.
        std::function<void(FileNotFoundWindow* alert)> showAlert;
        // Runs last, in both outcomes, once the window is free again.
        std::function<void()> ended;
    };

    // Shows files in the file manager.
    using FileRevealer = std::function<void(const QStringList& paths)>;

    // The frame rate the panel opens with is the menu's item at this index ("11").
    static constexpr unsigned kPanelFpsIndex = 10;
    // The GIF starts this long after its panel was confirmed, once the
    // panel is gone from the screen.
    static constexpr double kStartDelay = 0.2;

    // The window's flow, made on first use.
    static GifExportFlow* of(QWidget* window);
    ~GifExportFlow() override;

    // Shows the save panel on the window, in the video's folder with the
    // video's name ending in ".gif", the options set for the video;
    // `chosen` runs kStartDelay after the user confirmed, while the window
    // is still there. Null (and nothing shown) while a panel shows or a
    // GIF is being made.
    QFileDialog* openSavePanel(const Video& video, Chosen chosen);
    // The panel while it shows, else null.
    QFileDialog* savePanel() const;
    // The window's GIF options (null until a panel opened).
    GIFSettingView* options() const { return m_options; }

    // Makes the GIF at `gifPath` with the progress sheet on the window,
    // which is held still (its buttons disabled or kept as `buttons` says)
    // until the GIF is written or has failed. False, and nothing done, when
    // a GIF of this window is being made.
    bool make(const Video& video, const QString& gifPath, unsigned fps, const QSizeF& exportSize,
              WindowJobLock::Buttons buttons, Outcome outcome);
    bool isMaking() const { return m_progressPanel != nullptr; }
    // The progress sheet while a GIF is made, else null.
    ExportProgressPanel* progressPanel() const { return m_progressPanel.get(); }

    // Shows a written GIF in the file manager, or through the revealer set
    // (tests set their own).
    void revealFile(const QString& path) const;
    void setFileRevealer(FileRevealer revealer) { m_fileRevealer = std::move(revealer); }

private:
    explicit GifExportFlow(QWidget* window);
    GIFSettingView* optionsFor(const Video& video);
    void finish(bool written, const QString& gifPath, const Outcome& outcome);

    QWidget* m_window;
    QPointer<GIFSettingView> m_options;
    QString m_optionsVideoPath;
    QPointer<QFileDialog> m_savePanel;
    std::unique_ptr<ExportProgressPanel> m_progressPanel;
    FileRevealer m_fileRevealer;
};

} // namespace app
