// What a storm of connections costs an AirPlay recording: the recording of
// MirroredPhoneRecording.h (30 s of the stand-in phone, "--seconds N" for
// another length) made twice in the same run, first on a quiet network,
// then while hosts all over it open and close 200 connections a second, in
// bursts of 20 every 100 ms from 127.0.0.2 to 127.0.0.254 in turn, each held
// half a second unless the receiver closes it first. The receiver keeps
// only so many at once, so it makes room all the time.
//
// Counters: quiet_cpu_s and storm_cpu_s (the program's CPU seconds from the
// record click to the recording listed), cpu_ratio (storm over quiet; the
// target is at most 1.1), quiet_fps and storm_fps (each movie's pictures
// over its length), fps_ratio (storm over quiet; the target is at least
// 0.9), storm_connections (opened while the storm run recorded),
// closed_by_receiver (of those, closed by the program before the storm
// closed them), sender_late_ms (the most either sender fell behind its
// clock; large values mean the machine was too busy for a fair run) and
// load_1min (the machine's load average at the end of the storm run).
//
// Run by hand as root (for the namespace) under an X display with a window
// manager and a sound server, e.g. from the build folder
//   xvfb-run -a -s "-screen 0 1920x1080x24" sh -c 'openbox & export XDG_RUNTIME_DIR=$(mktemp -d)
//     pulseaudio -n -D --exit-idle-time=-1 -L module-native-protocol-unix -L module-null-sink &&
//     bench/bench_airplay_storm --seconds 20; pulseaudio --kill'

#include "bench/BenchSupport.h"
#include "bench/MirroredPhoneRecording.h"
#include "support/ConnectionStorm.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

namespace {

constexpr int kDefaultSeconds = 30;

constexpr int kStormPerSecond = 200;

double picturesPerSecond(const bench::MirroredPhoneRecording& recording)
{
    return recording.duration > 0 ? double(recording.pictures) / recording.duration : 0;
}

void BM_AirPlayRecordThroughAStorm(benchmark::State& state)
{
    const bench::MirroredPhoneBench setting(state);
    if (!setting.ready())
        return;
    const int seconds = bench::secondsOption().value_or(kDefaultSeconds);

    for (auto _ : state) {
        const bench::MirroredPhoneRecording quiet = bench::recordMirroredPhone(seconds);
        if (!quiet.failure.isEmpty()) {
            state.SkipWithError(qPrintable(quiet.failure));
            break;
        }
        std::optional<vdtest::ConnectionStorm> storm;
        int opened = 0;
        int closedByReceiver = 0;
        const bench::MirroredPhoneRecording stormy = bench::recordMirroredPhone(seconds, [&](bool recording) {
            if (recording) {
                storm.emplace(vdtest::ConnectionStorm::Plan::steady(app::OMAirplayManager::kFirstPort,
                                                                    kStormPerSecond));
                storm->start();
                return;
            }
            opened = storm->opened();
            closedByReceiver = storm->closedByReceiver();
            storm.reset();
        });
        if (!stormy.failure.isEmpty()) {
            state.SkipWithError(qPrintable(stormy.failure));
            break;
        }

        state.counters["quiet_cpu_s"] = quiet.programCpuSeconds;
        state.counters["storm_cpu_s"] = stormy.programCpuSeconds;
        state.counters["cpu_ratio"] =
            quiet.programCpuSeconds > 0 ? stormy.programCpuSeconds / quiet.programCpuSeconds : 0;
        state.counters["quiet_fps"] = picturesPerSecond(quiet);
        state.counters["storm_fps"] = picturesPerSecond(stormy);
        state.counters["fps_ratio"] =
            picturesPerSecond(quiet) > 0 ? picturesPerSecond(stormy) / picturesPerSecond(quiet) : 0;
        state.counters["storm_connections"] = opened;
        state.counters["closed_by_receiver"] = closedByReceiver;
        state.counters["sender_late_ms"] = std::max(quiet.senderLateMs, stormy.senderLateMs);
        state.counters["load_1min"] = stormy.loadAverage;
    }
}

BENCHMARK(BM_AirPlayRecordThroughAStorm)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
