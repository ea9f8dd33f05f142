#include "app/home/SNStatusBar.h"

#include "ui_SNStatusBar.h"

#include "app/home/HotKeyCombination.h"
#include "app/home/RecordingMenuItems.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/UiImages.h"
#include "app/ui/WindowLevel.h"
#include "platform/display/HotKeys.h"
#include "platform/display/WindowList.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Appearance.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>

#include <algorithm>

namespace app {

namespace {

using platform::localized;

// The gap between the control window and the screen's top-right corner.
constexpr int kControlWindowMargin = 8;
const QString kFullscreenBackdropName = QStringLiteral("Fullscreen Backdrop");

QString elapsedTimeText(quint64 seconds)
{
    return QString::asprintf("%02llu:%02llu:%02llu", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

QString runningItemTitle(const char* key, quint64 seconds)
{
    return localized(key).arg(elapsedTimeText(seconds));
}

} // namespace

SNStatusBar* SNStatusBar::statusBar()
{
    // Lives as long as the process, as the tray icon does.
    static SNStatusBar* bar = new SNStatusBar;
    return bar;
}

SNStatusBar::SNStatusBar()
{
    GeneralSettings::defaults();

    const auto makeRunningItem = [this](const QString& title) {
        auto* item = new QAction(title, this);
        connect(item, &QAction::triggered, this, [this, item] { stopRecordAction(item); });
        // A new title re-lays the top of the menu; the re-layout's own
        // changes are not heard again.
        connect(item, &QAction::changed, this, &SNStatusBar::updateIcon);
        return item;
    };
    m_cameraRecordingItem = makeRunningItem(runningItemTitle("Camera Recording(%1)", 0));
    m_iOSRecordingItem = makeRunningItem(runningItemTitle("iOS Device Recording(%1)", 0));
    m_audioRecordingItem = makeRunningItem(runningItemTitle("Audio Recording(%1)", 0));
    m_sepLineItem = new QAction(this);
    m_sepLineItem->setSeparator(true);

    buildControlView();

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_mainItem = new QSystemTrayIcon(this);
        m_controlMenu = std::make_unique<QMenu>();
        m_controlPauseItem = m_controlMenu->addAction(pauseMenuTitle(), this, &SNStatusBar::screenPauseAction);
        m_controlStopItem = m_controlMenu->addAction(localized("Stop Dedudo Recording"), this,
                                                     [this] { stopRecordAction(mainItemButton()); });
        connect(m_mainItem, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason != QSystemTrayIcon::Trigger)
                return;
            QMenu* shown = isControlViewMode() ? m_controlMenu.get() : menu();
            shown->popup(QCursor::pos());
        });
    }

    connect(platform::Appearance::shared(), &platform::Appearance::changed, this, &SNStatusBar::updateIcon);
    m_hotKeyObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        platform::HotKeys::kHotKeyReceivedNotificationKey, nullptr, [this](const platform::Notification& note) {
            hotKeyPressed(note.userInfo.value(platform::HotKeys::kHotKeyIDKey).toUInt(),
                          note.userInfo.value(platform::HotKeys::kModifiersKey).toUInt());
        });

    RecorderSurroundings::setStatusItem(this);
    setRecordtype(0);
}

SNStatusBar::~SNStatusBar() = default;

void SNStatusBar::buildControlView()
{
    m_controlView = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint |
                                                           Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    m_controlView->setAttribute(Qt::WA_ShowWithoutActivating);
    Ui::SNStatusBar form;
    form.setupUi(m_controlView.get());
    m_controlView->setFixedSize(m_controlView->size());
    m_controlView->setAutoFillBackground(true);
    setWindowLevel(m_controlView.get(), kMainMenuWindowLevel);
    m_pauseButton = form.screenRecordPauseBtn;
    m_stopButton = form.screenRecordStartBtn;
    m_timeLabel = form.screenRecordTimeLbl;
    connect(m_pauseButton, &QPushButton::clicked, this, &SNStatusBar::screenPauseAction);
    connect(m_stopButton, &QPushButton::clicked, this, [this] { stopRecordAction(m_stopButton); });
}

QWidget* SNStatusBar::controlWindow() const
{
    return m_controlView->isVisible() ? m_controlView.get() : nullptr;
}

QPointF SNStatusBar::mainItemOrigin() const
{
    const QRect icon = m_mainItem ? m_mainItem->geometry() : QRect();
    if (!icon.isEmpty())
        return QPointF(icon.x(), icon.y() + icon.height());
    if (const QWidget* window = controlWindow())
        return QPointF(window->frameGeometry().bottomLeft() + QPoint(0, 1));
    return mainDisplayCorner();
}

QRectF SNStatusBar::moveViewFrame() const
{
    if (const QWidget* window = controlWindow())
        return QRectF(window->frameGeometry());
    if (m_mainItem && isControlViewMode())
        return QRectF(m_mainItem->geometry());
    return QRectF();
}

bool SNStatusBar::isControlViewMode() const
{
    return (m_recordtype & 1) && m_screenRecording;
}

void SNStatusBar::setRecordtype(int type)
{
    m_recordtype = type;
    if (!(type & 1)) {
        m_screenRecording = false;
        m_screenPausing = false;
        GeneralSettings::defaults().setRegistShortCuts(false);
    }
    if (isControlViewMode())
        m_timeLabel->setText(elapsedTimeText(0));
    updateIcon();
    applyEnabledStates();
    RecordingMenuItems::setShown(m_screenRecording);
    RecordingMenuItems::setPausing(m_screenPausing);
}

void SNStatusBar::updateIcon()
{
    if (m_layingOut)
        return;
    const bool dark = darkModeState();
    if (isControlViewMode()) {
        m_stopButton->setIcon(UiImages::icon(dark ? QStringLiteral("top_ic_logo_stop_white")
                                                  : QStringLiteral("top_ic_logo_stop")));
        const QString pause = m_screenPausing ? QStringLiteral("top_ic_logo_resume") : QStringLiteral("top_ic_logo_pause");
        m_pauseButton->setIcon(UiImages::icon(dark ? pause + QStringLiteral("_white") : pause));
        QPalette palette = m_controlView->palette();
        palette.setColor(QPalette::Window, dark ? QColor(0x2B, 0x2B, 0x2B) : QColor(0xF2, 0xF2, 0xF2));
        palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        m_controlView->setPalette(palette);
        showControlView(!m_mainItem);
    } else {
        showControlView(false);
        layoutRunningItems();
    }
    updateTrayIcon();
}

void SNStatusBar::showControlView(bool show)
{
    if (!show) {
        m_controlView->hide();
        return;
    }
    if (m_controlView->isVisible())
        return;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    m_controlView->move(screen.right() + 1 - m_controlView->width() - kControlWindowMargin,
                        screen.top() + kControlWindowMargin);
    m_controlView->show();
    m_controlView->raise();
}

void SNStatusBar::hostMenuInBar(QMenuBar* bar)
{
    if (m_mainItem || !bar || m_barButton)
        return;
    auto* button = new QToolButton(bar);
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolTip(QCoreApplication::applicationName());
    button->setMenu(menu());
    bar->setCornerWidget(button, Qt::TopRightCorner);
    m_barButton = button;
    updateTrayIcon();
}

QToolButton* SNStatusBar::barButton() const
{
    return m_barButton;
}

void SNStatusBar::updateTrayIcon()
{
    if (m_barButton) {
        m_barButton->setIcon(UiImages::icon(darkModeState() ? QStringLiteral("top_ic_normal_darkmodel")
                                                            : QStringLiteral("top_ic_normal")));
    }
    if (!m_mainItem)
        return;
    const bool dark = darkModeState();
    if (isControlViewMode()) {
        m_mainItem->setIcon(UiImages::icon(dark ? QStringLiteral("top_ic_logo_stop_white")
                                                : QStringLiteral("top_ic_logo_stop")));
        m_mainItem->setContextMenu(m_controlMenu.get());
        m_mainItem->setToolTip(m_timeLabel->text());
        m_controlPauseItem->setText(pauseMenuTitle());
    } else {
        m_mainItem->setIcon(UiImages::icon(dark ? QStringLiteral("top_ic_normal_darkmodel")
                                                : QStringLiteral("top_ic_normal")));
        m_mainItem->setContextMenu(menu());
        m_mainItem->setToolTip(QCoreApplication::applicationName());
    }
    m_mainItem->show();
}

void SNStatusBar::layoutRunningItems()
{
    QMenu* statusMenu = menu();
    m_layingOut = true;
    QList<QAction*> running;
    if (m_recordtype & 8)
        running << m_audioRecordingItem;
    if (m_recordtype & 4)
        running << m_iOSRecordingItem;
    if (m_recordtype & 2)
        running << m_cameraRecordingItem;
    const QList<QAction*> present = statusMenu->actions();
    for (QAction* item : running) {
        if (!present.contains(item))
            updateRecordTime(0, item == m_audioRecordingItem ? 8 : item == m_iOSRecordingItem ? 4 : 2);
    }
    for (QAction* item : {m_cameraRecordingItem, m_iOSRecordingItem, m_audioRecordingItem, m_sepLineItem})
        statusMenu->removeAction(item);
    if (!running.isEmpty()) {
        QAction* above = statusMenu->actions().value(0);
        statusMenu->insertAction(above, m_sepLineItem);
        above = m_sepLineItem;
        for (QAction* item : running) {
            statusMenu->insertAction(above, item);
            above = item;
        }
    }
    m_layingOut = false;
}

bool SNStatusBar::darkModeState() const
{
    return platform::Appearance::shared()->isDark();
}

bool SNStatusBar::canRecordScreen() const
{
    if (m_recordtype & 1)
        return false;
    const QList<platform::WindowInfo> windows = platform::WindowList::windows(platform::WindowList::Option::OnScreenOnly);
    return std::none_of(windows.begin(), windows.end(),
                        [](const platform::WindowInfo& window) { return window.name == kFullscreenBackdropName; });
}

void SNStatusBar::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_pauseButton->setEnabled(enabled);
    m_stopButton->setEnabled(enabled);
    RecordingMenuItems::setEnabled(enabled);
    if (m_controlMenu) {
        m_controlPauseItem->setEnabled(enabled);
        m_controlStopItem->setEnabled(enabled);
    }
}

void SNStatusBar::setScreenRecording(bool recording)
{
    m_screenRecording = recording;
    setRecordtype(m_recordtype);
}

void SNStatusBar::setScreenPausing(bool pausing)
{
    m_screenPausing = pausing;
    updateIcon();
    RecordingMenuItems::setPausing(pausing);
}

QString SNStatusBar::pauseMenuTitle() const
{
    return RecordingMenuItems::pauseTitle(m_screenPausing);
}

void SNStatusBar::setIsTimerView(bool timerView)
{
    m_timerView = timerView;
}

void SNStatusBar::updateRecordTime(quint64 seconds, int type)
{
    switch (type) {
    case 1:
        m_timeLabel->setText(elapsedTimeText(seconds));
        if (m_mainItem && isControlViewMode())
            m_mainItem->setToolTip(m_timeLabel->text());
        break;
    case 2:
        m_cameraRecordingItem->setText(runningItemTitle("Camera Recording(%1)", seconds));
        break;
    case 4:
        m_iOSRecordingItem->setText(
            m_iOSDeviceName.isEmpty()
                ? runningItemTitle("iOS Device Recording(%1)", seconds)
                : localized("%1 Recording(%2)").arg(m_iOSDeviceName, elapsedTimeText(seconds)));
        break;
    case 8:
        m_audioRecordingItem->setText(runningItemTitle("Audio Recording(%1)", seconds));
        break;
    default:
        break;
    }
}

QString SNStatusBar::screenRecordTimeText() const
{
    return m_timeLabel->text();
}

QObject* SNStatusBar::mainItemButton() const
{
    return m_mainItem ? static_cast<QObject*>(m_mainItem) : static_cast<QObject*>(m_stopButton);
}

void SNStatusBar::stopRecordAction(QObject* sender)
{
    activateApplication();
    if (sender && sender == mainItemButton())
        sender = m_stopButton;
    if (sender == m_stopButton && !m_timerView)
        setEnabled(false);
    const QList<QObject*> senders = {m_stopButton, m_cameraRecordingItem, m_iOSRecordingItem, m_audioRecordingItem};
    const qsizetype index = sender ? senders.indexOf(sender) : -1;
    if (index < 0)
        return;
    send(1 << index, 2);
}

void SNStatusBar::screenPauseAction()
{
    activateApplication();
    send(1, 1);
}

void SNStatusBar::hotKeyPressed(quint32 keyCode, quint32 modifiers)
{
    const GeneralSettings& settings = GeneralSettings::defaults();
    const std::optional<int> action =
        hotKeyAction(pressedCombination(keyCode, modifiers), m_screenRecording,
                     {settings.pausingCuts(), settings.stopCuts(), settings.enabledRecordShortCut()});
    if (action)
        send(1, *action);
}

} // namespace app
