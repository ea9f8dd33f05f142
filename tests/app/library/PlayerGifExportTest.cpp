#include "app/editor/GifFrameReading.h"
#include "app/library/ExportProgressPanel.h"
#include "app/library/GIFSettingView.h"
#include "app/library/GifExportFlow.h"
#include "app/library/PlayWindow.h"
#include "app/library/PlayWindow_Pro.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/VolumeBtn.h"
#include "app/ui/WindowPresentation.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/views/QVPlayerView.h"
#include "platform/media/MediaPlayer.h"

#include "support/LogLines.h"
#include "support/MediaFixture.h"
#include "support/PlayerChecks.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"
#include "tests/app/library/PlayerFixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

// What FFmpeg's prober reads of a GIF: its frames and picture size.
struct GifProbe
{
    int frames = 0;
    QSize size;
};

GifProbe probeGif(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                 "stream=nb_read_frames,width,height", "-of", "csv=p=0", path});
    probe.waitForFinished(20000);
    const QStringList fields = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(',');
    if (fields.size() != 3)
        return {};
    return {fields[2].toInt(), QSize(fields[0].toInt(), fields[1].toInt())};
}

class PlayerGifExportTest : public vdtest::PlayerTest
{
protected:
    QUrl movie(const QString& name) { return QUrl::fromLocalFile(media(name)); }
    QUrl movie(const QString& name, const vdtest::MediaSpec& spec)
    {
        return QUrl::fromLocalFile(media(name, spec));
    }

    // The flow of a shown window, with its file manager replaced.
    GifExportFlow* flowOf(PlayerWindowBase* window)
    {
        GifExportFlow* flow = GifExportFlow::of(window);
        flow->setFileRevealer([this](const QStringList& paths) { revealed << paths; });
        return flow;
    }

    static QFileDialog* waitForPanel(GifExportFlow* flow)
    {
        vdtest::waitUntil([&] { return flow->savePanel() != nullptr; }, 10000);
        return flow->savePanel();
    }

    static void accept(QFileDialog* panel, const QString& path)
    {
        panel->selectFile(path);
        QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
    }

    static QList<QWidget*> playbackButtons(PlayerWindowBase* window)
    {
        const PlayerOutlets& outlets = window->outlets();
        return {outlets.playBtn,   outlets.prePlayBtn, outlets.reseveBtn,
                outlets.volumeBtn, outlets.exportBtn,  window->tb_playBtn()};
    }

    QStringList revealed;
};

TEST_F(PlayerGifExportTest, APlayingPlayerPausesThenMakesTheGifChosenInItsPanelWhileHeldStill)
{
    PlayWindow* window = PlayWindow::windowWithFile(movie("Demo 01.mp4"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    GifExportFlow* flow = flowOf(window);
    window->autoPlay();
    ASSERT_TRUE(vdtest::waitUntil([&] { return std::abs(window->player()->rate()) > 0.01; }));

    window->exportGIFAction();
    EXPECT_FALSE(std::abs(window->player()->rate()) > 0.01) << "paused at once";
    EXPECT_EQ(flow->savePanel(), nullptr) << "the panel follows a moment later";
    QFileDialog* panel = waitForPanel(flow);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), "Export to GIF");
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->findChild<QLineEdit*>("fileNameEdit")->text(), "Demo 01.gif");
    GIFSettingView* options = panel->findChild<GIFSettingView*>();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->fps(), 11u);
    QStringList sizes;
    for (int i = 0; i < options->qualityPop()->count(); ++i)
        sizes << options->qualityPop()->itemText(i);
    EXPECT_EQ(sizes, QStringList({"Original Size", "214×160", "108×80", "Custom"}));
    // 23 frames of 320 × 240.
    EXPECT_EQ(options->sizeAlertLbl()->text(), "About 516KB");

    options->fpsPop()->setCurrentIndex(4);
    options->qualityPop()->setCurrentIndex(2);
    options->qualityAction();
    const QString gif = home.filePath("made.gif");
    accept(panel, gif);
    ASSERT_TRUE(vdtest::waitUntil([&] { return flow->progressPanel() != nullptr; }, 10000));
    EXPECT_EQ(flow->progressPanel()->sheetParent(), window);
    EXPECT_EQ(flow->progressPanel()->titleString(), "Saving GIF...");
    EXPECT_TRUE(window->isProcessGif());
    for (QWidget* button : playbackButtons(window))
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_FALSE(static_cast<QWidget*>(window)->close()) << "the window stays while the GIF is made";

    ASSERT_TRUE(vdtest::waitUntil([&] { return flow->progressPanel() == nullptr; }, 30000));
    EXPECT_FALSE(window->isProcessGif());
    for (QWidget* button : std::initializer_list<QWidget*>{
             window->outlets().playBtn, window->outlets().exportBtn, window->outlets().volumeBtn})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_EQ(WindowPresentation::attachedSheet(window), nullptr);
    EXPECT_EQ(revealed, QStringList{gif});
    const GifProbe made = probeGif(gif);
    // Two seconds at 5 frames a second, through the frame decoder: the
    // pictures fit inside the 108 × 80 asked for, the movie's aspect kept.
    EXPECT_EQ(made.frames, 11);
    EXPECT_EQ(made.size, QSize(107, 80));

    // The next panel keeps the size and starts again at 11 frames a
    // second; cancelling it makes nothing.
    window->exportGIFAction();
    panel = waitForPanel(flow);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(options->fps(), 11u);
    EXPECT_EQ(options->qualityPop()->currentText(), "108×80");
    panel->reject();
    vdtest::spin(400);
    EXPECT_EQ(flow->progressPanel(), nullptr);
    EXPECT_EQ(revealed.size(), 1);
}

// The platform's player takes its frames through the frame decoder, ten
// at a time: 25 frames of a 2.4 s counter at 10 frames a second come in
// batches of 10, 10 and 5, each the moment it stands for.
TEST_F(PlayerGifExportTest, APlayersGifTakesItsFramesTenAtATimeThroughTheFrameDecoder)
{
    const QString counter = home.filePath("counter.mp4");
    ASSERT_TRUE(vdtest::CounterMovie::make(counter, 2.4));
    PlayWindow* window = PlayWindow::windowWithFile(QUrl::fromLocalFile(counter));
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    GifExportFlow* flow = flowOf(window);
    QLoggingCategory::setFilterRules(QStringLiteral("vd.library.decoder.debug=true"));
    const vdtest::LogLines log;
    const QString gif = home.filePath("counter.gif");
    bool blockRan = false;
    window->processWithGIFUrl(QUrl::fromLocalFile(gif), 10, [&] { blockRan = true; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return flow->progressPanel() == nullptr; }, 30000));
    QLoggingCategory::setFilterRules(QString());
    EXPECT_TRUE(blockRan);
    EXPECT_EQ(log.containing("pictures at once"),
              QStringList({"fetching 10 pictures at once", "fetching 10 pictures at once",
                           "fetching 5 pictures at once"}));

    QList<QImage> frames;
    QList<double> delays;
    double total = 0;
    readGifFrames(QUrl::fromLocalFile(gif), frames, delays, &total);
    ASSERT_EQ(frames.size(), 25);
    EXPECT_EQ(delays, QList<double>(25, 0.1));
    EXPECT_NEAR(total, 2.5, 1e-9);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(vdtest::CounterMovie::number(frames[i]), std::min((5 * i + 1) / 2, 59)) << i;
}

TEST_F(PlayerGifExportTest, TheEnginePlayerPausesAndMakesAGifOfTheOriginalSize)
{
    PlayWindow_Pro* window = PlayWindow_Pro::windowWithFile(movie("clip.avi"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    GifExportFlow* flow = flowOf(window);
    window->autoPlay();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->playView()->isPlaying(); }));

    window->exportGIFAction();
    QFileDialog* panel = waitForPanel(flow);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(window->playView()->isPlaying());
    EXPECT_EQ(panel->findChild<QLineEdit*>("fileNameEdit")->text(), "clip.gif");
    const QString gif = home.filePath("clip.gif");
    accept(panel, gif);
    ASSERT_TRUE(vdtest::waitUntil([&] { return flow->progressPanel() != nullptr; }, 10000));
    EXPECT_TRUE(window->isProcessGif());
    ASSERT_TRUE(vdtest::waitUntil([&] { return flow->progressPanel() == nullptr; }, 30000));

    EXPECT_EQ(revealed, QStringList{gif});
    const GifProbe made = probeGif(gif);
    EXPECT_EQ(made.frames, 23) << "two seconds at 11 frames a second";
    EXPECT_EQ(made.size.height(), 240) << "half as large again would be more than the movie's own";
    EXPECT_NEAR(made.size.width(), 320, 16);
    EXPECT_FALSE(window->isProcessGif());
    EXPECT_TRUE(window->outlets().exportBtn->isEnabled());
}

TEST_F(PlayerGifExportTest, AFailedGifIsReportedAndNeitherShownNorFollowedByTheBlock)
{
    struct Case
    {
        const char* name;
        std::function<PlayerWindowBase*(const QUrl&)> open;
        std::function<void(PlayerWindowBase*, const QUrl&, std::function<void()>)> make;
    };
    const Case cases[] = {
        {"clip.mp4", [](const QUrl& url) -> PlayerWindowBase* { return PlayWindow::windowWithFile(url); },
         [](PlayerWindowBase* w, const QUrl& url, std::function<void()> block) {
             static_cast<PlayWindow*>(w)->processWithGIFUrl(url, 5, std::move(block));
         }},
        {"clip.avi", [](const QUrl& url) -> PlayerWindowBase* { return PlayWindow_Pro::windowWithFile(url); },
         [](PlayerWindowBase* w, const QUrl& url, std::function<void()> block) {
             static_cast<PlayWindow_Pro*>(w)->processWithGIFUrl(url, 5, std::move(block));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerWindowBase* window = c.open(movie(c.name));
        ASSERT_TRUE(window);
        ASSERT_TRUE(vdtest::showPassive(window));
        GifExportFlow* flow = flowOf(window);
        bool blockRan = false;
        c.make(window, QUrl::fromLocalFile(home.filePath("no-such-folder/lost.gif")),
               [&] { blockRan = true; });
        EXPECT_TRUE(window->isProcessGif());
        ASSERT_TRUE(vdtest::waitUntil([&] { return flow->progressPanel() == nullptr; }, 30000));

        auto* alert = qobject_cast<FileNotFoundWindow*>(WindowPresentation::attachedSheet(window));
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->titleLbl()->text(), "Note");
        EXPECT_FALSE(blockRan);
        EXPECT_TRUE(revealed.isEmpty());
        EXPECT_FALSE(window->isProcessGif());
        EXPECT_TRUE(window->outlets().playBtn->isEnabled());
        alert->openBtn()->click();
        EXPECT_EQ(WindowPresentation::attachedSheet(window), nullptr);
        window->close();
    }
}

TEST_F(PlayerGifExportTest, AWindowMayGoWhileItsGifIsMade)
{
    const QUrl url = movie("clip.mp4");
    auto* window = new QWidget;
    window->resize(300, 200);
    ASSERT_TRUE(vdtest::showPassive(window));
    bool outcome = false;
    GifExportFlow::Outcome hooks;
    hooks.written = [&](const QString&) {
        outcome = true;
    };
    hooks.ended = [&] {
        outcome = true;
    };
    GifExportFlow* flow = GifExportFlow::of(window);
    ASSERT_TRUE(flow->make({url.toLocalFile(), QSizeF(320, 240), 2}, home.filePath("gone.gif"), 5,
                           QSizeF(320, 240), WindowJobLock::Buttons::Disable, hooks));
    EXPECT_FALSE(flow->make({url.toLocalFile(), QSizeF(320, 240), 2}, home.filePath("again.gif"), 5,
                            QSizeF(320, 240), WindowJobLock::Buttons::Disable, hooks))
        << "one GIF at a time";
    QPointer<ExportProgressPanel> sheet(flow->progressPanel());
    delete window;
    EXPECT_TRUE(sheet.isNull()) << "the sheet goes with its window";
    // Long enough for the GIF of eleven frames to be written.
    vdtest::spin(2000);
    EXPECT_FALSE(outcome) << "nothing is reported to a window that is gone";
}

// On the screen: the save panel of a player with the GIF options under its
// own controls, the estimate written out.
TEST_F(PlayerGifExportTest, ScreenshotOfThePlayersGifPanelWithItsOptions)
{
    PlayWindow* window =
        PlayWindow::windowWithFile(movie("wide.mp4", {.seconds = 2, .width = 640, .height = 360}));
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    GifExportFlow* flow = flowOf(window);
    window->exportGIFAction();
    QFileDialog* panel = waitForPanel(flow);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    GIFSettingView* options = flow->options();
    ASSERT_TRUE(options->isVisibleTo(panel));

    const QImage shot = panel->grab().toImage();
    const QRect where(options->mapTo(panel, QPoint(0, 0)), options->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), panel->size()).contains(where)) << "inside the panel";
    EXPECT_GT(where.top(), panel->height() / 2) << "under the panel's own controls";
    const QImage part =
        shot.copy(QRect(where.topLeft() * shot.devicePixelRatio(), where.size() * shot.devicePixelRatio()));
    // The frame-rate and size menus and the labels leave a picture of many
    // shades, not an empty strip.
    QSet<QRgb> shades;
    for (int y = 0; y < part.height(); y += 2)
        for (int x = 0; x < part.width(); x += 2)
            shades.insert(part.pixel(x, y));
    EXPECT_GT(shades.size(), 20);
    const QLabel* estimate = options->sizeAlertLbl();
    EXPECT_TRUE(estimate->text().startsWith("About "));
    EXPECT_GT(estimate->width(), estimate->fontMetrics().horizontalAdvance("About "))
        << "the whole estimate shows";
    EXPECT_TRUE(options->fpsPop()->isVisibleTo(panel));
    EXPECT_EQ(options->fpsPop()->currentText(), "11");
    panel->reject();
}

} // namespace

} // namespace app
