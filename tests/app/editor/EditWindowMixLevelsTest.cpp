#include "EditorFixture.h"
#include "SmallProjectExport.h"

#include "app/editor/PlayToolView.h"
#include "app/editor/timeline/TimeLineView.h"
#include "app/editor/timeline/TracksView.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/views/QVProjectEditView.h"

#include "support/MovieChecks.h"
#include "support/PlayerChecks.h"
#include "support/ToneAnalysis.h"

using namespace vdtest;

namespace {

constexpr int kMixRate = SpeakersMonitor::kRate;
// The recording's tone, and the song's.
constexpr double kRecordingTone = 440;
constexpr double kSongTone = 1000;

double amplitudeOf(const std::vector<float>& sound, double frequency)
{
    return ToneAnalysis::amplitude(sound, 1, kMixRate, frequency);
}

// A second of sound from `from` seconds on.
std::vector<float> secondFrom(const std::vector<float>& sound, double from)
{
    const auto first = size_t(from * kMixRate);
    if (first + kMixRate > sound.size())
        return {};
    return std::vector<float>(sound.begin() + long(first), sound.begin() + long(first + kMixRate));
}

// The sound of a running editor against its export: a recording's tone
// with a song under it, as heard on the test speakers and as written.
class EditWindowMixLevelsTest : public LiveEditorTest
{
protected:
    void SetUp() override
    {
        LiveEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(SpeakersMonitor::makeDefaultOutput());
    }

    // Plays the project from its start and answers what the speakers played
    // meanwhile.
    std::vector<float> playedSound()
    {
        editor->seekToTime(0, true, true);
        EXPECT_TRUE(waitUntil([&] { return editor->projectEditView()->currentTime() < 0.05; }));
        return SpeakersMonitor::listenFromStart(editor->project()->duration() + 1.5,
                                                [&] { editor->operatePlayToolView()->play(); });
    }
};

} // namespace

TEST_F(EditWindowMixLevelsTest, TheExportAveragesTheTracksAndThePreviewPlaysThemAtTheSameRelativeLevels)
{
    // The recording's 2 s of tone, and a song of the same length and level
    // on a row of its own at half volume.
    const QString recordingPath = editor->project()->assetClips().first()->filePath();
    const QString songPath =
        media(QStringLiteral("song.m4a"), {.seconds = 2, .audioFrequency = int(kSongTone), .video = false});
    const engine::QVSourcePtr song = engine::QVAudioSource::sourceWithFilePath(songPath);
    ASSERT_TRUE(song);
    song->setSubType(engine::QVSource::MusicSubType);
    song->parameter()->setVolume(0.5);
    editor->trackView()->addSource(song);
    editor->timeLineView()->setDuration(editor->project()->duration());
    const double sourceLevel =
        amplitudeOf(secondFrom(monoSound(recordingPath, kMixRate), 0.5), kRecordingTone);
    ASSERT_GT(sourceLevel, 0.01);

    // Written: the plain average of the two tracks, so the recording's tone
    // at half its level and the song's at a quarter.
    const QString exported = exportSmall(editor->project(), home.filePath(QStringLiteral("mix.mp4")));
    ASSERT_FALSE(exported.isEmpty());
    const std::vector<float> written = secondFrom(monoSound(exported, kMixRate), 0.5);
    ASSERT_FALSE(written.empty());
    const double writtenRecording = amplitudeOf(written, kRecordingTone);
    const double writtenSong = amplitudeOf(written, kSongTone);
    EXPECT_NEAR(SpeakersMonitor::decibels(writtenRecording / sourceLevel), SpeakersMonitor::decibels(0.5),
                0.5);
    EXPECT_NEAR(SpeakersMonitor::decibels(writtenSong / writtenRecording), SpeakersMonitor::decibels(0.5),
                0.5);

    // Heard: the two tones stand to each other as they do in the export.
    const std::vector<float> sounding = ToneAnalysis::longestSoundingRun(playedSound(), 1);
    ASSERT_GT(sounding.size(), size_t(1.5 * kMixRate)) << "the project played through";
    const std::vector<float> heard = secondFrom(sounding, 0.3);
    EXPECT_NEAR(SpeakersMonitor::decibels(amplitudeOf(heard, kSongTone) / amplitudeOf(heard, kRecordingTone)),
                SpeakersMonitor::decibels(writtenSong / writtenRecording), 1.0);
}
