#include "app/core/LiveQuickGifNeighbours.h"
#include "app/library/GIFSettingView.h"

#include "app/core/QuickGifConversion.h"
#include "app/library/ExportProgressPanel.h"
#include "platform/foundation/Guarded.h"
#include "platform/media/MediaAsset.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

namespace app {

namespace {

// The program's conversion pipeline, with the settings view and the panel
// answered by the test.
class ChosenFileNeighbours : public LiveQuickGifNeighbours
{
public:
    std::optional<Choice> choice;
    QString revealed;
    bool panelShown = false;
    bool panelClosed = false;

    std::optional<Choice> chooseVideoWithGifSettings(unsigned, const QSizeF&, const QStringList&) override
    {
        return choice;
    }
    void showProgressPanel(const QString&) override { panelShown = true; }
    void closeProgressPanel() override { panelClosed = true; }
    void revealFile(const QString& path) override { revealed = path; }
};

class LiveQuickGifNeighboursTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        video = home.filePath("Videos/Demo.mp4");
        QDir().mkpath(home.filePath("Videos"));
        QString log;
        ASSERT_TRUE(vdtest::makeMedia(video, {2.0, 320, 240, 10.0}, &log)) << log.toStdString();
    }
    QString video;
};

TEST_F(LiveQuickGifNeighboursTest, ReadsTheVideoAndSpreadsTheFramesOverIt)
{
    LiveQuickGifNeighbours neighbours;
    const QuickGifNeighbours::MediaInfo info = neighbours.mediaInfo(video);
    EXPECT_NEAR(info.duration, 2.0, 0.15);
    EXPECT_EQ(info.originalSize, QSizeF(320, 240));
    EXPECT_EQ(neighbours.mediaInfo(home.filePath("missing.mp4")).duration, 0.0f);

    platform::Guarded<QList<QImage>> images;
    std::atomic<bool> finished{false};
    neighbours.fetchThumbnailImages(
        video, {160, 120}, 2.0, 5,
        [&](const QImage& image) { images.with([&](auto& list) { list << image; }); },
        [&] { finished = true; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return finished.load(); }, 10000));
    const QList<QImage> delivered = images.copy();
    ASSERT_EQ(delivered.size(), 5);
    for (const QImage& image : delivered)
        EXPECT_EQ(image.size(), QSize(160, 120));
    // The moving pattern differs between the start and the end.
    EXPECT_NE(delivered.first(), delivered.last());

    // A file that cannot be read still delivers every (empty) frame and ends.
    images.with([](auto& list) { list.clear(); });
    finished = false;
    neighbours.fetchThumbnailImages(
        home.filePath("missing.mp4"), {160, 120}, 2.0, 3,
        [&](const QImage& image) { images.with([&](auto& list) { list << image; }); },
        [&] { finished = true; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return finished.load(); }, 10000));
    ASSERT_EQ(images.copy().size(), 3);
    EXPECT_TRUE(images.copy().first().isNull());
}

TEST_F(LiveQuickGifNeighboursTest, AVideoBecomesAGifInDownloads)
{
    auto neighbours = std::make_shared<ChosenFileNeighbours>();
    neighbours->choice = QuickGifNeighbours::Choice{video, 5, {80, 60}};
    QuickGifConversion(neighbours).run();
    ASSERT_TRUE(vdtest::waitUntil([&] { return neighbours->panelClosed; }, 20000));

    const QString gif = home.filePath("Downloads/Demo.gif");
    EXPECT_EQ(neighbours->revealed, gif);
    EXPECT_TRUE(neighbours->panelShown);
    const auto asset = platform::media::MediaAsset::open(gif);
    ASSERT_TRUE(asset.has_value());
    // Sampled at one and a half times 80 × 60.
    EXPECT_EQ(asset->tracksWithMediaType(platform::media::MediaType::Video).value(0).size, QSize(120, 90));
    int frames = 0;
    platform::media::MediaAsset::readVideoFrames(gif, [&](const platform::media::PixelBufferPtr&, double) {
        ++frames;
        return true;
    });
    // 5 fps over about two seconds: 11 frames.
    EXPECT_NEAR(frames, 11, 1);
}

TEST_F(LiveQuickGifNeighboursTest, TheOpenPanelPicksOneVideoFromHome)
{
    // How the user answers: the button, and the file selected then.
    struct Case
    {
        const char* name;
        int result;
        QString selected;
        bool chosen;
    };
    const QList<Case> cases{
        {"open", QDialog::Accepted, video, true},
        {"cancel", QDialog::Rejected, video, false},
        {"open without a file", QDialog::Accepted, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        LiveQuickGifNeighbours neighbours([&](QFileDialog& dialog) {
            asked = true;
            EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(home.path()).canonicalPath());
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontResolveSymlinks));
            EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
            EXPECT_TRUE(dialog.nameFilters().value(0).contains("*.mp4 *.mov"));
            // The GIF options ride along, at the frame rate's menu item
            // the conversion asks for.
            const GIFSettingView* settings = dialog.findChild<GIFSettingView*>();
            EXPECT_NE(settings, nullptr);
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
            if (settings) {
                EXPECT_EQ(settings->exportVideoSize(), QSizeF(1920, 1081));
            }
            if (!c.selected.isEmpty())
                dialog.selectFile(c.selected);
            return c.result;
        });
        const auto choice = neighbours.chooseVideoWithGifSettings(10, {1920, 1081}, {"mp4", "mov", "mp4"});
        EXPECT_TRUE(asked);
        ASSERT_EQ(choice.has_value(), c.chosen);
        if (choice) {
            EXPECT_EQ(QFileInfo(choice->path).canonicalFilePath(), QFileInfo(video).canonicalFilePath());
            // Item 10 of the frame-rate menu reads "11".
            EXPECT_EQ(choice->fps, 11u);
            EXPECT_EQ(choice->exportVideoSize, QSizeF(1920, 1081));
        }
    }
}

TEST_F(LiveQuickGifNeighboursTest, TheProgressPanelBlocksTheProgramAtTheTopOfTheScreen)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    LiveQuickGifNeighbours neighbours;
    EXPECT_EQ(neighbours.progressPanel(), nullptr);
    neighbours.setProgress(0.5f);
    neighbours.showProgressPanel("Saving GIF...");
    ExportProgressPanel* panel = neighbours.progressPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), panel);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel->pos(), QPoint(area.left() + (area.width() - panel->width()) / 2, area.top()));
    EXPECT_EQ(panel->titleLbl()->text(), "Saving GIF...(0%)");
    neighbours.setProgress(0.4f);
    EXPECT_EQ(panel->titleLbl()->text(), "Saving GIF...(40%)");

    const QPointer<ExportProgressPanel> shown = panel;
    neighbours.closeProgressPanel();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

} // namespace app
