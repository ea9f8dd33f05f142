#include "EditorExportFlowFixture.h"

#include "app/base/VideoParams.h"

#include <QLabel>
#include <QPushButton>

namespace {

using app::EditorExportFlow;
using vdtest::ExportFlowTest;

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(EditorExportFlowRulesTest, TheKeyFrameIntervalIsTheDefaultRateTimesTheFrameRateOverThePresetsRate)
{
    struct Case
    {
        qint64 bitRate, defaultBitRate, fps;
        float interval;
    };
    const Case cases[] = {
        {4000, 6000, 30, 45},   {6000, 6000, 30, 30},  {5598, 5598, 25, 25},
        {200000, 6000, 30, 1},  {0, 6000, 30, 1},      {4000, 0, 30, 1},
        {7000, 6000, 30, 25},   {4000, 6000, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitRate << " " << c.defaultBitRate << " " << c.fps);
        EXPECT_EQ(EditorExportFlow::keyFrameInterval(c.bitRate, c.defaultBitRate, c.fps), c.interval);
    }
}

TEST_F(ExportFlowTest, TheExporterGetsThePresetsArgumentsAndEverySoundPresetKeysEveryFrame)
{
    const app::ScreenExportParamsPtr mp4 = preset("MP4");
    ASSERT_TRUE(mp4);
    const engine::ExportRequest request =
        EditorExportFlow::exportRequest(*mp4, "/out/Demo-vidlark.mp4", QSizeF(1280, 720));
    EXPECT_EQ(request.path, "/out/Demo-vidlark.mp4");
    EXPECT_EQ(request.outputSize, QSizeF(1280, 720));
    EXPECT_EQ(request.fps, mp4->frame_rates().toFloat());
    EXPECT_EQ(request.videoCodec, mp4->video_codes());
    EXPECT_EQ(request.videoBitRate, mp4->video_bitrates().toInt());
    EXPECT_EQ(request.audioCodec, mp4->audio_codes());
    EXPECT_EQ(request.audioBitRate, 96);
    EXPECT_EQ(request.sampleRate, 44100);
    EXPECT_EQ(request.channel, "Stereo");

    for (const app::ScreenExportParamsPtr& sound : app::ScreenExportManager::manager().exportAudioParams()) {
        SCOPED_TRACE(sound->videoFormart().toStdString());
        EXPECT_EQ(EditorExportFlow::keyFrameInterval(*sound, QSizeF(1920, 1080)), 1.0f);
    }
    EXPECT_EQ(EditorExportFlow::fileExtension("MP4"), "mp4");
    EXPECT_EQ(EditorExportFlow::fileExtension("MKV"), "mkv");
    EXPECT_EQ(EditorExportFlow::fileExtension("M4A"), "m4a");
    EXPECT_EQ(EditorExportFlow::fileExtension("WavPack"), "wv");
}

TEST_F(ExportFlowTest, TheDialogOpensWithTheNextFreeNameTheFolderAndTheMp4PresetInExportingMode)
{
    touch(exportFolder + "/Demo-vidlark.mp4");
    touch(exportFolder + "/Demo-vidlark 1.mov");
    host->playing = true;
    flow->exportCurrentProject();

    const app::ScreenExportPtr record = EditorExportFlow::exportRecord(host->shownProject);
    EXPECT_EQ(record->exportFileName(), "Demo-vidlark 2");
    EXPECT_EQ(record->exportFilePath(), exportFolder);
    EXPECT_EQ(record->exportParams(), preset("MP4")) << "the manager's own preset, not a copy";
    EXPECT_EQ(dialog->log, QStringList({"show", "setProject", "setOnlyAudio 0", "center", "runModal"}));
    EXPECT_EQ(dialog->project, host->shownProject);
    EXPECT_EQ(host->log, QStringList({"pause", "exporting 1", "updatePreviewStatus"}));
    EXPECT_TRUE(host->exporting);
    EXPECT_EQ(exportersMade, 0);
}

TEST_F(ExportFlowTest, AProjectWithoutAMainClipOpensInSoundModeNamedAfterItsFolder)
{
    host->videoPath.clear();
    flow->showExportWindow();
    const app::ScreenExportPtr record = EditorExportFlow::exportRecord(host->shownProject);
    EXPECT_EQ(record->exportFileName(), "Demo-vidlark");
    EXPECT_EQ(record->exportParams(), preset("MP3", true));
    EXPECT_TRUE(dialog->onlyAudio);
}

TEST_F(ExportFlowTest, ADismissedDialogLeavesExportingModeATenthOfASecondLaterAndStartsNothing)
{
    dialog->answer = [](vdtest::RecordingDialog&) { return std::pair{false, app::ScreenExportParamsPtr()}; };
    flow->showExportWindow();
    EXPECT_TRUE(host->exporting) << "not at once: the modal run ends first";
    vdtest::eventually([&] {
        EXPECT_FALSE(host->exporting);
        EXPECT_EQ(host->log.mid(2), QStringList({"exporting 0", "updatePreviewStatus"}));
    });
    EXPECT_EQ(exportersMade, 0);
}

TEST_F(ExportFlowTest, AnExportFromTheDialogRisesToAHundredThenIsRevealedAndListedOnce)
{
    touch(exportFolder + "/Demo-vidlark.mp4");
    dialog->answer = [this](vdtest::RecordingDialog&) {
        const app::ScreenExportPtr record = EditorExportFlow::exportRecord(host->shownProject);
        return std::pair{true, record->exportParams()};
    };
    flow->showExportWindow();
    const QString expectedPath = exportFolder + "/Demo-vidlark 1.mp4";
    ASSERT_TRUE(vdtest::waitUntil([&] { return exporter && exporter->request; }));
    EXPECT_EQ(exporter->request->path, expectedPath);
    EXPECT_EQ(flow->outputPath(), expectedPath);
    EXPECT_TRUE(sheetIsUp());
    EXPECT_EQ(sheet()->progress(), 0);
    EXPECT_TRUE(host->exporting);

    for (const float fraction : {0.25f, 1.0f}) {
        exporter->reportProgress(fraction);
        EXPECT_NE(sheet()->progress(), fraction) << "not on the exporter's thread";
        ASSERT_TRUE(vdtest::waitUntil([&] { return sheet()->progress() == fraction; }));
    }
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(sheet()->progressLabel()->text(), "100%");

    exporter->finish(expectedPath);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !listed.isEmpty(); }));
    EXPECT_EQ(listed, QStringList{expectedPath});
    EXPECT_EQ(revealed, QStringList{expectedPath});
    EXPECT_FALSE(sheetIsUp());
    EXPECT_FALSE(sheet()->isVisible());
    EXPECT_FALSE(host->exporting);
    EXPECT_TRUE(alerts->shown.isEmpty());
    EXPECT_TRUE(host->offMainThread.isEmpty()) << host->offMainThread.join(", ").toStdString();
}

TEST_F(ExportFlowTest, ExtraInfoAndAGivenNameNameTheFileAndAnUnsetFolderIsTheDefaultOne)
{
    flow->exportVideoWithParams(preset("MOV"), "clip", "Take");
    ASSERT_TRUE(exporter && exporter->request);
    EXPECT_EQ(exporter->request->path, exportFolder + "/Take_clip.mov");
    flow->exportVideoWithParams(preset("MKV"));
    EXPECT_EQ(exporter->request->path, exportFolder + "/Demo.mkv") << "the project's name";
    EXPECT_EQ(exportersMade, 2) << "each export has its own exporter";
    EXPECT_EQ(flow->videoExport(), exporter);
}

TEST_F(ExportFlowTest, CancelOnTheSheetOrItsTouchBarItemRemovesTheFileAndListsNothing)
{
    for (QPushButton* control : {sheet()->cancelField(), sheet()->tb_cancelBtn()}) {
        SCOPED_TRACE(control->objectName().toStdString());
        alerts->shown.clear();
        flow->exportVideoWithParams(preset("MP4"), {}, "Demo-vidlark");
        const std::shared_ptr<vdtest::RecordingExporter> running = exporter;
        const QString path = running->request->path;
        running->reportProgress(0.5f);
        touch(path);
        control->click();
        EXPECT_EQ(running->cancels, 1);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(sheetIsUp());
        EXPECT_FALSE(host->exporting);
        // The stop report and the late progress come after and change nothing.
        ASSERT_TRUE(vdtest::waitForMainQueue());
        EXPECT_TRUE(alerts->shown.isEmpty());
        EXPECT_TRUE(listed.isEmpty());
        EXPECT_TRUE(revealed.isEmpty());
        EXPECT_FALSE(host->exporting);
    }
}

TEST_F(ExportFlowTest, AFailedExportEndsTheSheetAndShowsTheExportersMessageWithNothingRevealed)
{
    flow->exportVideoWithParams(preset("MP4"), {}, "Demo-vidlark");
    exporter->reportProgress(0.4f);
    exporter->fail("No space left on device");
    ASSERT_TRUE(vdtest::waitUntil([&] { return !alerts->shown.isEmpty(); }));
    EXPECT_EQ(alerts->subtitles(), QStringList{"No space left on device"});
    EXPECT_FALSE(sheetIsUp());
    EXPECT_FALSE(host->exporting);
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_TRUE(revealed.isEmpty());
    EXPECT_FALSE(QFile::exists(exporter->request->path));
    EXPECT_TRUE(host->offMainThread.isEmpty());
}

TEST_F(ExportFlowTest, ReportsAfterTheEditorIsGoneDoNothing)
{
    flow->exportVideoWithParams(preset("MP4"), {}, "Demo-vidlark");
    const std::shared_ptr<vdtest::RecordingExporter> running = exporter;
    flow.reset();
    host.reset();
    running->reportProgress(0.5f);
    running->fail("late");
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_TRUE(alerts->shown.isEmpty());
    host = std::make_unique<vdtest::ExportHost>();
}

// The recordings library's panel, as the GIF entry uses it.
class RecordingPanel : public app::EditorHandOffs::ProgressPanel
{
public:
    explicit RecordingPanel(QStringList& log) : m_log(log) {}
    ~RecordingPanel() override { m_log << "released"; }
    void setTitleString(const QString& title) override { m_log << "title " + title; }
    void setProgress(float progress) override { m_log << QStringLiteral("progress %1").arg(progress); }
    void beginSheet(QWidget*) override { m_log << "beginSheet"; }
    void endSheet() override { m_log << "endSheet"; }

private:
    QStringList& m_log;
};

TEST_F(ExportFlowTest, TheGifEntryWritesTenFramesASecondOfTheSetsSizeIntoItsFolderAndRevealsIt)
{
    QStringList panel;
    app::EditorHandOffs::shared().progressPanel = [&panel] { return std::make_unique<RecordingPanel>(panel); };
    const QString gifFolder = home.filePath("Gifs");
    ASSERT_TRUE(QDir().mkpath(gifFolder));
    touch(gifFolder + "/Demo.gif");
    app::VideoParams params;
    params.setFilePath(gifFolder);

    flow->exportToGifWithParams(params);
    ASSERT_TRUE(exporter && exporter->gif);
    EXPECT_EQ(exporter->gif->path, gifFolder + "/Demo 1.gif");
    EXPECT_EQ(exporter->gif->outputSize, params.outputSizeForVideoSize(QSizeF(1920, 1080)));
    EXPECT_EQ(exporter->gif->fps, 10.0f);
    EXPECT_EQ(exporter->keyFrameInterval, 30.0f);
    EXPECT_TRUE(host->exporting);
    exporter->reportProgress(0.5f);
    exporter->finish(exporter->gif->path);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !revealed.isEmpty(); }));
    EXPECT_EQ(panel, QStringList({"title Saving GIF...", "beginSheet", "progress 0.5", "endSheet", "released"}));
    EXPECT_EQ(revealed, QStringList{gifFolder + "/Demo 1.gif"});
    EXPECT_TRUE(listed.isEmpty()) << "a GIF does not join the recordings list";
    EXPECT_FALSE(host->exporting);

    // A failed GIF is reported and not revealed.
    revealed.clear();
    flow->exportToGifWithParams(params);
    exporter->fail("Export size error");
    ASSERT_TRUE(vdtest::waitUntil([&] { return !alerts->shown.isEmpty(); }));
    EXPECT_EQ(alerts->subtitles(), QStringList{"Export size error"});
    EXPECT_TRUE(revealed.isEmpty());
    EXPECT_FALSE(host->exporting);
}

} // namespace
