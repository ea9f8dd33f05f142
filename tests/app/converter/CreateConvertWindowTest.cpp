#include "app/converter/CreateConvertWindow.h"
#include "app/base/ResolutionPresets.h"
#include "app/base/VideoParams.h"
#include "app/editor/ParamsSheetLook.h"
#include "app/ui/BasePopView.h"
#include "app/ui/HexColors.h"
#include "engine/model/QVConvertManager.h"

#include "support/Images.h"
#include "support/PointerClicks.h"
#include "support/QtApp.h"
#include "support/Selectors.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

using Button = ParamsSheetQualityButtons::Button;

std::shared_ptr<VideoParams> mp4Set(std::int32_t sizePreset = ResolutionPresets::Original)
{
    auto params = VideoParams::defaultParamsForFileType("MP4");
    params->setTitle("MP4-custom 1");
    params->setQuality(sizePreset);
    return params;
}

QString shown(BasePopView* popView)
{
    return popView->titleLbl()->text();
}

} // namespace

// The one sheet of the program, opened as the converter's lists open it:
// frame, source size, set, mode and the two callbacks, which count here.
class CreateConvertWindowTest : public vdtest::TempHomeTest
{
protected:
    void TearDown() override
    {
        sheet->setSavehandle({});
        sheet->setDisapperHandle({});
        sheet->hide();
    }

    void open(const std::shared_ptr<VideoParams>& params, bool createMode = false,
              QSizeF origin = {1920, 1080})
    {
        sheet->setGeometry(0, 0, 658, 677);
        vdtest::moveClearOfPointer(sheet);
        sheet->setOriginVideoSize(origin);
        sheet->updateWithVideoParams(params);
        sheet->setIsCreateMode(createMode);
        sheet->setSavehandle(
            [this](const std::shared_ptr<VideoParams>& saved) { this->saved.push_back(saved); });
        sheet->setDisapperHandle([this] { ++closings; });
        ASSERT_TRUE(vdtest::showPassive(sheet));
    }

    const VideoParams& edited() const { return *sheet->videoParams(); }

    CreateConvertWindow* sheet = CreateConvertWindow::window();
    std::vector<std::shared_ptr<VideoParams>> saved;
    int closings = 0;
};

TEST_F(CreateConvertWindowTest, ABitRateEntryTurnsTheQualityButtonsByTheSizesDefaults)
{
    const std::shared_ptr<VideoParams> hd = mp4Set(ResolutionPresets::HD1080P);
    const auto mediumDefault = std::uint64_t(hd->defaultVideoKPSForQualityIndex(1).toLongLong());
    ASSERT_GT(mediumDefault, 1600u) << "the 1080p Medium default lies above 1600 kbps";

    const struct
    {
        std::int32_t sizePreset;
        const char* entry;
        std::int64_t index;
        Button shownButton;
    } cases[] = {
        // "Original" has no defaults: fixed bands decide.
        {ResolutionPresets::Original, "1600 kbps", CreateConvertWindow::Low,
         ParamsSheetQualityButtons::LowButton},
        {ResolutionPresets::Original, "3600 kbps", CreateConvertWindow::Medium,
         ParamsSheetQualityButtons::MediumButton},
        {ResolutionPresets::Original, "7500 kbps", CreateConvertWindow::High,
         ParamsSheetQualityButtons::HighButton},
        // Below the Medium default of 1080p.
        {ResolutionPresets::HD1080P, "1600 kbps", CreateConvertWindow::Low,
         ParamsSheetQualityButtons::LowButton},
        {ResolutionPresets::HD1080P, "35000 kbps", CreateConvertWindow::High,
         ParamsSheetQualityButtons::HighButton},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.entry) + " at size " + std::to_string(each.sizePreset));
        open(mp4Set(each.sizePreset));
        vdtest::chooseEntry(sheet->videoBitRatePopView(), QString(each.entry));
        EXPECT_EQ(edited().videoBitRate(),
                  std::uint64_t(QString(each.entry).split(' ').first().toULongLong()));
        EXPECT_EQ(edited().qualityIndex(), each.index);
        EXPECT_EQ(sheet->qualityButtons().selected(), each.shownButton);
        EXPECT_EQ(shown(sheet->videoBitRatePopView()), each.entry);
    }
}

TEST_F(CreateConvertWindowTest, AutoAndOriginalKbpsStoreTheirMarkersAndLeaveTheButtons)
{
    auto params = mp4Set(ResolutionPresets::HD720P);
    params->setQualityIndex(CreateConvertWindow::Medium);
    params->setVideoBitRate(3600);
    open(params);
    EXPECT_EQ(shown(sheet->videoBitRatePopView()), "3600 kbps");

    vdtest::chooseEntry(sheet->videoBitRatePopView(), int(CreateConvertWindow::kAutoEntry));
    EXPECT_EQ(edited().videoBitRate(), 0u);
    EXPECT_EQ(shown(sheet->videoBitRatePopView()), "Auto");
    EXPECT_EQ(sheet->qualityButtons().selected(), ParamsSheetQualityButtons::MediumButton);

    vdtest::chooseEntry(sheet->videoBitRatePopView(), int(CreateConvertWindow::kOriginalKbpsEntry));
    EXPECT_EQ(edited().videoBitRate(), VideoParams::kSourceVideoBitRate);
    EXPECT_EQ(shown(sheet->videoBitRatePopView()), "Original KBPS");
    EXPECT_EQ(edited().qualityIndex(), CreateConvertWindow::Medium);
}

TEST_F(CreateConvertWindowTest, AQualityButtonStoresItsIndexAndItsDefaultRate)
{
    open(mp4Set(ResolutionPresets::HD1080P));
    const QString mediumDefault = edited().defaultVideoKPSForQualityIndex(1);
    vdtest::click(sheet->qualityButtons().button(ParamsSheetQualityButtons::MediumButton));
    EXPECT_EQ(edited().qualityIndex(), CreateConvertWindow::Medium);
    EXPECT_EQ(QString::number(edited().videoBitRate()), mediumDefault);
    EXPECT_EQ(shown(sheet->videoBitRatePopView()), mediumDefault + " kbps");
    EXPECT_EQ(sheet->qualityButtons().selected(), ParamsSheetQualityButtons::MediumButton);

    // "Original" has no default: the rate becomes Auto.
    open(mp4Set(ResolutionPresets::Original));
    vdtest::click(sheet->qualityButtons().button(ParamsSheetQualityButtons::LowButton));
    EXPECT_EQ(edited().qualityIndex(), CreateConvertWindow::Low);
    EXPECT_EQ(edited().videoBitRate(), 0u);
    EXPECT_EQ(shown(sheet->videoBitRatePopView()), "Auto");
}

TEST_F(CreateConvertWindowTest, AnotherContainerRenamesTheTitleThatNamesTheOldOne)
{
    const std::pair<QString, QString> cases[] = {{"MP4-custom-2", "MOV-custom-2"}, {"Holiday", "Holiday"}};
    for (const auto& [title, renamed] : cases) {
        auto params = mp4Set();
        params->setTitle(title);
        open(params, true);
        vdtest::chooseEntry(sheet->typePopView(), QString("MOV"));
        EXPECT_EQ(edited().title(), renamed);
        EXPECT_EQ(sheet->nameField()->text(), renamed);
        EXPECT_EQ(edited().fileType(), "MOV");
        EXPECT_EQ(sheet->videoEncodePopView()->items(),
                  engine::QVConvertManager::defaultManager().videoCodecWithFormat("MOV"));
    }
}

TEST_F(CreateConvertWindowTest, StoredValuesTheListsDoNotOfferFallBack)
{
    // 29.97 fps shows as 30 and stays; 12 fps is not offered and becomes the
    // first rate.
    auto ntsc = mp4Set();
    ntsc->setFps(29.97f);
    open(ntsc);
    EXPECT_EQ(shown(sheet->videoFPSPopView()), "30 FPS");
    EXPECT_FLOAT_EQ(edited().fps(), 29.97f);
    auto slow = mp4Set();
    slow->setFps(12);
    open(slow);
    EXPECT_FLOAT_EQ(edited().fps(), 16);
    EXPECT_EQ(shown(sheet->videoFPSPopView()), "16 FPS");

    // A codec that offers only 8000 Hz and mono.
    auto phone = VideoParams::defaultParamsForFileType("3GP");
    phone->setVideoFormart("MPEG-4");
    phone->setSampleRate(44100);
    phone->setAudioChannel("Stereo");
    open(phone);
    EXPECT_EQ(edited().audioFormart(), "AMR_NB");
    EXPECT_EQ(edited().sampleRate(), 8000u);
    EXPECT_EQ(shown(sheet->audioSampleRatePopView()), "8000 Hz");
    EXPECT_EQ(edited().audioChannel(), "Mono");
    EXPECT_EQ(shown(sheet->audioChannlePopView()), "Mono");
}

TEST_F(CreateConvertWindowTest, AContainerTheCatalogueDoesNotKnowKeepsItsValues)
{
    auto params = mp4Set();
    params->setFileType("XYZ");
    params->setVideoFormart("H264");
    params->setAudioFormart("AAC");
    params->setSampleRate(48000);
    params->setVideoBitRate(3600);
    open(params, true);
    EXPECT_TRUE(sheet->videoEncodePopView()->items().isEmpty());
    EXPECT_TRUE(sheet->audioEncodePopView()->items().isEmpty());
    EXPECT_EQ(edited().fileType(), "XYZ");
    EXPECT_EQ(edited().videoFormart(), "H264");
    EXPECT_EQ(edited().audioFormart(), "AAC");
    EXPECT_EQ(edited().sampleRate(), 48000u);
    EXPECT_EQ(edited().videoBitRate(), 3600u);
    EXPECT_EQ(shown(sheet->typePopView()), "XYZ");
}

TEST_F(CreateConvertWindowTest, CreateAndEditModesReadTheirTexts)
{
    const struct
    {
        bool createMode;
        const char* title;
        const char* mainButton;
    } cases[] = {{true, "Create", "Create"}, {false, "Edit", "Done"}};
    int nameTop[2] = {};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.title);
        open(mp4Set(), each.createMode);
        EXPECT_EQ(sheet->titleLbl()->text(), each.title);
        EXPECT_EQ(sheet->typeInfoView()->isVisible(), each.createMode);
        EXPECT_EQ(sheet->cancelCreateButton()->text(), "Cancel");
        EXPECT_EQ(sheet->createButton()->text(), each.mainButton);
        EXPECT_EQ(sheet->tb_continueBtn()->text(), each.mainButton);
        EXPECT_EQ(sheet->tb_cancelBtn()->text(), "Cancel");
        nameTop[each.createMode] = sheet->nameField()->mapTo(sheet, QPoint()).y();
    }
    // The name row takes the format row's place in edit mode.
    EXPECT_EQ(nameTop[1] - nameTop[0], 36);

    // Opening with no set starts from the defaults.
    sheet->updateWithVideoParams(nullptr);
    EXPECT_EQ(edited().fileType(), "MP4");
    EXPECT_EQ(edited().videoFormart(), "H264");

    const QStringList items = {CreateConvertWindow::kQualityItemIdentifier,
                               CreateConvertWindow::kEditItemIdentifier};
    EXPECT_EQ(sheet->touchBar().defaultItemIdentifiers(), items);
    EXPECT_EQ(sheet->touchBar().items().size(), 2);
    ASSERT_TRUE(sheet->touchBar().itemForIdentifier(sheet->escapeKeyReplacementItemIdentifier()));
}

TEST_F(CreateConvertWindowTest, OnlyCreateHandsBackTheEditedCopy)
{
    auto opener = mp4Set(ResolutionPresets::HD720P);
    const QVariantMap before = opener->info();
    open(opener, true);
    vdtest::chooseEntry(sheet->typePopView(), QString("MKV"));
    sheet->nameField()->setText("typed");
    vdtest::click(sheet->cancelCreateButton());
    EXPECT_EQ(opener->info(), before);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(sheet->isVisible());

    // The title bar's close button is a Cancel too.
    open(opener, true);
    sheet->close();
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(closings, 2);

    open(opener, true);
    vdtest::chooseEntry(sheet->typePopView(), QString("MKV"));
    sheet->nameField()->setText("Typed name");
    sheet->tb_continueBtn()->click();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(saved.front(), opener);
    EXPECT_EQ(saved.front()->title(), "Typed name");
    EXPECT_EQ(saved.front()->fileType(), "MKV");
    EXPECT_EQ(opener->info(), before);
    EXPECT_EQ(closings, 3);
}

// A user types a name and creates, then edits another set's quality and
// confirms, all through the display's own input.
TEST_F(CreateConvertWindowTest, CreateAndEditThroughThePointerAndKeys)
{
    ASSERT_TRUE(vdtest::SyntheticInput::available());
    open(mp4Set(), true);
    sheet->activateWindow();
    ASSERT_TRUE(vdtest::waitUntil([&] { return sheet->isActiveWindow(); }));
    ASSERT_TRUE(vdtest::clickUntil(sheet->nameField(), [&] { return sheet->nameField()->hasFocus(); }));
    vdtest::SyntheticInput::key("ctrl+a");
    for (const char* letter : {"t", "r", "i", "p"})
        vdtest::SyntheticInput::key(letter);
    ASSERT_TRUE(vdtest::waitUntil([&] { return sheet->nameField()->text() == "trip"; }));
    ASSERT_TRUE(vdtest::clickUntil(sheet->createButton(), [&] { return !saved.empty(); }));
    EXPECT_EQ(saved.front()->title(), "trip");

    open(mp4Set(ResolutionPresets::HD720P), false);
    sheet->activateWindow();
    ASSERT_TRUE(vdtest::waitUntil([&] { return sheet->isActiveWindow(); }));
    ASSERT_TRUE(vdtest::clickUntil(sheet->qualityButtons().button(ParamsSheetQualityButtons::LowButton),
                                   [&] { return edited().qualityIndex() == CreateConvertWindow::Low; }));
    ASSERT_TRUE(vdtest::clickUntil(sheet->createButton(), [&] { return saved.size() == 2; }));
    EXPECT_EQ(saved.back()->qualityIndex(), CreateConvertWindow::Low);
    EXPECT_EQ(saved.back()->videoBitRate(),
              std::uint64_t(saved.back()->defaultVideoKPSForQualityIndex(2).toULongLong()));
    EXPECT_EQ(closings, 2);
}

TEST_F(CreateConvertWindowTest, PictureOfBothModes)
{
    const auto accent = HexColors::hex("#3B99FC");
    const auto ringOf = [](QWidget* radio) {
        const QPoint centre = radio->mapTo(radio->window(), radio->rect().center());
        return centre + QPoint(radio->width() / 2 - 2, 0);
    };
    for (bool createMode : {true, false}) {
        SCOPED_TRACE(createMode ? "create" : "edit");
        auto params = mp4Set(ResolutionPresets::HD720P);
        params->setQualityIndex(CreateConvertWindow::Medium);
        open(params, createMode);
        const QImage shot = sheet->grab().toImage();
        EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(5, 300), HexColors::hex("#36343D"), 3));
        // The Medium radio is the marked one.
        EXPECT_TRUE(vdtest::closeColour(
            shot.pixelColor(ringOf(sheet->qualityButtons().button(ParamsSheetQualityButtons::MediumButton))),
            accent, 40));
        EXPECT_FALSE(vdtest::closeColour(
            shot.pixelColor(ringOf(sheet->qualityButtons().button(ParamsSheetQualityButtons::HighButton))),
            accent, 40));
        // The main button is filled with the accent.
        EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(sheet->createButton()->mapTo(
                                            sheet, QPoint(4, sheet->createButton()->height() / 2))),
                                        accent, 6));
        // Where the format row shows in create mode, edit mode shows the
        // name field, which rose into its place.
        const QPoint formatRow(sheet->width() - 60, 40 + 14);
        const QColor expected = HexColors::hex(createMode ? "#36343D" : "#29272E");
        EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(formatRow), expected, 3))
            << shot.pixelColor(formatRow).name().toStdString();
        const QPoint typeSelector =
            sheet->typePopView()->mapTo(sheet, QPoint(sheet->typePopView()->width() / 2, 3));
        EXPECT_EQ(vdtest::closeColour(shot.pixelColor(typeSelector), HexColors::hex("#29272E"), 3),
                  !createMode);
    }
}

} // namespace app
