#include "app/core/LiveMenuNeighbours.h"
#include "app/core/MainMenu.h"
#include "app/core/MenuActions.h"
#include "app/library/PlayWindow.h"
#include "app/library/PlayerWindowBase.h"
#include "app/library/RecordFileCell.h"
#include "app/library/RecordFileManager.h"
#include "app/library/RecordFileWindow.h"
#include "platform/media/MediaPlayer.h"
#include "platform/ui/PlayerPictureView.h"

#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/Widgets.h"
#include "support/SoundServerFixture.h"
#include "support/ToneAnalysis.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace app {

namespace {

constexpr int kToneFrequency = 660;
// FFmpeg's sine source writes its tone at an eighth of full scale.
const double kToneRms = 0.125 / std::sqrt(2.0);

class SoundFilePlayingTest : public vdtest::SoundServerTest
{
protected:
    void TearDown() override
    {
        for (PlayerWindowBase* player : PlayerWindowBase::openPlayers())
            player->close();
        EXPECT_TRUE(vdtest::waitUntil([] { return !PlayerWindowBase::hasPlayWindow(); }));
        // The list's one-second guard against a second play runs out.
        vdtest::waitForMainQueueDelay(RecordFileWindow::kBusySeconds + 0.1);
        vdtest::SoundServerTest::TearDown();
    }

    QString makeSound(const QString& name)
    {
        const QString path = home.filePath(name);
        QString log;
        // A mono voice note, as the sound recorder keeps one.
        EXPECT_TRUE(vdtest::makeMedia(
            path, {.seconds = 4, .audioFrequency = kToneFrequency, .channels = 1, .video = false}, &log))
            << log.toStdString();
        return path;
    }

    // The one player that opened, once it shows; null otherwise.
    static PlayWindow* openedPlayer()
    {
        if (!vdtest::waitUntil([] { return PlayerWindowBase::openPlayers().size() == 1; }))
            return nullptr;
        auto* player = qobject_cast<PlayWindow*>(PlayerWindowBase::openPlayers().first());
        return player && player->isVisible() ? player : nullptr;
    }

    // Listens while the player starts by itself and plays on, then checks
    // that the speakers carried the file's tone at the file's level, and that
    // the window shows more than a black void where a picture would be.
    void expectTheToneIsHeard(PlayWindow* player)
    {
        vdtest::OutputRecording monitor(kSpeakers);
        ASSERT_TRUE(monitor.start());
        EXPECT_TRUE(vdtest::waitUntil(
            [&] { return player->player()->currentTime() > 1.5 && monitor.frames() > 44100; }, 10000));
        monitor.stop();

        const std::vector<float> tone = vdtest::ToneAnalysis::longestSoundingRun(monitor.samples(), 2);
        ASSERT_GT(tone.size(), 2u * 44100 / 2) << "at least half a second of sound";
        EXPECT_NEAR(vdtest::ToneAnalysis::frequency(tone, 2, 44100), kToneFrequency, 10.0);
        // At the file's own level: a mono file is heard at full level in each channel.
        EXPECT_NEAR(20 * std::log10(vdtest::ToneAnalysis::rms(tone, 2) / kToneRms), 0.0, 1.0) << "decibels off";

        auto* view = player->findChild<platform::PlayerPictureView*>();
        ASSERT_NE(view, nullptr);
        const QImage shown = view->grab().toImage();
        int lit = 0;
        for (int y = 0; y < shown.height(); y += 2)
            for (int x = 0; x < shown.width(); x += 2)
                lit += qGray(shown.pixel(x, y)) > 40;
        EXPECT_GT(lit, 20) << "the view shows a sign of sound";
    }
};

} // namespace

TEST_F(SoundFilePlayingTest, ASoundRecordingPlaysFromTheListAndFromFileOpen)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    const QString sound = makeSound(QStringLiteral("voice.m4a"));

    // Its row picked in the recordings list, and Space, as the list's play
    // button does.
    ASSERT_TRUE(RecordFileManager::manager().addFileWithPath(sound));
    {
        RecordFileWindow list;
        list.resize(780, 420);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        vdtest::waitForMainQueue();
        ASSERT_TRUE(vdtest::waitUntil([&] {
            for (int row = 0; row < list.tableView()->rowCount(); ++row) {
                if (RecordFileCell* cell = list.cellAtRow(row); cell && cell->fileData()->filePath() == sound) {
                    list.tableView()->selectRow(row);
                    return true;
                }
            }
            return false;
        })) << "the list does not show the recording";
        QTest::keyClick(list.tableView(), Qt::Key_Space);
        PlayWindow* player = openedPlayer();
        ASSERT_NE(player, nullptr) << "the list opened no player";
        expectTheToneIsHeard(player);
        QPointer<PlayWindow> gone(player);
        player->close();
        ASSERT_TRUE(vdtest::waitDeleted(gone));
    }

    // File > Open: the open panel offers the file, and choosing it plays it.
    MainMenu menu;
    MenuActions actions(menu, std::make_shared<LiveMenuNeighbours>(), [] { return nullptr; });
    actions.file_Open();
    QPointer<QFileDialog> panel;
    ASSERT_TRUE(vdtest::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                panel = dialog;
        }
        return !panel.isNull();
    }));
    EXPECT_TRUE(panel->nameFilters().join(' ').contains(QStringLiteral("*.m4a")));
    EXPECT_TRUE(panel->nameFilters().join(' ').contains(QStringLiteral("*.mp4")));
    panel->selectFile(sound);
    // As the panel's Open button does.
    static_cast<QDialog*>(panel.data())->accept();
    PlayWindow* player = openedPlayer();
    ASSERT_NE(player, nullptr) << "File > Open opened no player";
    EXPECT_EQ(PlayWindow::cacheFiles().value(0), sound);
    expectTheToneIsHeard(player);
}

} // namespace app
