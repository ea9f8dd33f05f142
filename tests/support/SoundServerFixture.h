#pragma once

#include "app/audio/AudioRoutingDevices.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/CompositeDevices.h"
#include "platform/audio/SoundServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace vdtest {

// Tests that use the private sound server of scripts/test (null sink
// "vd_test_speakers" as the default output, sine source "vd_test_microphone"
// at 440 Hz as the default input). Each case starts and ends with the
// server as the script left it: the program's own devices removed and the
// test devices the defaults.
class SoundServerTest : public TempHomeTest
{
protected:
    static inline const QString kSpeakers = QStringLiteral("vd_test_speakers");
    static inline const QString kMicrophone = QStringLiteral("vd_test_microphone");

    void SetUp() override
    {
        ASSERT_TRUE(server().isConnected()) << "the test sound server is not running";
        restoreServer();
    }
    void TearDown() override { restoreServer(); }

    static platform::audio::SoundServer& server() { return platform::audio::SoundServer::shared(); }

    static void restoreServer()
    {
        using namespace app::AudioRoutingDevices;
        for (const QString& sink : {kStackedOutputServerName, kAggregateServerName, kVirtualDeviceUID})
            platform::audio::CompositeDevices::destroy(sink);
        server().setDefaultDevice(false, kSpeakers);
        server().setDefaultDevice(true, kMicrophone);
    }

    // Modules of a kind whose argument names `sinkName` as theirs or as their target.
    static int modulesFor(const QString& module, const QString& sinkName)
    {
        int count = 0;
        for (const auto& m : server().modules()) {
            if (m.name == module &&
                (m.argument.contains(QStringLiteral("sink_name=") + sinkName + QLatin1Char(' ')) ||
                 m.argument.contains(QStringLiteral("sink=") + sinkName + QLatin1Char(' '))))
                ++count;
        }
        return count;
    }
    // Loop-backs that read the source.
    static int loopbacksReading(const QString& source)
    {
        const auto modules = server().modules();
        return int(std::count_if(modules.begin(), modules.end(), [&](const auto& m) {
            return m.name == QLatin1String("module-loopback") &&
                   m.argument.startsWith(QStringLiteral("source=") + source + QLatin1Char(' '));
        }));
    }
    // The server's modules by name and argument, whatever their indexes, one a line.
    static std::string moduleList()
    {
        QStringList list;
        for (const auto& m : server().modules())
            list.append(m.name + QLatin1Char(' ') + m.argument);
        list.sort();
        return list.join(QLatin1Char('\n')).toStdString();
    }
};

// A sound input of the test's own (a sine source, 440 Hz unless told) under
// the name the user would see, removed again at the end.
class NamedTestSource
{
public:
    explicit NamedTestSource(const QString& description, int frequency = 440)
        : m_module(platform::audio::SoundServer::shared().loadModule(
              QStringLiteral("module-sine-source"),
              QStringLiteral("source_name=vd_alert_test_source frequency=%1 source_properties=%2")
                  .arg(QString::number(frequency),
                       platform::audio::modulePropertyList({{QStringLiteral("device.description"), description}}))))
    {
        EXPECT_NE(m_module, platform::audio::kInvalidIndex);
    }
    ~NamedTestSource() { platform::audio::SoundServer::shared().unloadModule(m_module); }
    NamedTestSource(const NamedTestSource&) = delete;
    NamedTestSource& operator=(const NamedTestSource&) = delete;

private:
    uint32_t m_module;
};

// Plays a 1000 Hz tone at 44.1 kHz stereo into an output device of the
// sound server, until stopped or destroyed.
class TonePlayer
{
public:
    explicit TonePlayer(const QString& device)
        : m_stream(
              device, {platform::audio::SampleFormat::Float32, 44100, 2}, [this](void* data, size_t bytes) {
                  auto* out = static_cast<float*>(data);
                  for (size_t i = 0; i < bytes / 8; ++i) {
                      const auto v = float(0.4 * std::sin(2 * M_PI * 1000.0 * double(m_frame++) / 44100));
                      out[2 * i] = out[2 * i + 1] = v;
                  }
              })
    {}
    bool start() { return m_stream.start(); }
    void stop() { m_stream.stop(); }

private:
    std::atomic<long> m_frame{0};
    platform::audio::PlaybackStream m_stream;
};

// Records what an output device plays, through its monitor, as interleaved
// float stereo at 44.1 kHz, until stopped or destroyed.
class OutputRecording
{
public:
    explicit OutputRecording(const QString& device)
        : m_stream(device + QStringLiteral(".monitor"), {platform::audio::SampleFormat::Float32, 44100, 2},
                   [this](const void* data, size_t bytes) {
                       std::lock_guard lock(m_mutex);
                       const auto* samples = static_cast<const float*>(data);
                       m_samples.insert(m_samples.end(), samples, samples + bytes / sizeof(float));
                   })
    {}
    bool start() { return m_stream.start(); }
    void stop() { m_stream.stop(); }
    std::vector<float> samples()
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }
    size_t frames()
    {
        std::lock_guard lock(m_mutex);
        return m_samples.size() / 2;
    }

private:
    std::mutex m_mutex;
    std::vector<float> m_samples;
    platform::audio::RecordStream m_stream;
};

} // namespace vdtest
