#pragma once

#include "platform/display/WindowList.h"

#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace vdtest {

// The program itself (`vidlark-dedudo`) as a user runs it while a phone
// mirrors into it over AirPlay, driven through the X server as a user drives
// it: the home window's File menu and its iOS submenu, the recorder window's
// record and pause buttons, the status item's menu in the home window's
// menu bar. Shared by the end-to-end test and the recording benchmark.
//
// The program runs in the caller's network namespace (a network test's own)
// with the caller's environment, in the caller's temporary home, which
// prepareHome() readies. Where the buttons and entries lie is read from the
// same menus and window made in the calling process, at the sizes the
// program's windows have. Main thread only; the caller's event loop runs
// while it waits.
class AirPlayProgramDriver
{
public:
    // The program's own title of its home window.
    static inline const QString kHomeWindowName = QStringLiteral("Vidlark Dedudo");

    // Record while idle; pause (or resume) and stop while recording.
    enum class RecorderButton { Record, Pause, Stop };

    // Writes the home's defaults that answer the first start's prompts, so
    // that none covers the windows, and keep the virtual audio device's offer
    // away.
    static void answerFirstStartPrompts();
    // Those, the receiver switched on, and `testKey`, the key the stand-in
    // sender wraps its session key with.
    static void prepareHome(const QString& testKey);

    // `environment` is what the program gets beyond the caller's own.
    explicit AirPlayProgramDriver(QString programPath, QProcessEnvironment environment = {});
    // Ends the program, if it still runs.
    ~AirPlayProgramDriver();
    AirPlayProgramDriver(const AirPlayProgramDriver&) = delete;
    AirPlayProgramDriver& operator=(const AirPlayProgramDriver&) = delete;

    // Starts the program and waits for its home window and its receiver,
    // listening on its first port; false when either did not come.
    bool start(int timeoutMs = 30000);
    qint64 processId() const { return m_program.processId(); }
    bool isRunning() const { return m_program.state() != QProcess::NotRunning; }
    // What the program printed so far.
    QString output();

    // The program's shown window of that title.
    std::optional<platform::WindowInfo> shownWindow(const QString& name) const;
    // Waits for it.
    std::optional<platform::WindowInfo> waitForWindow(const QString& name, int timeoutMs);

    // Chooses "[WiFi]<senderName>", the iOS submenu's first entry, in the
    // home window's File menu (the home window brought to the front first),
    // and waits for the recorder window of that title to fit the sender's
    // `picture` size and show it live: many colours that change. None when
    // it did not.
    std::optional<platform::WindowInfo> openSenderWindow(const QString& senderName, QSize picture,
                                                         int timeoutMs = 30000);
    // Clicks a button of the recorder window `window`, which the pointer
    // rests on since openSenderWindow(), until the program logs that the
    // recording started, paused or resumed, or stopped; false when it did
    // not.
    bool clickRecorderButton(const platform::WindowInfo& window, RecorderButton button);
    // Chooses the status item's first entry (a running recording's, which
    // stops it) in the home window's menu bar, the home window brought to
    // the front first; false when the recording did not stop.
    bool chooseFirstStatusEntry();
    // Minimises the window, as the button of its title bar does; false when
    // it did not go.
    bool minimize(const platform::WindowInfo& window);

    // Whether a recording is under way: it leaves its marker from its start
    // to its delivery.
    static bool recordingMarked();
    // The paths of the recordings list, newest first, as the program last
    // wrote it.
    static QStringList registeredRecordings();

    // The CPU seconds, user and system, the program has used.
    double cpuSeconds() const;

private:
    // Brings the home window to the front, as a click on its task-bar
    // entry does, and answers where it is.
    std::optional<platform::WindowInfo> raiseHomeWindow();
    // How often the program has logged any of `texts` so far.
    qsizetype loggedCount(const QStringList& texts);

    QString m_programPath;
    QProcessEnvironment m_environment;
    QProcess m_program;
    QString m_output;
    // Where the home window stands: the window manager placed it at the
    // start, and nothing moves it.
    QRect m_homeBounds;
};

} // namespace vdtest
