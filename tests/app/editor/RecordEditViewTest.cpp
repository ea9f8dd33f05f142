#include "VoiceOverInput.h"

#include "app/base/SnapwellModel.h"
#include "app/capture/QVAudioRecorder.h"
#include "app/editor/panels/RecordEditView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/PopMenu.h"
#include "app/ui/RollingLevelPlot.h"
#include "platform/media/MediaAsset.h"

#include "support/QtApp.h"
#include "support/Screenshots.h"
#include "support/SoundServerFixture.h"
#include "support/ToneAnalysis.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using app::RecordEditView;
using vdtest::ToneAnalysis;

namespace {

// The panel on the private sound server, recording its test microphone (a
// 440 Hz sine source), with what it reports to the editor noted. The server's sine
// sources hand over their sound in blocks of two seconds: a recording here
// runs long enough to hold one.
class RecordEditViewTest : public vdtest::SoundServerTest
{
protected:
    static constexpr int kBlockWaitMs = 5000;

    void SetUp() override
    {
        SoundServerTest::SetUp();
        app::SnapwellModel::shareModel().setStampAudioSource(nullptr);
        panel = std::make_unique<RecordEditView>();
        panel->setCreateHandle([this] { ++creates; });
        panel->setRecordStartBlock([this](const QUrl&, const QUrl& file, const RecordEditView::Error&, quint64) {
            startedFile = file;
        });
        panel->setUpdatDurationBlock([this](double length, const engine::QVAudioSourcePtr&) { lengths << length; });
        panel->setRecordStopBlock([this](const QUrl&, const QUrl& file, const engine::QVAudioSourcePtr&,
                                         const RecordEditView::Error& error, quint64 seconds) {
            ++stops;
            stoppedFile = file;
            stopError = error;
            stoppedSeconds = seconds;
        });
        panel->show();
        ASSERT_TRUE(vdtest::waitUntil([&] { return panel->recordBtn()->isEnabled(); }))
            << "the default input's session starts";
        ASSERT_TRUE(vdtest::chooseTestMicrophone(*panel)) << "the panel records the test microphone";
    }
    void TearDown() override
    {
        panel.reset();
        SoundServerTest::TearDown();
    }

    // The recording's sound, its middle half.
    static std::vector<float> middleOf(const QUrl& file, int* rate)
    {
        std::vector<float> samples;
        EXPECT_TRUE(platform::media::MediaAsset::readAudioMono(file.toLocalFile(), &samples, rate));
        if (samples.size() < 8)
            return {};
        return {samples.begin() + long(samples.size() / 4), samples.end() - long(samples.size() / 4)};
    }
    static double frequencyOf(const QUrl& file)
    {
        int rate = 0;
        const std::vector<float> middle = middleOf(file, &rate);
        EXPECT_GT(ToneAnalysis::rms(middle, 1), 0.05) << "sound, not silence";
        return ToneAnalysis::frequency(middle, 1, rate);
    }
    bool plotRolls() const { return !panel->audioPlotTime()->history().isEmpty(); }
    // The plot rolls with silence until the input's first block arrives.
    bool plotHearsSound() const
    {
        const QList<float>& levels = panel->audioPlotTime()->history();
        return std::any_of(levels.begin(), levels.end(), [](float level) { return level > 0.01f; });
    }
    qsizetype chosenIndex() const { return panel->audioDevices().indexOf(*panel->audioDevice()); }

    std::unique_ptr<RecordEditView> panel;
    int creates = 0;
    int stops = 0;
    QUrl startedFile;
    QUrl stoppedFile;
    RecordEditView::Error stopError;
    quint64 stoppedSeconds = 99;
    QList<double> lengths;
};

} // namespace

TEST(RecordEditViewTimeTest, TheTimeFieldCountsHoursMinutesAndSeconds)
{
    const struct
    {
        quint64 seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {360000, "100:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(RecordEditView::timeString(c.seconds), c.text) << c.seconds;
}

TEST_F(RecordEditViewTest, ANewInputJoinsTheMenuAndAVoiceOverTakesTheOneChosenThere)
{
    ASSERT_TRUE(panel->audioDevice());
    EXPECT_EQ(panel->audioDevice()->sourceName, kMicrophone);
    const QStringList before = panel->sourcePopView()->items();
    ASSERT_GE(chosenIndex(), 0);
    EXPECT_EQ(panel->sourcePopView()->indexOfSelected(), quint64(chosenIndex()));

    {
        vdtest::NamedTestSource plugged(QStringLiteral("Desk Microphone"), 660);
        ASSERT_TRUE(vdtest::waitUntil([&] { return panel->sourcePopView()->items().contains("Desk Microphone"); }))
            << "a new input joins the menu";
        EXPECT_EQ(panel->audioDevice()->sourceName, kMicrophone) << "the chosen input stays";
        EXPECT_EQ(panel->sourcePopView()->indexOfSelected(), quint64(chosenIndex()));

        // Picked from the menu as a user picks it.
        const auto row = quint64(panel->sourcePopView()->items().indexOf("Desk Microphone"));
        vdtest::click(panel->sourcePopView()->btn());
        ASSERT_TRUE(panel->sourcePopView()->popMenu());
        vdtest::click(panel->sourcePopView()->popMenu()->rowView(int(row)));
        EXPECT_EQ(panel->audioDevice()->localizedName, "Desk Microphone");
        EXPECT_EQ(panel->sourcePopView()->indexOfSelected(), row) << "the menu shows the chosen input";
        ASSERT_TRUE(vdtest::waitUntil([&] { return panel->recordBtn()->isEnabled(); }));

        panel->setProjectTime(100);
        panel->audioRecord();
        ASSERT_TRUE(vdtest::waitUntil([&] { return plotHearsSound(); }, kBlockWaitMs));
        // Past the next block too, so that the tone fills the file's middle.
        const double heard = std::max(panel->audioRecorder()->duration(), 2.0);
        ASSERT_TRUE(
            vdtest::waitUntil([&] { return panel->audioRecorder()->duration() > heard + 1.5; }, kBlockWaitMs))
            << "the recorder wrote the next block";
        const std::optional<app::AudioCaptureDevice> chosen = panel->audioDevice();
        panel->sourcePopView()->popMenu()->hide();
        panel->setAudioDevice(panel->audioDevices().value(qsizetype(before.indexOf(before.value(0)))));
        EXPECT_EQ(panel->audioDevice(), chosen) << "a device chosen while recording is ignored";
        panel->stopRecord();
        ASSERT_TRUE(vdtest::waitUntil([&] { return stops == 1; }));
        EXPECT_NEAR(frequencyOf(stoppedFile), 660.0, 15.0) << "the chosen input's sound";
    }
    EXPECT_TRUE(vdtest::waitUntil([&] { return panel->sourcePopView()->items() == before; }))
        << "an input unplugged leaves the menu";
    EXPECT_EQ(panel->audioDevice()->sourceName, kMicrophone) << "the default input takes over";
    EXPECT_EQ(panel->sourcePopView()->indexOfSelected(), quint64(chosenIndex()));
    EXPECT_TRUE(vdtest::waitUntil([&] { return panel->recordBtn()->isEnabled(); }));
}

TEST_F(RecordEditViewTest, AVoiceOverCarriesTheInputAndStopsOnceLongerThanTheProject)
{
    panel->setProjectTime(4.0);
    vdtest::click(panel->recordBtn());
    EXPECT_TRUE(panel->isRecording());
    EXPECT_TRUE(panel->recordBtn()->isChecked());
    EXPECT_FALSE(panel->sourcePopView()->isEnabled()) << "no device change while recording";
    EXPECT_EQ(creates, 1);
    EXPECT_TRUE(startedFile.isLocalFile());
    EXPECT_EQ(app::SnapwellModel::shareModel().stampAudioUrl(), startedFile);
    EXPECT_EQ(QFileInfo(startedFile.toLocalFile()).absolutePath(), app::QVAudioRecorder::audioCachePath());
    EXPECT_TRUE(startedFile.toLocalFile().endsWith(".m4a"));

    ASSERT_TRUE(vdtest::waitUntil([&] { return stops == 1; }, 9000)) << "stops by itself";
    EXPECT_FALSE(stopError);
    EXPECT_EQ(stoppedFile, startedFile);
    EXPECT_EQ(stoppedSeconds, 4u) << "the whole seconds of the last tick within the project";
    ASSERT_GE(lengths.size(), 40);
    EXPECT_TRUE(std::is_sorted(lengths.begin(), lengths.end())) << "the clip grows each tick";
    EXPECT_NEAR(lengths.first(), RecordEditView::kStartDuration, 0.05);
    EXPECT_GT(lengths.last(), 4.0);
    EXPECT_LT(lengths.last(), 4.3);
    EXPECT_FALSE(panel->isRecording());
    EXPECT_FALSE(panel->recordBtn()->isChecked());
    EXPECT_EQ(panel->timeText(), "00:00:00");
    EXPECT_TRUE(panel->sourcePopView()->isEnabled());
    EXPECT_NEAR(frequencyOf(stoppedFile), 440.0, 15.0);
    vdtest::spin(200);
    EXPECT_EQ(stops, 1) << "one end for one recording";
}

TEST_F(RecordEditViewTest, FinishingMidRecordingHandsOnACompleteFileAtOnce)
{
    panel->setProjectTime(100);
    panel->audioRecord();
    ASSERT_TRUE(panel->isRecording());
    // A block the session heard just before the recording opened can reach
    // the plot too: the file holds sound once the recorder counts some.
    ASSERT_TRUE(vdtest::waitUntil([&] { return panel->audioRecorder()->duration() > 0.5; }, kBlockWaitMs))
        << "a block is written";
    EXPECT_TRUE(vdtest::waitUntil([&] { return plotHearsSound(); })) << "the plot rolls while recording";
    ASSERT_TRUE(vdtest::waitUntil([&] { return panel->timeText() != "00:00:00"; }));
    const quint64 shown = panel->timeText().right(2).toULongLong();

    panel->finishRecording();
    EXPECT_EQ(stops, 1) << "before finishRecording returns";
    EXPECT_FALSE(panel->isRecording());
    EXPECT_FALSE(plotRolls()) << "the plot is cleared for the next";
    EXPECT_EQ(stoppedSeconds, shown);
    EXPECT_NEAR(frequencyOf(stoppedFile), 440.0, 15.0);

    EXPECT_TRUE(vdtest::waitUntil([&] { return panel->recordBtn()->isEnabled(); })) << "ready for the next";
    panel->audioRecord();
    EXPECT_TRUE(panel->isRecording());
    EXPECT_NE(panel->audioRecorder()->outputURL(), stoppedFile);
    panel->finishRecording();
    EXPECT_EQ(stops, 2);
}

TEST_F(RecordEditViewTest, VolumeGoesToEveryRecordingChannel)
{
    panel->resize(280, 518);
    QWidget* slider = panel->audioProgressView();
    const int y = slider->height() / 2;
    vdtest::click(slider, QPoint(10 + (slider->width() - 20) / 4, y));
    for (unsigned channel = 0; channel < panel->audioRecorder()->audioChannelCount(); ++channel)
        EXPECT_NEAR(panel->audioRecorder()->volumeForChannel(channel), 0.25, 0.02) << channel;
    EXPECT_EQ(panel->audioRecorder()->audioChannelCount(), 2u);
}

TEST_F(RecordEditViewTest, ThePlotDrawsTheInputsLevelOnlyWhileRecording)
{
    QWidget* plot = panel->audioPlotTime();
    const auto wavePixels = [&] {
        // Lit pixels off the plot's centre line, where a level above
        // silence reaches.
        const QImage picture = panel->grab(QRect(plot->mapTo(panel.get(), QPoint()), plot->size())).toImage();
        const int middle = picture.height() / 2;
        int lit = 0;
        for (int y = 0; y < picture.height(); ++y) {
            if (std::abs(y - middle) < 2)
                continue;
            for (int x = 0; x < picture.width(); ++x)
                lit += picture.pixelColor(x, y).lightness() > 160;
        }
        return lit;
    };
    const auto buttonPicture = [&] {
        return panel->recordBtn()->grab().toImage();
    };
    const QImage idleButton = buttonPicture();
    EXPECT_EQ(wavePixels(), 0) << "a flat line before recording";
    EXPECT_TRUE(vdtest::keepScreenshot(panel->grab().toImage(), "voice-over-panel"));

    panel->setProjectTime(100);
    panel->audioRecord();
    ASSERT_TRUE(vdtest::waitUntil([&] { return plotHearsSound(); }, kBlockWaitMs));
    EXPECT_TRUE(vdtest::waitUntil([&] { return wavePixels() > 50; })) << "the level rolls across the plot";
    EXPECT_NE(buttonPicture(), idleButton) << "the button shows the recording";
    EXPECT_TRUE(vdtest::keepScreenshot(panel->grab().toImage(), "voice-over-panel-recording"));

    panel->finishRecording();
    EXPECT_EQ(wavePixels(), 0) << "flat again for the next";
    EXPECT_TRUE(vdtest::waitUntil([&] { return buttonPicture() == idleButton; })) << "ready to record again";
}
