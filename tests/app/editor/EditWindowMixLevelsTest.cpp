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

#include <algorithm>
#include <cmath>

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

// The song's tone against the recording's in dB: the median over the tenths
// of a second in which both sound at four fifths of their loudest or more,
// so that a moment in which one of the streams ran dry (a loaded machine)
// drops out of the count instead of skewing it. NaN when no tenth holds both.
double songOverRecording(const std::vector<float>& sound)
{
    const size_t tenth = kMixRate / 10;
    std::vector<std::pair<double, double>> levels;
    double loudestSong = 0;
    double loudestRecording = 0;
    for (size_t at = 0; at + tenth <= sound.size(); at += tenth) {
        const std::vector<float> part(sound.begin() + long(at), sound.begin() + long(at + tenth));
        levels.emplace_back(amplitudeOf(part, kSongTone), amplitudeOf(part, kRecordingTone));
        loudestSong = std::max(loudestSong, levels.back().first);
        loudestRecording = std::max(loudestRecording, levels.back().second);
    }
    std::vector<double> ratios;
    for (const auto& [song, recording] : levels) {
        if (song >= 0.8 * loudestSong && recording >= 0.8 * loudestRecording)
            ratios.push_back(SpeakersMonitor::decibels(song / recording));
    }
    if (ratios.empty())
        return std::nan("");
    std::nth_element(ratios.begin(), ratios.begin() + long(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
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
    EXPECT_NEAR(SpeakersMonitor::decibels(writtenRecording / sourceLevel), SpeakersMonitor::decibels(0.5),
                0.5);
    const double writtenRatio = songOverRecording(written);
    EXPECT_NEAR(writtenRatio, SpeakersMonitor::decibels(0.5), 0.5);

    // Heard: the two tones stand to each other as they do in the export.
    EXPECT_NEAR(songOverRecording(playedSound()), writtenRatio, 1.0);
}
