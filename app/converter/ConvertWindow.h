#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TouchBar.h"

#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFileDialog;
class QLabel;
class QPushButton;
class QScrollArea;
namespace Ui {
class ConvertWindow;
}

namespace app {

class ConfigContendView;
class ConvertTask;
class ConvertlistView;
class VideoParams;

// The batch converter's one window. It turns files (chosen, dropped or
// handed over by the rest of the program) into jobs of the queue, shows them
// in its job list, carries the output setting new jobs take ("All Convert
// to") and their folder ("Where"), and runs or cancels every job at once.
//
// One window serves the program: window() loads it on first use and it is
// never released; closing only hides it, and the queue converts on while it
// is hidden. Open panels run through a chooser that tests replace. Main
// thread only.
class ConvertWindow : public QWidget, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    // The files (or the folder) chosen in an open panel; empty when the
    // panel was cancelled. The panel's own modal run unless replaced.
    using FileChoice = std::function<QStringList(QFileDialog& panel)>;

    static inline const QString kConvertWindowStatusUpdateNotificationKey =
        QStringLiteral("kConvertWindowStatusUpdateNotificationKey");
    static inline const QString kConvertItemIdentifier = QStringLiteral("com.vidlark.convert");
    static inline const QString kCancelItemIdentifier = QStringLiteral("com.vidlark.convert.cancel");
    // The quality the add with a format gives when it names none.
    static constexpr std::int32_t kDefaultOutputQuality = 0;

    // The program's window, loaded on the first call; not shown.
    static ConvertWindow* window();
    // The window when it has been loaded, else null.
    static ConvertWindow* currentWindow();
    // Whether some job is not finished: not succeeded, or its file gone.
    static bool hasConvertTask();

    ~ConvertWindow() override;

    // Adds a job for the file with the window's output setting; false (and
    // nothing added) when nothing is at the path, and, with the damaged-file
    // alert, when the file cannot be read.
    bool addConvertTaskWithFilePath(const QString& path);
    bool addConvertTaskWithURL(const QUrl& url);
    // The same with an output container ("MP4", "MOV", "MKV") and size
    // preset; files without a picture are refused with the alert too.
    bool addConvertTaskWithFilePath(const QString& path, const QString& outputFileType,
                                    std::int32_t outputQuality = kDefaultOutputQuality);

    // Shows or hides the window and tells the status item, the main menu and
    // the home window.
    void setIsVisible(bool visible);
    bool isConvertingAll() const { return m_isConvertingAll; }
    void setIsConvertingAll(bool convertingAll);
    std::uint64_t convertStatus() const { return m_convertStatus; }
    void setConvertStatus(std::uint64_t status);
    const std::shared_ptr<VideoParams>& defaultVideoParams() const { return m_defaultVideoParams; }
    void setDefaultVideoParams(const std::shared_ptr<VideoParams>& params) { m_defaultVideoParams = params; }
    // Set by the "All Convert to" button until the next update of the
    // setting's text, so that a change made there shows the new setting even
    // where a single job differs from it.
    bool isFromSetting() const { return m_isFromSetting; }
    void setIsFromSetting(bool fromSetting) { m_isFromSetting = fromSetting; }

    void loadData();
    // The "All Convert to" and "Where" buttons show the current setting.
    void updateGobleSettings();
    void showImportErrorAlertWithBlock(std::function<void(bool confirmed)> answered);
    void enableImprotFile();
    void disEnableImprotFile();
    void convertFilesChanged();
    // Lays the output settings pane over the window, starting from `params`
    // and with the source picture size `originVideoSize`; `complention` hears
    // the chosen set, or nothing when the pane was closed without one. The
    // job list's menus are withdrawn while the pane is shown.
    void showConfigContendViewWithVideoParams(
        const std::shared_ptr<VideoParams>& params, const QSizeF& originVideoSize,
        std::function<void(const std::shared_ptr<VideoParams>& chosen)> complention);
    // The pane while it is shown, else null.
    ConfigContendView* configContendView() const;

    // The buttons' actions.
    void addFileAction();
    void settingAction();
    void exportToAction();
    void convertAction();
    void closeAction();
    // The program ends (connected to aboutToQuit): a running conversion is
    // cut off, leaving nothing of its output, and the waiting jobs are ready
    // again for the next start.
    void applicationWillTerminate();

    void setFileChoice(FileChoice choice) { m_fileChoice = std::move(choice); }

    platform::TouchBar& touchBar();
    QString escapeKeyReplacementItemIdentifier() const { return kCancelItemIdentifier; }
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;

    ConvertlistView* convertlistView() const { return m_convertlistView; }
    QWidget* contendView() const;
    QWidget* topView() const;
    QPushButton* addBtn() const;
    QScrollArea* scrollView() const;
    QWidget* bottomView() const;
    QLabel* settingTitleLbl() const;
    QPushButton* settingBtn() const;
    QLabel* exportPathLbl() const;
    QPushButton* exportPathBtn() const;
    QLabel* convertBGIV() const;
    QPushButton* convertBtn() const;
    QPushButton* tb_addBtn() const;
    QPushButton* tb_convertBtn() const;
    QPushButton* tb_closeBtn() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepOnMainWindowsScreen();
    ConvertWindow();
    void awakeFromNib();
    void observe();
    bool addTask(const QString& path, const std::optional<QString>& outputFileType,
                 std::int32_t outputQuality);
    void editParams(const std::shared_ptr<ConvertTask>& task);
    void applySettingToReadyTasks();
    void convertStatusChange();
    void queueChanged(int reason);
    void layoutBottomView();
    QStringList chooseFiles(QFileDialog& panel);
    void setButtonTitle(QPushButton* button, const QString& title, Qt::Alignment alignment,
                        const QColor& color);

    std::unique_ptr<Ui::ConvertWindow> ui;
    ConvertlistView* m_convertlistView = nullptr;
    bool m_isConvertingAll = false;
    // Set while the window waits for the window manager's frame, whose
    // title bar may push it past the screen's edge.
    bool m_awaitingFrame = false;
    bool m_isFromSetting = false;
    QPointer<ConfigContendView> m_configContendView;
    std::uint64_t m_convertStatus = 0;
    std::shared_ptr<VideoParams> m_defaultVideoParams;
    FileChoice m_fileChoice;
    std::unique_ptr<platform::TouchBar> m_touchBar;
    std::vector<platform::ObserverToken> m_observers;
};

} // namespace app
