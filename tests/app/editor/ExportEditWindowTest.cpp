#include "app/editor/ExportEditWindow.h"
#include "app/editor/ParamsSheetLook.h"
#include "app/editor/ScreenExportParams.h"
#include "app/ui/BasePopView.h"
#include "app/ui/HexColors.h"
#include "engine/model/QVConvertManager.h"

#include "support/Images.h"
#include "support/QtApp.h"
#include "support/Selectors.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

using Button = ParamsSheetQualityButtons::Button;

struct Preset
{
    QString format;
    QString videoCodec;
    QString frameRate;
    QString videoKbps;
    QString audioCodec;
    QString sampleRate;
    QString channels;
    QString audioKbps;
};

ScreenExportParamsPtr exportSet(const Preset& preset)
{
    auto params = std::make_shared<ScreenExportParams>();
    params->setVideoFormart(preset.format);
    params->setVideo_codes(preset.videoCodec);
    params->setFrame_rates(preset.frameRate);
    params->setVideo_bitrates(preset.videoKbps);
    params->setAudio_codes(preset.audioCodec);
    params->setSample_rates(preset.sampleRate);
    params->setChannels(preset.channels);
    params->setAudio_bitrates(preset.audioKbps);
    params->setResolutions("Original");
    return params;
}

const Preset kMp4{"MP4", "H264", "30", "5000", "AAC", "44100", "Stereo", "128"};

engine::QVConvertManager& catalogue()
{
    return engine::QVConvertManager::defaultManager();
}

// The button the sheet shows for a catalogue level.
Button buttonForLevel(int level)
{
    return level >= ExportEditWindow::HighLevel     ? ParamsSheetQualityButtons::HighButton
           : level == ExportEditWindow::MediumLevel ? ParamsSheetQualityButtons::MediumButton
                                                    : ParamsSheetQualityButtons::LowButton;
}

QString shown(BasePopView* popView)
{
    return popView->titleLbl()->text();
}

} // namespace

// The one sheet, loaded as the export dialog loads it: the audio flag, the
// project's size, then the set; the two callbacks count here.
class ExportEditWindowTest : public vdtest::TempHomeTest
{
protected:
    void TearDown() override
    {
        sheet->setSaveHandle({});
        sheet->setDisapperHandle({});
        sheet->hide();
    }

    ScreenExportParamsPtr open(const Preset& preset, bool onlyAudio = false)
    {
        ScreenExportParamsPtr params = exportSet(preset);
        sheet->setOnlyAudio(onlyAudio);
        sheet->setProjectVideoSize({1920, 1080});
        sheet->setExportParams(params);
        sheet->setSaveHandle([this](ExportEditWindow*) { ++saves; });
        sheet->setDisapperHandle([this] { ++closings; });
        vdtest::moveClearOfPointer(sheet);
        EXPECT_TRUE(vdtest::showPassive(sheet));
        return params;
    }

    ExportEditWindow* sheet = ExportEditWindow::window();
    int saves = 0;
    int closings = 0;
};

TEST_F(ExportEditWindowTest, AnAudioOnlyExportOffersItsFormatAndRatesItsQualityBySound)
{
    const ScreenExportParamsPtr params = open({"MP3", "", "", "", "AAC", "44100", "Stereo", "320"}, true);
    EXPECT_FALSE(sheet->videoBGView()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->audioCodecPopView()->items(), QStringList{"MP3"});
    EXPECT_EQ(params->audio_codes(), "MP3");
    // No video codec for a sound format: the hidden frame rates are empty.
    EXPECT_TRUE(params->frame_rates().isNull() || params->frame_rates().isEmpty());
    EXPECT_EQ(sheet->qualityButtons().selected(),
              buttonForLevel(catalogue().qualityWithFormatType("MP3", 320, "MP3")));

    // Low writes the sound's rate, and the buttons show what it maps back to.
    vdtest::click(sheet->qualityButtons().button(ParamsSheetQualityButtons::LowButton));
    const QString low = QString::asprintf("%.0f", double(catalogue().KbpsFromQuality(0, "MP3", "MP3")));
    EXPECT_EQ(params->audio_bitrates(), low);
    EXPECT_EQ(sheet->qualityButtons().selected(),
              buttonForLevel(catalogue().qualityWithFormatType("MP3", low.toFloat(), "MP3")));
}

TEST_F(ExportEditWindowTest, ValuesTheListsDoNotOfferFallBack)
{
    // FLV takes 44100 Hz only.
    Preset flv = kMp4;
    flv.format = "FLV";
    flv.videoCodec = catalogue().videoCodecWithFormat("FLV").value(0);
    flv.sampleRate = "48000";
    ScreenExportParamsPtr params = open(flv);
    EXPECT_EQ(params->sample_rates(), "44100");
    EXPECT_EQ(shown(sheet->sampleRatePopView()), "44100 Hz");

    // An unoffered frame rate becomes the last one, which the selector shows;
    // an unlisted bit rate stays.
    Preset odd = kMp4;
    odd.frameRate = "29";
    odd.videoKbps = "1234";
    odd.channels = "Surround";
    params = open(odd);
    EXPECT_EQ(params->frame_rates(), catalogue().videoFrameRates("H264").last());
    EXPECT_EQ(shown(sheet->frameRatePopView()), params->frame_rates() + " FPS");
    EXPECT_EQ(params->video_bitrates(), "1234");
    EXPECT_EQ(sheet->videoBitRatePopView()->indexOfSelected(), 0u);
    EXPECT_EQ(params->channels(), catalogue().channels("AAC").first());

    // A container the catalogue does not know gets no codecs and keeps its
    // own.
    Preset unknown = kMp4;
    unknown.format = "XYZ";
    params = open(unknown);
    EXPECT_TRUE(sheet->videoCodecPopView()->items().isEmpty());
    EXPECT_TRUE(sheet->audioCodecPopView()->items().isEmpty());
    EXPECT_EQ(params->video_codes(), "H264");
    EXPECT_EQ(params->audio_codes(), "AAC");
}

TEST_F(ExportEditWindowTest, QualityButtonsWriteTheCataloguesRateAndShowWhatItMapsTo)
{
    const struct
    {
        int tag;
        int level;
    } cases[] = {{ParamsSheetQualityButtons::kHighTag, ExportEditWindow::HighLevel},
                 {ParamsSheetQualityButtons::kMediumTag, ExportEditWindow::MediumLevel},
                 {ParamsSheetQualityButtons::kLowTag, ExportEditWindow::LowLevel}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.tag);
        const ScreenExportParamsPtr params = open(kMp4);
        sheet->chooseQuality(each.tag);
        const float kbps = catalogue().KbpsFromQuality(each.level, "MP4", "H264");
        EXPECT_EQ(params->video_bitrates(), QString::asprintf("%.0f", double(kbps)));
        if (sheet->videoBitRatePopView()->items().contains(params->video_bitrates() + " kbps"))
            EXPECT_EQ(shown(sheet->videoBitRatePopView()), params->video_bitrates() + " kbps");
        EXPECT_EQ(sheet->qualityButtons().selected(),
                  buttonForLevel(catalogue().qualityWithFormatType("MP4", kbps, "H264")));
    }

    // The catalogue's top band shows as High.
    QString topRate;
    for (const QString& rate : catalogue().videoBitRates("H264", "MP4")) {
        if (catalogue().qualityWithFormatType("MP4", rate.toFloat(), "H264") == ExportEditWindow::TopLevel)
            topRate = rate;
    }
    ASSERT_FALSE(topRate.isEmpty()) << "a listed rate lies in the top band";
    Preset top = kMp4;
    top.videoKbps = topRate;
    open(top);
    EXPECT_EQ(sheet->qualityButtons().selected(), ParamsSheetQualityButtons::HighButton);
}

TEST_F(ExportEditWindowTest, ACodecChangeKeepsTheBitRateAndTheButtons)
{
    const ScreenExportParamsPtr params = open(kMp4);
    const std::optional<Button> before = sheet->qualityButtons().selected();
    vdtest::chooseEntry(sheet->videoCodecPopView(), QString("H265"));
    EXPECT_EQ(params->video_codes(), "H265");
    EXPECT_EQ(params->video_bitrates(), "5000");
    EXPECT_EQ(sheet->qualityButtons().selected(), before);
    EXPECT_EQ(sheet->frameRatePopView()->items().size(), catalogue().videoFrameRates("H265").size());

    // Frame rates and sound keep their text forms.
    vdtest::chooseEntry(sheet->frameRatePopView(), QString("25 FPS"));
    EXPECT_EQ(params->frame_rates(), "25");
    vdtest::chooseEntry(sheet->sampleRatePopView(), QString("48000 Hz"));
    EXPECT_EQ(params->sample_rates(), "48000");
    vdtest::chooseEntry(sheet->videoBitRatePopView(), QString("7500 kbps"));
    EXPECT_EQ(params->video_bitrates(), "7500");
    EXPECT_EQ(sheet->qualityButtons().selected(),
              buttonForLevel(catalogue().qualityWithFormatType("MP4", 7500, "H265")));
}

TEST_F(ExportEditWindowTest, OKeySavesBeforeClosingAndCancelOrTheCloseButtonOnlyClose)
{
    open(kMp4);
    sheet->tb_cancelBtn()->click();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(closings, 1);
    open(kMp4);
    sheet->close();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(closings, 2);
    open(kMp4);
    int order = 0;
    sheet->setSaveHandle([&](ExportEditWindow* window) {
        EXPECT_EQ(window, sheet);
        order = closings;
        ++saves;
    });
    vdtest::click(sheet->createButton());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(order, 2) << "saved before the close callback";
    EXPECT_EQ(closings, 3);
    EXPECT_FALSE(sheet->isVisible());

    EXPECT_EQ(sheet->createButton()->text(), "OKey");
    EXPECT_EQ(sheet->tb_continueBtn()->text(), "Create");
    EXPECT_EQ(sheet->touchBar().defaultItemIdentifiers(),
              QStringList({ExportEditWindow::kQualityItemIdentifier, ExportEditWindow::kEditItemIdentifier}));
    EXPECT_EQ(sheet->touchBar().items().size(), 2);
    EXPECT_TRUE(sheet->touchBar().itemForIdentifier(sheet->escapeKeyReplacementItemIdentifier()));
}

TEST_F(ExportEditWindowTest, PictureOfBothModes)
{
    const QColor accent = HexColors::hex("#3B99FC");
    const auto ringOf = [this](Button button) {
        QWidget* radio = sheet->qualityButtons().button(button);
        return radio->mapTo(sheet, radio->rect().center()) + QPoint(radio->width() / 2 - 2, 0);
    };
    Preset high = kMp4;
    high.videoKbps = QString::asprintf(
        "%.0f", double(catalogue().KbpsFromQuality(ExportEditWindow::HighLevel, "MP4", "H264")));
    open(high);
    const std::optional<Button> marked = sheet->qualityButtons().selected();
    ASSERT_TRUE(marked);
    QImage shot = sheet->grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(5, shot.height() / 2), HexColors::hex("#36343D"), 3));
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(ringOf(*marked)), accent, 40));
    for (Button other : {ParamsSheetQualityButtons::HighButton, ParamsSheetQualityButtons::MediumButton,
                         ParamsSheetQualityButtons::LowButton}) {
        if (other != *marked)
            EXPECT_FALSE(vdtest::closeColour(shot.pixelColor(ringOf(other)), accent, 40));
    }
    // The video box's frame and its codec selector.
    QWidget* box = sheet->videoBGView();
    EXPECT_TRUE(vdtest::closeColour(
        shot.pixelColor(box->mapTo(sheet, QPoint(box->width() / 2, box->height() - 1))), Qt::black, 30));
    const QPoint codec =
        sheet->videoCodecPopView()->mapTo(sheet, QPoint(sheet->videoCodecPopView()->width() - 30, 3));
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(codec), HexColors::hex("#2D2C33"), 8));

    open({"MP3", "", "", "", "MP3", "44100", "Stereo", "128"}, true);
    shot = sheet->grab().toImage();
    // The sound's box stands where the video box was.
    const QPoint soundCodec =
        sheet->audioCodecPopView()->mapTo(sheet, QPoint(sheet->audioCodecPopView()->width() - 30, 3));
    EXPECT_EQ(soundCodec.y(), codec.y());
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(soundCodec), HexColors::hex("#2D2C33"), 8));
    EXPECT_TRUE(vdtest::closeColour(
        shot.pixelColor(sheet->createButton()->mapTo(sheet, QPoint(4, sheet->createButton()->height() / 2))),
        accent, 6));
}

} // namespace app
