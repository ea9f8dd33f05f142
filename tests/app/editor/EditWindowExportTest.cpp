#include "DefaultExportFolder.h"
#include "EditorFixture.h"

#include "app/base/ResolutionPresets.h"
#include "app/base/SnapwellModel.h"
#include "app/base/VideoParams.h"
#include "app/editor/ExportProgressWindow.h"
#include "app/editor/ExportWindow.h"
#include "app/editor/TopToolBarView.h"
#include "app/editor/VideoTypeItemView.h"
#include "app/ui/PopMenuWindow.h"
#include "app/editor/ScreenExportManager.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/WindowPresentation.h"
#include "engine/export/ExportErrors.h"
#include "engine/export/QVExport.h"

#include "support/SyntheticInput.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <thread>

using namespace vdtest;
using app::EditWindow;
using app::ExportProgressWindow;

namespace {

// What ffprobe reads of an exported file.
struct ProbedExport
{
    QString container;
    QString videoCodec;
    QString audioCodec;
    QSize size;
    double frameRate = 0;
    double duration = 0;
};

ProbedExport probeExport(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_format", "-show_streams", "-of", "json", path});
    ffprobe.waitForFinished(-1);
    const QJsonObject json = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    ProbedExport probed;
    probed.container = json["format"].toObject()["format_name"].toString();
    probed.duration = json["format"].toObject()["duration"].toString().toDouble();
    for (const QJsonValue& value : json["streams"].toArray()) {
        const QJsonObject stream = value.toObject();
        if (stream["codec_type"].toString() == "video") {
            probed.videoCodec = stream["codec_name"].toString();
            probed.size = QSize(stream["width"].toInt(), stream["height"].toInt());
            const QStringList rate = stream["r_frame_rate"].toString().split('/');
            if (rate.size() == 2 && rate[1].toDouble() > 0)
                probed.frameRate = rate[0].toDouble() / rate[1].toDouble();
        } else if (stream["codec_type"].toString() == "audio") {
            probed.audioCodec = stream["codec_name"].toString();
        }
    }
    return probed;
}

// An editor on a clip made by FFmpeg, exporting into the case's export
// folder with the engine's exporter; what it reveals and lists is kept.
class EditWindowExportTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        exportFolder = home.filePath("Export");
        ASSERT_TRUE(QDir().mkpath(exportFolder));
        defaultFolder.emplace(exportFolder);
        app::EditorHandOffs::shared().addFileWithPath = [this](const QString& path) { listed << path; };
    }
    void TearDown() override
    {
        ExportProgressWindow* sheet = ExportProgressWindow::window();
        if (editor)
            app::WindowPresentation::endSheet(editor, sheet);
        sheet->hide();
        app::EditorHandOffs::shared().addFileWithPath = nullptr;
        EditorTest::TearDown();
    }

    EditWindow* open(const MediaSpec& spec)
    {
        editor = openEditor(media("Demo.mov", spec));
        if (editor) {
            editor->exportFlow().setFileRevealer([this](const QStringList& paths) { revealed << paths; });
            EXPECT_TRUE(waitForMainQueueDelay(EditWindow::kTextToolDelay));
        }
        return editor;
    }
    static app::ScreenExportParamsPtr preset(const QString& format)
    {
        const app::ScreenExportManager& manager = app::ScreenExportManager::manager();
        app::ScreenExportParamsPtr found = app::ScreenExportManager::paramsWithFormat(manager.exportParams(), format);
        return found ? found : app::ScreenExportManager::paramsWithFormat(manager.exportAudioParams(), format);
    }
    // Exports with the preset and waits for the outcome: listed, or an alert.
    bool exportAndWait(const QString& format, const QString& name = QStringLiteral("Demo-vidlark"))
    {
        const qsizetype listedBefore = listed.size();
        const qsizetype alertsBefore = alerts->shown.size();
        editor->exportVideoWithParams(preset(format), {}, name);
        return waitUntil([&] { return listed.size() > listedBefore || alerts->shown.size() > alertsBefore; },
                         60000) &&
               listed.size() > listedBefore;
    }

    QPointer<EditWindow> editor;
    QString exportFolder;
    std::optional<DefaultExportFolder> defaultFolder;
    QStringList listed;
    QStringList revealed;
};

TEST_F(EditWindowExportTest, AClipExportsToEachContainerAsFFprobeReadsIt)
{
    ASSERT_TRUE(open({.seconds = 2, .width = 320, .height = 240, .frameRate = 25, .audioFrequency = 440}));
    struct Case
    {
        const char* format;
        const char* file;
        const char* container;
        const char* videoCodec;
        const char* audioCodec;
    };
    const Case cases[] = {
        {"MP4", "Demo-vidlark.mp4", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac"},
        {"MOV", "Demo-vidlark.mov", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac"},
        {"MKV", "Demo-vidlark.mkv", "matroska,webm", "h264", "aac"},
        {"MP3", "Demo-vidlark.mp3", "mp3", "", "mp3"},
        {"M4A", "Demo-vidlark.m4a", "mov,mp4,m4a,3gp,3g2,mj2", "", "aac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_TRUE(preset(c.format));
        ASSERT_TRUE(exportAndWait(c.format)) << alerts->titles().join(", ").toStdString();
        const QString path = exportFolder + "/" + c.file;
        EXPECT_EQ(listed.last(), path);
        EXPECT_EQ(revealed.last(), path);
        const ProbedExport probed = probeExport(path);
        EXPECT_EQ(probed.container, c.container);
        EXPECT_EQ(probed.videoCodec, c.videoCodec);
        EXPECT_EQ(probed.audioCodec, c.audioCodec);
        if (*c.videoCodec) {
            EXPECT_EQ(probed.size, QSize(320, 240)) << "the original size";
            EXPECT_NEAR(probed.frameRate, 30, 0.01) << "the preset's rate";
        }
        EXPECT_NEAR(probed.duration, 2.0, 0.15);
        EXPECT_FALSE(editor->isExporting());
    }
    EXPECT_EQ(listed.size(), 5) << "each file listed once";
    EXPECT_EQ(listed.removeDuplicates(), 0);
    EXPECT_TRUE(alerts->shown.isEmpty());

    // The sheet rose to the end and is gone.
    ExportProgressWindow* sheet = ExportProgressWindow::window();
    EXPECT_GE(sheet->progress(), 0.995);
    EXPECT_EQ(sheet->progressLabel()->text(), "100%");
    EXPECT_FALSE(sheet->isVisible());

    // The name taken, the next export counts on.
    ASSERT_TRUE(exportAndWait("MP4"));
    EXPECT_EQ(listed.last(), exportFolder + "/Demo-vidlark 1.mp4");
}

TEST_F(EditWindowExportTest, CancelMidExportLeavesNoFileListsNothingAndPlaybackWorksAgain)
{
    ASSERT_TRUE(open({.seconds = 30, .width = 1280, .height = 720, .frameRate = 30, .audioFrequency = 440}));
    ExportProgressWindow* sheet = ExportProgressWindow::window();
    editor->exportVideoWithParams(preset("MP4"), {}, "Demo-vidlark");
    const QString path = editor->exportFlow().outputPath();
    EXPECT_TRUE(editor->isExporting());
    EXPECT_EQ(app::WindowPresentation::attachedSheet(editor), sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet->progress() > 0.02; }, 30000)) << "the export makes way";
    ASSERT_LT(sheet->progress(), 0.9) << "too late to cancel mid-export";
    sheet->tb_cancelBtn()->click();
    EXPECT_FALSE(editor->isExporting());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(app::WindowPresentation::attachedSheet(editor), nullptr);
    waitForMainQueueDelay(0.5);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(exportFolder).entryList(QDir::Files).isEmpty()) << "nothing half-written is left";
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_TRUE(revealed.isEmpty());
    EXPECT_TRUE(alerts->shown.isEmpty()) << "a cancel is no failure";

    editor->operatePlayToolView()->playBtn()->click();
    EXPECT_TRUE(waitUntil([&] { return editor->isPlaying(); })) << "playback works again";
}

TEST_F(EditWindowExportTest, AFolderThatGoesMidExportEndsInTheAlertWithTheExportersMessageAndNoFile)
{
    ASSERT_TRUE(open({.seconds = 20, .width = 1280, .height = 720, .frameRate = 30, .audioFrequency = 440}));
    ExportProgressWindow* sheet = ExportProgressWindow::window();
    editor->exportVideoWithParams(preset("MP4"), {}, "Demo-vidlark");
    const QString path = editor->exportFlow().outputPath();
    ASSERT_TRUE(waitUntil([&] { return sheet->progress() > 0.02; }, 30000));
    // Root writes anywhere: the folder's place taken by a plain file stands
    // in for a folder that can no longer be written.
    ASSERT_TRUE(QDir().rename(exportFolder, exportFolder + ".moved"));
    QFile blocker(exportFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(waitUntil([&] { return !alerts->shown.isEmpty(); }, 60000));
    const QString message = alerts->shown.last().info.value("AlertWindowSubTitleKey").toString();
    EXPECT_FALSE(message.trimmed().isEmpty());
    EXPECT_EQ(alerts->shown.last().window, editor.data()) << "a sheet on the editor";
    EXPECT_FALSE(editor->isExporting());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(QFileInfo(path).isFile());
    EXPECT_TRUE(QDir(exportFolder + ".moved").entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_TRUE(revealed.isEmpty());
}

QPoint screenCentreOf(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// The dialog runs modally inside the click that opened it, so a user is
// played from a timer: once the dialog shows, it notes the name and mode the
// dialog opened with, picks the media type and the container, then presses
// Export, each by XTEST and a step per tick.
class DialogUser : public QObject
{
public:
    DialogUser(const QString& format, bool audio) : m_format(format), m_audio(audio)
    {
        m_timer.setInterval(150);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
        m_timer.start();
    }

    QString openedName;
    bool openedAudio = true;
    bool exported = false;

private:
    void step()
    {
        app::ExportWindow* dialog = app::ExportWindow::window();
        if (!dialog->isVisible() || !dialog->isActiveWindow())
            return;
        switch (m_step++) {
        case 0:
            openedName = dialog->nameLabel()->text();
            openedAudio = dialog->onlyAudio();
            if (m_audio)
                SyntheticInput::click(screenCentreOf(dialog->audioBtn()));
            return;
        case 1:
            for (int row = 0; row < dialog->formatTableView()->count(); ++row) {
                app::VideoTypeItemView* cell = dialog->rowView(row);
                if (cell && cell->videoType() == m_format) {
                    dialog->formatTableView()->scrollToItem(dialog->formatTableView()->item(row));
                    SyntheticInput::click(screenCentreOf(cell));
                    return;
                }
            }
            ADD_FAILURE() << "no row for " << m_format.toStdString();
            return;
        default:
            SyntheticInput::click(screenCentreOf(dialog->exportBtn()));
            exported = true;
            m_timer.stop();
        }
    }

    QString m_format;
    bool m_audio;
    int m_step = 0;
    QTimer m_timer;
};

TEST_F(EditWindowExportTest, TheToolBarsButtonOpensTheDialogWhoseExportWritesEachContainer)
{
    if (!SyntheticInput::available())
        GTEST_SKIP() << "needs an X display with XTEST";
    ASSERT_TRUE(open({.seconds = 2, .width = 320, .height = 240, .frameRate = 25, .audioFrequency = 440}));
    for (const char* taken : {"Demo-vidlark.mp4", "Demo-vidlark 1.mov"}) {
        QFile file(exportFolder + "/" + taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    int menusClosed = 0;
    const platform::ObserverToken closing = platform::NotificationCenter::defaultCenter().addObserverForName(
        app::kHiddenBasePopViewNoti, nullptr, [&](const platform::Notification&) { ++menusClosed; });
    struct Case
    {
        const char* format;
        bool audio;
        const char* name;
        const char* file;
        const char* codec;
    };
    const Case cases[] = {
        {"MP4", false, "Demo-vidlark 2", "Demo-vidlark 2.mp4", "h264"},
        {"MOV", false, "Demo-vidlark 3", "Demo-vidlark 3.mov", "h264"},
        {"MKV", false, "Demo-vidlark 4", "Demo-vidlark 4.mkv", "h264"},
        {"MP3", true, "Demo-vidlark 5", "Demo-vidlark 5.mp3", "mp3"},
        {"M4A", true, "Demo-vidlark 6", "Demo-vidlark 6.m4a", "aac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        DialogUser user(c.format, c.audio);
        const qsizetype before = listed.size();
        SyntheticInput::click(screenCentreOf(editor->topToolsView()->exportBtn()));
        ASSERT_TRUE(waitUntil([&] { return listed.size() > before || !alerts->shown.isEmpty(); }, 60000))
            << "the dialog opened: " << !user.openedName.isEmpty() << ", exported: " << user.exported;
        EXPECT_EQ(user.openedName, c.name);
        EXPECT_FALSE(user.openedAudio) << "a clip opens the dialog in video mode";
        ASSERT_EQ(listed.size(), before + 1);
        const QString path = exportFolder + "/" + c.file;
        EXPECT_EQ(listed.last(), path);
        EXPECT_EQ(revealed.last(), path);
        const ProbedExport probed = probeExport(path);
        EXPECT_EQ(c.audio ? probed.audioCodec : probed.videoCodec, c.codec);
        EXPECT_NEAR(probed.duration, 2.0, 0.15);
        EXPECT_FALSE(editor->isExporting());
    }
    EXPECT_EQ(menusClosed, 5) << "open pop-up menus close first";
    EXPECT_TRUE(alerts->shown.isEmpty());
}

TEST_F(EditWindowExportTest, TheGifEntryWritesATenFramesASecondGifOfTheOutputSizeIntoTheSetsFolder)
{
    ASSERT_TRUE(open({.seconds = 2, .width = 640, .height = 480, .frameRate = 25}));
    const QString gifFolder = home.filePath("Gifs");
    ASSERT_TRUE(QDir().mkpath(gifFolder));
    app::VideoParams params;
    params.setFilePath(gifFolder);
    params.setQuality(app::ResolutionPresets::P320);
    editor->exportToGifWithParams(params);
    EXPECT_TRUE(editor->isExporting());
    const QString path = gifFolder + "/" + QFileInfo(editor->project()->projectName()).completeBaseName() + ".gif";
    ASSERT_TRUE(waitUntil([&] { return !revealed.isEmpty() || !alerts->shown.isEmpty(); }, 60000));
    EXPECT_EQ(revealed, QStringList{path});
    EXPECT_TRUE(listed.isEmpty()) << "a GIF does not join the recordings list";
    EXPECT_FALSE(editor->isExporting());
    const ProbedExport probed = probeExport(path);
    EXPECT_EQ(probed.videoCodec, "gif");
    // The set's 427x320 for the project, as the exporter fits it: an even width.
    EXPECT_EQ(params.outputSizeForVideoSize(QSizeF(640, 480)), QSizeF(427, 320));
    const std::optional<QSizeF> fitted =
        engine::QVExport::fittedExportSize(QSizeF(640, 480), QSizeF(427, 320), true, false);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(probed.size, fitted->toSize());
    EXPECT_NEAR(probed.frameRate, 10, 0.01);
    EXPECT_NEAR(probed.duration, 2.0, 0.15);
}

// An exporter that fails from a thread of its own, as a broken encoder does.
class FailingExporter : public app::EditorExporter
{
public:
    void setKeyFrameInterval(float) override {}
    void exportWithPath(const engine::ExportRequest&, ProgressHandler progress, CompletedHandler complete) override
    {
        std::thread([progress, complete] {
            progress(0.25f, 3);
            complete(false, engine::ExportErrors::writerError("The encoder could not be opened."));
        }).detach();
    }
    void exportGifWithPath(const QString&, QSizeF, float, ProgressHandler, CompletedHandler) override {}
    void cancel() override {}
};

TEST_F(EditWindowExportTest, AnExporterErrorShowsTheGeneralAlertWithItsMessage)
{
    ASSERT_TRUE(open({.seconds = 2, .audioFrequency = 440}));
    app::EditorAlerts::setShared(nullptr);
    editor->exportFlow().setExporterFactory(
        [](const engine::QVProjectPtr&) { return std::make_shared<FailingExporter>(); });
    editor->exportVideoWithParams(preset("MP4"), {}, "Demo-vidlark");
    app::FileNotFoundWindow* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = shownTopLevel<app::FileNotFoundWindow>()) != nullptr; }));
    EXPECT_EQ(alert->subtitleLbl()->text(), "The encoder could not be opened.");
    EXPECT_EQ(app::WindowPresentation::attachedSheet(editor), alert) << "on the editor, the progress sheet gone";
    EXPECT_FALSE(editor->isExporting());
    const QImage picture = alert->grab().toImage();
    EXPECT_EQ(picture.size(), alert->size() * picture.devicePixelRatio());
    // The message is drawn: the subtitle's place holds more than the panel.
    const QRect place(alert->subtitleLbl()->mapTo(alert, QPoint()), alert->subtitleLbl()->size());
    int ink = 0;
    const QColor panel = picture.pixelColor(4, 4);
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            ink += picture.pixelColor(x, y) != panel ? 1 : 0;
    EXPECT_GT(ink, 50);
    EXPECT_FALSE(QFile::exists(exportFolder + "/Demo-vidlark.mp4"));
    EXPECT_TRUE(listed.isEmpty());
    alert->openFolder();
    EXPECT_TRUE(waitUntil([&] { return !alert->isVisible(); }));
}

} // namespace
