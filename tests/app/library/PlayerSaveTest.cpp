#include "app/library/ExportProgressPanel.h"
#include "app/library/MuxProgressTicker.h"
#include "app/library/PlayWindow.h"
#include "app/library/PlayWindow_Pro.h"
#include "app/library/PlayerHandOffs.h"
#include "app/library/PlayerWindowBase.h"
#include "app/library/RecordFileWindow.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/PopMenu.h"
#include "app/ui/VolumeBtn.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/views/QVPlayerView.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MediaPlayer.h"

#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"
#include "tests/app/library/PlayerFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

using platform::media::MediaType;

// Colours of the pictures a widget shows, in a coarse grid, to tell a drawn
// window from an empty one.
int distinctColours(const QImage& picture)
{
    QSet<QRgb> seen;
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4)
            seen.insert(picture.pixel(x, y) & 0xF0F0F0);
    }
    return int(seen.size());
}

// The titles of the progress sheets shown while it lives, in order: a quick
// job's sheet may come and go between two looks at the window.
class ShownSheets : public QObject
{
public:
    ShownSheets() { qApp->installEventFilter(this); }
    ~ShownSheets() override { qApp->removeEventFilter(this); }
    QStringList titles;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (const auto* sheet = qobject_cast<ExportProgressPanel*>(watched))
                titles << sheet->titleString();
        }
        return false;
    }
};

class PlayerSaveTest : public vdtest::PlayerTest
{
protected:
    void SetUp() override
    {
        vdtest::PlayerTest::SetUp();
        if (IsSkipped())
            return;
        // Every hand-off is written down instead of reaching another window.
        PlayerHandOffs& handOffs = PlayerHandOffs::shared();
        handOffs.finishedCurrentEdit = [this](std::function<void(bool)> block) {
            calls << "finishedCurrentEdit";
            if (editorGivesWay)
                block(true);
        };
        handOffs.openInEditor = [this](const QString& video, const QString& audio) {
            calls << "editor " + video + " | " + audio;
            return true;
        };
        handOffs.openInConverter = [this](const QString& path, const QString& type) {
            calls << "converter " + path + " | " + type;
        };
        handOffs.revealFile = [this](const QString& path) {
            calls << "reveal " + path;
        };
    }
    void TearDown() override
    {
        vdtest::PlayerTest::TearDown();
        PlayerHandOffs::shared() = PlayerHandOffs::defaults();
    }

    // A fresh recording: a silent movie with its sound in a file of its own.
    PlayWindow* recording(const QString& movieName = "Rec 1.mp4", bool withSound = true)
    {
        const QString movie = media(movieName);
        PlayWindow* window = PlayWindow::windowWithFile(QUrl::fromLocalFile(movie));
        EXPECT_TRUE(window);
        if (!window)
            return nullptr;
        if (withSound) {
            sound = media(QFileInfo(movieName).completeBaseName() + ".m4a",
                          {.seconds = 2, .audioFrequency = 440, .video = false});
            window->setAudioURL(QUrl::fromLocalFile(sound));
        }
        window->setNeedSave(true);
        return window;
    }
    PlayWindow_Pro* enginePlayer(const QString& name = "Clip.avi")
    {
        PlayWindow_Pro* window = PlayWindow_Pro::windowWithFile(QUrl::fromLocalFile(media(name)));
        EXPECT_TRUE(window);
        return window;
    }
    // Chooses a pop-up item as a click on its row does.
    static void choose(PlayerWindowBase* window, const QString& title)
    {
        window->exportMenuAction(window->outlets().exportBtn);
        PopMenu* menu = window->exportMenu();
        ASSERT_TRUE(menu && menu->isVisible());
        for (int row = 0; row < menu->showItems().size(); ++row) {
            if (menu->showItems().at(row)->i_title() == title) {
                vdtest::click(menu->rowView(row));
                return;
            }
        }
        FAIL() << "no item " << title.toStdString();
    }
    // The save panel's answer: the path chosen, then the panel closing.
    static void choosePath(PlayerWindowBase* window, const QString& path)
    {
        QFileDialog* panel = window->savePanel();
        ASSERT_TRUE(panel);
        emit panel->fileSelected(path);
        panel->reject();
    }
    static bool hasSoundAndPicture(const QString& path)
    {
        const auto asset = platform::media::MediaAsset::open(path);
        return asset && !asset->tracksWithMediaType(MediaType::Audio).isEmpty() &&
               !asset->tracksWithMediaType(MediaType::Video).isEmpty();
    }
    bool waitForCall(const QString& prefix, int timeoutMs = 10000)
    {
        return vdtest::waitUntil(
            [&] {
                return std::any_of(calls.cbegin(), calls.cend(),
                                   [&](const QString& c) { return c.startsWith(prefix); });
            },
            timeoutMs);
    }

    QStringList calls;
    QString sound;
    bool editorGivesWay = true;
};

} // namespace

TEST(MuxProgressTickerTest, TheBarCreepsTowardsItsCeilingByTheFilesLength)
{
    // A 30 s file moves in fifths of what is left to 99 %; a 2000 s one in
    // two-hundredths, which levels off near half way.
    std::vector<float> short30;
    float progress = 0;
    for (int tick = 0; tick < 8; ++tick)
        short30.push_back(progress = MuxProgressTicker::nextProgress(progress, 30));
    EXPECT_NEAR(short30[0], 0.198, 1e-4);
    EXPECT_NEAR(short30[1], 0.394, 1e-3);
    EXPECT_LT(short30[4], 0.99f);
    EXPECT_NEAR(short30[5], 0.99, 1e-6) << "about 5 s after the start";
    EXPECT_NEAR(short30[7], 0.99, 1e-6);

    progress = 0;
    for (int tick = 0; tick < 5000; ++tick)
        progress = MuxProgressTicker::nextProgress(progress, 2000);
    EXPECT_NEAR(progress, 0.495, 1e-3);
    EXPECT_NEAR(MuxProgressTicker::nextProgress(0, std::nan("")), 0.198, 1e-4)
        << "an unknown length counts as short";
}

TEST_F(PlayerSaveTest, OthersMuxesTheSoundTrackIntoAFreeConvertNameForTheConverter)
{
    struct Case
    {
        const char* movie;
        bool withSound;
        bool convertNameTaken;
        const char* handedOn;
    };
    const Case cases[] = {
        {"Rec 1.mp4", true, false, "Rec 1-Convert.mp4"},
        {"Rec 2.mp4", true, true, "Rec 2-Convert 1.mp4"},
        {"Rec 3.mp4", false, false, "Rec 3.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        calls.clear();
        const QString taken = home.filePath(QFileInfo(c.movie).completeBaseName() + "-Convert.mp4");
        if (c.convertNameTaken) {
            QFile older(taken);
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("an earlier conversion");
        }
        PlayWindow* window = recording(c.movie, c.withSound);
        ASSERT_TRUE(window);
        ASSERT_TRUE(vdtest::showPassive(window));
        choose(window, PlayerWindowBase::exportOthersTitle());
        const QString expected = home.filePath(c.handedOn);
        ASSERT_TRUE(waitForCall("converter")) << calls.join('\n').toStdString();
        EXPECT_EQ(calls, QStringList({"converter " + expected + " | "}));
        if (c.withSound) {
            EXPECT_TRUE(hasSoundAndPicture(expected)) << "the sound track was muxed in";
        }
        if (c.convertNameTaken) {
            QFile older(taken);
            ASSERT_TRUE(older.open(QIODevice::ReadOnly));
            EXPECT_EQ(older.readAll(), "an earlier conversion");
        }
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QFileInfo(c.movie).completeBaseName() + "-final.mp4")));
        EXPECT_TRUE(window->needConvert());
        EXPECT_TRUE(window->didSave());
        EXPECT_FALSE(window->isProcessGif());
        window->close();
    }
}

TEST_F(PlayerSaveTest, AMuxHoldsTheWindowBehindTheProgressSheetAndAFailureIsReportedNotHandedOn)
{
    PlayWindow* window = recording();
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    // A movie gone from its folder cannot be muxed.
    ASSERT_TRUE(QFile::remove(window->fileURL().toLocalFile()));

    window->file_saveAsAction(PlayerWindowBase::SaveAsConvertedMP4);
    ExportProgressPanel* sheet = window->progressPanel();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleString(), "Process Video...");
    EXPECT_NEAR(sheet->progress(), 0.198, 1e-3) << "the first tick is at once";
    EXPECT_TRUE(window->isProcessGif());
    EXPECT_FALSE(window->outlets().playBtn->isEnabled());
    EXPECT_FALSE(window->outlets().exportBtn->isEnabled());
    EXPECT_FALSE(window->outlets().editBtn->isEnabled());
    EXPECT_FALSE(window->tb_playBtn()->isEnabled());
    static_cast<QWidget*>(window)->close();
    EXPECT_TRUE(window->isVisible()) << "the close button waits for the job";
    EXPECT_FALSE(window->shownAlert());
    const QImage shot = window->grab().toImage();
    EXPECT_GT(distinctColours(sheet->grab().toImage()), 2) << "the sheet is drawn";
    EXPECT_FALSE(shot.isNull());

    ASSERT_TRUE(vdtest::waitUntil([&] { return window->shownAlert() != nullptr; }, 10000));
    EXPECT_EQ(window->shownAlert()->subtitleLbl()->text(), "The video could not be processed.");
    EXPECT_GT(distinctColours(window->shownAlert()->grab().toImage()), 2) << "the alert is drawn";
    EXPECT_FALSE(window->progressPanel());
    EXPECT_FALSE(window->isProcessGif());
    EXPECT_TRUE(window->outlets().playBtn->isEnabled());
    EXPECT_TRUE(window->outlets().exportBtn->isEnabled());
    EXPECT_TRUE(calls.isEmpty()) << calls.join('\n').toStdString();
    EXPECT_FALSE(window->didSave());
    EXPECT_FALSE(window->needConvert());
}

TEST_F(PlayerSaveTest, MP4OfAKeptFileGoesToTheConverterAndOfAFreshRecordingToTheSavePanel)
{
    PlayWindow* window = recording();
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    window->setNeedSave(false);
    choose(window, PlayerWindowBase::kExportMP4Title);
    EXPECT_EQ(calls, QStringList({"converter " + home.filePath("Rec 1.mp4") + " | MP4"})) << "no mux";
    EXPECT_FALSE(window->savePanel());
    EXPECT_TRUE(window->needConvert());

    calls.clear();
    window->setNeedSave(true);
    window->file_saveAsAction(PlayerWindowBase::SaveAsMP4);
    QFileDialog* panel = window->savePanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(panel->windowTitle(), "Export to MP4");
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(panel->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(QFileInfo(panel->selectedFiles().value(0)).fileName(), "Rec 1.mp4");
    ASSERT_TRUE(window->compressView());
    EXPECT_TRUE(window->compressView()->isVisibleTo(panel)) << "the quality choice is in the panel";
    EXPECT_EQ(window->compressTypePop()->count(), 3);
    EXPECT_EQ(window->compressTypePop()->itemText(0), "Original Quality");
    EXPECT_GT(distinctColours(panel->grab().toImage()), 2) << "the panel is drawn";
    panel->reject();
    EXPECT_TRUE(vdtest::waitUntil([&] { return !window->savePanel(); }));
    ASSERT_TRUE(window->compressView()) << "the options outlive the panel";
    EXPECT_EQ(window->compressView()->parentWidget(), window);
}

TEST_F(PlayerSaveTest, TheMP4ExportOfAPlayingFilePausesItAndOpensThePanelATenthLater)
{
    PlayWindow* window = recording();
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    window->playAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return std::abs(window->player()->rate()) > 0.01; }));
    window->exportMP4Action();
    EXPECT_LE(std::abs(window->player()->rate()), 0.01) << "paused at once";
    EXPECT_FALSE(window->savePanel()) << "not yet";
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->savePanel() != nullptr; }, 10000));
}

TEST_F(PlayerSaveTest, AnMP4ExportIsRevealedAndSavesTheRecordingAFailureSaysSoAndDoesNeither)
{
    PlayWindow* window = recording();
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));

    window->exportMP4Action();
    ASSERT_TRUE(window->savePanel());
    const QString target = home.filePath("out/Saved.mp4");
    QDir().mkpath(home.filePath("out"));
    ShownSheets sheets;
    choosePath(window, target);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !sheets.titles.isEmpty(); }, 10000)) << "a tenth later";
    EXPECT_EQ(sheets.titles, QStringList{"Export to MP4"});
    ASSERT_TRUE(waitForCall("reveal", 15000));
    EXPECT_EQ(calls, QStringList({"reveal " + target}));
    EXPECT_TRUE(hasSoundAndPicture(target)) << "original quality muxes the sound track in";
    EXPECT_TRUE(window->didSave());
    EXPECT_FALSE(window->progressPanel());

    PlayWindow* other = recording("Rec 2.mp4");
    ASSERT_TRUE(other);
    ASSERT_TRUE(vdtest::showPassive(other));
    calls.clear();
    other->exportMP4Action();
    ASSERT_TRUE(other->savePanel());
    choosePath(other, home.filePath("missing folder/Saved.mp4"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return other->shownAlert() != nullptr; }, 10000));
    EXPECT_EQ(other->shownAlert()->subtitleLbl()->text(), "The video could not be saved.");
    QTest::qWait(400);
    EXPECT_TRUE(calls.isEmpty()) << "nothing revealed";
    EXPECT_FALSE(other->didSave());
}

TEST_F(PlayerSaveTest, TheChosenOutputQualityDecidesWhetherThePictureIsReencoded)
{
    const struct
    {
        int quality;
        const char* codec;
    } cases[] = {{0, "h264"}, {2, "hevc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        calls.clear();
        PlayWindow* window = recording(QStringLiteral("Rec %1.mp4").arg(c.quality));
        ASSERT_TRUE(window);
        ASSERT_TRUE(vdtest::showPassive(window));
        window->exportMP4Action();
        window->compressTypePop()->setCurrentIndex(c.quality);
        const QString target = home.filePath(QStringLiteral("Quality %1.mp4").arg(c.quality));
        choosePath(window, target);
        ASSERT_TRUE(waitForCall("reveal", 20000));
        const auto asset = platform::media::MediaAsset::open(target);
        ASSERT_TRUE(asset);
        ASSERT_FALSE(asset->tracksWithMediaType(MediaType::Video).isEmpty());
        EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).first().codecName, c.codec);
        EXPECT_FALSE(asset->tracksWithMediaType(MediaType::Audio).isEmpty())
            << "with the separate sound track";
        window->close();
    }
}

TEST_F(PlayerSaveTest, ClosingDeletesAFreshRecordingOnlyWhenItWasNotKept)
{
    struct Case
    {
        const char* name;
        bool needSave;
        bool handedToConverter;
        bool hidden;
        bool deleted;
    };
    const Case cases[] = {
        {"kept file", false, false, false, false},
        {"recording handed to the converter", true, true, false, false},
        {"unsaved recording", true, false, false, true},
        {"unsaved hidden recording", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        PlayWindow* window = recording();
        ASSERT_TRUE(window);
        const QString movie = window->fileURL().toLocalFile();
        window->setNeedSave(c.needSave);
        bool told = false;
        window->setComplention([&] { told = true; });
        if (!c.hidden) {
            ASSERT_TRUE(vdtest::showPassive(window));
        }
        if (c.handedToConverter) {
            window->file_saveAsAction(PlayerWindowBase::SaveAsConvertedMP4);
            ASSERT_TRUE(waitForCall("converter"));
        }

        QPointer<PlayWindow> guard(window);
        EXPECT_FALSE(window->windowShouldClose());
        if (c.needSave && !c.handedToConverter) {
            // The notice waits for the user, in sight even for a hidden window.
            ASSERT_TRUE(window->shownAlert());
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(window->shownAlert()->subtitleLbl()->text(),
                      "The video won't be saved if you exit now. Still want to exit?");
            EXPECT_TRUE(window->shownAlert()->cancelBtn()->isHidden());
            QTest::qWait(400);
            EXPECT_TRUE(guard) << "open until the user confirms";
            EXPECT_TRUE(QFileInfo::exists(movie));
            EXPECT_FALSE(window->windowShouldClose()) << "a second close adds no second notice";
            vdtest::click(window->shownAlert()->openBtn());
        }
        EXPECT_TRUE(guard) << "closes 0.3 s later, not at once";
        EXPECT_TRUE(vdtest::waitDeleted(guard));
        EXPECT_EQ(QFileInfo::exists(movie), !c.deleted);
        EXPECT_EQ(QFileInfo::exists(sound), !c.deleted);
        EXPECT_EQ(told, c.needSave);
        QFile::remove(movie);
    }
}

TEST_F(PlayerSaveTest, ClosingAfterAnMP4ExportDeletesTheRecordingButKeepsTheExport)
{
    PlayWindow* window = recording();
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    const QString movie = window->fileURL().toLocalFile();
    window->exportMP4Action();
    ASSERT_TRUE(window->savePanel());
    // Saved over the recording itself: that file is the user's now.
    choosePath(window, movie);
    ASSERT_TRUE(waitForCall("reveal", 15000));
    QPointer<PlayWindow> guard(window);
    EXPECT_FALSE(window->windowShouldClose());
    EXPECT_FALSE(window->shownAlert()) << "saved: no notice";
    EXPECT_TRUE(vdtest::waitDeleted(guard));
    EXPECT_TRUE(QFileInfo::exists(movie));
    EXPECT_FALSE(QFileInfo::exists(sound)) << "the separate sound track went with the recording";
}

TEST_F(PlayerSaveTest, TheEditorGetsTheMovieWithItsSoundOnceItGivesWay)
{
    PlayWindow* window = recording();
    ASSERT_TRUE(window);
    editorGivesWay = false;
    window->editAction();
    ASSERT_TRUE(waitForCall("finishedCurrentEdit"));
    vdtest::spin(50); // an editor opened anyway would follow at once
    EXPECT_EQ(calls, QStringList({"finishedCurrentEdit"})) << "the user kept the open edit";
    EXPECT_FALSE(window->needEdit());

    calls.clear();
    editorGivesWay = true;
    window->editAction();
    ASSERT_TRUE(waitForCall("editor"));
    EXPECT_EQ(calls.last(), "editor " + window->fileURL().toLocalFile() + " | " + sound);
    EXPECT_TRUE(window->needEdit());
    EXPECT_TRUE(window->didSave());
}

TEST_F(PlayerSaveTest, TheEnginePlayerHandsItsFileOnPlainlyAndClosesAtOnce)
{
    PlayWindow_Pro* window = enginePlayer();
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    const QString movie = window->fileURL().toLocalFile();
    window->setNeedSave(true);
    EXPECT_EQ(window->saveName(), "Clip.avi");

    choose(window, PlayerWindowBase::exportOthersTitle());
    window->file_saveAsAction(PlayerWindowBase::SaveAsConvertedMP4);
    window->editAction();
    ASSERT_TRUE(waitForCall("editor"));
    EXPECT_EQ(calls, QStringList({"converter " + movie + " | ", "converter " + movie + " | MP4",
                                  "finishedCurrentEdit", "editor " + movie + " | "}));
    EXPECT_FALSE(window->didSave()) << "hand-offs set no flag";

    calls.clear();
    window->exportMP4Action();
    QFileDialog* panel = window->savePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(QFileInfo(panel->selectedFiles().value(0)).fileName(), "Clip.mp4");
    EXPECT_GT(distinctColours(panel->grab().toImage()), 2) << "the panel is drawn";
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    EXPECT_FALSE(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel* l) {
        return l->text() == "Output Quality";
    })) << "no quality choice";
    const QString copy = home.filePath("Copy.mp4");
    choosePath(window, copy);
    ASSERT_TRUE(waitForCall("reveal"));
    EXPECT_EQ(calls, QStringList({"reveal " + copy}));
    QFile original(movie), copied(copy);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), copied.readAll()) << "the file is copied as it is";

    window->playAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->playView()->isPlaying(); }));
    EXPECT_TRUE(window->windowShouldClose());
    EXPECT_FALSE(window->playView()->isPlaying());
    QPointer<PlayWindow_Pro> guard(window);
    window->close();
    EXPECT_TRUE(vdtest::waitDeleted(guard));
    EXPECT_TRUE(QFileInfo::exists(movie)) << "the save state never deletes here";
}

TEST_F(PlayerSaveTest, BothPlayersDrawTheirSaveAsButtonAndPopUp)
{
    PlayerWindowBase* windows[] = {recording(), enginePlayer()};
    for (PlayerWindowBase* window : windows) {
        ASSERT_TRUE(window);
        SCOPED_TRACE(window->metaObject()->className());
        ASSERT_TRUE(vdtest::showPassive(window));
        const QPushButton* exportBtn = window->outlets().exportBtn;
        EXPECT_EQ(exportBtn->text(), "Save As");
        const QImage shot = window->grab().toImage();
        const QPoint corner = exportBtn->mapTo(window, QPoint(3, exportBtn->height() / 2));
        EXPECT_EQ(shot.pixelColor(corner * shot.devicePixelRatio()), QColor("#3B99FC"));
        EXPECT_LT(window->outlets().editBtn->geometry().right(), exportBtn->x());
        EXPECT_LT(window->outlets().volumeBtn->geometry().right(), window->outlets().editBtn->x());

        window->exportMenuAction(window->outlets().exportBtn);
        PopMenu* menu = window->exportMenu();
        ASSERT_TRUE(menu && menu->isVisible());
        QStringList titles;
        for (const PopMenuEntryPtr& entry : menu->showItems())
            titles << entry->i_title().value_or(QString());
        EXPECT_EQ(titles, QStringList({"GIF", "MP4", "Others"}));
        EXPECT_GT(distinctColours(menu->grab().toImage()), 2) << "the pop-up is drawn";
        window->exportMenuAction(window->outlets().exportBtn);
        EXPECT_FALSE(menu->isVisible()) << "a second press closes it";

        window->setIsRecordFile(true);
        EXPECT_TRUE(exportBtn->isHidden());
        EXPECT_TRUE(window->outlets().editBtn->isHidden());
        EXPECT_EQ(window->outlets().volumeBtn->x(),
                  window->outlets().timeLineLbl->geometry().right() + 1 + 25);
    }
}

TEST_F(PlayerSaveTest, ThePlayersOfTheRecordingsListKeepTheirFileAndOfferNoExport)
{
    const QString names[] = {"Listed.mp4", "Listed.avi"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = media(name);
        ASSERT_TRUE(RecordFileWindow::openInPlayer(path));
        PlayerWindowBase* window = PlayerWindowBase::openPlayers().last();
        EXPECT_FALSE(window->needSave());
        EXPECT_TRUE(window->isRecordFile());
        EXPECT_TRUE(window->outlets().exportBtn->isHidden());
        EXPECT_TRUE(window->outlets().editBtn->isHidden());
        QPointer<PlayerWindowBase> guard(window);
        window->close();
        vdtest::waitDeleted(guard);
        EXPECT_TRUE(QFile::exists(path));
    }
}

TEST_F(PlayerSaveTest, TheSaveAsCommandReachesTheFrontPlayer)
{
    EXPECT_FALSE(PlayerWindowBase::frontPlayer());
    PlayWindow* first = recording();
    PlayWindow_Pro* second = enginePlayer();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(PlayerWindowBase::frontPlayer(), second) << "the newest without an active one";
    ASSERT_TRUE(vdtest::showPassive(first));
    first->activateWindow();
    ASSERT_TRUE(vdtest::waitUntil([&] { return first->isActiveWindow(); }));
    EXPECT_EQ(PlayerWindowBase::frontPlayer(), first);
    first->setNeedSave(false);
    PlayerWindowBase::frontPlayer()->file_saveAsAction(PlayerWindowBase::SaveAsMP4);
    PlayerWindowBase::frontPlayer()->file_saveAsAction(7);
    EXPECT_EQ(calls, QStringList({"converter " + first->fileURL().toLocalFile() + " | MP4"}));
}

} // namespace app
