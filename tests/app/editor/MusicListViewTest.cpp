#include "EditorSoundFixture.h"

#include "app/editor/EditorNotices.h"
#include "app/editor/panels/MusicFiles.h"
#include "app/editor/panels/MusicListView.h"
#include "app/ui/FileNotFoundWindow.h"
#include "platform/foundation/UserFolders.h"
#include "platform/ui/FileManagerReveal.h"

#include "support/UnprivilegedFileAccess.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QUrl>

using namespace vdtest;
using app::MusicItemCellView;
using app::MusicListView;

namespace {

// Screenshots of the states go to VD_SCREENSHOTS when it names a folder.
void keepScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VD_SCREENSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        widget.grab().save(folder + QStringLiteral("/music-") + name + QStringLiteral(".png"));
}

// The desktop's file manager, as the session bus offers it, recording the
// files it is asked to show.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    FakeFileManager()
        : connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                   QStringLiteral("music-file-manager")))
    {
        connection.registerObject(platform::FileManagerReveal::kObjectPath, this,
                                  QDBusConnection::ExportAllSlots);
        registered = connection.registerService(platform::FileManagerReveal::kService);
    }
    ~FakeFileManager() override
    {
        connection.unregisterService(platform::FileManagerReveal::kService);
        QDBusConnection::disconnectFromBus(QStringLiteral("music-file-manager"));
    }

    QDBusConnection connection;
    bool registered = false;
    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

// The general alert that is up, if any.
app::FileNotFoundWindow* shownAlert()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* alert = qobject_cast<app::FileNotFoundWindow*>(widget); alert && alert->isVisible())
            return alert;
    }
    return nullptr;
}

// The music list over the temporary home's Music folder, its alerts
// recorded and its add handler logged.
class MusicListViewTest : public EditorSoundTest
{
protected:
    // A sine tone of that length below the Music folder; each file made is
    // newer than the one before.
    QString music(const QString& relative, double seconds = 1)
    {
        const QString path = musicFolder() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Creation times are far finer than this; the pause only keeps two
        // files from sharing one on a coarse file system.
        QThread::msleep(20);
        EXPECT_TRUE(runFfmpeg(
            {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), path}));
        return path;
    }
    static QString musicFolder() { return platform::userFolder(platform::UserFolder::Music); }

    std::unique_ptr<MusicListView> openList()
    {
        auto list = std::make_unique<MusicListView>(model);
        list->setAddFileHandle([this](const QString& path) { added << path; });
        list->resize(300, 500);
        list->show();
        return list;
    }
    static QStringList rowPaths(const MusicListView& list)
    {
        QStringList paths;
        for (const MusicItemCellView* row : list.rows())
            paths << row->data();
        return paths;
    }
    static bool lengthsRead(const MusicListView& list)
    {
        for (const MusicItemCellView* row : list.rows()) {
            if (!row->playBtn()->isEnabled())
                return false;
        }
        return true;
    }
    static QString colourAt(QWidget& widget, QPoint point)
    {
        return widget.grab().toImage().pixelColor(point).name();
    }

    QStringList added;
};

TEST_F(MusicListViewTest, AnEmptyMusicFolderShowsTheEmptyStateWithItsImportButton)
{
    music(QStringLiteral("LOUD.MP3"));
    QFile text(musicFolder() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    int imports = 0;
    const auto list = openList();
    list->setImportFileHandle([&imports] { ++imports; });

    EXPECT_TRUE(list->rows().isEmpty());
    EXPECT_TRUE(list->emptyBGView()->isVisible());
    EXPECT_FALSE(list->addMusicView()->isVisible());
    EXPECT_EQ(list->emptyAlertLbl()->text(), "No music yet.");
    EXPECT_EQ(list->emptyAddView()->text(), "Add Musics");
    keepScreenshot(*list, QStringLiteral("empty"));
    const QPushButton* add = list->emptyAddView();
    EXPECT_EQ(colourAt(*list, add->mapTo(list.get(), QPoint(add->width() / 2, 3))), "#3b99fc");
    EXPECT_EQ(colourAt(*list, QPoint(4, 4)), "#29272e");
    list->emptyAddView()->click();
    EXPECT_EQ(imports, 1);
    EXPECT_TRUE(model.addMusicArr().isEmpty());
}

TEST_F(MusicListViewTest, FilesBelowTheFolderAreListedNewestFirstWithTheirLengths)
{
    const QString oldest = music(QStringLiteral("first song.mp3"), 1);
    music(QStringLiteral("SHOUT.M4A"));
    const QString imported = music(QStringLiteral("Vidlark Dedudo/imported.m4a"), 2);
    const QString newest = music(QStringLiteral("albums/one/last%20one.wav"), 1);
    const auto list = openList();

    const QStringList expected{newest, imported, oldest};
    EXPECT_EQ(rowPaths(*list), expected);
    EXPECT_EQ(list->libraryArrM(), expected);
    EXPECT_EQ(model.addMusicArr(), expected);
    EXPECT_EQ(list->selectIndex(), -1);
    EXPECT_FALSE(list->emptyBGView()->isVisible());
    EXPECT_TRUE(list->addMusicView()->isVisible());

    const MusicItemCellView* row = list->rows()[0];
    EXPECT_EQ(row->audioNameField()->text(), "last one.wav") << "escapes are decoded";
    EXPECT_EQ(row->height(), MusicItemCellView::kRowHeight);
    EXPECT_EQ(row->itemRow(), 0);
    ASSERT_TRUE(waitUntil([&] { return lengthsRead(*list); }));
    EXPECT_EQ(list->rows()[1]->audioTimeField()->text(), "00:00:02");
    EXPECT_EQ(list->rows()[2]->audioTimeField()->text(), "00:00:01");
    keepScreenshot(*list, QStringLiteral("list"));

    list->rows()[1]->addBtn()->click();
    EXPECT_EQ(added, QStringList{imported});
}

TEST_F(MusicListViewTest, AFileWithoutALengthCanBeNeitherPlayedNorAdded)
{
    QDir().mkpath(musicFolder());
    QFile broken(musicFolder() + QStringLiteral("/broken.mp3"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a sound");
    broken.close();
    const auto list = openList();
    ASSERT_EQ(list->rows().size(), 1);
    ASSERT_TRUE(waitForMainQueueDelay(0.5));
    EXPECT_EQ(list->rows()[0]->audioTimeField()->text(), "--:--:--");
    EXPECT_FALSE(list->rows()[0]->playBtn()->isEnabled());
    EXPECT_FALSE(list->rows()[0]->addBtn()->isEnabled());
}

TEST_F(MusicListViewTest, TheOrderIsNewestFirstWithUnreadableDatesLast)
{
    const QString older = music(QStringLiteral("a.mp3"));
    const QString newer = music(QStringLiteral("b.mp3"));
    const QString gone = musicFolder() + QStringLiteral("/gone.mp3");
    EXPECT_EQ(app::MusicFiles::newestFirst({gone, older, newer}), (QStringList{newer, older, gone}));
    EXPECT_EQ(app::MusicFiles::newestFirst({older, gone, newer, gone}),
              (QStringList{newer, older, gone, gone}));
    EXPECT_TRUE(app::MusicFiles::newestFirst({}).isEmpty());

    // Links share their file's date: many paths of one date keep the order
    // they came in, whichever that is.
    const QString same = music(QStringLiteral("same.mp3"));
    const QString newest = music(QStringLiteral("c.mp3"));
    QStringList links;
    for (int index = 0; index < 40; ++index) {
        links << home.filePath(QStringLiteral("link%1.mp3").arg(index));
        ASSERT_TRUE(QFile::link(same, links.last()));
    }
    QStringList reversed(links.rbegin(), links.rend());
    EXPECT_EQ(app::MusicFiles::newestFirst(QStringList{older} + links + QStringList{newest}),
              QStringList{newest} + links + QStringList{older});
    EXPECT_EQ(app::MusicFiles::newestFirst(reversed + QStringList{newest, older}),
              QStringList{newest} + reversed + QStringList{older});

    struct Case
    {
        const char* path;
        bool valid;
    };
    for (const Case& each : {Case{"/m/a.mp3", true}, Case{"/m/a.MP3", false}, Case{"/m/a.m4a", true},
                             Case{"/m/mp3", false}, Case{"/m.mp3/a", false}, Case{"/m/a.txt", false}})
        EXPECT_EQ(app::MusicFiles::isValidMusicFile(QString::fromLatin1(each.path)), each.valid) << each.path;
}

TEST_F(MusicListViewTest, OnePreviewPlaysAtATimeAndPressingARowStopsIt)
{
    music(QStringLiteral("one.m4a"), 3);
    music(QStringLiteral("two.m4a"), 3);
    const auto list = openList();
    ASSERT_TRUE(waitUntil([&] { return lengthsRead(*list); }));
    MusicItemCellView* first = list->rows()[0];
    MusicItemCellView* second = list->rows()[1];
    QList<const void*> broadcasts;
    const platform::ObserverToken watch = platform::NotificationCenter::defaultCenter().addObserverForName(
        app::EditorNotices::kAudioPlayNotification, nullptr,
        [&broadcasts](const platform::Notification& note) { broadcasts << note.object; });

    first->playBtn()->click();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(first->playBtn()->isChecked());
    ASSERT_TRUE(first->player());
    EXPECT_EQ(broadcasts, QList<const void*>{first->player()}) << "the editor pauses for it";
    keepScreenshot(*list, QStringLiteral("playing"));

    second->playBtn()->click();
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FALSE(first->isPlaying());
    EXPECT_FALSE(first->playBtn()->isChecked());
    EXPECT_FALSE(first->player());

    second->playBtn()->click();
    EXPECT_FALSE(second->isPlaying());
    EXPECT_FALSE(second->player());

    first->playBtn()->click();
    QTest::mousePress(second, Qt::LeftButton, {}, QPoint(40, 30));
    QTest::mouseRelease(second, Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_FALSE(first->isPlaying()) << "a press on any row stops every preview";
    EXPECT_EQ(list->selectIndex(), 1);
    EXPECT_TRUE(second->isSelected());
    EXPECT_EQ(colourAt(*second, QPoint(4, 4)), "#323038");
    EXPECT_EQ(colourAt(*first, QPoint(4, 4)), "#29272e");

    first->playBtn()->click();
    list->stopPlay();
    EXPECT_FALSE(first->isPlaying());
}

TEST_F(MusicListViewTest, APreviewPlayedToItsEndIsOver)
{
    music(QStringLiteral("short.wav"), 0.3);
    const auto list = openList();
    ASSERT_TRUE(waitUntil([&] { return lengthsRead(*list); }));
    MusicItemCellView* row = list->rows()[0];
    row->playBtn()->click();
    ASSERT_TRUE(row->isPlaying());
    ASSERT_TRUE(waitUntil([row] { return !row->isPlaying(); }));
    EXPECT_FALSE(row->playBtn()->isChecked());
    EXPECT_FALSE(row->player());
    row->playBtn()->click();
    EXPECT_TRUE(row->isPlaying()) << "one press plays it again";
}

TEST_F(MusicListViewTest, ADeletedFileLeavesTheListAndOneThatStaysGetsTheAlert)
{
    // The general alert itself, as the user sees it.
    app::EditorAlerts::setShared(nullptr);
    const QString kept = music(QStringLiteral("locked/kept.m4a"));
    const QString doomed = music(QStringLiteral("doomed.m4a"));
    const auto list = openList();
    ASSERT_TRUE(waitUntil([&] { return lengthsRead(*list); }));
    ASSERT_EQ(rowPaths(*list), (QStringList{doomed, kept}));

    list->rows()[0]->playBtn()->click();
    list->rows()[0]->deleteBtnClicked();
    EXPECT_FALSE(QFile::exists(doomed));
    EXPECT_EQ(rowPaths(*list), QStringList{kept});
    EXPECT_FALSE(list->rows()[0]->isPlaying());

    // The unprivileged user may find the file but not remove it.
    for (QDir folder(musicFolder()); folder.path().startsWith(home.path()); folder.cdUp()) {
        const QFile::Permissions permissions = QFileInfo(folder.path()).permissions();
        ASSERT_TRUE(QFile::setPermissions(folder.path(), permissions | QFile::ReadOther | QFile::ExeOther));
    }
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(kept).absolutePath(), QFile::ReadOwner | QFile::ExeOwner |
                                                                          QFile::ReadOther |
                                                                          QFile::ExeOther));
    {
        const UnprivilegedFileAccess unprivileged;
        if (!unprivileged.refusesNewFilesIn(QFileInfo(kept).absolutePath()))
            GTEST_SKIP() << "this container lets every write through";
        list->rows()[0]->deleteBtnClicked();
    }
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(shownAlert()) << "the alert waits for the click to end";
    ASSERT_TRUE(waitUntil([] { return shownAlert() != nullptr; }));
    app::FileNotFoundWindow* alert = shownAlert();
    EXPECT_EQ(alert->titleLbl()->text(), "Note");
    EXPECT_EQ(alert->subtitleLbl()->text(), "Delete failed. There is no permission of this file.");
    EXPECT_EQ(alert->cancelBtn()->text(), "Cancel");
    EXPECT_EQ(alert->openBtn()->text(), "Show in Folder");
    EXPECT_EQ(rowPaths(*list), QStringList{kept}) << "no rescan";
    keepScreenshot(*alert, QStringLiteral("delete-failed"));

    // Its confirm button shows the file in the file manager.
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus for a file manager";
    FakeFileManager manager;
    ASSERT_TRUE(manager.registered);
    const QPointer<app::FileNotFoundWindow> answered(alert);
    alert->openBtn()->click();
    EXPECT_TRUE(waitUntil([&] { return !answered || !answered->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return !manager.shown.isEmpty(); }, 10000));
    EXPECT_EQ(manager.shown, QList<QStringList>{{QUrl::fromLocalFile(kept).toString(QUrl::FullyEncoded)}});

    // A file already gone from the disk changes nothing.
    QFile::setPermissions(QFileInfo(kept).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::remove(kept));
    list->rows()[0]->deleteBtnClicked();
    ASSERT_TRUE(waitForMainQueueDelay(0.2));
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(rowPaths(*list), QStringList{kept});
}

} // namespace

#include "MusicListViewTest.moc"
