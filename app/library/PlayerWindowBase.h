#pragma once

#include "app/ui/PlayerTimeLine.h"
#include "platform/foundation/Error.h"
#include "platform/ui/MouseEventMonitor.h"
#include "platform/ui/TouchBar.h"

#include <QPointer>
#include <QPushButton>
#include <QSizeF>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QFileDialog;
class QLabel;

namespace app {

class ExportProgressPanel;
class FileNotFoundWindow;
class PopMenu;
class TitleBar;
class VolumeBtn;

// The widgets both player windows are made of, taken from their interface
// files (which name them alike).
struct PlayerOutlets
{
    QWidget* playView = nullptr;
    QWidget* settingCV = nullptr;
    QWidget* settingBG = nullptr;
    QWidget* timeLineCV = nullptr;
    QWidget* timeLineView = nullptr;
    QLabel* timeLineImageView = nullptr;
    QWidget* timeLineProgressView = nullptr;
    QLabel* timeLineSlider = nullptr;
    QLabel* timeLineSlider01 = nullptr;
    QWidget* tlTimeBoxView = nullptr;
    QLabel* tlTimeBoxLbl = nullptr;
    QPushButton* playBtn = nullptr;
    QPushButton* prePlayBtn = nullptr;
    QPushButton* reseveBtn = nullptr;
    QLabel* prePlayLbl = nullptr;
    QLabel* reseveLbl = nullptr;
    QLabel* timeLineLbl = nullptr;
    VolumeBtn* volumeBtn = nullptr;
    QPushButton* lrcBtn = nullptr;
    QPushButton* exportBtn = nullptr;
    QPushButton* editBtn = nullptr;

    template <class Ui>
    static PlayerOutlets of(Ui& ui)
    {
        return {ui.playView,
                ui.settingCV,
                ui.settingBG,
                ui.timeLineCV,
                ui.timeLineView,
                ui.timeLineImageView,
                ui.timeLineProgressView,
                ui.timeLineSlider,
                ui.timeLineSlider01,
                ui.tlTimeBoxView,
                ui.tlTimeBoxLbl,
                ui.playBtn,
                ui.prePlayBtn,
                ui.reseveBtn,
                ui.prePlayLbl,
                ui.reseveLbl,
                ui.timeLineLbl,
                ui.volumeBtn,
                ui.lrcBtn,
                ui.exportBtn,
                ui.editBtn};
    }
};

// What the two player windows share: the dark title-less look with its
// centred title, the time line under the picture with its knob and time
// bubble, the speed badges, the controls that follow the pointer, the size
// rule, the damaged-file alert and the process-wide list of open players.
// The subclasses drive their own player (the platform's or the engine's).
//
// The strip under the picture also passes the file on: its "Save As" pop-up
// and the application's save-as command export it as MP4 or GIF or hand it
// to the converter, and the edit button opens it in the editor (through
// PlayerHandOffs). A fresh recording (needSave) is deleted on closing unless
// it was saved or handed on; each subclass decides how closing treats it.
//
// A listed window stays alive until it is closed; closing removes it from
// the list and deletes it. Main thread only.
class PlayerWindowBase : public QWidget, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    // Posted (no sender) whenever a player joins or leaves the list of open
    // players and when a file fails to load.
    static inline const QString kPlayWindowStatueUpdateNotificationKey =
        QStringLiteral("kPlayWindowStatueUpdateNotificationKey");
    static inline const QString kProjectUpdateNotification = QStringLiteral("kProjectUpdateNotification");

    // Whether any player window, of either kind, is open.
    static bool hasPlayWindow();
    // The open players, oldest first.
    static QList<PlayerWindowBase*> openPlayers();

    ~PlayerWindowBase() override;

    QUrl fileURL() const { return m_fileURL; }
    QSizeF videoSize() const { return m_videoSize; }
    // The speed the user chose: 0 stopped by the user, 1, 2, 4 forward,
    // negative backward.
    float rate() const { return m_rate; }
    bool isDraging() const { return m_isDraging; }
    void setIsDraging(bool isDraging);
    double dragDuration() const { return m_dragDuration; }
    bool isProcessGif() const { return m_isProcessGif; }
    void setIsProcessGif(bool isProcessGif);
    bool isFullScreen() const { return m_isFullScreen; }
    // The window's closing callback (the save flow calls it).
    void setComplention(std::function<void()> complention) { m_complention = std::move(complention); }
    // The damaged-file alert while it is up.
    QWidget* damagedAlert() const;
    // The general alert shown as a sheet on the window (damaged file, a
    // failed job, the not-saved notice), else null.
    FileNotFoundWindow* shownAlert() const;

    // The window that a menu command meant for "the player" addresses: the
    // active player, else the one active last, else the newest open one.
    static PlayerWindowBase* frontPlayer();

    // --- Saving and passing the file on ---

    // Titles of the export pop-up's items.
    static inline const QString kExportGIFTitle = QStringLiteral("GIF");
    static inline const QString kExportMP4Title = QStringLiteral("MP4");
    static QString exportOthersTitle();
    // Tags of the application's save-as items.
    enum SaveAsTag { SaveAsGIF = 0, SaveAsMP4 = 1, SaveAsConvertedMP4 = 2 };

    // A fresh recording that survives closing only when it is saved,
    // edited or converted. Re-applying the flag rebuilds the pop-up.
    bool needSave() const { return m_needSave; }
    virtual void setNeedSave(bool needSave);
    // Opened from the recordings window: no export and edit buttons.
    bool isRecordFile() const { return m_isRecordFile; }
    void setIsRecordFile(bool isRecordFile);
    // The file was exported or handed on.
    bool didSave() const { return m_didSave; }
    // The default name of the save panels: the file's name.
    QString saveName() const { return m_saveName; }
    PopMenu* exportMenu() const { return m_exportMenu.get(); }

    // The "Save As" button: opens or closes the export pop-up under `sender`.
    void exportMenuAction(QWidget* sender);
    // The application's save-as command, by the item's tag (SaveAsTag);
    // other tags do nothing.
    void file_saveAsAction(int tag);
    void exportMP4Action();
    // Asks where to save the file as MP4 and exports it there; a playing
    // file is paused first. The flag is only passed on.
    void exportMP4WithCheckBox(bool checkBox);
    // Opens the file in the editor once the editor is free.
    void editAction();
    // The close button's question; true lets the window close now.
    virtual bool windowShouldClose() = 0;
    // The save panel while it shows, else null.
    QFileDialog* savePanel() const;
    // The progress sheet of a running job, else null.
    ExportProgressPanel* progressPanel() const { return m_progressPanel.get(); }

    // Refuses to show a window without a file; hiding always works.
    void setVisible(bool visible) override;

    virtual void autoPlay() = 0;
    virtual void playAction() = 0;
    virtual void prePlayAction() = 0;
    virtual void reservePlayAction() = 0;
    void lrcAction();

    void updateTimeLine();
    void updatePlayStatus();
    // Shows the badge of the current speed and hides it 2 s later.
    void showAlert();
    void hiddenAlert();
    // The window size allowed for a requested one: the picture's aspect over
    // the control strip, within 660 × 220 and the screen's visible area.
    QSize fixSizeWithSize(QSize size) const;
    // Tears the window down and closes it.
    bool close();

    // The touch bar: the play, reverse and fast-forward buttons with the
    // times, the progress slider and, on request, a volume slider.
    platform::TouchBar& touchBar();
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;
    void progressChanged(QSlider* slider);
    void volumeChanged(QSlider* slider);
    QPushButton* tb_playBtn() const { return m_tbPlayBtn; }
    QLabel* tb_timeLineLbl() const { return m_tbTimeLineLbl; }
    // Null until the touch bar asks for its item.
    QSlider* progressSlider() const { return m_progressSlider; }

    const PlayerOutlets& outlets() const { return m_outlets; }
    QLabel* titleLbl() const;
    TitleBar* titleBar() const { return m_titleBar; }

protected:
    explicit PlayerWindowBase(QWidget* parent = nullptr);
    // Builds the look once the interface file is set up.
    void awake(const PlayerOutlets& outlets);

    void joinOpenPlayers();
    void leaveOpenPlayers();
    static void postStatusUpdate();

    // The player's facts, in seconds.
    virtual double itemDuration() const = 0;
    virtual double itemCurrentTime() const = 0;
    virtual bool isPlaying() const = 0;
    virtual PlayerTimeLine::TimeTexts timeTextsFor(double duration, double position) const;
    virtual void setPlayerVolume(float volume) = 0;
    // The scrubbing gestures, x in window coordinates limited to 0…width.
    virtual void timeLinePressed(double x) = 0;
    virtual void timeLineDragged(double x) = 0;
    virtual void timeLineReleased(double x) = 0;
    // Stops and lets go of the player; safe to call twice.
    virtual void releasePlayback() = 0;
    virtual void timeLineRefreshed(double position);
    // Where the touch bar's identifiers begin ("com.vidlark.screen.play").
    virtual QString touchBarIdentifierPrefix() const = 0;
    // A seek asked for by the touch bar's progress slider.
    virtual void seekFromTouchBar(double seconds) = 0;

    void setFileURLValue(const QUrl& url) { m_fileURL = url; }
    void setVideoSize(const QSizeF& size) { m_videoSize = size; }
    void setRateValue(float rate) { m_rate = rate; }
    void setDragDuration(double seconds) { m_dragDuration = seconds; }
    bool needRecoverPlayStatus() const { return m_needRecoverPlayStatus; }
    void setNeedRecoverPlayStatus(bool recover) { m_needRecoverPlayStatus = recover; }
    // Closes the pop-ups every playback action begins with: the volume
    // slider and the export pop-up.
    void closePopups();
    // Fills the strip's export part once the window is built.
    virtual void loadSettingView();
    // Lays the volume, edit and export buttons out from the right.
    void layoutSettingButtons();
    // The path of the file shown, for every hand-off.
    QString moviePath() const { return pathForURL(m_fileURL); }
    // A file URL's path, or the URL's text when it names no local file.
    static QString pathForURL(const QUrl& url);
    void setDidSave(bool didSave) { m_didSave = didSave; }
    void setSaveName(const QString& name) { m_saveName = name; }
    // Whether exporting and editing need at least one whole second of file.
    virtual bool needsWholeSecond() const = 0;
    bool hasWholeSecond() const;
    // The export pop-up's "Others" and the save-as command's converted MP4:
    // the file goes to the converter, with an empty type its own settings.
    virtual void muxThenHandOff(const QString& outputFileType) = 0;
    // Shows the converter with the file queued.
    void handOffToConverter(const QString& path, const QString& outputFileType);
    // What a window notes once the converter or the editor has the file.
    virtual void converterTookFile() {}
    virtual void editorTookFile() {}
    // The separate sound track the editor gets with the movie, if any.
    virtual QString soundTrackPath() const { return {}; }
    // How long a playing file is given to pause before its MP4 export.
    virtual double mp4RetryDelay() const = 0;
    // The export options shown in the MP4 save panel, if any.
    virtual QWidget* mp4Accessory() { return nullptr; }
    // The GIF export of the file shown (the window's exportGIFAction).
    virtual void exportGIF() = 0;
    // The closing callback, handed over once: the window forgets it.
    std::function<void()> takeComplention() { return std::exchange(m_complention, {}); }
    // Writes the MP4 the user chose a place for.
    virtual void exportMP4To(const QString& path) = 0;
    // Ends an export at `path`: a failure is reported and nothing is shown;
    // a written file is shown in the file manager 0.3 s later. True when
    // the file was written.
    bool finishExport(const QString& path, const std::optional<platform::Error>& error);
    // The general alert with "Note", `subtitle` and "OK" as a sheet on the
    // window; `answered` runs once it is put away.
    void showNoteAlert(const QString& subtitle, std::function<void()> answered = {});
    // A progress sheet for a long job, which holds the window still.
    ExportProgressPanel* beginJobSheet(const QString& title);
    void endJobSheet();
    void setTitle(const QString& title);
    // Sizes the window by the size rule and places it on its screen: top
    // edge at the top of the visible area, or centred.
    enum class Placement { Top, Centred };
    void placeForVideo(Placement placement);
    // The damaged-file alert as a sheet; the window closes 0.3 s after it is
    // answered.
    void showDamagedAlert();
    // The position t the pointer at x picks on the time line.
    double positionAt(double x) const;

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildTouchBarViews();
    void exportMenuChose(const QString& title);
    void exportMP4OrHandOff();
    void openInEditor();
    void pointerMoved(const QPointF& globalPos);
    void setTimeLineTall(bool tall);
    void layoutViews();
    double windowX(const QMouseEvent* event) const;

    PlayerOutlets m_outlets;
    TitleBar* m_titleBar = nullptr;
    QUrl m_fileURL;
    QSizeF m_videoSize;
    float m_rate = 0;
    bool m_isDraging = false;
    double m_dragDuration = 0;
    bool m_needRecoverPlayStatus = false;
    bool m_isProcessGif = false;
    bool m_isFullScreen = false;
    bool m_closing = false;
    bool m_listed = false;
    bool m_playStatusShown = false;
    bool m_playStatusKnown = false;
    std::function<void()> m_complention;
    QTimer m_badgeTimer;
    QPointer<FileNotFoundWindow> m_alert;
    bool m_damaged = false;
    bool m_needSave = false;
    bool m_isRecordFile = false;
    bool m_didSave = false;
    QString m_saveName;
    std::unique_ptr<PopMenu> m_exportMenu;
    QPointer<QFileDialog> m_savePanel;
    std::unique_ptr<ExportProgressPanel> m_progressPanel;
    std::unique_ptr<platform::TouchBar> m_touchBar;
    QWidget* m_touchBarView = nullptr;
    QPushButton* m_tbPlayBtn = nullptr;
    QPushButton* m_tbReseveBtn = nullptr;
    QPushButton* m_tbPrePlayBtn = nullptr;
    QLabel* m_tbTimeLineLbl = nullptr;
    QPointer<QSlider> m_progressSlider;
    QPointer<QSlider> m_volumeSlider;
    platform::MouseMonitorToken m_localMonitor;
    platform::MouseMonitorToken m_globalMonitor;
};

} // namespace app
