#include "EditorFixture.h"
#include "EditorTimelineLogicFixture.h"
#include "TimelineImportFixture.h"
#include "TimelineViewConsistency.h"

#include "app/editor/EditorUndoApplication.h"
#include "app/editor/timeline/EditPlayView.h"
#include "app/editor/timeline/MediaFileKinds.h"
#include "app/editor/timeline/MediaFilePanel.h"
#include "app/editor/timeline/MediaInsertRun.h"
#include "app/editor/timeline/TrackLayerIndex.h"
#include "app/ui/FileNotFoundWindow.h"
#include "engine/model/QVProjectManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <limits>

using namespace vdtest;
using app::MediaFileKinds;
using app::MediaInsertRun;
using app::QVUndoManager;
using app::TrackLayerIndex;
using app::TracksView;

namespace {

// The track area's insert commands and file drops on loose editor views:
// the panels answered by the test, drops sent as built drag events, the
// alerts recorded, and every edit undone and redone through the shared
// history and the editor's replay, the project and the rows checked at
// each step.
class TimelineImportTest : public EditorTimelineLogicTest
{
protected:
    TimelineImportTest()
    {
        m_observer = platform::NotificationCenter::defaultCenter().addObserverForName(
            QVUndoManager::kUndoManagerNotification, nullptr,
            [this](const platform::Notification& note) { undoApplication.undoManagerNoti(note); });
        app::EditorAlerts::setShared(alerts);
        QDir().mkpath(home.filePath("project"));
        project->setProjectPath(home.filePath("project"));
        project->setVideoSize(1920, 1080);
        engine::QVProjectManager::defaultManager().setCurrentProject(project);
        tracks().setProject(project);
        tracks().updateOriginTime(0, 50);
        tracks().setInsertHander([this](TracksView*, int) { ++insertCalls; });
        QCoreApplication::processEvents();
    }
    ~TimelineImportTest() override
    {
        app::MediaFilePanel::setDialogRunner(nullptr);
        app::EditorAlerts::setShared(nullptr);
        engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
    }

    TracksView& tracks() { return *views.trackView; }
    QVUndoManager& history() { return QVUndoManager::defaultManager(); }

    // Runs an insert command with the panel answered by choosing `paths`
    // (or cancelled), past its delays.
    void insertThroughPanel(void (TracksView::*command)(), const std::optional<QStringList>& paths)
    {
        int panels = 0;
        app::MediaFilePanel::setDialogRunner([&](QFileDialog& dialog) {
            ++panels;
            return answerPanel(dialog, paths);
        });
        (tracks().*command)();
        EXPECT_TRUE(waitUntil([&] { return panels == 1; })) << "the panel opened";
        waitForMainQueueDelay(0.4);
    }
    // Sends the drag's enter and drop at `x`, half way up the area.
    void drop(const QMimeData& data, double x = 300)
    {
        EXPECT_TRUE(dragOnto(tracks(), data, QPointF(x, tracks().height() / 2.0), true));
        waitForMainQueueDelay(0.4);
    }
    QStringList alertTexts() const
    {
        QStringList texts;
        for (const RecordingAlerts::Shown& shown : alerts->shown)
            texts << shown.info.value(app::kAlertWindowSubTitleKey).toString();
        return texts;
    }
    void expectConsistent(const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(project->checkConsistency(), QStringList());
        EXPECT_EQ(timelineViewFaults(tracks()), QStringList());
    }
    // Undoes the edit and redoes it twice: each time the project is as it
    // was before, or as it was after.
    void expectOneUndoStep(const QStringList& before)
    {
        QCoreApplication::processEvents();
        const QStringList after = timelineState(*project);
        ASSERT_NE(after, before) << "the edit changed the project";
        expectConsistent("edited");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(history().canUndo());
            history().undo();
            EXPECT_EQ(timelineState(*project), before);
            expectConsistent("undone");
            QCoreApplication::processEvents();
            ASSERT_TRUE(history().canRedo());
            history().redo();
            EXPECT_EQ(timelineState(*project), after);
            expectConsistent("redone");
            QCoreApplication::processEvents();
        }
    }

    ImportMedia media{home};
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    int insertCalls = 0;
    app::EditorUndoApplication undoApplication{&window, views, canvas, modes, host};

private:
    platform::ObserverToken m_observer;
};

TEST(MediaFileKindsTest, DroppedFilesAreKnownByTheirExtensionInAnyCase)
{
    const struct
    {
        const char* name;
        MediaFileKinds::Kind kind;
    } cases[] = {
        {"clip.Mp4", MediaFileKinds::VideoKind},  {"clip.MTS", MediaFileKinds::VideoKind},
        {"clip.webm", MediaFileKinds::VideoKind}, {"shot.Png", MediaFileKinds::PhotoKind},
        {"shot.JPEG", MediaFileKinds::PhotoKind}, {"shot.tiff", MediaFileKinds::PhotoKind},
        {"song.Mp3", MediaFileKinds::AudioKind},  {"song.wv", MediaFileKinds::AudioKind},
        {"song.AIFF", MediaFileKinds::AudioKind}, {"notes.txt", MediaFileKinds::NoKind},
        {"shot.gif", MediaFileKinds::NoKind},     {"README", MediaFileKinds::NoKind},
        {"archive.mp4.zip", MediaFileKinds::NoKind},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaFileKinds::kindOfDroppedFile(QStringLiteral("/media/") + c.name), c.kind) << c.name;
}

TEST(MediaFileKindsTest, PanelsOfferTheCatalogueListsInBothCases)
{
    EXPECT_EQ(MediaFileKinds::photoExtensions(), QStringList({"png", "jpg", "jpeg", "tiff", "bmp"}));
    const QStringList video = MediaFileKinds::videoExtensions();
    EXPECT_EQ(video.first(), "mp4");
    EXPECT_EQ(video.mid(video.size() - 4), QStringList({"rmvb", "webm", "asf", "dat"}));
    EXPECT_EQ(MediaFileKinds::audioExtensions().last(), "wv");
    EXPECT_EQ(app::MediaFilePanel::namePatterns({"png", "MOV", "mov"}),
              QStringList({"*.png", "*.PNG", "*.mov", "*.MOV"}));
}

TEST(MediaInsertRunTest, PicturesCoverTheCanvasFromItsTopLeft)
{
    const struct
    {
        QSizeF picture;
        QSizeF canvas;
        QRectF frame;
    } cases[] = {
        {{1000, 500}, {1920, 1080}, {0, 0, 2160, 1080}},
        {{500, 1000}, {1920, 1080}, {0, 0, 1920, 3840}},
        {{1920, 1080}, {1920, 1080}, {0, 0, 1920, 1080}},
        {{3, 3}, {1280, 720}, {0, 0, 1280, 1280}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaInsertRun::canvasFillingFrame(c.picture, c.canvas), c.frame) << c.picture.width();
    EXPECT_TRUE(MediaInsertRun::isReadablePictureSize({2, 5}));
    EXPECT_FALSE(MediaInsertRun::isReadablePictureSize({3, 3}));
    EXPECT_FALSE(MediaInsertRun::isReadablePictureSize({std::numeric_limits<double>::infinity(), 10}));
    EXPECT_FALSE(MediaInsertRun::isReadablePictureSize({std::nan(""), 10}));
}

TEST_F(TimelineImportTest, AVideoOfATenthOfASecondIsTakenAndAShorterOneNamed)
{
    const QStringList before = timelineState(*project);
    insertThroughPanel(&TracksView::insertVideo, QStringList{media.video("tenth.mp4", 0.1), media.video("short.mp4", 0.09)});
    ASSERT_EQ(project->assetClips().size(), 2);
    const engine::QVSourcePtr video = project->assetClips().last();
    EXPECT_EQ(QFileInfo(video->filePath()).fileName(), "tenth.mp4");
    EXPECT_DOUBLE_EQ(video->startTime(), 10) << "after the clip that was there";
    EXPECT_EQ(video->baseFrame(), QRectF(240, 0, 1440, 1080)) << "fitted into the canvas";
    EXPECT_EQ(insertCalls, 1);
    EXPECT_EQ(alertTexts(), QStringList{"The video file is damaged."});
    expectOneUndoStep(before);
}

TEST_F(TimelineImportTest, PhotosAreCopiedIntoTheProjectAndTooSmallOnesNamed)
{
    const QStringList before = timelineState(*project);
    insertThroughPanel(&TracksView::insertPhoto,
                       QStringList{media.picture("tall.PNG", {2, 5}), media.picture("tiny.png", {3, 3}),
                                   media.file("empty.png", {})});
    ASSERT_EQ(project->assetClips().size(), 2);
    const engine::QVSourcePtr photo = project->assetClips().last();
    EXPECT_EQ(photo->subType(), engine::QVSource::ClipSubType);
    EXPECT_DOUBLE_EQ(photo->duration(), 4);
    EXPECT_DOUBLE_EQ(photo->startTime(), 10);
    const QFileInfo copy(photo->filePath());
    EXPECT_EQ(copy.absolutePath(), home.filePath("project/PhotoImg"));
    EXPECT_TRUE(QRegularExpression(R"(^tall\(\d{10,}\)\.PNG$)").match(copy.fileName()).hasMatch()) << copy.fileName().toStdString();
    EXPECT_TRUE(copy.exists());
    EXPECT_EQ(QDir(home.filePath("project/PhotoImg")).entryList(QDir::Files).size(), 1) << "nothing for the others";
    EXPECT_EQ(alertTexts(), QStringList{"The image files are damaged."});
    expectOneUndoStep(before);
}

TEST_F(TimelineImportTest, SeveralClipsFollowOneAnotherAndSoundsStartAtThePlayHead)
{
    QStringList before = timelineState(*project);
    insertThroughPanel(&TracksView::insertVideo, QStringList{media.video("one.mp4", 1), media.video("two.mp4", 1)});
    ASSERT_EQ(project->assetClips().size(), 3);
    EXPECT_DOUBLE_EQ(project->assetClips().at(1)->startTime(), 10);
    EXPECT_NEAR(project->assetClips().at(2)->startTime(), 11, 0.05);
    expectOneUndoStep(before);

    before = timelineState(*project);
    tracks().setCurrentTime(3);
    const QString song = media.sound("song.mp3", 2);
    insertThroughPanel(&TracksView::insertAudio, QStringList{song, media.sound("tune.m4a", 1)});
    ASSERT_EQ(project->annotations().size(), 2);
    for (const engine::QVSourcePtr& sound : project->annotations()) {
        EXPECT_DOUBLE_EQ(sound->startTime(), 3);
        EXPECT_EQ(sound->subType(), engine::QVSource::MusicSubType);
    }
    EXPECT_NE(project->annotations().at(0)->annotaionLayerIndex(), project->annotations().at(1)->annotaionLayerIndex())
        << "each on a row of its own";
    EXPECT_EQ(tracks().aSourceLayers().size(), 2);
    EXPECT_EQ(insertCalls, 2);
    EXPECT_TRUE(alerts->shown.isEmpty());
    expectOneUndoStep(before);
}

TEST_F(TimelineImportTest, OnlyUnreadableFilesAddNothingYetThePanelStillReports)
{
    insertThroughPanel(&TracksView::insertAudio,
                       QStringList{media.file("broken.mp3", "not a sound"), media.file("empty.wav", {})});
    EXPECT_TRUE(project->annotations().isEmpty());
    EXPECT_FALSE(history().canUndo()) << "no empty undo step";
    EXPECT_EQ(insertCalls, 1);
    EXPECT_EQ(alertTexts(), QStringList{"The audio files are damaged."});
    expectConsistent("after");
}

TEST_F(TimelineImportTest, ACancelledPanelChangesNothing)
{
    insertThroughPanel(&TracksView::insertPhoto, std::nullopt);
    EXPECT_EQ(project->assetClips().size(), 1);
    EXPECT_EQ(insertCalls, 0);
    EXPECT_TRUE(alerts->shown.isEmpty());
    EXPECT_FALSE(history().canUndo());
}

TEST_F(TimelineImportTest, APhotoNameInUseTakesTheNextFreeNumber)
{
    // Names for every second the copy may be made in are taken already.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QDir().mkpath(home.filePath("project/PhotoImg"));
    for (qint64 second = now - 1; second <= now + 30; ++second)
        media.file(QStringLiteral("project/PhotoImg/same(%1).Png").arg(second), "taken");
    const QString photo = media.picture("same.Png", {40, 30});
    insertThroughPanel(&TracksView::insertPhoto, QStringList{photo});
    ASSERT_EQ(project->assetClips().size(), 2);
    const QString copy = QFileInfo(project->assetClips().last()->filePath()).fileName();
    EXPECT_TRUE(QRegularExpression(R"(^same\(\d+\) 1\.Png$)").match(copy).hasMatch()) << copy.toStdString();
    QFile copied(project->assetClips().last()->filePath());
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_NE(copied.readAll(), QByteArray("taken")) << "no file was written over";
}

TEST_F(TimelineImportTest, APhotoThatCannotBeCopiedMakesNoClip)
{
    // Root may write anywhere: a file where the folder should be stands in
    // for a project folder that refuses the copy.
    QFile blocker(home.filePath("project/PhotoImg"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    insertThroughPanel(&TracksView::insertPhoto, QStringList{media.picture("photo.png", {40, 30})});
    EXPECT_EQ(project->assetClips().size(), 1);
    EXPECT_FALSE(history().canUndo());
    EXPECT_EQ(insertCalls, 1);
    EXPECT_EQ(alertTexts(), QStringList{"The image file is damaged."});
}

TEST_F(TimelineImportTest, DragsAreTakenOnlyWithLocalFilesOfAKnownKind)
{
    const QString video = media.video("clip.Mp4", 1);
    const struct
    {
        const char* what;
        std::function<void(QMimeData&)> fill;
        bool taken;
    } cases[] = {
        {"a text snippet", [&](QMimeData& data) { data.setText(video); }, false},
        {"a text file with a video",
         [&](QMimeData& data) {
             data.setUrls({QUrl::fromLocalFile(media.file("notes.txt", "hi")), QUrl::fromLocalFile(video)});
         },
         true},
        {"a text file alone", [&](QMimeData& data) { data.setUrls({QUrl::fromLocalFile(media.file("notes.txt", "hi"))}); },
         false},
        {"a web link", [&](QMimeData& data) { data.setUrls({QUrl("http://127.0.0.1/clip.mp4")}); }, false},
        {"a picture", [&](QMimeData& data) { data.setUrls({QUrl::fromLocalFile("/media/shot.Png")}); }, true},
        {"a sound", [&](QMimeData& data) { data.setUrls({QUrl::fromLocalFile("/media/song.Mp3")}); }, true},
    };
    EXPECT_TRUE(tracks().acceptDrops());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tracks().dragPopView()->hide();
        QMimeData data;
        c.fill(data);
        const bool taken = dragOnto(tracks(), data, QPointF(300, 20), false, [&] {
            EXPECT_EQ(tracks().dragPopView()->isVisible(), c.taken) << "the cover shows what is taken";
        });
        EXPECT_EQ(taken, c.taken);
    }
    tracks().cancelRegisterDraggedTypes();
    EXPECT_FALSE(tracks().acceptDrops());
}

TEST_F(TimelineImportTest, ADropAddsPhotosThenVideosThenSoundsUnderThePointer)
{
    const QStringList before = timelineState(*project);
    tracks().updateOriginTime(10, 50);
    QMimeData data;
    // Extensions in mixed case, the kinds out of order.
    data.setUrls({QUrl::fromLocalFile(media.sound("song.Mp3", 2)), QUrl::fromLocalFile(media.video("clip.Mp4", 1)),
                  QUrl::fromLocalFile(media.picture("wide.Png", {1000, 500})),
                  QUrl::fromLocalFile(media.file("notes.txt", "hi"))});
    tracks().dragPopView()->show();
    drop(data, tracks().frontOffset() + 200);
    EXPECT_FALSE(tracks().dragPopView()->isVisible());
    ASSERT_EQ(project->assetClips().size(), 3);
    const engine::QVSourcePtr photo = project->assetClips().at(1);
    const engine::QVSourcePtr video = project->assetClips().at(2);
    EXPECT_EQ(photo->sourceType(), engine::QVSource::ImageSource);
    EXPECT_EQ(photo->baseFrame(), QRectF(0, 0, 2160, 1080));
    EXPECT_DOUBLE_EQ(photo->startTime(), 10);
    EXPECT_EQ(video->sourceType(), engine::QVSource::VideoSource);
    EXPECT_DOUBLE_EQ(video->startTime(), 14);
    ASSERT_EQ(project->annotations().size(), 1);
    const engine::QVSourcePtr song = project->annotations().first();
    EXPECT_FLOAT_EQ(float(song->startTime()), 14) << "200 points at 50 per second past 10 s";
    EXPECT_EQ(song->annotaionLayerIndex(), TrackLayerIndex::index(0, TrackLayerIndex::Audio));
    EXPECT_EQ(insertCalls, 1);
    EXPECT_TRUE(alerts->shown.isEmpty());
    expectOneUndoStep(before);
}

TEST_F(TimelineImportTest, ASoundDroppedOnTheHeaderColumnStartsAtZero)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(media.sound("song.mp3", 1))});
    drop(data, 10);
    ASSERT_EQ(project->annotations().size(), 1);
    EXPECT_DOUBLE_EQ(project->annotations().first()->startTime(), 0);
}

TEST_F(TimelineImportTest, DamagedDroppedFilesAreNamedTogether)
{
    QMimeData mixed;
    mixed.setUrls({QUrl::fromLocalFile(media.video("good.mp4", 1)), QUrl::fromLocalFile(media.file("broken.mp4", "junk")),
                   QUrl::fromLocalFile(media.file("empty.png", {}))});
    drop(mixed);
    EXPECT_EQ(project->assetClips().size(), 2);
    EXPECT_EQ(insertCalls, 1);
    EXPECT_EQ(alertTexts(), QStringList{"The files are damaged."});

    QMimeData damaged;
    damaged.setUrls({QUrl::fromLocalFile(media.file("broken.mp3", "junk"))});
    drop(damaged);
    EXPECT_EQ(project->annotations().size(), 0);
    EXPECT_EQ(insertCalls, 1) << "a drop that added nothing does not report";
    EXPECT_EQ(alertTexts(), QStringList({"The files are damaged.", "The file is damaged."}));
    expectConsistent("after");
}

} // namespace

// The preview as a drop target for music: a loose preview over the current
// project, its handed-over sources recorded.
class PreviewMusicDropTest : public TempHomeTest
{
protected:
    PreviewMusicDropTest()
    {
        QDir().mkpath(home.filePath("project/music"));
        project->setProjectPath(home.filePath("project"));
        engine::QVProjectManager::defaultManager().setCurrentProject(project);
        preview.setAddFilesHandle([this](const engine::QVSourcePtr& source) { handed << source; });
        preview.registerMusicForDraggedTypes();
    }
    ~PreviewMusicDropTest() override { engine::QVProjectManager::defaultManager().setCurrentProject(nullptr); }

    bool enters(const QList<QUrl>& urls, const QString& text = {})
    {
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        return dragOnto(preview, data, QPointF(10, 10), false);
    }
    void drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        EXPECT_TRUE(dragOnto(preview, data, QPointF(10, 10), true));
    }
    QStringList handedNames() const
    {
        QStringList names;
        for (const engine::QVSourcePtr& source : handed)
            names << QFileInfo(source->filePath()).fileName();
        return names;
    }

    ImportMedia media{home};
    engine::QVProjectPtr project = engine::QVProject::create();
    app::EditPlayView preview;
    QList<engine::QVSourcePtr> handed;
};

TEST_F(PreviewMusicDropTest, KindsComeFromTheExtensionsMimeType)
{
    const struct
    {
        const char* name;
        std::int32_t kind;
    } cases[] = {
        {"clip.mp4", 1}, {"clip.MOV", 1}, {"song.mp3", 3}, {"song.wv", 3}, {"shot.png", 2},
        {"notes.txt", 0}, {"blob.qqqzz", 0}, {"README", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::EditPlayView::sourceTypeWithFilePath(QStringLiteral("/media/") + c.name), c.kind) << c.name;
}

TEST_F(PreviewMusicDropTest, OnlyLowerCaseSoundFilesAreTakenAndOnlyWhileRegistered)
{
    EXPECT_FALSE(app::EditPlayView().acceptDrops()) << "a new preview takes nothing";
    EXPECT_TRUE(enters({QUrl::fromLocalFile("/media/song.wv")}));
    EXPECT_TRUE(enters({QUrl::fromLocalFile("/media/clip.mp4"), QUrl::fromLocalFile("/media/song.mp3")}));
    EXPECT_FALSE(enters({QUrl::fromLocalFile("/media/SONG.MP3")}));
    EXPECT_FALSE(enters({QUrl::fromLocalFile("/media/clip.mp4")}));
    EXPECT_FALSE(enters({QUrl::fromLocalFile("/media/shot.png")}));
    EXPECT_FALSE(enters({QUrl("http://127.0.0.1/song.mp3")}));
    EXPECT_FALSE(enters({}, "/media/song.mp3")) << "a text is never read as a path";
    preview.cancelRegisterDraggedTypes();
    EXPECT_FALSE(preview.acceptDrops());
}

TEST_F(PreviewMusicDropTest, DroppedSongsAreCopiedUnderFreeNamesInOrder)
{
    const QString song = media.sound("song.mp3", 1);
    ASSERT_TRUE(QFile::copy(song, home.filePath("project/music/song.mp3")));
    drop({QUrl::fromLocalFile(song)});
    drop({QUrl::fromLocalFile(song), QUrl::fromLocalFile(media.file("SONG.MP3", "x")),
          QUrl::fromLocalFile(media.sound("tune.wav", 1))});
    EXPECT_EQ(handedNames(), QStringList({"song 1.mp3", "song 2.mp3", "tune.wav"}));
    for (const engine::QVSourcePtr& music : handed) {
        EXPECT_EQ(music->sourceType(), engine::QVSource::AudioSource);
        EXPECT_EQ(music->subType(), engine::QVSource::MusicSubType);
        EXPECT_EQ(QFileInfo(music->filePath()).absolutePath(), home.filePath("project/music"));
        EXPECT_TRUE(QFileInfo::exists(music->filePath()));
        EXPECT_NEAR(music->duration(), 1, 0.05);
    }
}

TEST_F(PreviewMusicDropTest, AMusicFolderThatCannotBeWrittenHandsOverNothingPlayable)
{
    // A file where the folder should be stands in for a folder root could
    // not write to.
    QDir(home.filePath("project/music")).removeRecursively();
    QFile blocker(home.filePath("project/music"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    drop({QUrl::fromLocalFile(media.sound("song.mp3", 1))});
    ASSERT_EQ(handed.size(), 1);
    EXPECT_LT(handed.first()->duration(), app::EditWindow::kShortestDroppedFile)
        << "the editor refuses it as damaged";
}
