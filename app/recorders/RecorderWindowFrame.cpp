#include "app/recorders/RecorderWindowFrame.h"

#include "app/recorders/RecorderBarHover.h"
#include "app/recorders/RecorderControlsLook.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/RecordingControlRules.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenuWindow.h"
#include "app/ui/ProgressView.h"
#include "app/ui/RollingLevelPlot.h"
#include "app/ui/TitleBar.h"
#include "app/ui/UiImages.h"
#include "app/ui/WindowMenuEntries.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSizeGrip>
#include <QTimer>

#include <utility>

namespace app {

namespace {

// The elapsed time as the control bar, the strip and the status item show it.
QString elapsedText(float duration)
{
    return RecordingControlRules::timeText(duration, -1);
}

} // namespace

RecorderWindowFrame::RecorderWindowFrame(QWidget* window, const RecorderFormControls& controls)
    : m_window(window), m_controls(controls)
{
    setUpWindow();
    if (m_controls.alertView)
        RecorderControlsLook::setUpPermissionNotice(m_controls);
    setUpTitleBar();
    setUpControlBar();
}

RecorderWindowFrame::~RecorderWindowFrame()
{
    // The hover and the slider outlive the frame by a little (they are the
    // window's children) and must not reach it any more.
    delete m_barHover;
    if (m_settingMenu) {
        m_settingMenu->setComplention(nullptr);
        m_settingMenu->setHiddenHander(nullptr);
        m_settingMenu->hidden();
    }
    m_observers.clear();
    m_controls.volumePV->setValueHander(nullptr);
    WindowMenuEntries::shared().removeWindowsItem(m_window);
}

void RecorderWindowFrame::setUpWindow()
{
    QWidget* window = m_window;
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_StyledBackground);
    setLayer(window, Layer{HexColors::hex("#29272E"), 0, 0, {}});
    window->setMouseTracking(true);
    setLayer(m_controls.previewView, Layer{QColor(Qt::black), 0, 0, {}});

    m_controls.recordTouchBar->hide();
    m_controls.filelistBtn->setToolTip(platform::localized("File List"));
    RecorderControlsLook::setImage(m_controls.filelistBtn, QStringLiteral("record_ic_filelist"));
    setRecordEnabled(false);
    new QSizeGrip(window);
    // F11, the key windows of this desktop take full screen with (the
    // platform's own binding for it is empty outside some desktops).
    auto* fullScreenKey = new QShortcut(QKeySequence(Qt::Key_F11), window);
    QObject::connect(fullScreenKey, &QShortcut::activated, window,
                     [this] { m_titleBar->toggleFullScreen(); });
}

void RecorderWindowFrame::setUpTitleBar()
{
    m_titleBar = new TitleBar(m_window);
    m_titleBar->setBackground(Qt::black);
    m_titleBar->setButtonsVisible(true, true);
    m_titleBar->setFullScreenButtonVisible(true);
    QColor text(Qt::white);
    text.setAlphaF(0.87);
    setTextColor(m_titleBar->titleLbl(), text);
    setAlphaValue(m_titleBar->titleLbl(), 0.7);
}

void RecorderWindowFrame::setUpControlBar()
{
    m_controls.settingCV->setAttribute(Qt::WA_StyledBackground);
    m_controls.settingBG->setAttribute(Qt::WA_StyledBackground);
    setLayer(m_controls.settingCV, Layer{std::nullopt, 10, 0, {}});
    QColor backdrop = HexColors::hex("#201F24");
    backdrop.setAlphaF(0.88);
    setLayer(m_controls.settingBG, Layer{backdrop, 10, 0, {}});
    setAlphaValue(m_controls.settingBG, 0.5);
    m_controls.settingIV->setPixmap(
        UiImages::pixmap(QStringLiteral("record_ic_setting"), m_controls.settingIV->size()));
    m_controls.selectIV->setPixmap(
        UiImages::pixmap(QStringLiteral("popview_arrow"), m_controls.selectIV->size()));

    m_controls.audioRecordTimeLbl->setText(QStringLiteral("00:00:00"));
    setTextColor(m_controls.audioRecordTimeLbl, Qt::white);
    setTextColor(m_controls.timeLbl, Qt::white);
}

void RecorderWindowFrame::connectActions(const Actions& actions)
{
    const auto wire = [this](QPushButton* button, const std::function<void()>& action) {
        if (button && action)
            QObject::connect(button, &QPushButton::clicked, m_window, [action] { action(); });
    };
    wire(m_controls.audioRecordBtn, actions.record);
    wire(m_controls.tb_recordBtn, actions.record);
    wire(m_controls.audioRecordPauseBtn, actions.pause);
    wire(m_controls.tb_recordPauseBtn, actions.pause);
    wire(m_controls.settingViewBtn, actions.setting);
    wire(m_controls.volumeBtn, actions.volume);
    wire(m_controls.filelistBtn, actions.fileList);
    wire(m_controls.settingBtn, actions.preferences);
}

void RecorderWindowFrame::hideBarsOnHover(BarsHander shown)
{
    // The menu and the bars belong to the frame, which the window outlives
    // only in its destructor; the hover is the window's child.
    m_barHover = new RecorderBarHover(
        m_window, [this] { return m_settingMenu && m_settingMenu->isVisible(); },
        [this, shown = std::move(shown)](bool show) {
            m_titleBar->setVisible(show);
            m_controls.settingCV->setVisible(show);
            if (shown)
                shown(show);
        });
}

void RecorderWindowFrame::hideBarsWhenIdleInFullScreen(double seconds)
{
    m_barHover->hideWhenIdleInFullScreen(seconds, [this] { hideSettingMenu(); });
}

void RecorderWindowFrame::observe(const QString& name, std::function<void()> handler)
{
    QPointer<QWidget> window = m_window;
    m_observers.push_back(platform::NotificationCenter::defaultCenter().addObserverForName(
        name, nullptr, [window, handler = std::move(handler)](const platform::Notification&) {
            platform::Dispatch::async([window, handler] {
                if (window)
                    handler();
            });
        }));
}

void RecorderWindowFrame::stopObserving()
{
    m_observers.clear();
}

void RecorderWindowFrame::setTitle(const QString& title)
{
    m_titleBar->titleLbl()->setText(title);
    m_window->setWindowTitle(title);
}

void RecorderWindowFrame::showInWindowsMenu(const QString& title)
{
    WindowMenuEntries::shared().addWindowsItem(m_window, title);
}

void RecorderWindowFrame::windowClosed()
{
    WindowMenuEntries::shared().removeWindowsItem(m_window);
}

void RecorderWindowFrame::present()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (m_controls.audioPlotTime)
        m_controls.audioPlotTime->clear();
}

void RecorderWindowFrame::layOut()
{
    const int w = m_window->width();
    const int h = m_window->height();
    m_controls.previewView->setGeometry(0, 0, w, h);
    if (m_controls.alertView)
        m_controls.alertView->setGeometry(0, TitleBar::kHeight, w, h - TitleBar::kHeight);
    m_titleBar->setGeometry(0, 0, w, TitleBar::kHeight);
    RecorderControlsLook::layOutControlBar(m_controls, m_controls.levelView, w, h);
    if (auto* grip = m_window->findChild<QSizeGrip*>())
        grip->setGeometry(w - 16, h - 16, 16, 16);
    m_titleBar->raise();
}

void RecorderWindowFrame::keepShape(ShapeRule rule)
{
    m_shapeRule = std::move(rule);
}

void RecorderWindowFrame::fitTo(const QRect& frame)
{
    m_fitFrame = frame;
    m_fitRetried = false;
    m_fitAfterFullScreen = m_window->isFullScreen();
    if (!m_fitAfterFullScreen)
        applyFit();
}

void RecorderWindowFrame::applyFit()
{
    m_pendingFit = m_fitFrame.size();
    m_fitDeadline = QDeadlineTimer(kFitSettleMs);
    m_window->setGeometry(m_fitFrame);
    const QRect asked = m_fitFrame;
    QTimer::singleShot(kFitSettleMs + 1, m_window, [this, asked] {
        // A newer fit, or one the window reached, needs nothing more; one
        // that full screen overtook is asked for again when that ends.
        if (asked != m_fitFrame || m_fitRetried || m_window->size() == asked.size())
            return;
        if (m_window->isFullScreen()) {
            m_fitAfterFullScreen = true;
            return;
        }
        m_fitRetried = true;
        applyFit();
    });
}

bool RecorderWindowFrame::awaitsFit() const
{
    return m_pendingFit.isValid() && !m_fitDeadline.hasExpired();
}

void RecorderWindowFrame::windowResized()
{
    if (awaitsFit()) {
        if (m_window->size() == m_pendingFit)
            m_pendingFit = QSize();
        return;
    }
    if (!m_shapeRule || m_window->isFullScreen())
        return;
    const QSize wanted = m_shapeRule(m_window->size());
    if (wanted == m_window->size())
        return;
    // Asked once the window manager's answer to the user's drag is in, and
    // only if that answer still wants the same.
    QTimer::singleShot(0, m_window, [this, wanted] {
        if (!awaitsFit() && m_shapeRule(m_window->size()) == wanted)
            m_window->resize(wanted);
    });
}

void RecorderWindowFrame::windowStateChanged(Qt::WindowStates oldState)
{
    const bool fullScreen = m_window->isFullScreen();
    if (auto* grip = m_window->findChild<QSizeGrip*>())
        grip->setVisible(!fullScreen);
    if (fullScreen || !oldState.testFlag(Qt::WindowFullScreen))
        return;
    // The picture that came meanwhile gets its window now.
    if (std::exchange(m_fitAfterFullScreen, false))
        applyFit();
}

void RecorderWindowFrame::setAlertShown(bool shown, QSize minimumSize)
{
    m_controls.alertView->setVisible(shown);
    if (shown) {
        m_controls.alertView->raise();
        m_titleBar->raise();
        m_window->setMinimumSize(minimumSize);
        m_window->resize(m_window->size().expandedTo(minimumSize));
    } else {
        m_window->setMinimumSize(0, 0);
    }
}

void RecorderWindowFrame::setRecordEnabled(bool enabled)
{
    m_controls.audioRecordBtn->setEnabled(enabled);
    m_controls.tb_recordBtn->setEnabled(enabled);
}

void RecorderWindowFrame::setRecording(bool recording)
{
    m_isRecording = recording;
    RecorderControlsLook::setRecording(m_controls, recording);
}

void RecorderWindowFrame::setPausing(bool pausing)
{
    m_isPausing = pausing;
    RecorderControlsLook::setPausing(m_controls, pausing);
}

void RecorderWindowFrame::showLevel(const QByteArray& samples)
{
    // The plot stands still before a recording and while it pauses.
    if (!m_controls.audioPlotTime || samples.isEmpty() || !m_isRecording || m_isPausing)
        return;
    m_controls.audioPlotTime->updateBuffer(reinterpret_cast<const float*>(samples.constData()),
                                           samples.size() / qsizetype(sizeof(float)));
}

void RecorderWindowFrame::showRecordTime(float duration, int statusKind)
{
    m_controls.audioRecordTimeLbl->setText(elapsedText(duration));
    if (RecordingStatusItem* item = RecorderSurroundings::statusItem())
        item->updateRecordTime(RecordingControlRules::shownSeconds(duration, -1), statusKind);
    showStripTime(duration);
}

void RecorderWindowFrame::showStripTime(float duration)
{
    m_controls.timeLbl->setText(elapsedText(duration));
}

void RecorderWindowFrame::setUpVolume(VolumeHander apply)
{
    setVolumeControlsEnabled(false);
    // The sound's state follows first, so that `apply` sees it.
    m_controls.volumePV->setValueHander([this, apply = std::move(apply)](int, float value) {
        if (m_audioEnable && value < RecorderControlsLook::kMutedVolume)
            setAudioEnable(false);
        else if (!m_audioEnable && value >= RecorderControlsLook::kMutedVolume)
            setAudioEnable(true);
        apply(value);
    });
    resetVolume();
}

void RecorderWindowFrame::setAudioEnable(bool enable)
{
    m_audioEnable = enable;
    RecorderControlsLook::setSoundOn(m_controls, enable);
}

void RecorderWindowFrame::resetVolume()
{
    m_controls.volumePV->setCurrentValue(1.0f);
    m_latestVolume = 1.0f;
    setAudioEnable(true);
}

float RecorderWindowFrame::toggleSound()
{
    if (m_audioEnable)
        m_latestVolume = m_controls.volumePV->currentValue();
    setAudioEnable(!m_audioEnable);
    m_controls.volumePV->setCurrentValue(m_audioEnable ? m_latestVolume : 0.0f);
    return m_controls.volumePV->currentValue();
}

void RecorderWindowFrame::setVolumeControlsEnabled(bool enabled)
{
    m_controls.volumePV->setEnabled(enabled);
    m_controls.volumeBtn->setEnabled(enabled);
}

void RecorderWindowFrame::setSettingMenu(std::unique_ptr<PopMenuWindow> menu, ChosenHander chosen)
{
    m_settingMenu = std::move(menu);
    m_settingMenu->setComplention(
        [chosen = std::move(chosen)](PopMenuWindow*, qint64 groupIndex, const std::optional<QString>&) {
            chosen(groupIndex);
        });
    m_settingMenu->setHiddenHander([this](PopMenuWindow*) { setSettingImagesDimmed(false); });
}

void RecorderWindowFrame::toggleSettingMenu()
{
    if (!m_settingMenu)
        return;
    if (m_settingMenu->isVisible()) {
        m_settingMenu->setVisible(false);
        setSettingImagesDimmed(false);
        return;
    }
    m_settingMenu->showInView(m_controls.settingViewBtn);
    setSettingImagesDimmed(true);
}

void RecorderWindowFrame::hideSettingMenu()
{
    if (m_settingMenu)
        m_settingMenu->hidden();
}

void RecorderWindowFrame::setSettingImagesDimmed(bool dimmed)
{
    setAlphaValue(m_controls.settingIV, dimmed ? 0.5 : 1.0);
    setAlphaValue(m_controls.selectIV, dimmed ? 0.5 : 1.0);
}

platform::TouchBar* RecorderWindowFrame::touchBar(platform::TouchBarDelegate* delegate,
                                                  const QString& identifier)
{
    if (!m_touchBar)
        m_touchBar = makeTouchBar(delegate, identifier);
    return m_touchBar.get();
}

std::unique_ptr<platform::TouchBar> RecorderWindowFrame::makeTouchBar(platform::TouchBarDelegate* delegate,
                                                                      const QString& identifier)
{
    auto bar = std::make_unique<platform::TouchBar>();
    bar->setDelegate(delegate);
    bar->setDefaultItemIdentifiers({identifier});
    return bar;
}

std::unique_ptr<platform::TouchBarItem> RecorderWindowFrame::makeTouchBarItem(const QString& identifier)
{
    RecorderControlsLook::styleTouchBarButtons(m_controls);
    return std::make_unique<platform::TouchBarItem>(identifier, m_controls.recordTouchBar);
}

} // namespace app
