#pragma once

#include "platform/audio/AudioStream.h"
#include "platform/audio/SoundServer.h"
#include "platform/media/PixelBuffer.h"

#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TestDevices.h"
#include "support/ToneAnalysis.h"

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace vdtest {

// Movies whose every picture shows its own number as a row of blocks, one
// bit each (white: set).
struct CounterMovie
{
    static constexpr int kBits = 8;
    static constexpr int kBitWidth = 20;
    static constexpr double kRate = 25;

    // Key frames once a second (or every `keyFrameInterval` pictures),
    // B-frames between; `extra` adds inputs and options before the picture
    // codec's.
    static bool make(const QString& path, double seconds, const QStringList& extra = {},
                     int keyFrameInterval = int(kRate))
    {
        const QString pattern = QStringLiteral("color=c=black:s=%1x96:r=%2:d=%3,format=gray,"
                                               "geq=lum='255*mod(floor(N/pow(2\\,floor(X/%4)))\\,2)'")
                                    .arg(kBits * kBitWidth)
                                    .arg(kRate)
                                    .arg(seconds)
                                    .arg(kBitWidth);
        return runFfmpeg(QStringList{"-f", "lavfi", "-i", pattern} + extra +
                         QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g",
                                     QString::number(keyFrameInterval), "-bf", "2", "-sc_threshold", "0",
                                     path});
    }

    // The number a counter picture shows at any size; -1 for no picture.
    static int number(const QImage& image)
    {
        if (image.isNull())
            return -1;
        int number = 0;
        for (int bit = 0; bit < kBits; ++bit) {
            const int x = (bit * kBitWidth + kBitWidth / 2) * image.width() / (kBits * kBitWidth);
            if (qGreen(image.pixel(x, image.height() / 2)) > 128)
                number |= 1 << bit;
        }
        return number;
    }
    static int number(const platform::media::PixelBufferPtr& picture)
    {
        return picture ? number(picture->toImage()) : -1;
    }
};

// Listens to what the test sound server's speakers play (the monitor of its
// null sink), in mono float at kRate.
struct SpeakersMonitor
{
    static constexpr int kRate = 44100;

    // Makes the speakers the default output, where the players under test
    // play: an earlier test of the same program may have chosen another.
    static ::testing::AssertionResult makeDefaultOutput()
    {
        platform::audio::SoundServer& server = platform::audio::SoundServer::shared();
        if (!server.isConnected())
            return ::testing::AssertionFailure() << "the test sound server is not running";
        if (!server.setDefaultDevice(false, testSpeakers()))
            return ::testing::AssertionFailure() << "the test speakers cannot be the default output";
        return ::testing::AssertionSuccess();
    }

    // Records for `seconds` from the monitor's first block on; with `probe`,
    // notes what it answers at each block, against the frames recorded by
    // the end of that block.
    static std::vector<float> listen(double seconds, const std::function<double()>& probe = {},
                                     std::vector<std::pair<int64_t, double>>* probes = nullptr)
    {
        using platform::audio::SampleFormat;
        std::mutex mutex;
        std::vector<float> samples;
        platform::audio::RecordStream stream(
            testSpeakers() + QStringLiteral(".monitor"), {SampleFormat::Float32, kRate, 1},
            [&](const void* data, size_t bytes) {
                const double answer = probe ? probe() : 0;
                std::lock_guard lock(mutex);
                const auto* f = static_cast<const float*>(data);
                samples.insert(samples.end(), f, f + bytes / sizeof(float));
                if (probes)
                    probes->emplace_back(int64_t(samples.size()), answer);
            },
            0.005);
        EXPECT_TRUE(stream.start());
        // A monitor that was idle takes a moment to start.
        EXPECT_TRUE(waitUntil([&] {
            std::lock_guard lock(mutex);
            return !samples.empty();
        }));
        {
            std::lock_guard lock(mutex);
            samples.clear();
            if (probes)
                probes->clear();
        }
        spin(int(seconds * 1000));
        stream.stop();
        std::lock_guard lock(mutex);
        return samples;
    }

    // As listen, and calls `start` on the main thread once the monitor
    // records (a monitor that was idle may take a second or two to start),
    // so that what it sets playing is heard from its beginning.
    static std::vector<float> listenFromStart(double seconds, const std::function<void()>& start,
                                              const std::function<double()>& probe = {},
                                              std::vector<std::pair<int64_t, double>>* probes = nullptr)
    {
        std::atomic<bool> recording{false};
        QTimer starter;
        QObject::connect(&starter, &QTimer::timeout, [&] {
            if (!recording)
                return;
            starter.stop();
            start();
        });
        starter.start(10);
        std::vector<float> heard = listen(
            seconds,
            [&] {
                recording = true;
                return probe ? probe() : 0.0;
            },
            probes);
        EXPECT_FALSE(starter.isActive()) << "it never started";
        return heard;
    }

    static double decibels(double ratio) { return 20 * std::log10(ratio); }
};

// Waits until the test speakers, heard a tenth of a second at a time, sound
// at a level (the RMS of their first channel) that `wanted` accepts: a
// change a player makes reaches them a moment later, and later still on a
// loaded machine.
inline bool waitForSpeakersLevel(const std::function<bool(double)>& wanted, int timeoutMs = 10000)
{
    return waitUntil([&] { return wanted(ToneAnalysis::rms(SpeakersMonitor::listen(0.1), 1)); }, timeoutMs);
}

} // namespace vdtest
