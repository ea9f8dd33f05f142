// The compute filter path on 1080p video against FFmpeg's own program doing
// the same kind of work on the same frames: 120 frames of 1920 x 1080 NV12
// (a testsrc2 pattern, raw, made once with ffmpeg and kept beside this
// program in "bench-media", see BenchSupport.h) go one after the other, each
// waited for, through the chain a clip's picture takes:
//   QVMetalImagePixelBufferYUV2RGBFilter (NV12 to BGRA at 1920 x 1080)
//   -> QVMetalImageInput on its output texture
//   -> QVMetalImageTailoringFilter (crop (0.05, 0.05, 0.9, 0.9), fitted)
//   -> QVMetalImageWhiteBalanceFilter (temperature 6500, tint 10)
//   -> QVMetalImageHVFlipFilter (across)
//   -> QVMetalImageGaussianBlurFilter2 (the background: radius 1, a
//      1920 x 1080 container, its own 300 x 300 output),
// and both pictures are read back (data(); the mirrored picture, which feeds
// the background, is brought to the CPU by a blit once the chain is done). Against, in the same run,
//   ffmpeg -f rawvideo -pix_fmt nv12 -s 1920x1080 -i <frames>
//          -vf format=bgra,crop=1728:972:96:54,colorbalance=...,hflip,gblur=sigma=5
//          -f null -
// where colorbalance shifts the midtones by the white balance's gains and
// sigma 5 is the background's (5 x its radius). ffmpeg's crop is not scaled
// back to 1080p and it reads back one picture, not two: the comparison leans
// its way. Each prints and counts the wall-clock frames per second and
// their ratio (expected: ours at least half of ffmpeg's, ratio >= 0.5), with
// where our seconds went: reading the frame, uploading its planes, the
// conversion, the chain (encoding, running and waiting for both ends) and
// the read-back. Run by hand under an X display with OpenGL 4.3 (Xvfb gives
// Mesa's llvmpipe):
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_gpu_filters

#include "bench/BenchSupport.h"
#include "engine/metal/QVMetalImageGaussianBlurFilter2.h"
#include "engine/metal/QVMetalImageHVFlipFilter.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/metal/QVMetalImageOutput.h"
#include "engine/metal/QVMetalImagePixelBufferYUV2RGBFilter.h"
#include "engine/metal/QVMetalImageTailoringFilter.h"
#include "engine/metal/QVMetalImageWhiteBalanceFilter.h"
#include "engine/metal/QVMetalShared.h"
#include "platform/gl/GLThread.h"
#include "platform/media/PixelBuffer.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <semaphore>

namespace {

constexpr int kFilterFrames = 120;
constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
constexpr qint64 kLumaBytes = qint64(kFrameWidth) * kFrameHeight;
constexpr qint64 kNV12FrameBytes = kLumaBytes * 3 / 2;
const QRectF kCropRect(0.05, 0.05, 0.9, 0.9);
constexpr float kTemperature = 6500;
constexpr float kTint = 10;
constexpr float kBackgroundRadius = 1;
// The same work for ffmpeg: the crop in pixels, the white balance's gains
// (red x 1.045, green x 0.95, blue x 0.955) as midtone shifts, and the
// background's Gaussian (sigma 5 x the radius).
const QString kFfmpegFilters = QStringLiteral(
    "format=bgra,crop=1728:972:96:54,colorbalance=rm=0.045:gm=-0.05:bm=-0.045,hflip,gblur=sigma=5");

QString nv12Frames()
{
    return bench::benchMedia(
        "filters-120-1080p.nv12",
        {"-f", "lavfi", "-i",
         QStringLiteral("testsrc2=size=%1x%2:rate=%3").arg(kFrameWidth).arg(kFrameHeight).arg(bench::kBenchMovieFps),
         "-frames:v", QString::number(kFilterFrames), "-pix_fmt", "nv12", "-f", "rawvideo"},
        QStringLiteral("%1 raw NV12 frames").arg(kFilterFrames));
}

// The next frame of the file as a pixel buffer on the bytes read, as a
// demuxer hands out a packet; none at the end.
platform::media::PixelBufferPtr readNV12Frame(QFile& file)
{
    auto bytes = std::make_shared<QByteArray>(file.read(kNV12FrameBytes));
    if (bytes->size() != kNV12FrameBytes)
        return nullptr;
    auto* luma = reinterpret_cast<std::uint8_t*>(bytes->data());
    return platform::media::PixelBuffer::wrap(platform::media::PixelFormat::NV12, kFrameWidth, kFrameHeight,
                                              {{{luma, kFrameWidth}, {luma + kLumaBytes, kFrameWidth}, {}}},
                                              [bytes] {});
}

// The clip's chain from the converter's output to its two ends.
struct FilterChain
{
    std::unique_ptr<engine::QVMetalImagePixelBufferYUV2RGBFilter> converter;
    std::shared_ptr<engine::QVMetalImageInput> input;
    std::shared_ptr<engine::QVMetalImageTailoringFilter> crop;
    std::shared_ptr<engine::QVMetalImageWhiteBalanceFilter> whiteBalance;
    std::shared_ptr<engine::QVMetalImageHVFlipFilter> mirror;
    std::shared_ptr<engine::QVMetalImageGaussianBlurFilter2> background;

    // Every node made and wired; false when one is missing.
    bool build()
    {
        converter = engine::QVMetalImagePixelBufferYUV2RGBFilter::create();
        if (!converter)
            return false;
        converter->setOutputSize(QSizeF(kFrameWidth, kFrameHeight));
        input = engine::QVMetalImageInput::initWithTexture(converter->outputTexture());
        crop = engine::QVMetalImageOutput::make<engine::QVMetalImageTailoringFilter>();
        whiteBalance = engine::QVMetalImageOutput::make<engine::QVMetalImageWhiteBalanceFilter>();
        mirror = engine::QVMetalImageOutput::make<engine::QVMetalImageHVFlipFilter>();
        background = engine::QVMetalImageOutput::make<engine::QVMetalImageGaussianBlurFilter2>();
        if (!input || !crop || !whiteBalance || !mirror || !background)
            return false;
        const QSizeF container(kFrameWidth, kFrameHeight);
        background->setIsBlurBackground(true);
        background->setContainerSize(container);
        input->addTarget(crop);
        crop->addTarget(whiteBalance);
        whiteBalance->addTarget(mirror);
        mirror->addTarget(background);
        return true;
    }

    // The clip's values, given again on every frame as the render pipeline
    // does from the clip's parameters.
    void setClipValues()
    {
        crop->setCropRect(kCropRect);
        crop->setIsAutoFit(true);
        whiteBalance->setTemperature(kTemperature);
        whiteBalance->setTint(kTint);
        mirror->setIsHorizentalMirror(true);
        background->setBlurRadius(kBackgroundRadius);
    }

    // The mirror's output has a target that renders on, so the chain leaves
    // its CPU copy as it was: one blit brings it up to date.
    void synchronizeMirroredPicture()
    {
        const platform::metal::CommandBufferPtr buffer = mirror->commandQueue()->commandBuffer();
        platform::metal::BlitCommandEncoder* blit = buffer->blitCommandEncoder();
        blit->synchronizeResource(mirror->outputTexture());
        blit->endEncoding();
        buffer->commit();
        buffer->waitUntilCompleted();
    }
};

enum FilterStage { ReadStage, UploadStage, ConvertStage, ChainStage, ReadBackStage, kFilterStageCount };

struct FilterFigures
{
    int frames = 0;
    double wallSeconds = 0;
    std::array<double, kFilterStageCount> stageSeconds{};
    QString problem;
};

// Runs every frame of the file through the chain, each to its read-back.
FilterFigures filterThrough(FilterChain& chain, const QString& path)
{
    FilterFigures figures;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        figures.problem = "cannot read " + path;
        return figures;
    }
    // The end of the chain calls back once per frame.
    std::binary_semaphore endDone(0);
    const engine::MetalImageHander hander = [&endDone](engine::QVMetalImageOutput&) { endDone.release(); };
    const qsizetype pictureBytes = qsizetype(kFrameWidth) * kFrameHeight * 4;
    const platform::metal::TexturePtr backgroundTexture = chain.background->outputTexture();
    const qsizetype backgroundBytes = qsizetype(backgroundTexture->width() * backgroundTexture->height() * 4);
    QElapsedTimer wall;
    wall.start();
    QElapsedTimer stage;
    const auto endStage = [&](FilterStage which) {
        figures.stageSeconds[which] += double(stage.nsecsElapsed()) / 1e9;
        stage.start();
    };
    for (;;) {
        stage.start();
        const platform::media::PixelBufferPtr frame = readNV12Frame(file);
        if (!frame)
            break;
        endStage(ReadStage);
        if (!chain.converter->loadTextureFormPixelBuffer(frame)) {
            figures.problem = "the planes did not upload";
            break;
        }
        endStage(UploadStage);
        if (!chain.converter->process()) {
            figures.problem = "the conversion failed";
            break;
        }
        endStage(ConvertStage);
        chain.setClipValues();
        chain.input->processImageWithHander(hander);
        endDone.acquire();
        endStage(ChainStage);
        chain.synchronizeMirroredPicture();
        const QByteArray mirrored = chain.mirror->data();
        const QByteArray blurred = chain.background->data();
        benchmark::DoNotOptimize(mirrored.constData());
        benchmark::DoNotOptimize(blurred.constData());
        endStage(ReadBackStage);
        if (mirrored.size() != pictureBytes || blurred.size() != backgroundBytes) {
            figures.problem = "a read-back is not of its picture's size";
            break;
        }
        ++figures.frames;
    }
    figures.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    return figures;
}

// Wall-clock seconds of ffmpeg filtering the file; negative when it failed.
double ffmpegFilterSeconds(const QString& path)
{
    QElapsedTimer wall;
    wall.start();
    const bool finished = bench::runFfmpeg({"-f", "rawvideo", "-pix_fmt", "nv12", "-s",
                                            QStringLiteral("%1x%2").arg(kFrameWidth).arg(kFrameHeight), "-i", path,
                                            "-vf", kFfmpegFilters, "-f", "null", "-"});
    return finished ? double(wall.nsecsElapsed()) / 1e9 : -1;
}

void BM_FilterChainVersusFfmpeg(benchmark::State& state)
{
    bench::application();
    if (!engine::QVMetalShared::sharedDevice()) {
        state.SkipWithError("no compute device: run under an X display with OpenGL 4.3");
        return;
    }
    const QString path = nv12Frames();
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the frames");
        return;
    }
    FilterChain chain;
    if (!chain.build()) {
        state.SkipWithError("a node of the chain could not be made");
        return;
    }
    for (auto _ : state) {
        const FilterFigures ours = filterThrough(chain, path);
        if (!ours.problem.isEmpty()) {
            state.SkipWithError(qPrintable(ours.problem));
            return;
        }
        const double theirs = ffmpegFilterSeconds(path);
        if (theirs <= 0) {
            state.SkipWithError("ffmpeg could not filter the frames");
            return;
        }
        const double ourFps = ours.frames / ours.wallSeconds;
        const double ffmpegFps = kFilterFrames / theirs;
        const auto& s = ours.stageSeconds;
        std::fprintf(stderr,
                     "%d frames of 1920x1080 NV12 on %s: ours %.2f s (%.1f fps), ffmpeg %.2f s (%.1f fps), "
                     "ratio %.2f; ours: read %.2f s, upload %.2f s, convert %.2f s, chain %.2f s, "
                     "read-back %.2f s\n",
                     ours.frames, qPrintable(platform::gl::GLThread::shared()->renderer()), ours.wallSeconds,
                     ourFps, theirs, ffmpegFps, ourFps / ffmpegFps, s[ReadStage], s[UploadStage], s[ConvertStage],
                     s[ChainStage], s[ReadBackStage]);
        state.counters["frames"] = ours.frames;
        state.counters["ourFps"] = ourFps;
        state.counters["ffmpegFps"] = ffmpegFps;
        state.counters["fpsRatio"] = ourFps / ffmpegFps;
    }
}
BENCHMARK(BM_FilterChainVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
