#include "platform/media/MovieFileOutput.h"

#include "platform/foundation/Guarded.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/DeviceInput.h"
#include "platform/media/MediaAsset.h"

#include "support/QtApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace platform::media;

namespace {

struct FinishedMovie
{
    QString path;
    std::optional<platform::Error> error;
};

// A running session of a generated camera, recorded by one movie output
// into two files in turn.
class MovieFileOutputRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto camera = CaptureDeviceRegistry::makeTestDevice("output-camera", "Test Camera",
                                                                  MediaType::Video, QSize(160, 120), 25);
        session->addInput(DeviceInput::create(camera));
        session->addOutput(output);
        session->startRunning();
        ASSERT_TRUE(session->isRunning());
    }

    MovieFileOutput::FinishHandler noteFinish()
    {
        return [this](const QString& path, const std::optional<platform::Error>& error) {
            finished.with([&](std::vector<FinishedMovie>& all) { all.push_back({path, error}); });
        };
    }

    // Waits until the recording into `path` has written a few pictures.
    bool recordsInto(const QString& path) const
    {
        return vdtest::waitUntil(
            [&] { return output->outputFilePath() == path && output->framesWritten() >= 5; }, 10000);
    }

    bool finishedBoth() const
    {
        return vdtest::waitUntil([&] { return finished.copy().size() == 2; }, 10000);
    }

    QTemporaryDir dir;
    const QString first = dir.filePath("first.mov");
    const QString second = dir.filePath("second.mp4");
    // Before the session, so that it outlives a finish the session's
    // teardown brings.
    platform::Guarded<std::vector<FinishedMovie>> finished;
    MovieFileOutputPtr output = std::make_shared<MovieFileOutput>();
    CaptureSessionPtr session = CaptureSession::create();
};

// The movie at `path` has a picture track and some length.
::testing::AssertionResult isFinishedMovie(const QString& path)
{
    const auto asset = MediaAsset::open(path);
    if (!asset || asset->tracksWithMediaType(MediaType::Video).isEmpty() || asset->duration() <= 0)
        return ::testing::AssertionFailure() << path.toStdString() << " is no finished movie";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(MovieFileOutputRecordingTest, AStartDuringARecordingFinishesThatOneFirst)
{
    output->startRecording(first, noteFinish());
    ASSERT_TRUE(recordsInto(first));

    output->startRecording(second, noteFinish());
    const std::vector<FinishedMovie> afterStart = finished.copy();
    ASSERT_TRUE(recordsInto(second));
    output->stopRecording();
    ASSERT_TRUE(finishedBoth());
    session->stopRunning();

    // The first file was complete when the second recording began.
    ASSERT_EQ(afterStart.size(), 1u);
    EXPECT_EQ(afterStart[0].path, first);
    EXPECT_FALSE(afterStart[0].error);
    EXPECT_TRUE(isFinishedMovie(first));
    EXPECT_TRUE(isFinishedMovie(second));
}

TEST_F(MovieFileOutputRecordingTest, AFinishHandlerMayStartTheNextRecording)
{
    const auto note = noteFinish();
    // Runs on the first recording's own thread, which is ending.
    output->startRecording(first, [raw = output.get(), next = second,
                                   note](const QString& path, const std::optional<platform::Error>& error) {
        note(path, error);
        raw->startRecording(next, note);
    });
    ASSERT_TRUE(recordsInto(first));
    output->stopRecording();
    ASSERT_TRUE(recordsInto(second));
    output->stopRecording();
    ASSERT_TRUE(finishedBoth());
    session->stopRunning();

    const std::vector<FinishedMovie> all = finished.copy();
    EXPECT_EQ(all[0].path, first);
    EXPECT_EQ(all[1].path, second);
    EXPECT_TRUE(isFinishedMovie(first));
    EXPECT_TRUE(isFinishedMovie(second));
}
