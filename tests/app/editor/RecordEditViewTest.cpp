#include "app/base/SnapwellModel.h"
#include "app/editor/panels/RecordEditView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/RollingLevelPlot.h"
#include "platform/media/MediaAsset.h"

#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/ToneAnalysis.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QFileInfo>

#include <gtest/gtest.h>

using app::RecordEditView;
using vdtest::ToneAnalysis;

namespace {

// The panel on the private sound server, whose default input is a 440 Hz
// sine source, with what it reports to the editor noted.
class RecordEditViewTest : public vdtest::SoundServerTest
{
protected:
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

TEST_F(RecordEditViewTest, TheMenuListsTheInputsShowsTheChosenOneAndTakesInANewOne)
{
    ASSERT_TRUE(panel->audioDevice());
    EXPECT_EQ(panel->audioDevice()->sourceName, kMicrophone);
    const QStringList before = panel->sourcePopView()->items();
    const qsizetype chosen = panel->audioDevices().indexOf(*panel->audioDevice());
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(panel->sourcePopView()->indexOfSelected(), quint64(chosen));

    {
        vdtest::NamedTestSource plugged(QStringLiteral("Desk Microphone"));
        ASSERT_TRUE(vdtest::waitUntil([&] { return panel->sourcePopView()->items().contains("Desk Microphone"); }))
            << "a new input joins the menu";
        EXPECT_EQ(panel->audioDevice()->sourceName, kMicrophone) << "the chosen input stays";
        EXPECT_EQ(panel->sourcePopView()->indexOfSelected(),
                  quint64(panel->audioDevices().indexOf(*panel->audioDevice())));
    }
    EXPECT_TRUE(vdtest::waitUntil([&] { return panel->sourcePopView()->items() == before; }))
        << "and leaves it when unplugged";
}

TEST_F(RecordEditViewTest, AVoiceOverCarriesTheInputAndStopsOnceLongerThanTheProject)
{
    panel->setProjectTime(1.0);
    vdtest::click(panel->recordBtn());
    EXPECT_TRUE(panel->isRecording());
    EXPECT_TRUE(panel->recordBtn()->isChecked());
    EXPECT_FALSE(panel->sourcePopView()->isEnabled()) << "no device change while recording";
    EXPECT_EQ(creates, 1);
    EXPECT_TRUE(startedFile.isLocalFile());
    EXPECT_EQ(app::SnapwellModel::shareModel().stampAudioUrl(), startedFile);
    EXPECT_TRUE(startedFile.toLocalFile().endsWith(".m4a"));

    ASSERT_TRUE(vdtest::waitUntil([&] { return stops == 1; }, 6000)) << "stops by itself";
    EXPECT_FALSE(stopError);
    EXPECT_EQ(stoppedFile, startedFile);
    EXPECT_EQ(stoppedSeconds, 1u) << "the whole seconds of the last tick within the project";
    ASSERT_GE(lengths.size(), 10);
    EXPECT_TRUE(std::is_sorted(lengths.begin(), lengths.end())) << "the clip grows each tick";
    EXPECT_GT(lengths.last(), 1.0);
    EXPECT_FALSE(panel->isRecording());
    EXPECT_EQ(panel->timeText(), "00:00:00");
    EXPECT_TRUE(panel->sourcePopView()->isEnabled());

    int rate = 0;
    const std::vector<float> middle = middleOf(stoppedFile, &rate);
    EXPECT_GT(ToneAnalysis::rms(middle, 1), 0.05);
    EXPECT_NEAR(ToneAnalysis::frequency(middle, 1, rate), 440.0, 15.0);
    vdtest::spin(200);
    EXPECT_EQ(stops, 1) << "one end for one recording";
}

TEST_F(RecordEditViewTest, FinishingMidRecordingHandsOnACompleteFileAtOnce)
{
    panel->setProjectTime(100);
    panel->audioRecord();
    ASSERT_TRUE(panel->isRecording());
    vdtest::spin(1200);
    EXPECT_FALSE(panel->audioPlotTime()->history().isEmpty()) << "the plot rolls while recording";
    EXPECT_EQ(panel->timeText(), "00:00:01");

    panel->finishRecording();
    EXPECT_EQ(stops, 1) << "before finishRecording returns";
    EXPECT_FALSE(panel->isRecording());
    EXPECT_EQ(stoppedSeconds, 1u);
    int rate = 0;
    EXPECT_NEAR(ToneAnalysis::frequency(middleOf(stoppedFile, &rate), 1, rate), 440.0, 15.0);

    EXPECT_TRUE(vdtest::waitUntil([&] { return panel->recordBtn()->isEnabled(); })) << "ready for the next";
    panel->audioRecord();
    EXPECT_TRUE(panel->isRecording());
    EXPECT_NE(panel->audioRecorder()->outputURL(), stoppedFile);
}

TEST_F(RecordEditViewTest, Pictures)
{
    for (bool recording : {false, true}) {
        if (recording) {
            panel->setProjectTime(100);
            panel->audioRecord();
            vdtest::spin(600);
        }
        const QImage picture = panel->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        picture.save(home.filePath(QStringLiteral("RecordEditView-%1.png").arg(recording)));
    }
    panel->finishRecording();
}
