#include "ExportAudioSupport.h"

#include "engine/export/QVExport.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/ToneAnalysis.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace engine;
using namespace exportaudiotest;

namespace {

struct SeparationResult
{
    bool done = false;
    bool success = false;
    std::optional<platform::Error> error;
    bool onMainThread = false;
    float lastProgress = -1;
};

SeparationResult separate(const QString& input, const QString& output)
{
    auto result = std::make_shared<SeparationResult>();
    const auto exporter = QVExport::initWithProject(nullptr);
    exporter->separationAudioWithInputPath(
        input, output, [result](float progress, float) { result->lastProgress = progress; },
        [result](bool success, const std::optional<platform::Error>& error) {
            result->done = true;
            result->success = success;
            result->error = error;
            result->onMainThread = QThread::currentThread() == qApp->thread();
        });
    vdtest::waitUntil([&] { return result->done; }, 20000);
    return *result;
}

// A small test-pattern movie in `folder`, with a tone when `frequency` is
// not 0.
QString patternMovie(const QTemporaryDir& folder, const QString& name, double seconds, int frequency,
                     int sampleRate = 44100)
{
    const QString movie = folder.filePath(name);
    vdtest::MediaSpec spec;
    spec.seconds = seconds;
    spec.width = 160;
    spec.height = 90;
    spec.audioFrequency = frequency;
    spec.sampleRate = sampleRate;
    QString log;
    EXPECT_TRUE(vdtest::makeMedia(movie, spec, &log)) << log.toStdString();
    return movie;
}

} // namespace

// The sound of a movie comes out as 16-bit PCM at the movie's rate, as long
// as the movie's sound, with the completion on the main queue.
TEST(ExportAudioSeparation, WritesTheSoundOfAMovieAsPCM)
{
    QTemporaryDir folder;
    const QString movie = patternMovie(folder, QStringLiteral("tone.mp4"), 1.5, 440, 48000);
    const QString wav = folder.filePath(QStringLiteral("tone.wav"));

    const SeparationResult result = separate(movie, wav);
    ASSERT_TRUE(result.done);
    EXPECT_TRUE(result.success) << (result.error ? result.error->message().toStdString() : "");
    EXPECT_TRUE(result.onMainThread);
    EXPECT_FLOAT_EQ(result.lastProgress, 1.0f);

    const Samples samples = wavSamples(wav);
    EXPECT_NEAR(double(samples.size()) / 48000, 1.5, 0.05);
    std::vector<float> values(samples.size());
    std::transform(samples.begin(), samples.end(), values.begin(), [](std::int16_t v) { return v / 32768.0f; });
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(values, 1, 48000), 440, 5);
    // The tone's amplitude is 1/8 in both channels; the reader folds them
    // into one at -3 dB.
    EXPECT_NEAR(vdtest::ToneAnalysis::rms(values, 1), 0.125 / std::sqrt(2.0) / std::sqrt(2.0), 0.01);
}

// A missing input or an output the transcoder cannot make is reported in
// the transcoder's words, and leaves no file.
TEST(ExportAudioSeparation, ReportsInputAndOutputFailures)
{
    QTemporaryDir folder;
    const QString movie = patternMovie(folder, QStringLiteral("tone.mp4"), 0.5, 440);
    const QString silent = patternMovie(folder, QStringLiteral("silent.mp4"), 0.5, 0);

    struct Case
    {
        const char* name;
        QString input;
        QString output;
    };
    for (const Case& c : {Case{"missing input", folder.filePath("none.mp4"), folder.filePath("a.wav")},
                          Case{"no sound", silent, folder.filePath("b.wav")},
                          Case{"missing output folder", movie, folder.filePath("no/such/c.wav")}}) {
        SCOPED_TRACE(c.name);
        const SeparationResult result = separate(c.input, c.output);
        ASSERT_TRUE(result.done);
        EXPECT_FALSE(result.success);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->domain, QVExport::kWriterErrorDomain);
        EXPECT_FALSE(result.error->message().isEmpty());
        EXPECT_FALSE(QFile::exists(c.output));
    }
}
