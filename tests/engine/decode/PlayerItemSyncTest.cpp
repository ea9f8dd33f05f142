#include "engine/decode/QVPlayerItem.h"

#include "engine/decode/QVAudioControl.h"
#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/decode/QVYUVFrame.h"

#include "support/PlayerChecks.h"
#include "support/QtApp.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

using engine::QVFramePtr;
using engine::QVPlayerItem;
using engine::QVPlayerItemPtr;

namespace {

double syncTestSteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool syncTestIsWhite(const QVFramePtr& frame)
{
    if (const auto* yuv = dynamic_cast<const engine::QVYUVFrame*>(frame.get())) {
        const QByteArray& luma = yuv->luma();
        return !luma.isEmpty() && quint8(luma.at(luma.size() / 2)) > 128;
    }
    if (const auto* picture = dynamic_cast<const engine::QVPixelBufferFrame*>(frame.get())) {
        if (!picture->pixelBuffer())
            return false;
        const QImage image = picture->pixelBuffer()->toImage();
        return qGray(image.pixel(image.width() / 2, image.height() / 2)) > 128;
    }
    return false;
}

struct SyncEngineCase
{
    const char* name;
    const char* file;
    // The decoder engine hands sound to its stream when the picture clock
    // reaches it, so the sound is heard one stream latency after its picture
    // is delivered. The platform engine's clock is the time of the sound
    // being heard, and its pictures are taken at that clock: they meet the
    // sound as heard.
    bool soundHeardOneLatencyLate;
};

void PrintTo(const SyncEngineCase& engineCase, std::ostream* out)
{
    *out << engineCase.name;
}

// Plays a movie with a white flash and a beep at each whole second on each
// engine, records the test sound server's speakers, and sets each beep's
// onset as heard against the moment its flash reached the playing handler.
class PlayerItemSyncTest : public ::testing::TestWithParam<SyncEngineCase>
{
protected:
    static constexpr int kRate = vdtest::SpeakersMonitor::kRate;
    static constexpr double kMovieSeconds = 10;

    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        // Pictures at 25 fps, white for the first two of each second: the
        // item samples the platform player's clock at 60 Hz ticks in steps of
        // 2 and 3, which may step over a single 40 ms picture; the flash is
        // shown from the first tick that falls in it, which two pictures
        // always catch. Sound: 50 ms of 1 kHz from each whole second, else
        // silence; PCM, which has no encoder delay.
        const QStringList inputs{
            "-f", "lavfi", "-i",
            QStringLiteral("color=c=black:s=160x96:r=25:d=%1,format=gray,"
                           "geq=lum='if(lt(mod(N\\,25)\\,2)\\,255\\,0)'")
                .arg(kMovieSeconds),
            "-f", "lavfi", "-i",
            QStringLiteral("aevalsrc='if(lt(mod(t\\,1)\\,0.05)\\,0.5*sin(2*PI*1000*t)\\,0)':s=%1:d=%2")
                .arg(kRate)
                .arg(kMovieSeconds),
            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "pcm_s16le"};
        for (const char* name : {"flashes.mov", "flashes.mkv"})
            ASSERT_TRUE(vdtest::runFfmpeg(inputs + QStringList{fixture(name)}));
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString fixture(const QString& name) { return folder->filePath(name); }

    void SetUp() override { ASSERT_TRUE(vdtest::SpeakersMonitor::makeDefaultOutput()); }

    // Steady-clock times of the deliveries that turned the picture white.
    static std::vector<double> flashTimes(const std::vector<std::pair<double, bool>>& deliveries)
    {
        std::vector<double> flashes;
        bool wasWhite = false;
        for (const auto& [time, white] : deliveries) {
            if (white && !wasWhite)
                flashes.push_back(time);
            wasWhite = white;
        }
        return flashes;
    }

    // Steady-clock times of the beeps' onsets in the recording: a loud
    // sample after at least half a second of quiet. The monitor hands over
    // each block as the sink plays it, and any wait only makes it later: the
    // earliest arrival, less the samples before it, is the recording's start
    // on the steady clock.
    static std::vector<double> onsetTimes(const std::vector<float>& heard,
                                          const std::vector<std::pair<int64_t, double>>& probes)
    {
        double start = std::numeric_limits<double>::infinity();
        for (const auto& [recorded, arrival] : probes)
            start = std::min(start, arrival - double(recorded) / kRate);
        std::vector<double> onsets;
        int64_t quiet = 0;
        for (size_t i = 0; i < heard.size(); ++i) {
            if (std::abs(heard[i]) < 0.05f) {
                ++quiet;
                continue;
            }
            if (quiet >= kRate / 2)
                onsets.push_back(start + double(i) / kRate);
            quiet = 0;
        }
        return onsets;
    }

    static inline QTemporaryDir* folder = nullptr;
};

TEST_P(PlayerItemSyncTest, EachBeepIsHeardWithItsFlash)
{
    const SyncEngineCase engineCase = GetParam();
    const QVPlayerItemPtr item = QVPlayerItem::create(fixture(engineCase.file));
    ASSERT_TRUE(item);
    ASSERT_EQ(item->suppportAVPlayer(), !engineCase.soundHeardOneLatencyLate);

    std::mutex mutex;
    std::vector<std::pair<double, bool>> deliveries;
    item->setPlayingHandler([&](const QVFramePtr& frame, QVPlayerItem&, float) {
        const double now = syncTestSteadySeconds();
        const bool white = syncTestIsWhite(frame);
        std::lock_guard lock(mutex);
        deliveries.emplace_back(now, white);
    });
    // The stream's latency, read on the main thread while it plays.
    std::vector<double> latencies;
    QTimer latencyReader;
    QObject::connect(&latencyReader, &QTimer::timeout, [&] {
        if (item->audioControl()) {
            if (const std::optional<double> latency = item->audioControl()->latencySeconds())
                latencies.push_back(*latency);
        }
    });
    latencyReader.start(50);

    // It plays once the speakers' monitor records: a monitor that was idle
    // may take a second or two to start.
    std::atomic<bool> recording{false};
    QTimer starter;
    QObject::connect(&starter, &QTimer::timeout, [&] {
        if (!recording)
            return;
        starter.stop();
        item->play();
    });
    starter.start(10);

    // The movie's length and room for a slow start.
    std::vector<std::pair<int64_t, double>> probes;
    const std::vector<float> heard = vdtest::SpeakersMonitor::listen(
        kMovieSeconds + 2,
        [&] {
            recording = true;
            return syncTestSteadySeconds();
        },
        &probes);
    latencyReader.stop();
    ASSERT_FALSE(starter.isActive()) << "it never played";
    item->pause();
    vdtest::waitForMainQueue();

    double latency = 0;
    if (engineCase.soundHeardOneLatencyLate) {
        ASSERT_FALSE(latencies.empty()) << "the sound output reported no latency";
        std::sort(latencies.begin(), latencies.end());
        latency = latencies[latencies.size() / 2];
    }
    std::vector<double> flashes;
    {
        std::lock_guard lock(mutex);
        flashes = flashTimes(deliveries);
    }
    const std::vector<double> onsets = onsetTimes(heard, probes);

    // Each beep against the flash nearest to it (flashes are a second apart).
    std::vector<double> offsets;
    for (const double onset : onsets) {
        const double shown = onset - latency;
        const auto nearest = std::min_element(flashes.begin(), flashes.end(), [shown](double a, double b) {
            return std::abs(a - shown) < std::abs(b - shown);
        });
        if (nearest != flashes.end() && std::abs(*nearest - shown) < 0.5)
            offsets.push_back(shown - *nearest);
    }
    ASSERT_GE(offsets.size(), 8u) << onsets.size() << " beeps heard, " << flashes.size() << " flashes shown";

    double mean = 0, worst = 0;
    for (const double offset : offsets) {
        mean += offset / double(offsets.size());
        worst = std::max(worst, std::abs(offset));
    }
    RecordProperty("beeps", int(offsets.size()));
    RecordProperty("meanOffsetMs", int(std::lround(mean * 1000)));
    RecordProperty("worstOffsetMs", int(std::lround(worst * 1000)));
    RecordProperty("latencyMs", int(std::lround(latency * 1000)));
    for (size_t i = 0; i < offsets.size(); ++i)
        EXPECT_LT(std::abs(offsets[i]), 0.06) << "beep " << i << " (less " << latency * 1000 << " ms latency) is "
                                              << offsets[i] * 1000 << " ms from its flash";
}

INSTANTIATE_TEST_SUITE_P(Engines, PlayerItemSyncTest,
                         ::testing::Values(SyncEngineCase{"PlatformEngine", "flashes.mov", false},
                                           SyncEngineCase{"DecoderEngine", "flashes.mkv", true}),
                         [](const ::testing::TestParamInfo<SyncEngineCase>& info) { return info.param.name; });

} // namespace
