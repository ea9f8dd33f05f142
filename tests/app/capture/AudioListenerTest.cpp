#include "app/capture/AudioListener.h"

#include "support/QtApp.h"
#include "support/SoundServerFixture.h"

#include <QThread>

#include <cmath>
#include <vector>

namespace app {

namespace {

QByteArray samples(const std::vector<float>& values)
{
    return QByteArray(reinterpret_cast<const char*>(values.data()), qsizetype(values.size() * sizeof(float)));
}

std::vector<float> sine(float amplitude, size_t count)
{
    std::vector<float> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = amplitude * float(std::sin(2 * M_PI * double(i) / 100.0));
    return v;
}

// Hands the buffer to the listener from a thread of its own, as the sound
// server does.
void captureOnWorker(AudioListener& listener, const AudioSampleBuffer& buffer)
{
    QThread* worker = QThread::create([&] { listener.captureOutput(buffer); });
    worker->start();
    worker->wait();
    delete worker;
}

struct Heard
{
    std::vector<float> levels;
    AudioListener::Listener listener()
    {
        return [this](const AudioSampleBuffer&, float level) {
            levels.push_back(level);
        };
    }
};

} // namespace

TEST(AudioListenerLevelTest, SilenceSquareAndSine)
{
    EXPECT_FLOAT_EQ(AudioListener::levelOfSamples(samples(std::vector<float>(512, 0.0f))), 0.0f);
    std::vector<float> square(512);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 50) % 2 ? 1.0f : -1.0f;
    EXPECT_FLOAT_EQ(AudioListener::levelOfSamples(samples(square)), 1.0f);
    EXPECT_NEAR(AudioListener::levelOfSamples(samples(sine(1.0f, 1000))), 0.7071f, 0.001f);
    EXPECT_FLOAT_EQ(AudioListener::levelOfSamples({}), 0.0f);
    EXPECT_FLOAT_EQ(AudioListener::levelOfSamples(samples({std::nanf(""), 1.0f})), 0.0f);
    EXPECT_FLOAT_EQ(AudioListener::levelOfSamples(samples({INFINITY})), 0.0f);
}

TEST(AudioListenerLevelTest, MainThreadLevelsAreAsMeasuredOthersAreLimited)
{
    AudioListener listener;
    Heard heard;
    listener.setListener(heard.listener());
    const AudioSampleBuffer loud{samples(std::vector<float>(64, 2.0f)), {}};
    listener.captureOutput(loud);
    ASSERT_EQ(heard.levels.size(), 1u) << "on the main thread the call comes at once";
    EXPECT_FLOAT_EQ(heard.levels[0], 2.0f);

    captureOnWorker(listener, loud);
    EXPECT_EQ(heard.levels.size(), 1u) << "from a worker the call comes later, on the main thread";
    ASSERT_TRUE(vdtest::waitUntil([&] { return heard.levels.size() == 2; }));
    EXPECT_FLOAT_EQ(heard.levels[1], 1.0f);

    // No samples: level 0, later.
    listener.captureOutput({QByteArray(), {}});
    ASSERT_TRUE(vdtest::waitUntil([&] { return heard.levels.size() == 3; }));
    EXPECT_FLOAT_EQ(heard.levels[2], 0.0f);

    // Without a listener nothing is delivered, not even later: a delivery
    // would be on the main queue before the work queued after it.
    listener.setListener(nullptr);
    listener.captureOutput(loud);
    captureOnWorker(listener, loud);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(heard.levels.size(), 3u);
}

using AudioListenerTest = vdtest::SoundServerTest;

TEST_F(AudioListenerTest, MetersTheMicrophoneAndPausesAndContinues)
{
    AudioListener listener;
    Heard heard;
    listener.setListener(heard.listener());
    listener.setDevices({*AudioCaptureDevice::deviceWithUniqueID(kMicrophone)});
    ASSERT_TRUE(vdtest::waitUntil([&] { return heard.levels.size() > 5; }, 3000));
    EXPECT_TRUE(listener.isRunning());
    EXPECT_GT(heard.levels.back(), 0.05f);
    EXPECT_LE(heard.levels.back(), 1.0f);

    // An empty list stops the metering; continuing uses the previous devices.
    listener.setDevices({});
    ASSERT_TRUE(vdtest::waitUntil([&] { return !listener.isRunning(); }));
    ASSERT_TRUE(vdtest::waitForMainQueue()); // deliveries of sound taken before the stop
    heard.levels.clear();
    // A stopped meter has no event to wait for: give the microphone the time
    // of several of its buffers to show that nothing more comes.
    vdtest::spin(100);
    EXPECT_TRUE(heard.levels.empty());
    listener.continueListener();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !heard.levels.empty(); }, 3000));

    listener.pauseListener();
    EXPECT_FALSE(listener.isRunning());
    listener.stopListener();
    EXPECT_FALSE(listener.listener());
}

TEST_F(AudioListenerTest, WaitsForTheFirstDeviceToBeConnected)
{
    const QString sink = QStringLiteral("vd_test_late");
    AudioCaptureDevice late{sink, QStringLiteral("Late"), 0, sink + QStringLiteral(".monitor")};
    AudioListener listener;
    Heard heard;
    listener.setListener(heard.listener());
    listener.setDevices({late});
    ASSERT_TRUE(vdtest::waitForMainQueue()); // the metering is rebuilt there
    EXPECT_FALSE(listener.isRunning());
    ASSERT_TRUE(platform::audio::CompositeDevices::createNullSink(sink, QStringLiteral("Late"), 44100));
    EXPECT_TRUE(vdtest::waitUntil([&] { return listener.isRunning() && !heard.levels.empty(); }, 3000));
    listener.stopListener();
    platform::audio::CompositeDevices::destroy(sink);
}

} // namespace app
