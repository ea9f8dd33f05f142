#include "support/AirPlayProgramDriver.h"

#include "app/airplay/AirDeviceRecorderWindow.h"
#include "app/airplay/OMAirplayManager.h"
#include "app/airplay/SessionKeyUnwrapper.h"
#include "app/capture/RecordingMarker.h"
#include "app/capture/XRAccessableTool.h"
#include "app/core/MainMenu.h"
#include "app/home/ViewController.h"
#include "app/library/RecordFileManager.h"
#include "app/recorders/RecorderControlsLook.h"
#include "app/recorders/VSAccessableGuideModel.h"
#include "app/settings/GeneralSettings.h"
#include "platform/display/WindowImage.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

#include "support/ListeningSockets.h"
#include "support/OtherProgramClicks.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>

#include <cmath>

#include <unistd.h>

namespace vdtest {

namespace {

// What the program logs as a recording starts, pauses or resumes, and stops.
const QString kRecordingStarts = QStringLiteral("the recording starts");
const QString kRecordingPauses = QStringLiteral("the recording pauses");
const QString kRecordingResumes = QStringLiteral("the recording resumes");
const QString kRecordingStops = QStringLiteral("the recording stops");

// A few pixels of the screen around `point`: enough to see a menu come.
QRect around(const QPoint& point)
{
    return QRect(point - QPoint(10, 3), QSize(20, 6));
}

// Where the File menu and its iOS entry lie, read from the program's own
// menu made here: the File title in the menu bar, the iOS entry in the
// File menu, the File menu's width and the bar's height.
struct HomeMenuLayout
{
    QRect fileTitle;
    QRect iOSEntry;
    int fileMenuWidth = 0;
    int barHeight = 0;

    static HomeMenuLayout measured(int barWidth)
    {
        app::MainMenu menu;
        QMenuBar* bar = menu.menuBar();
        bar->setAttribute(Qt::WA_DontShowOnScreen);
        bar->resize(barWidth, bar->sizeHint().height());
        bar->show();
        HomeMenuLayout layout;
        layout.fileTitle = bar->actionGeometry(menu.fileMenu->menuAction());
        // The program hangs its iOS submenu from the entry.
        QAction* iOSEntry = menu.action(QStringLiteral("m_iOSRecord"));
        QMenu submenu;
        iOSEntry->setMenu(&submenu);
        layout.fileMenuWidth = menu.fileMenu->sizeHint().width();
        layout.iOSEntry = menu.fileMenu->actionGeometry(iOSEntry);
        iOSEntry->setMenu(nullptr);
        layout.barHeight = bar->height();
        return layout;
    }
};

// Where a recorder window's button lies in a window of `size`, read from
// the same window made here and laid out at that size without showing. The
// window made here is idle: its record button holds the pause button's
// place, from where a recording moves it to the pause button's right.
QPoint recorderButtonCentre(QSize size, AirPlayProgramDriver::RecorderButton button)
{
    std::unique_ptr<app::AirDeviceRecorderWindow> window(app::AirDeviceRecorderWindow::window());
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->resize(size);
    window->show();
    const QPushButton* record = window->audioRecordBtn();
    const QPushButton* pause = window->audioRecordPauseBtn();
    QPoint centre;
    switch (button) {
    case AirPlayProgramDriver::RecorderButton::Record:
        centre = record->mapTo(window.get(), record->rect().center());
        break;
    case AirPlayProgramDriver::RecorderButton::Pause:
        centre = pause->mapTo(window.get(), pause->rect().center());
        break;
    case AirPlayProgramDriver::RecorderButton::Stop:
        centre = pause->mapTo(window.get(), pause->rect().center()) +
                 QPoint(record->width() + app::RecorderControlsLook::kButtonGap, 0);
        break;
    }
    window->hide();
    return centre;
}

// How many distinct colours the picture holds: a phone's live screen has
// hundreds, the window's backdrop one.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

} // namespace

void AirPlayProgramDriver::answerFirstStartPrompts()
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(app::XRAccessableTool::Authorized, app::XRAccessableTool::kScreenStatusKey);
    defaults.setBool(true, app::kAudioSettingPageShowFlagKey);
    defaults.setInteger(1, app::ViewController::kSoundGuideAlertKey);
    // General mode: no offer of the virtual audio device over the windows.
    app::GeneralSettings::defaults().setUseAutoAudioSetting(false);
    defaults.synchronize();
}

void AirPlayProgramDriver::prepareHome(const QString& testKey)
{
    answerFirstStartPrompts();
    app::GeneralSettings::defaults().setAirPlayReceiverEnabled(true);
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(testKey, app::SessionKeyUnwrapper::kTestKeyWrapKey);
    defaults.synchronize();
}

AirPlayProgramDriver::AirPlayProgramDriver(QString programPath, QProcessEnvironment environment)
    : m_programPath(std::move(programPath)), m_environment(std::move(environment))
{
}

AirPlayProgramDriver::~AirPlayProgramDriver()
{
    if (!isRunning())
        return;
    m_program.terminate();
    if (!m_program.waitForFinished(15000))
        m_program.kill();
    m_program.waitForFinished();
}

bool AirPlayProgramDriver::start(int timeoutMs)
{
    // A runtime folder of its own: the program's instance socket lives there.
    const QString runtime = QDir::home().filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("vd.home.controller.info=true;vd.airplay.info=true;vd.airplay.recorder.info=true"));
    environment.insert(m_environment);
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.start(m_programPath, QStringList());
    if (!m_program.waitForStarted(10000))
        return false;
    const QList<ListeningSocket> receiver{{QHostAddress(QHostAddress::AnyIPv6), app::OMAirplayManager::kFirstPort}};
    if (!waitForWindow(kHomeWindowName, timeoutMs) ||
        !waitUntil([&] { return listeningTcpSockets().contains(receiver.first()); }, timeoutMs))
        return false;
    // Placed by now: the receiver started after the window showed.
    m_homeBounds = shownWindow(kHomeWindowName).value_or(platform::WindowInfo()).contentBounds;
    return true;
}

QString AirPlayProgramDriver::output()
{
    m_output += QString::fromLocal8Bit(m_program.readAll());
    return m_output;
}

std::optional<platform::WindowInfo> AirPlayProgramDriver::shownWindow(const QString& name) const
{
    for (const platform::WindowInfo& info : platform::WindowList::windows()) {
        if (info.ownerPID == m_program.processId() && info.name == name && info.isOnScreen)
            return info;
    }
    return std::nullopt;
}

std::optional<platform::WindowInfo> AirPlayProgramDriver::waitForWindow(const QString& name, int timeoutMs)
{
    std::optional<platform::WindowInfo> window;
    waitUntil([&] { return (window = shownWindow(name)).has_value(); }, timeoutMs);
    return window;
}

std::optional<platform::WindowInfo> AirPlayProgramDriver::raiseHomeWindow()
{
    std::optional<platform::WindowInfo> home;
    for (const platform::WindowInfo& info : platform::WindowList::windows()) {
        if (info.ownerPID == m_program.processId() && info.name == kHomeWindowName)
            home = info;
    }
    if (!home)
        return std::nullopt;
    const auto inFront = [number = home->number] {
        const platform::WindowInfo front =
            platform::WindowList::windows(platform::WindowList::Option::OnScreenOnly).value(0);
        return front.number == number && front.isOnScreen;
    };
    if (!inFront()) {
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(home->number)});
    }
    // In front, then back where it stood since the start: the window comes
    // back from its icon (a recorder window minimises it) through other
    // places.
    const bool placed = waitUntil(
        [&] {
            home = shownWindow(kHomeWindowName);
            return inFront() && home && home->contentBounds == m_homeBounds;
        },
        10000);
    return placed ? home : std::nullopt;
}

std::optional<platform::WindowInfo> AirPlayProgramDriver::openSenderWindow(const QString& senderName, QSize picture,
                                                                           int timeoutMs)
{
    const std::optional<platform::WindowInfo> home = raiseHomeWindow();
    if (!home)
        return std::nullopt;
    const HomeMenuLayout layout = HomeMenuLayout::measured(home->contentBounds.width());
    const QPoint bar = home->contentBounds.topLeft();
    // The menu drops from the title's bottom-left; a click on an entry with
    // a submenu opens the submenu beside it, its first entry level with it.
    // Each click is made again while the menu it was for stays as it was.
    const QPoint menu = bar + layout.fileTitle.bottomLeft() + QPoint(0, 1);
    const QPoint iOSEntry = menu + layout.iOSEntry.center();
    const QPoint senderEntry(menu.x() + layout.fileMenuWidth + 40, iOSEntry.y());
    const ScreenArea fileMenu(around(iOSEntry));
    if (!clickAtUntil(bar + layout.fileTitle.center(), [&] { return fileMenu.changed(); }))
        return std::nullopt;
    const ScreenArea submenu(around(senderEntry));
    if (!clickAtUntil(iOSEntry, [&] { return submenu.changed(); }, [&] { return fileMenu.changed(); }))
        return std::nullopt;
    const QString title = QStringLiteral("[WiFi]") + senderName;
    if (!clickAtUntil(senderEntry, [&] { return shownWindow(title).has_value(); },
                      [&] { return submenu.changed(); }))
        return std::nullopt;

    const double shape = double(picture.width()) / picture.height();
    std::optional<platform::WindowInfo> window;
    const bool fitted = waitUntil(
        [&] {
            window = shownWindow(title);
            return window && std::fabs(double(window->contentBounds.width()) / window->contentBounds.height() -
                                       shape) < 0.01;
        },
        timeoutMs);
    if (!fitted)
        return std::nullopt;
    // The pointer rests on the window from now on, so that its control bar
    // shows when a button is to be clicked.
    SyntheticInput::moveTo(window->contentBounds.center());
    const QRect middle(window->contentBounds.center() - QPoint(100, 100), QSize(200, 200));
    QImage first;
    const bool live =
        waitUntil(
            [&] {
                first = platform::WindowImage::capture(window->number, middle);
                return distinctColours(first) > 50;
            },
            timeoutMs) &&
        waitUntil([&] { return platform::WindowImage::capture(window->number, middle) != first; }, timeoutMs);
    return live ? shownWindow(title) : std::nullopt;
}

bool AirPlayProgramDriver::clickRecorderButton(const platform::WindowInfo& window, RecorderButton button)
{
    const QPoint target = window.contentBounds.topLeft() + recorderButtonCentre(window.contentBounds.size(), button);
    QStringList effects;
    switch (button) {
    case RecorderButton::Record:
        effects = {kRecordingStarts};
        break;
    case RecorderButton::Pause:
        effects = {kRecordingPauses, kRecordingResumes};
        break;
    case RecorderButton::Stop:
        effects = {kRecordingStops};
        break;
    }
    const qsizetype before = loggedCount(effects);
    // Moving onto the button keeps the pointer on the window: its control
    // bar stays.
    SyntheticInput::moveTo(target);
    return clickAtUntil(target, [&] { return loggedCount(effects) > before; });
}

bool AirPlayProgramDriver::chooseFirstStatusEntry()
{
    const std::optional<platform::WindowInfo> home = raiseHomeWindow();
    if (!home)
        return false;
    // The status item's button is the menu bar's right-hand corner widget;
    // its menu drops below it.
    const HomeMenuLayout layout = HomeMenuLayout::measured(home->contentBounds.width());
    const QPoint statusButton(home->contentBounds.right() - layout.barHeight / 2,
                              home->contentBounds.top() + layout.barHeight / 2);
    const ScreenArea statusMenu(around(statusButton + QPoint(0, layout.barHeight)));
    const qsizetype before = loggedCount({kRecordingStops});
    const auto stopped = [&] { return loggedCount({kRecordingStops}) > before; };
    // A busy program may show the menu before it takes the keyboard, and the
    // keys then go nowhere: the menu is closed and chosen from again.
    for (int attempt = 0; attempt < 3 && !stopped(); ++attempt) {
        if (!clickAtUntil(statusButton, [&] { return statusMenu.changed(); }))
            return false;
        SyntheticInput::key(QStringLiteral("Down"));
        SyntheticInput::key(QStringLiteral("Return"));
        if (waitUntil(stopped, kOtherProgramClickMs))
            return true;
        SyntheticInput::key(QStringLiteral("Escape"));
        waitUntil([&] { return !statusMenu.changed(); }, kOtherProgramClickMs);
    }
    return stopped();
}

bool AirPlayProgramDriver::minimize(const platform::WindowInfo& window)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowminimize"), QString::number(window.number)});
    return waitUntil([&] {
        const std::optional<platform::WindowInfo> now = platform::WindowList::window(window.number);
        return now && !now->isOnScreen;
    });
}

qsizetype AirPlayProgramDriver::loggedCount(const QStringList& texts)
{
    const QString log = output();
    qsizetype count = 0;
    for (const QString& text : texts)
        count += log.count(text);
    return count;
}

bool AirPlayProgramDriver::recordingMarked()
{
    return !QDir(app::RecordingMarker::folder()).entryList(QDir::Files).isEmpty();
}

QStringList AirPlayProgramDriver::registeredRecordings()
{
    const QVariantMap stored = platform::PropertyList::read(platform::UserDefaults::standardFilePath()).toMap();
    QStringList paths;
    for (const QVariant& entry : stored.value(app::RecordFileManager::kRecordFilesSavedKey).toList())
        paths.append(entry.toMap().value(app::RecordFile::kFilePathKey).toString());
    return paths;
}

double AirPlayProgramDriver::cpuSeconds() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_program.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // After the command's name in parentheses: the state is field 3, user
    // and system time fields 14 and 15, in clock ticks.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / ticks;
}

} // namespace vdtest
