#include "app/audio/AudioRoutingDevices.h"
#include "app/audio/VirtualAudioDriver.h"
#include "app/core/MainMenu.h"
#include "app/editor/EditorPrompts.h"
#include "app/ui/FileNotFoundWindow.h"
#include "engine/model/QVProjectManager.h"
#include "platform/display/WindowList.h"
#include "platform/foundation/UserFolders.h"
#include "support/MediaFixture.h"
#include "support/OtherProgramClicks.h"
#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/SyntheticInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>

#include <optional>
#include <ostream>

namespace {

using platform::WindowInfo;
using platform::WindowList;

// The titles of the program's windows. Windows that draw a title of their
// own (the converter) and the alerts bear the program's name, as the home
// window does.
const QString kHomeWindow = QStringLiteral("Vidlark Dedudo");
const QString kPreferencesWindow = QStringLiteral("Preferences");
const QString kConverterWindow = QStringLiteral("Video Converter");
const QString kEditorWindow = QStringLiteral("Edit");

// How long Quit may take to end the program.
constexpr int kQuitMs = 5000;

// Where a menu of the program's menu bars and its items lie, read from the
// program's own menu made here: the menu's title in the bar, in the
// window's coordinates, and, in the menu, the item of an action name, the
// height of an item and the margin below the last one. The home window's
// bar and the editor's begin alike: the application menu, then File, to
// which the editor adds items of its own at the end.
struct MenuPlaces
{
    QRect title;
    QRect item;
    int itemHeight = 0;
    int bottomMargin = 0;

    static MenuPlaces measured(int menuIndex, const QString& itemName)
    {
        app::MainMenu mainMenu;
        QMenuBar* bar = mainMenu.menuBar();
        bar->setAttribute(Qt::WA_DontShowOnScreen);
        bar->adjustSize();
        bar->show();
        QAction* title = bar->actions().value(menuIndex);
        QMenu* menu = title->menu();
        const QRect last = menu->actionGeometry(menu->actions().last());
        QAction* item = itemName.isEmpty() ? nullptr : mainMenu.action(itemName);
        return {bar->actionGeometry(title), item ? menu->actionGeometry(item) : QRect(), last.height(),
                menu->sizeHint().height() - last.bottom() - 1};
    }
};

// Runs xdotool; its output's lines.
QStringList xdotool(const QStringList& arguments)
{
    QProcess run;
    run.start(QStringLiteral("xdotool"), arguments);
    run.waitForFinished();
    return QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The centre of a button of the editor's save prompt shown at `size`, read
// from the same prompt made here.
QPoint promptButtonCentre(QSize size, QPushButton* (app::FileNotFoundWindow::*button)() const)
{
    app::FileNotFoundWindow* prompt = app::FileNotFoundWindow::window();
    prompt->updateInfoDict(app::EditorPrompts::saveAndExitPrompt(true));
    prompt->setAttribute(Qt::WA_DontShowOnScreen);
    prompt->resize(size);
    prompt->show();
    const QPushButton* shown = (prompt->*button)();
    const QPoint centre = shown->mapTo(prompt, shown->rect().center());
    prompt->close();
    return centre;
}

// The program as a user runs it and quits it: from the application menu of
// a window's menu bar or with Ctrl+Q, while windows that do not close on
// request are open, hidden or minimised. With the virtual audio device
// there, the program makes its own combined device the default output as it
// starts; quitting puts back the one it found.
class ProgramQuitTest : public vdtest::SoundServerTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the test desktop";
        vdtest::SoundServerTest::SetUp();
        ASSERT_TRUE(app::VirtualAudioDriver::createDevice());
        speakers = server().defaultSinkName();
        ASSERT_FALSE(speakers.isEmpty());
        ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 2}));
        runtime = home.filePath("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void TearDown() override
    {
        if (IsSkipped())
            return;
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        vdtest::SoundServerTest::TearDown();
    }

    // Starts the program as the desktop does and waits for its home window
    // and for its own device to become the default output.
    void start()
    {
        setUpProcess(program);
        program.start(VD_PROGRAM_PATH, QStringList());
        ASSERT_TRUE(program.waitForStarted(10000));
        std::optional<WindowInfo> shown;
        ASSERT_TRUE(vdtest::waitUntil([&] { return (shown = shownWindow(kHomeWindow)).has_value(); }, 30000))
            << "no home window";
        homeWindow = *shown;
        ASSERT_TRUE(vdtest::waitUntil(
            [&] { return server().defaultSinkName() == app::AudioRoutingDevices::kStackedOutputServerName; },
            20000))
            << "the program left the default output at " << server().defaultSinkName().toStdString();
    }

    // A later start of the program with `arguments`, which the running one
    // takes.
    void request(const QStringList& arguments)
    {
        QProcess later;
        setUpProcess(later);
        later.start(VD_PROGRAM_PATH, arguments);
        ASSERT_TRUE(later.waitForStarted(10000));
        ASSERT_TRUE(vdtest::waitUntil([&] { return later.state() == QProcess::NotRunning; }, 20000));
        ASSERT_EQ(later.exitCode(), 0);
    }

    void setUpProcess(QProcess& process) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    }

    // The program's windows of that title, front to back.
    QList<WindowInfo> windowsNamed(const QString& name) const
    {
        QList<WindowInfo> found;
        for (const WindowInfo& info : WindowList::windows()) {
            if (info.ownerPID == program.processId() && info.name == name)
                found.append(info);
        }
        return found;
    }

    std::optional<WindowInfo> shownWindow(const QString& name) const
    {
        for (const WindowInfo& info : windowsNamed(name)) {
            if (info.isOnScreen)
                return info;
        }
        return std::nullopt;
    }

    std::optional<WindowInfo> waitForWindow(const QString& name)
    {
        std::optional<WindowInfo> shown;
        vdtest::waitUntil([&] { return (shown = shownWindow(name)).has_value(); }, 20000);
        return shown;
    }

    // The converter's window, on screen.
    std::optional<WindowInfo> shownConverter() const
    {
        for (const WindowInfo& info : windowsNamed(kConverterWindow)) {
            if (info.isOnScreen)
                return info;
        }
        return std::nullopt;
    }

    // A window of the program that bears its name beside the home window:
    // an alert.
    std::optional<WindowInfo> shownBesideHome() const
    {
        for (const WindowInfo& info : windowsNamed(kHomeWindow)) {
            if (info.isOnScreen && info.number != homeWindow.number)
                return info;
        }
        return std::nullopt;
    }

    bool homeOnScreen() const
    {
        const std::optional<WindowInfo> info = WindowList::window(homeWindow.number);
        return info && info->isOnScreen;
    }

    // Brings the window to the front, as a click on its task-bar entry
    // does, and waits until it is there, at `bounds` when given: a window
    // coming back from its icon passes other places on the way.
    bool bringToFront(platform::WindowNumber number, std::optional<QRect> bounds = std::nullopt)
    {
        const auto inFront = [&] {
            const std::optional<WindowInfo> front =
                WindowList::windows(WindowList::Option::OnScreenOnly).value(0);
            return front && front->number == number && front->isOnScreen &&
                   (!bounds || front->contentBounds == *bounds);
        };
        if (!inFront()) {
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"),
                                                          QStringLiteral("--sync"), QString::number(number)});
        }
        return vdtest::waitUntil(inFront, 10000);
    }

    // The program's pop-up menu that covers `point`, in root pixels: its
    // window is one of the program's that the window manager does not
    // manage. A menu may show elsewhere for a moment before it moves below
    // its title.
    std::optional<QRect> shownMenuAt(const QPoint& point) const
    {
        QList<platform::WindowNumber> managed;
        for (const WindowInfo& info : WindowList::windows())
            managed.append(info.number);
        for (const QString& window :
             xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(program.processId())})) {
            if (managed.contains(window.toULong()))
                continue;
            QMap<QString, int> geometry;
            for (const QString& line :
                 xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}))
                geometry.insert(line.section(QLatin1Char('='), 0, 0),
                                line.section(QLatin1Char('='), 1).toInt());
            const QRect menu(geometry.value("X"), geometry.value("Y"), geometry.value("WIDTH"),
                             geometry.value("HEIGHT"));
            if (menu.contains(point))
                return menu;
        }
        return std::nullopt;
    }

    // Opens a menu of the menu bar at the top of `window` (in front) and
    // clicks an item: the main menu's item of the action `itemName`, or,
    // without a name, the item `fromEnd` places from the menu's end.
    bool chooseInMenu(const WindowInfo& window, int menuIndex, const QString& itemName, int fromEnd = 0)
    {
        const MenuPlaces places = MenuPlaces::measured(menuIndex, itemName);
        const QPoint bar = window.contentBounds.topLeft();
        // The menu drops from its title's bottom-left.
        const QPoint below = bar + places.title.bottomLeft() + QPoint(2, 3);
        std::optional<QRect> menu;
        if (!vdtest::clickAtUntil(bar + places.title.center(),
                                  [&] { return (menu = shownMenuAt(below)).has_value(); }))
            return false;
        const QPoint item =
            itemName.isEmpty()
                ? QPoint(menu->center().x(), menu->bottom() - places.bottomMargin -
                                                 places.itemHeight * fromEnd + places.itemHeight / 2)
                : menu->topLeft() + places.item.center();
        return vdtest::clickAtUntil(item, [&] { return !shownMenuAt(below); });
    }

    // The application menu's Quit, from the home window.
    void quitFromHomeMenu()
    {
        ASSERT_TRUE(bringToFront(homeWindow.number, homeWindow.contentBounds))
            << "the home window did not come back to the front";
        ASSERT_TRUE(chooseInMenu(homeWindow, 0, QStringLiteral("terminate"))) << "Quit was not chosen";
    }

    // Ctrl+Q in the window of that number, brought to the front first. A
    // window on top has not always taken the keyboard yet: the key waits
    // until the window manager made it the active one.
    void quitWithKeyIn(platform::WindowNumber number)
    {
        ASSERT_TRUE(bringToFront(number)) << "the window did not come to the front";
        const auto isActive = [number] {
            return xdotool({QStringLiteral("getactivewindow")}).value(0) == QString::number(number);
        };
        ASSERT_TRUE(vdtest::waitUntil(isActive, 10000)) << "the window did not take the keyboard";
        vdtest::SyntheticInput::key(QStringLiteral("ctrl+q"));
    }

    void expectQuitCleanly()
    {
        ASSERT_TRUE(vdtest::waitUntil([&] { return program.state() == QProcess::NotRunning; }, kQuitMs))
            << "the program still runs " << kQuitMs << " ms after Quit";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(server().defaultSinkName(), speakers) << "the default output was not put back";
    }

    // The project folder the editor makes for the movie.
    QString projectFolder() const
    {
        return QDir(platform::resolveUserPath(engine::QVProjectManager::kApplicationProjectsFolder))
            .filePath(QFileInfo(movie).fileName());
    }

    // The editor on the movie, opened as the desktop's "edit" action does;
    // the home window steps aside for it.
    std::optional<WindowInfo> openEditor()
    {
        request({QStringLiteral("--edit"), movie});
        const std::optional<WindowInfo> editor = waitForWindow(kEditorWindow);
        if (!editor ||
            !vdtest::waitUntil([&] { return QFileInfo::exists(projectFolder()) && !homeOnScreen(); }))
            return std::nullopt;
        return editor;
    }

    QString movie = home.filePath("Clip.mp4");
    QString runtime;
    QString speakers;
    QProcess program;
    WindowInfo homeWindow;
};

enum class Situation { PreferencesOpen, ConverterMinimised, UnchangedEditorOpen };
enum class Way { Menu, Key };

struct QuitCase
{
    const char* name;
    Situation situation;
    Way way;
};

void PrintTo(const QuitCase& quit, std::ostream* out)
{
    *out << quit.name;
}

class ProgramQuitCaseTest : public ProgramQuitTest, public ::testing::WithParamInterface<QuitCase>
{
};

// Quit ends the program within moments, with status 0 and the default
// output put back, whatever the windows that hide rather than close do. The
// key works in the window in front: the preferences, the home window, the
// editor.
TEST_P(ProgramQuitCaseTest, QuitEndsTheProgramAndPutsTheSoundOutputBack)
{
    const QuitCase& quit = GetParam();
    start();
    ASSERT_FALSE(HasFatalFailure());

    platform::WindowNumber keyWindow = homeWindow.number;
    switch (quit.situation) {
    case Situation::PreferencesOpen: {
        ASSERT_TRUE(bringToFront(homeWindow.number, homeWindow.contentBounds));
        ASSERT_TRUE(chooseInMenu(homeWindow, 0, QStringLiteral("prefrenceAction")));
        const std::optional<WindowInfo> preferences = waitForWindow(kPreferencesWindow);
        ASSERT_TRUE(preferences) << "Preferences did not open";
        keyWindow = preferences->number;
        break;
    }
    case Situation::ConverterMinimised: {
        // The desktop's "convert" action takes a file the editor does not.
        const QString sound = home.filePath("Voice.m4a");
        ASSERT_TRUE(vdtest::makeMedia(sound, {.seconds = 1, .audioFrequency = 440, .video = false}));
        request({QStringLiteral("--convert"), sound});
        ASSERT_FALSE(HasFatalFailure());
        std::optional<WindowInfo> converter;
        ASSERT_TRUE(
            vdtest::waitUntil([&] { return (converter = shownConverter()) && !homeOnScreen(); }, 20000))
            << "the converter did not open in place of the home window";
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowminimize"), QString::number(converter->number)});
        ASSERT_TRUE(vdtest::waitUntil([&] { return !shownConverter(); }))
            << "the converter did not minimise";
        break;
    }
    case Situation::UnchangedEditorOpen: {
        const std::optional<WindowInfo> editor = openEditor();
        ASSERT_TRUE(editor) << "the editor did not open the movie";
        keyWindow = editor->number;
        break;
    }
    }

    if (quit.way == Way::Menu)
        quitFromHomeMenu();
    else
        quitWithKeyIn(keyWindow);
    ASSERT_FALSE(HasFatalFailure());
    expectQuitCleanly();
    if (quit.situation == Situation::UnchangedEditorOpen) {
        EXPECT_FALSE(QFileInfo::exists(projectFolder())) << "the unchanged project made for the movie stays";
    }
}

INSTANTIATE_TEST_SUITE_P(
    , ProgramQuitCaseTest,
    ::testing::Values(QuitCase{"PreferencesOpenMenu", Situation::PreferencesOpen, Way::Menu},
                      QuitCase{"PreferencesOpenKey", Situation::PreferencesOpen, Way::Key},
                      QuitCase{"ConverterMinimisedMenu", Situation::ConverterMinimised, Way::Menu},
                      QuitCase{"ConverterMinimisedKey", Situation::ConverterMinimised, Way::Key},
                      QuitCase{"UnchangedEditorOpenMenu", Situation::UnchangedEditorOpen, Way::Menu},
                      QuitCase{"UnchangedEditorOpenKey", Situation::UnchangedEditorOpen, Way::Key}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

// A changed project asks first: Cancel keeps the program running with the
// editor as it was, and Quit asks again; Delete throws the project away and
// the program ends.
TEST_F(ProgramQuitTest, CancelInAChangedEditorsPromptKeepsTheProgramRunning)
{
    const QString photo = home.filePath("Photo.png");
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(photo));
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<WindowInfo> editor = openEditor();
    ASSERT_TRUE(editor) << "the editor did not open the movie";

    // File > Insert Photo..., the second item from the end, and the photo
    // chosen in the dialog: the project holds a copy of it then.
    ASSERT_TRUE(bringToFront(editor->number));
    ASSERT_TRUE(chooseInMenu(*editor, 1, {}, 2));
    ASSERT_TRUE(vdtest::waitUntil([&] {
        const std::optional<WindowInfo> front =
            WindowList::windows(WindowList::Option::OnScreenOnly).value(0);
        return front && front->ownerPID == program.processId() && front->number != editor->number;
    })) << "no file dialog";
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), photo});
    vdtest::SyntheticInput::key(QStringLiteral("Return"));
    const QDir copies(QDir(projectFolder()).filePath(QStringLiteral("PhotoImg")));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !copies.entryList(QDir::Files).isEmpty(); }))
        << "the photo did not join the project";

    const auto answerPrompt = [&](QPushButton* (app::FileNotFoundWindow::*button)() const) {
        std::optional<WindowInfo> prompt;
        quitWithKeyIn(editor->number);
        if (!vdtest::waitUntil([&] { return (prompt = shownBesideHome()).has_value(); }))
            return false;
        const QPoint target =
            prompt->contentBounds.topLeft() + promptButtonCentre(prompt->contentBounds.size(), button);
        return vdtest::clickAtUntil(target, [&] { return !shownBesideHome(); });
    };
    ASSERT_TRUE(answerPrompt(&app::FileNotFoundWindow::openBtn)) << "no prompt to cancel";
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_TRUE(shownWindow(kEditorWindow)) << "the editor went";
    EXPECT_EQ(server().defaultSinkName(), app::AudioRoutingDevices::kStackedOutputServerName);

    ASSERT_TRUE(answerPrompt(&app::FileNotFoundWindow::otherBtn)) << "Quit did not ask again";
    expectQuitCleanly();
    EXPECT_FALSE(QFileInfo::exists(projectFolder())) << "the discarded project made for the movie stays";
}

} // namespace
