// The editor's export against FFmpeg's own program: a 60 s 1920x1080 30 fps
// recording with sound is opened in the editor as a user opens it (a new
// editor on the file) and exported with exportVideoWithParams to MP4 at
// "HD 720P" (the MP4 preset as the dialog offers it), timed from the call
// until the finished file joins the recordings list; `ffmpeg` converts the
// same recording with the encoder settings the export hands its writer
// (libx264 "veryfast", the preset's bit rate and key-frame interval, AAC at
// the preset's rate, sample rate and channels), in the same run, round by
// round after it.
// Expected: ratio (ffmpeg's seconds over ours, each side's quickest of two
// rounds, so above 1 is faster) at least 0.9; cpuRatio compares the processor
// time spent. Both outputs are checked with ffprobe (H.264 1280x720 and AAC,
// both the recording's length); a failed check fails the benchmark.
// Run under an X display with OpenGL 4.3 (Xvfb gives Mesa's llvmpipe):
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_editor_export

#include "app/editor/EditWindow.h"
#include "app/editor/EditorHandOffs.h"
#include "app/editor/ScreenExportManager.h"
#include "bench/BenchConversion.h"
#include "bench/EditorBench.h"
#include "engine/model/QVProjectManager.h"

#include <QElapsedTimer>
#include <QPointer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRounds = 2;
// Longer than any export of the minute can sensibly take.
constexpr qint64 kExportPatienceMs = 600 * 1000;
const QString kResolution = QStringLiteral("HD 720P");

// The MP4 preset at 720p, apart from the manager's own.
app::ScreenExportParamsPtr hd720Preset()
{
    const app::ScreenExportParamsPtr mp4 = app::ScreenExportManager::paramsWithFormat(
        app::ScreenExportManager::manager().exportParams(), QStringLiteral("MP4"));
    if (!mp4)
        return nullptr;
    auto preset = std::make_shared<app::ScreenExportParams>(mp4->info());
    preset->setResolutions(kResolution);
    return preset;
}

// What the export asks of its writer, as the ffmpeg side's settings.
bench::ConversionSettings exportSettings(const app::ScreenExportParams& preset, QSizeF projectSize)
{
    const QSizeF outputSize = preset.outputSizeForVideoSize(projectSize);
    const engine::ExportRequest request = app::EditorExportFlow::exportRequest(preset, QString(), outputSize);
    bench::ConversionSettings settings;
    settings.width = int(outputSize.width());
    settings.height = int(outputSize.height());
    settings.fps = request.fps;
    settings.videoKbps = request.videoBitRate;
    settings.sampleRate = request.sampleRate;
    settings.audioKbps = request.audioBitRate;
    settings.channel = request.channel;
    settings.keyFrameInterval = app::EditorExportFlow::keyFrameInterval(preset, outputSize);
    return settings;
}

QStringList ffmpegExport(const QString& input, const QString& output, const bench::ConversionSettings& settings)
{
    return {"-y", "-i", input,
            "-vf", QStringLiteral("scale=%1:%2").arg(settings.width).arg(settings.height),
            "-r", QString::number(settings.fps),
            "-c:v", "libx264", "-preset", "veryfast",
            "-g", QString::number(int(settings.keyFrameInterval)),
            "-b:v", QStringLiteral("%1k").arg(settings.videoKbps),
            "-pix_fmt", "yuv420p",
            "-c:a", "aac",
            "-b:a", QStringLiteral("%1k").arg(settings.audioKbps),
            "-ar", QString::number(settings.sampleRate),
            "-ac", settings.channel == "Mono" ? "1" : "2",
            output};
}

struct EditorExportRun
{
    bench::ConversionRun run;
    QString output;
};

// One export of the open editor's project, from the call until the file is
// listed.
EditorExportRun exportOnce(app::EditWindow& editor, const app::ScreenExportParamsPtr& preset, const QString& name)
{
    QString listed;
    app::EditorHandOffs::shared().addFileWithPath = [&listed](const QString& path) { listed = path; };
    const double cpuBefore = bench::cpuSeconds(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    editor.exportVideoWithParams(preset, {}, name);
    while (listed.isEmpty() && editor.isExporting() && timer.elapsed() < kExportPatienceMs)
        bench::spin(20);
    EditorExportRun result{{double(timer.nsecsElapsed()) / 1e9, bench::cpuSeconds(RUSAGE_SELF) - cpuBefore, {}},
                           listed};
    app::EditorHandOffs::shared().addFileWithPath = nullptr;
    if (listed.isEmpty())
        result.run = {0, 0, QStringLiteral("the export did not finish")};
    return result;
}

void BM_EditorExportsTo720pVersusFfmpeg(benchmark::State& state)
{
    vdtest::TempHome* const home = bench::editorBenchHome(state);
    if (!home)
        return;
    const QString input = bench::conversionInput();
    if (input.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the input");
        return;
    }
    const QPointer<app::EditWindow> editor = app::EditWindow::windowWithFilePath(input);
    const app::ScreenExportParamsPtr preset = hd720Preset();
    if (!editor || !preset) {
        state.SkipWithError(!editor ? "the editor refused the recording" : "no MP4 preset");
        return;
    }
    editor->bringForward();
    bench::spin(1000);
    editor->exportFlow().setFileRevealer([](const QStringList&, const platform::FileManagerReveal::NotShown&) {});
    const bench::ConversionSettings settings = exportSettings(*preset, editor->project()->videoSize());
    std::fprintf(stderr, "export settings: %dx%d at %.0f fps, %d kbit/s, key frame every %.0f, AAC %d kbit/s\n",
                 settings.width, settings.height, double(settings.fps), settings.videoKbps,
                 double(settings.keyFrameInterval), settings.audioKbps);
    const QString theirs = home->filePath("ffmpeg.mp4");

    for (auto _ : state) {
        QString ours;
        int round = 0;
        const bool ran = bench::compareInTurns(
            state, "editor", kRounds,
            [&](QString* error) -> bench::RunTimes {
                const EditorExportRun run = exportOnce(*editor, preset, QStringLiteral("editor-%1").arg(round++));
                *error = run.run.error;
                ours = run.output;
                return {run.run.wall, run.run.cpu};
            },
            [&]() -> bench::RunTimes {
                const bench::ConversionRun reference = bench::runFfmpegTimed(ffmpegExport(input, theirs, settings));
                return {reference.wall, reference.cpu};
            });
        if (!ran)
            return;
        for (const QString& output : {ours, theirs}) {
            const QString problem = bench::checkConversion(output, settings);
            if (!problem.isEmpty()) {
                state.SkipWithError(qPrintable(QFileInfo(output).fileName() + ": " + problem));
                return;
            }
        }
    }
    delete editor.data();
    engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
}
BENCHMARK(BM_EditorExportsTo720pVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
