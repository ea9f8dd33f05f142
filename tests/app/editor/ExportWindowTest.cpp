#include "app/editor/ExportWindow.h"
#include "app/base/SnapwellModel.h"
#include "app/editor/ExportEditWindow.h"
#include "app/editor/ParamsSheetLook.h"
#include "app/editor/ScreenExport.h"
#include "app/editor/ScreenExportManager.h"
#include "app/ui/BasePopView.h"
#include "app/ui/HexColors.h"
#include "app/ui/PopMenu.h"
#include "app/ui/WindowPresentation.h"
#include "engine/model/QVConvertManager.h"

#include "DefaultExportFolder.h"
#include "support/Images.h"
#include "support/PointerClicks.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace app;

namespace {

struct DialogAnswer
{
    bool exported = false;
    ScreenExportParamsPtr params;
};

// The dialog is one per process and the presets are shared for the run:
// every case starts from fresh presets and the dialog's first formats, and
// hands the dialog a project of its own.
class ExportWindowTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        rebuildPresets();
        dialog = ExportWindow::window();
        dialog->setSelectVideoFormat("MP4");
        dialog->setSelectAudioFormat("MP3");
        dialog->setConvertHandle([this](bool exported, const ScreenExportParamsPtr& params) {
            answers.append({exported, params});
        });
        dialog->setDisapperHandle([this] { ++dismissals; });
        project = projectWithDuration(60);
    }
    void TearDown() override
    {
        ExportEditWindow::window()->hide();
        dialog->setConvertHandle({});
        dialog->setDisapperHandle({});
        dialog->hide();
        rebuildPresets();
    }
    static void rebuildPresets()
    {
        ScreenExportManager::manager().creatVideoParams();
        ScreenExportManager::manager().createAudioParams();
    }
    static engine::QVProjectPtr projectWithDuration(double seconds, QSizeF size = {1920, 1080})
    {
        auto project = engine::QVProject::create();
        project->setVideoSize(size.width(), size.height());
        project->setDuration(seconds);
        auto record = std::make_shared<ScreenExport>();
        record->setExportFileName("Demo-vidlark");
        record->setExportFilePath("/tmp/Export");
        project->setEditorExport(record);
        return project;
    }
    static std::shared_ptr<ScreenExport> recordOf(const engine::QVProjectPtr& project)
    {
        return ScreenExport::ofProject(*project);
    }
    static ScreenExportParamsPtr managerPreset(const QString& format, bool audio = false)
    {
        const ScreenExportManager& manager = ScreenExportManager::manager();
        return ScreenExportManager::paramsWithFormat(
            audio ? manager.exportAudioParams() : manager.exportParams(), format);
    }
    // What the editor does before it runs the dialog.
    void open(bool onlyAudio)
    {
        recordOf(project)->setExportParams(managerPreset(onlyAudio ? "MP3" : "MP4", onlyAudio));
        dialog->setProject(project);
        dialog->setOnlyAudio(onlyAudio);
    }
    void show()
    {
        vdtest::moveClearOfPointer(dialog);
        ASSERT_TRUE(vdtest::showPassive(dialog));
    }
    void clickRow(const QString& format)
    {
        const int row = int(dialog->supportTypes().indexOf(format));
        ASSERT_GE(row, 0) << format.toStdString();
        dialog->videoTypeItemDidSelected(dialog->rowView(row));
    }
    static void choose(BasePopView* popView, int index)
    {
        vdtest::click(popView->btn());
        ASSERT_TRUE(popView->popMenu());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popView->popMenu()));
        vdtest::click(popView->popMenu()->rowView(index));
    }
    int markedRow() const
    {
        int marked = -1;
        for (int row = 0; row < dialog->supportTypes().size(); ++row) {
            if (dialog->rowView(row)->isSelected()) {
                EXPECT_EQ(marked, -1) << "one row marked";
                marked = row;
            }
        }
        return marked;
    }

    ExportWindow* dialog = nullptr;
    engine::QVProjectPtr project;
    QList<DialogAnswer> answers;
    int dismissals = 0;
};

TEST_F(ExportWindowTest, ShowsTheRecordWithTheSizeEstimate)
{
    struct Case
    {
        QString video;
        QString audio;
        double seconds;
        QString size;
        QString duration;
    };
    const Case cases[] = {
        {"4000", "96", 60, "30.00 M", "00:01:00"},    {"8000", "192", 1200, "1.17 G", "00:20:00"},
        {"8192", "0", 1024, "1024.00 M", "00:17:04"}, {"8192", "0", 1025, "1.00 G", "00:17:05"},
        {"4000", "96", 0, "0.00 M", "--:--:--"},      {"", "96", 60, "0.70 M", "00:01:00"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.size.toStdString());
        project = projectWithDuration(each.seconds);
        auto params = std::make_shared<ScreenExportParams>(managerPreset("MP4")->info());
        params->setVideo_bitrates(each.video);
        params->setAudio_bitrates(each.audio);
        recordOf(project)->setExportParams(params);
        dialog->setProject(project);
        EXPECT_EQ(dialog->filesizeLabel()->text(), each.size);
        EXPECT_EQ(dialog->lengthLabel()->text(), each.duration);
    }
    EXPECT_EQ(dialog->nameLabel()->text(), "Demo-vidlark");
    EXPECT_EQ(dialog->locationField()->text(), "/tmp/Export");
}

TEST_F(ExportWindowTest, QualityShowsTheBitRatesLevel)
{
    open(false);
    const std::pair<QString, QString> videoCases[] = {
        {"512", "Low"},   {"768", "Low"},    {"2400", "Medium"},
        {"5000", "High"}, {"20000", "High"}, {"99999", "Medium"},
    };
    for (const auto& [kbps, shown] : videoCases) {
        recordOf(project)->exportParams()->setVideo_bitrates(kbps);
        dialog->refreshView();
        EXPECT_EQ(dialog->qualityPopView()->titleLbl()->text(), shown) << kbps.toStdString();
    }
    // Audio mode rates the sound.
    dialog->setOnlyAudio(true);
    const std::pair<QString, QString> audioCases[] = {{"24", "Low"}, {"96", "Medium"}, {"192", "High"}};
    for (const auto& [kbps, shown] : audioCases) {
        recordOf(project)->exportParams()->setAudio_bitrates(kbps);
        dialog->refreshView();
        EXPECT_EQ(dialog->qualityPopView()->titleLbl()->text(), shown) << kbps.toStdString();
    }
}

TEST_F(ExportWindowTest, QualityPickWritesTheCataloguesRateIntoTheSharedPreset)
{
    open(false);
    show();
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::deafultManager();
    choose(dialog->qualityPopView(), 2); // Low
    const QString low = QString::asprintf("%.0f", double(catalogue.KbpsFromQuality(0, "MP4", "H264")));
    EXPECT_EQ(managerPreset("MP4")->video_bitrates(), low);
    EXPECT_EQ(dialog->filesizeLabel()->text(),
              QString::asprintf("%.2f M", (low.toDouble() + 96) * 0.125 * 60 / 1024));

    // Another project exporting MP4 later starts from that rate.
    project = projectWithDuration(30);
    open(false);
    EXPECT_EQ(recordOf(project)->exportParams()->video_bitrates(), low);
    EXPECT_EQ(dialog->qualityPopView()->titleLbl()->text(), "Low");

    // In audio mode the pick writes the sound's rate.
    dialog->setOnlyAudio(true);
    choose(dialog->qualityPopView(), 0); // High
    EXPECT_EQ(managerPreset("MP3", true)->audio_bitrates(),
              QString::asprintf("%.0f", double(catalogue.KbpsFromQuality(2, "MP3", ""))));
    EXPECT_EQ(managerPreset("MP3", true)->video_bitrates(), "");
}

TEST_F(ExportWindowTest, ResolutionListFollowsTheProjectAndThePick)
{
    project = projectWithDuration(60, {1280, 720});
    open(false);
    show();
    EXPECT_EQ(dialog->sizePV()->items(), QStringList({"Original", "HD 720P", "HD 640P", "HD 480P", "320P"}));
    EXPECT_EQ(dialog->sizePV()->titleLbl()->text(), "Original");
    choose(dialog->sizePV(), 3);
    EXPECT_EQ(managerPreset("MP4")->resolutions(), "HD 480P");
    // A resolution the project is not offered shows the last one.
    managerPreset("MP4")->setResolutions("4K Video");
    dialog->reloadData();
    EXPECT_EQ(dialog->sizePV()->titleLbl()->text(), "320P");
    // A preset without a resolution takes the first.
    managerPreset("MP4")->setResolutions(QString());
    dialog->reloadData();
    EXPECT_EQ(managerPreset("MP4")->resolutions(), "Original");
}

TEST_F(ExportWindowTest, MediaTypesListTheirContainersAndRememberTheLastPick)
{
    open(false);
    EXPECT_EQ(dialog->supportTypes().size(), 17);
    EXPECT_EQ(dialog->supportTypes().last(), "MTS");
    EXPECT_EQ(markedRow(), 1);
    EXPECT_EQ(dialog->formatTableView()->count(), 17);
    EXPECT_TRUE(dialog->sizePV()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->qualityTopConstraint(), 40);
    EXPECT_EQ(dialog->qualityLabelTopConstraint(), 65);

    clickRow("MOV");
    EXPECT_EQ(dialog->selectVideoFormat(), "MOV");
    EXPECT_EQ(recordOf(project)->exportParams(), managerPreset("MOV"));
    EXPECT_EQ(markedRow(), 0);

    dialog->changeMediaType(ExportWindow::kVideoTypeTag + 1);
    EXPECT_TRUE(dialog->onlyAudio());
    EXPECT_EQ(dialog->supportTypes().first(), "MP3");
    EXPECT_EQ(dialog->supportTypes().size(), 13);
    EXPECT_FALSE(dialog->sizePV()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->sizeTitleLabel()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->qualityTopConstraint(), 0);
    EXPECT_EQ(dialog->qualityLabelTopConstraint(), 25);
    EXPECT_EQ(dialog->qualityPopView()->y(), dialog->sizePV()->y());
    EXPECT_EQ(recordOf(project)->exportParams(), managerPreset("MP3", true));
    clickRow("WAV");
    EXPECT_EQ(dialog->selectAudioFormat(), "WAV");

    dialog->changeMediaType(ExportWindow::kVideoTypeTag);
    EXPECT_EQ(recordOf(project)->exportParams(), managerPreset("MOV"));
    EXPECT_EQ(markedRow(), 0);
    dialog->changeMediaType(ExportWindow::kVideoTypeTag + 1);
    EXPECT_EQ(recordOf(project)->exportParams(), managerPreset("WAV", true));

    // The next export opens on the containers picked last, though the
    // editor puts MP4 and MP3 first.
    project = projectWithDuration(10);
    open(false);
    EXPECT_EQ(recordOf(project)->exportParams(), managerPreset("MOV"));
    open(true);
    EXPECT_EQ(recordOf(project)->exportParams(), managerPreset("WAV", true));

    // A remembered format no list holds keeps the record's preset and marks
    // no row.
    dialog->setSelectVideoFormat("Nothing");
    open(false);
    EXPECT_EQ(recordOf(project)->exportParams(), managerPreset("MP4"));
    EXPECT_EQ(markedRow(), -1);
}

TEST_F(ExportWindowTest, EachWayOutAnswersTheEditorOnce)
{
    open(false);
    show();
    vdtest::click(dialog->exportBtn());
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers[0].exported);
    EXPECT_EQ(answers[0].params, managerPreset("MP4"));
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(dialog->isVisible());

    show();
    vdtest::click(dialog->cancelBtn());
    ASSERT_EQ(answers.size(), 2);
    EXPECT_FALSE(answers[1].exported);
    EXPECT_EQ(answers[1].params, nullptr);
    EXPECT_EQ(dismissals, 2);

    // The close button answers as Cancel does.
    show();
    dialog->close();
    ASSERT_EQ(answers.size(), 3);
    EXPECT_FALSE(answers[2].exported);
    EXPECT_EQ(answers[2].params, nullptr);
    EXPECT_EQ(dismissals, 3);
    EXPECT_FALSE(dialog->isVisible());

    // Without callbacks the controls only close it.
    dialog->setConvertHandle({});
    dialog->setDisapperHandle({});
    show();
    dialog->exportVideo();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(answers.size(), 3);
}

TEST_F(ExportWindowTest, ParameterWindowEditsACopyForThisRecordOnly)
{
    open(false);
    show();
    QString frameRatesOffered;
    bool onlyFrontWhileOpen = false;
    QTimer::singleShot(0, [&] {
        ExportEditWindow* editor = ExportEditWindow::window();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->videoBGView()->isVisibleTo(editor));
        ASSERT_NE(editor->exportParams(), managerPreset("MP4"));
        EXPECT_EQ(editor->exportParams()->video_codes(), "H264");
        EXPECT_EQ(editor->videoCodecPopView()->titleLbl()->text(), "H264");
        EXPECT_EQ(editor->frameRatePopView()->titleLbl()->text(), "30 FPS");
        EXPECT_EQ(editor->channelsPopView()->titleLbl()->text(), "Stereo");
        frameRatesOffered = editor->frameRatePopView()->items().join(",");
        // A format pick meanwhile only brings the window forward.
        clickRow("MOV");
        onlyFrontWhileOpen = dialog->selectVideoFormat() == "MP4";
        choose(editor->frameRatePopView(), 0);
        editor->exportParams()->setVideo_bitrates("5000");
        editor->create();
    });
    dialog->editParams();

    EXPECT_EQ(frameRatesOffered, "16 FPS,20 FPS,24 FPS,25 FPS,27 FPS,28 FPS,30 FPS");
    EXPECT_TRUE(onlyFrontWhileOpen);
    const ScreenExportParamsPtr edited = recordOf(project)->exportParams();
    ASSERT_NE(edited, managerPreset("MP4"));
    EXPECT_EQ(edited->frame_rates(), "16");
    EXPECT_EQ(edited->video_bitrates(), "5000");
    EXPECT_EQ(managerPreset("MP4")->frame_rates(), "30");
    EXPECT_EQ(dialog->qualityPopView()->titleLbl()->text(), "High");
    EXPECT_EQ(dialog->filesizeLabel()->text(),
              QString::asprintf("%.2f M", (5000.0 + 96) * 0.125 * 60 / 1024));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open after the parameter window";
    EXPECT_TRUE(answers.isEmpty());

    // Picking a format returns to the shared preset of that format.
    clickRow("MP4");
    EXPECT_EQ(recordOf(project)->exportParams(), managerPreset("MP4"));

    // Cancel leaves the record's preset as it was.
    QTimer::singleShot(0, [&] {
        ExportEditWindow* editor = ExportEditWindow::window();
        editor->exportParams()->setVideo_bitrates("128");
        editor->cancelCreate();
    });
    dialog->editParams();
    EXPECT_EQ(recordOf(project)->exportParams(), managerPreset("MP4"));
    EXPECT_NE(managerPreset("MP4")->video_bitrates(), "128");
}

TEST_F(ExportWindowTest, ParameterWindowInAudioModeOffersTheContainerAsCodec)
{
    open(true);
    show();
    QTimer::singleShot(0, [&] {
        ExportEditWindow* editor = ExportEditWindow::window();
        EXPECT_FALSE(editor->videoBGView()->isVisibleTo(editor));
        EXPECT_EQ(editor->audioCodecPopView()->items(), QStringList({"MP3"}));
        EXPECT_EQ(editor->sampleRatePopView()->titleLbl()->text(), "44100 Hz");
        EXPECT_EQ(editor->audioBitRatePopView()->titleLbl()->text(), "96 kbps");
        // The close button dismisses as Cancel does.
        editor->close();
    });
    dialog->editParams();
    EXPECT_EQ(recordOf(project)->exportParams(), managerPreset("MP3", true));
    EXPECT_FALSE(ExportEditWindow::window()->isVisible());
}

TEST_F(ExportWindowTest, FolderChoiceUpdatesWhereAndTheDefaultFolder)
{
    open(false);
    show();
    const QString folder = home.filePath("Chosen");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The panel opens where the default folder is, which must exist.
    const QString before = home.filePath("Exports");
    ASSERT_TRUE(QDir().mkpath(before));
    const vdtest::DefaultExportFolder startsIn(before);

    QTimer::singleShot(0, [] {
        if (auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            panel->reject();
    });
    dialog->selectSavePath();
    EXPECT_EQ(recordOf(project)->exportFilePath(), "/tmp/Export");
    EXPECT_EQ(SnapwellModel::shareModel().defaultExportPath(), before);

    QString startedIn;
    QTimer::singleShot(0, [&] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(panel);
        startedIn = panel->directory().absolutePath();
        panel->setDirectory(folder);
        panel->selectFile(folder);
        static_cast<QDialog*>(panel)->accept();
    });
    dialog->selectSavePath();
    EXPECT_EQ(startedIn, QDir(before).absolutePath());
    EXPECT_EQ(recordOf(project)->exportFilePath(), folder);
    EXPECT_EQ(dialog->locationField()->text(), folder);
    EXPECT_EQ(SnapwellModel::shareModel().defaultExportPath(), folder);
}

TEST_F(ExportWindowTest, TouchBarOffersExportAndCancel)
{
    platform::TouchBar& bar = dialog->touchBar();
    EXPECT_EQ(bar.defaultItemIdentifiers(), QStringList({ExportWindow::kTouchBarExportIdentifier,
                                                         ExportWindow::kTouchBarCancelIdentifier}));
    ASSERT_EQ(bar.items().size(), 2);
    EXPECT_EQ(bar.items()[0]->view(), dialog->touchBarView());
    EXPECT_EQ(bar.items()[1]->view(), dialog->closeBarView());
    EXPECT_EQ(bar.itemForIdentifier("com.vidlark.other"), nullptr);
    EXPECT_EQ(dialog->tb_continueBtn()->text(), "Export");

    // The touch bar has no hardware here: its buttons are pressed directly.
    open(false);
    show();
    dialog->tb_cancelBtn()->click();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_FALSE(answers[0].exported);
    dialog->tb_continueBtn()->click();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_TRUE(answers[1].exported);
}

} // namespace

namespace {

// Where a view of the dialog lies in its picture.
QPoint inDialog(const QWidget* view, QPoint local)
{
    return view->mapTo(view->window(), local);
}

QColor hex(const char* text)
{
    return HexColors::hex(text);
}

} // namespace

TEST_F(ExportWindowTest, PicturesOfVideoAndAudioMode)
{
    open(false);
    show();
    QImage shot = dialog->grab().toImage();
    ASSERT_EQ(shot.size(), dialog->size());
    EXPECT_EQ(dialog->titleLbl()->text(), "Export As");
    const QPoint settingsPlain = inDialog(dialog->settingView(), {10, 330});
    const QPoint customPlain = inDialog(dialog->customView(), {430, 240});
    const QPoint exportFill = inDialog(dialog->exportView(), {4, 4});
    const QPoint qualityRowBelowResolution = inDialog(dialog->customView(), {200, 148});
    const QPoint firstRow = inDialog(dialog->formatTableView(), {110, ExportWindow::kRowHeight / 2});
    const QPoint secondRow = inDialog(dialog->formatTableView(), {110, ExportWindow::kRowHeight * 3 / 2});
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(settingsPlain), hex("#36343D"), 6));
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(customPlain), hex("#484652"), 6));
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(exportFill), hex("#3B99FC"), 6));
    // MOV, then MP4 marked.
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(firstRow), hex("#3F3D47"), 6));
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(secondRow), hex("#3B83FC"), 6));
    // The quality pop-up sits a row below the resolution pop-up.
    EXPECT_FALSE(vdtest::closeColour(shot.pixelColor(qualityRowBelowResolution), hex("#484652"), 6));
    EXPECT_EQ(dialog->sizeTitleLabel()->text(), "Resolution Ratio");
    const double videoKbps = managerPreset("MP4")->video_bitrates().toDouble();
    EXPECT_EQ(dialog->filesizeLabel()->text(),
              QString::asprintf("%.2f M", (videoKbps + 96) * 0.125 * 60 / 1024));
    EXPECT_EQ(dialog->lengthLabel()->text(), "00:01:00");
    const QRect sizeText(inDialog(dialog->filesizeLabel(), {0, 0}), dialog->filesizeLabel()->size());
    int ink = 0;
    for (int y = sizeText.top(); y <= sizeText.bottom(); ++y) {
        for (int x = sizeText.left(); x <= sizeText.right(); ++x)
            ink += vdtest::closeColour(shot.pixelColor(x, y), hex("#484652"), 30) ? 0 : 1;
    }
    EXPECT_GT(ink, 30) << "the size estimate is drawn";

    dialog->changeMediaType(ExportWindow::kVideoTypeTag + 1);
    shot = dialog->grab().toImage();
    // MP3 first and marked; the resolution row gone and quality in its place.
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(firstRow), hex("#3B83FC"), 6));
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(secondRow), hex("#3F3D47"), 6));
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(qualityRowBelowResolution), hex("#484652"), 6));
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(inDialog(dialog->qualityPopView(), {200, 3})),
                                    hex("#2D2C33"), 8));
    EXPECT_EQ(dialog->filesizeLabel()->text(), QString::asprintf("%.2f M", 96.0 * 0.125 * 60 / 1024));
}

TEST_F(ExportWindowTest, PictureOfTheParameterWindow)
{
    QImage videoShot;
    QImage audioShot;
    QPoint videoCodecPlace;
    QPoint audioCodecPlace;
    const auto grabEditor = [](QImage* shot, QPoint* codecPlace, bool audio) {
        QTimer::singleShot(0, [shot, codecPlace, audio] {
            ExportEditWindow* editor = ExportEditWindow::window();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
            *shot = editor->grab().toImage();
            BasePopView* codec = audio ? editor->audioCodecPopView() : editor->videoCodecPopView();
            *codecPlace = codec->mapTo(editor, QPoint(codec->width() - 30, codec->height() / 2));
            editor->cancelCreate();
        });
    };
    open(false);
    show();
    grabEditor(&videoShot, &videoCodecPlace, false);
    dialog->editParams();
    dialog->changeMediaType(ExportWindow::kVideoTypeTag + 1);
    grabEditor(&audioShot, &audioCodecPlace, true);
    dialog->editParams();

    ASSERT_FALSE(videoShot.isNull());
    ASSERT_FALSE(audioShot.isNull());
    EXPECT_TRUE(vdtest::closeColour(videoShot.pixelColor(videoCodecPlace), hex("#2D2C33"), 8));
    // Without the video box the sound's box takes its place and the window
    // is shorter by as much.
    EXPECT_EQ(audioCodecPlace.y(), videoCodecPlace.y());
    EXPECT_TRUE(vdtest::closeColour(audioShot.pixelColor(audioCodecPlace), hex("#2D2C33"), 8));
    EXPECT_LT(audioShot.height(), videoShot.height() - 100);
}

// The edit button runs the sheet application-modal; a user's Low and "OKey"
// reach the record as a new preset, and Cancel leaves it, all through the
// display's own pointer.
TEST_F(ExportWindowTest, TheEditButtonRunsTheSheetModalAndOKeyHandsBackTheEditedCopy)
{
    ASSERT_TRUE(vdtest::SyntheticInput::available());
    // Runs `step` inside the sheet's modal run, once the sheet is shown.
    QTimer poll;
    poll.setInterval(20);
    bool stepped = false;
    const auto whileShown = [&](std::function<void(ExportEditWindow*)> step) {
        stepped = false;
        poll.disconnect();
        QObject::connect(&poll, &QTimer::timeout, [&poll, &stepped, step] {
            ExportEditWindow* editor = ExportEditWindow::window();
            if (!editor->isVisible() || !WindowPresentation::isRunningModal())
                return;
            poll.stop();
            stepped = true;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
            EXPECT_EQ(editor->windowModality(), Qt::ApplicationModal);
            step(editor);
        });
        poll.start();
    };
    open(false);
    show();
    dialog->activateWindow();
    ASSERT_TRUE(vdtest::waitUntil([&] { return dialog->isActiveWindow(); }));
    const ScreenExportParamsPtr shared = managerPreset("MP4");
    const QString low = QString::asprintf(
        "%.0f", double(engine::QVConvertManager::defaultManager().KbpsFromQuality(0, "MP4", "H264")));
    whileShown([&](ExportEditWindow* editor) {
        EXPECT_TRUE(vdtest::clickUntil(editor->qualityButtons().button(ParamsSheetQualityButtons::LowButton),
                                       [&] { return editor->exportParams()->video_bitrates() == low; }));
        EXPECT_TRUE(vdtest::clickUntil(editor->createButton(), [&] { return !editor->isVisible(); }));
    });
    ASSERT_TRUE(vdtest::clickUntil(dialog->editBtn(), [&] { return stepped; }));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !ExportEditWindow::window()->isVisible(); }));
    EXPECT_NE(recordOf(project)->exportParams(), shared);
    EXPECT_EQ(recordOf(project)->exportParams()->video_bitrates(), low);
    EXPECT_NE(shared->video_bitrates(), low) << "the shared preset is left as it was";

    const ScreenExportParamsPtr edited = recordOf(project)->exportParams();
    whileShown([&](ExportEditWindow* editor) {
        EXPECT_TRUE(vdtest::clickUntil(editor->qualityButtons().button(ParamsSheetQualityButtons::HighButton),
                                       [&] { return editor->exportParams()->video_bitrates() != low; }));
        EXPECT_TRUE(vdtest::clickUntil(editor->cancelButton(), [&] { return !editor->isVisible(); }));
    });
    ASSERT_TRUE(vdtest::clickUntil(dialog->editBtn(), [&] { return stepped; }));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !ExportEditWindow::window()->isVisible(); }));
    EXPECT_EQ(recordOf(project)->exportParams(), edited);
    EXPECT_EQ(edited->video_bitrates(), low);
    EXPECT_FALSE(WindowPresentation::isRunningModal());
}
