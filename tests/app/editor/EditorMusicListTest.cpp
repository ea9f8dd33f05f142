#include "EditorSoundFixture.h"

#include "app/editor/EditorMusicList.h"
#include "app/editor/EditorNotices.h"
#include "app/editor/MusicImport.h"
#include "platform/foundation/FileTimes.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace vdtest;
using app::EditorMusicList;
using app::MusicImport;

namespace {

// The music tool over the 10 s clip, with the open panel answering what the
// test chose and the music list's reload notice counted.
class EditorMusicListTest : public EditorSoundTest
{
protected:
    EditorMusicListTest()
    {
        delete views.musicListView.data();
        MusicImport::setOpenPanel([this](QWidget* window, const QString& folder, const QStringList& extensions) {
            panelRuns << QStringList{folder, extensions.join(' ')};
            EXPECT_EQ(window, &this->window);
            return chosen;
        });
        m_reloads = platform::NotificationCenter::defaultCenter().addObserverForName(
            app::EditorNotices::kMusicListDidUpdateNoti, nullptr, [this](const platform::Notification& note) {
                EXPECT_EQ(note.object, nullptr);
                reloads << QDir(MusicImport::importedMusicFolder()).entryList(QDir::Files);
            });
    }
    ~EditorMusicListTest() override { MusicImport::setOpenPanel(nullptr); }

    QString projectMusic(const QString& name) const
    {
        return project->projectPath() + QStringLiteral("/music/") + name;
    }
    engine::QVProject::SourceList music() const
    {
        engine::QVProject::SourceList list;
        for (const engine::QVSourcePtr& source : project->annotations()) {
            if (source->subType() == engine::QVSource::MusicSubType)
                list << source;
        }
        return list;
    }
    QStringList storedAddedMusic() const
    {
        return platform::UserDefaults::standardUserDefaults().stringArrayForKey(MusicImport::kAddMusicArrKey);
    }
    void addFromList(const QString& path) { views.musicListView->addFileHandle()(path); }
    void importFromList() { views.musicListView->importFileHandle()(); }

    EditorMusicList musicList{&window, views, canvas, sources, panelArea, model};
    QStringList chosen;
    QList<QStringList> panelRuns;
    QList<QStringList> reloads;

private:
    platform::ObserverToken m_reloads;
};

TEST_F(EditorMusicListTest, TheListIsUpWhileTheToolLastsAndThePreviewTakesDroppedMusicMeanwhile)
{
    musicList.showMusicListView();
    const QPointer<app::MusicListView> list = views.musicListView;
    ASSERT_TRUE(list);
    EXPECT_EQ(toolArea->widget(), list.data());
    EXPECT_TRUE(list->isVisibleTo(&window));
    EXPECT_EQ(list->width(), views.editToolView->width());
    EXPECT_TRUE(list->addFileHandle() && list->importFileHandle());
    EXPECT_TRUE(views.editPlayView->acceptDrops());

    musicList.removeMusicListView();
    EXPECT_FALSE(views.musicListView);
    EXPECT_FALSE(toolArea->widget());
    EXPECT_FALSE(views.editPlayView->acceptDrops());
    EXPECT_TRUE(waitDeleted(list));

    // Without a list the drop registration still goes.
    views.editPlayView->registerMusicForDraggedTypes();
    musicList.removeMusicListView();
    EXPECT_FALSE(views.editPlayView->acceptDrops());
}

TEST_F(EditorMusicListTest, AnAddedFileIsCopiedUnderAFreeNameAndStartsAtTheCanvasTimeSelectedAsOneStep)
{
    const QString song = sound(QStringLiteral("song.m4a"), 3);
    musicList.showMusicListView();
    canvas.time = 12.5;

    addFromList(song);
    ASSERT_EQ(music().size(), 1);
    const engine::QVSourcePtr first = music()[0];
    EXPECT_EQ(first->filePath(), projectMusic("song.m4a"));
    EXPECT_EQ(first->sourceType(), engine::QVSource::AudioSource);
    EXPECT_DOUBLE_EQ(first->startTime(), 12.5);
    EXPECT_NEAR(first->duration(), 3.0, 0.1);
    EXPECT_EQ(views.trackView->selectedSourceView()->source(), first);
    EXPECT_TRUE(oneUndoStep());

    addFromList(song);
    addFromList(song);
    QStringList copies;
    for (const engine::QVSourcePtr& source : music())
        copies << QFileInfo(source->filePath()).fileName();
    copies.sort();
    EXPECT_EQ(copies, (QStringList{"song 1.m4a", "song 2.m4a", "song.m4a"}));
    EXPECT_EQ(QDir(project->projectPath() + QStringLiteral("/music")).entryList(QDir::Files), copies);
    EXPECT_TRUE(QFile::exists(song)) << "the chosen file stays where it was";
    EXPECT_TRUE(alerts->shown.isEmpty());
}

TEST_F(EditorMusicListTest, AFileShorterThanATenthIsRefusedWithItsCopyLeftInTheProject)
{
    musicList.showMusicListView();
    const qsizetype before = project->annotations().size();

    addFromList(sound(QStringLiteral("blip.wav"), 0.05));
    EXPECT_EQ(project->annotations().size(), before);
    EXPECT_TRUE(QFile::exists(projectMusic("blip.wav")));
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown[0].window, &window);
    EXPECT_EQ(alerts->shown[0].info.value("AlertWindowTitleKey"), "Note");
    EXPECT_EQ(alerts->shown[0].info.value("AlertWindowSubTitleKey"), "The file is damaged.");
    EXPECT_EQ(alerts->shown[0].info.value("AlertWindowCancelBtnKey"), "Cancel");
    EXPECT_EQ(alerts->shown[0].info.value("AlertWindowConfirmBtnKey"), "OK");
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo());
}

TEST_F(EditorMusicListTest, AnImportCopiesTheReadableFilesAlertsOnceForTheOtherAndTellsTheListOnceAfterAll)
{
    const QString first = sound(QStringLiteral("first.m4a"), 1);
    const QString second = sound(QStringLiteral("second.mp3"), 2);
    const QString broken = home.filePath(QStringLiteral("broken.mp3"));
    QFile text(broken);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a sound at all");
    text.close();
    // An older copy of the second file is in the folder, and the first file
    // is listed already.
    const QString folder = MusicImport::importedMusicFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile older(folder + QStringLiteral("/second.mp3"));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("old");
    older.close();
    model.setAddMusicArr({first});

    musicList.showMusicListView();
    chosen = {first, broken, second};
    importFromList();
    ASSERT_EQ(panelRuns.size(), 1);
    EXPECT_EQ(panelRuns[0][0], model.importMusicFilePath());
    EXPECT_EQ(panelRuns[0][1], app::SnapwellModel::supportAudioExtensions().join(' '));
    EXPECT_TRUE(reloads.isEmpty()) << "the import runs after the panel has closed";

    ASSERT_TRUE(waitForMainQueue());
    EXPECT_EQ(reloads, (QList<QStringList>{{"first.m4a", "second.mp3"}}));
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/second.mp3")).size(), QFileInfo(second).size());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"first.m4a", "second.mp3"}))
        << "no temporary copy is left";
    EXPECT_EQ(alertSubtitles(), QStringList{"The audio file is damaged."});
    EXPECT_EQ(alerts->shown[0].info.value("AlertWindowCancelBtnKey"), QString());
    // The list rescans on the notice: the model then holds the copies it
    // shows, the last one copied first, and that is what is kept. Copies
    // made within one tick of the file system's clock share their time, and
    // either may come first.
    const QString firstCopy = folder + QStringLiteral("/first.m4a");
    const QString secondCopy = folder + QStringLiteral("/second.mp3");
    const QStringList listed = views.musicListView->libraryArrM();
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), (QSet<QString>{firstCopy, secondCopy}));
    if (platform::fileCreationDate(firstCopy) != platform::fileCreationDate(secondCopy))
        EXPECT_EQ(listed, (QStringList{secondCopy, firstCopy}));
    EXPECT_EQ(model.addMusicArr(), listed);
    EXPECT_EQ(storedAddedMusic(), listed);
    EXPECT_TRUE(music().isEmpty()) << "importing adds nothing to the project";
}

TEST_F(EditorMusicListTest, ACancelledOpenPanelChangesNothing)
{
    musicList.showMusicListView();
    importFromList();
    ASSERT_TRUE(waitForMainQueue());
    EXPECT_EQ(panelRuns.size(), 1);
    EXPECT_TRUE(reloads.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(MusicImport::importedMusicFolder()));
    EXPECT_TRUE(storedAddedMusic().isEmpty());
}

} // namespace
