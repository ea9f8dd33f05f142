#pragma once

#include "app/library/WindowJobLock.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
namespace Ui {
class ExportProgressPanel;
}

namespace app {

// A small window with a titled progress bar, shown while a long job runs
// (muxing a recording, making a GIF, an export). It has no buttons: its
// caller makes it, shows it, feeds it the fraction done and closes it. The
// label reads the title followed by the percentage in brackets,
// "Process Video...(40%)".
//
// Every panel() is a new panel, owned by the caller, and is not shown again
// once it has been put away. Main thread only.
class ExportProgressPanel : public QWidget
{
    Q_OBJECT

public:
    static std::unique_ptr<ExportProgressPanel> panel();
    ~ExportProgressPanel() override;

    QString titleString() const { return m_titleString; }
    void setTitleString(const QString& title);
    // The fraction done, kept within 0 to 1; not-a-number counts as done.
    float progress() const { return m_progress; }
    void setProgress(float progress);

    // Shows the panel as a sheet on `window` and holds that window still
    // (WindowJobLock) until endSheet(). Destroying the panel ends the sheet,
    // so that a job that never calls back cannot leave its window locked.
    void beginSheetForJob(QWidget* window, WindowJobLock::Buttons buttons = WindowJobLock::Buttons::Disable);
    // Ends the sheet, lets the window go and hides the panel; nothing when it
    // is no sheet.
    void endSheet();
    QWidget* sheetParent() const { return m_sheetParent; }

    QLabel* titleLbl() const;
    QProgressBar* progressIndicator() const;

private:
    ExportProgressPanel();

    std::unique_ptr<Ui::ExportProgressPanel> ui;
    QString m_titleString;
    float m_progress = 0;
    QPointer<QWidget> m_sheetParent;
    std::unique_ptr<WindowJobLock> m_jobLock;
};

} // namespace app
