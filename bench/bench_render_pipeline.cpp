// The render pipeline on a small 1080p project against FFmpeg's own program
// running a comparable graph on the same files, in the same run. The project
// (three seconds at 30 fps, 90 frames of 1920 x 1080):
//   track 0: a first clip from 0 to 2 s with a colour adjustment (contrast
//            20, brightness 7, saturation 30 of the clip's picture settings)
//            and a second clip from 1 to 3 s; from 1 to 2 s the first fades
//            out over the second (the picture variant of transition 3),
//   tracks 1 and 2: a 640 x 360 clip each, the whole three seconds, placed as
//            a picture in the picture at 30 % of the output's width and
//            height (bottom left and top right),
//   track 3: a filter track of type 9 (the soft look, a Gaussian blur of
//            sigma 2) over the whole three seconds.
// Each path runs every frame to its end: the clips on screen are decoded
// (engine/decode, forward, frame by frame), their pictures go up and through
// their chains, QVTrackRender lays the tracks over each other and applies the
// filter track into a final node, whose picture is read back to CPU memory.
//   - The OpenGL path (forced with QVVideoGeneral::setIsUseOpenGL): each
//     clip's movie source and GPUFilterManager chain from its picture
//     settings, as a clip view builds them; the transition and the placement
//     are the transition shader's picture variant; a merge lays the fading
//     clip over the other.
//   - The compute path (the default): each picture converted from NV12 by its
//     own converter; the colour adjustment as contrast and brightness nodes,
//     the transition as an alpha blend, the placement drawn on a canvas.
// Against them, in the same run:
//   ffmpeg -i first -i second -i pip1 -i pip2 -filter_complex
//     [0]eq=contrast=1.2:brightness=0.049:saturation=1.3[a];
//     [a][1]xfade=fade:duration=1:offset=1[t];
//     [2]scale=576:324[p];[3]scale=576:324[q];
//     [t][p]overlay=96:702[o];[o][q]overlay=1248:54[r];[r]gblur=sigma=2
//   -f null -
// which works on the YUV planes and never turns them into RGB: the
// comparison leans its way. Counted and printed: frames per second of each
// path and of ffmpeg, the OpenGL path's ratio to ffmpeg (expected: at least
// 0.5) and the compute path's beside it, with where each path's seconds went
// (decoding, rendering, reading back). The clips are made once with ffmpeg
// and kept beside this program ("bench-media", see BenchSupport.h). Run by
// hand under an X display with OpenGL 4.3 (Xvfb gives Mesa's llvmpipe):
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_render_pipeline

#include "bench/BenchSupport.h"
#include "engine/decode/QVAVFrameConvert.h"
#include "engine/decode/VideoDecode.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/metal/QVCanvas.h"
#include "engine/metal/QVMetalImageAdjustFilter.h"
#include "engine/metal/QVMetalImageAlphaBlendFilter.h"
#include "engine/metal/QVMetalImageContrastFilter.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/metal/QVMetalImageOutput.h"
#include "engine/metal/QVMetalImagePixelBufferYUV2RGBFilter.h"
#include "engine/metal/QVMetalShared.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/QVFilterSource.h"
#include "engine/render/QVTrackRender.h"
#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelTwoMergeFilter.h"
#include "platform/media/PixelBuffer.h"
#include "support/Images.h"
#include "support/TransitionPictureFilter.h"

#include <QElapsedTimer>
#include <QRectF>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kOutputWidth = 1920;
constexpr int kOutputHeight = 1080;
const QSizeF kOutputSize(kOutputWidth, kOutputHeight);
constexpr int kFps = bench::kBenchMovieFps;
constexpr double kProjectSeconds = 3.0;
constexpr int kProjectFrames = int(kProjectSeconds * kFps);

// The clips, each with its place on the project's timeline.
enum Clip { FirstClip, SecondClip, FirstPip, SecondPip, kClipCount };
struct ClipPlacement
{
    double start;
    double end;
    int track;
};
constexpr std::array<ClipPlacement, kClipCount> kClipPlacements{
    {{0.0, 2.0, 0}, {1.0, 3.0, 0}, {0.0, 3.0, 1}, {0.0, 3.0, 2}}};
const std::array<QSize, kClipCount> kClipSizes{
    QSize(kOutputWidth, kOutputHeight), QSize(kOutputWidth, kOutputHeight), QSize(640, 360), QSize(640, 360)};
constexpr double kTransitionStart = 1.0;
constexpr double kTransitionEnd = 2.0;
constexpr int kFilterTrack = 3;
constexpr int kSoftLookFilterType = 9;
constexpr int kFadeTransitionType = 3;
// Any type outside the catalogue gives the shader that only places the picture.
constexpr int kPlacementOnlyTransitionType = 0;

// Where the pictures in the picture go: fractions of the output, from its
// bottom left, as the transition shader places a clip.
const std::array<QRectF, 2> kPipFrames{QRectF(0.05, 0.05, 0.3, 0.3), QRectF(0.65, 0.65, 0.3, 0.3)};

// The first clip's colour adjustment, as the clip's picture settings hold it,
// and the same for ffmpeg's eq (contrast x 0.01 + 1, brightness x 0.007,
// saturation x 0.01 + 1).
constexpr double kClipContrast = 20;
constexpr double kClipBrightness = 7;
constexpr double kClipSaturation = 30;

bool onScreen(Clip clip, double time)
{
    return time >= kClipPlacements[clip].start && time < kClipPlacements[clip].end;
}

double transitionProgress(double time)
{
    return (time - kTransitionStart) / (kTransitionEnd - kTransitionStart);
}

// ---- The media -------------------------------------------------------------

// A clip of the pattern, made once; its name tells its size and length.
QString clipMovie(const QString& source, QSize size, double seconds)
{
    const QString pattern = QStringLiteral("%1=size=%2x%3:rate=%4:duration=%5")
                                .arg(source)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(kFps)
                                .arg(seconds);
    return bench::benchMedia(QStringLiteral("pipeline-%1-%2x%3-%4s.mp4")
                                 .arg(source)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(seconds),
                             {"-f", "lavfi", "-i", pattern, "-c:v", "libx264", "-preset", "veryfast", "-g",
                              "90", "-pix_fmt", "yuv420p"},
                             QStringLiteral("%1 s of %2").arg(seconds).arg(source));
}

// The four clips' files, in Clip order; empty when ffmpeg failed.
std::vector<QString> clipFiles()
{
    const double firstLength = kClipPlacements[FirstClip].end - kClipPlacements[FirstClip].start;
    const double secondLength = kClipPlacements[SecondClip].end - kClipPlacements[SecondClip].start;
    const std::vector<QString> files{clipMovie("testsrc2", kClipSizes[FirstClip], firstLength),
                                     clipMovie("testsrc", kClipSizes[SecondClip], secondLength),
                                     clipMovie("testsrc2", kClipSizes[FirstPip], kProjectSeconds),
                                     clipMovie("testsrc", kClipSizes[SecondPip], kProjectSeconds)};
    for (const QString& file : files) {
        if (file.isEmpty())
            return {};
    }
    return files;
}

// ---- Decoding ----------------------------------------------------------------

// One clip's decoder, read forward a frame at a time while the clip is on
// screen. The planes of the record it hands out are the decoder's own, valid
// until its next read.
class ClipReader
{
public:
    bool open(const QString& path) { return m_decoder.openFile(path, 2, 44100); }

    std::optional<engine::AVFrameData> next()
    {
        if (!m_decoder.readNextFrame())
            return std::nullopt;
        return m_decoder.currentVideoFrame(true);
    }

private:
    engine::VideoDecode m_decoder;
};

using DecodedClips = std::array<std::optional<engine::AVFrameData>, kClipCount>;

// ---- The project ---------------------------------------------------------------

// Three visible clip tracks and the filter track above them.
std::shared_ptr<engine::QVProject> benchProject()
{
    auto project = engine::QVProject::create();
    project->setFps(kFps);
    for (int track = 0; track <= kFilterTrack; ++track)
        project->addTrack();
    std::shared_ptr<engine::QVFilterSource> blur =
        engine::QVFilterSource::filterWithType(kSoftLookFilterType);
    blur->setStartTime(0);
    blur->setDuration(kProjectSeconds);
    blur->setTrackIndex(kFilterTrack);
    project->appendSource(blur);
    return project;
}

// ---- The OpenGL path -------------------------------------------------------------

using platform::gl::VitrelContext;
using platform::gl::VitrelFilter;
using VitrelFilterPtr = std::shared_ptr<VitrelFilter>;

// The picture variant of a transition's shader drawing the whole output, with
// the clip's picture placed at `frame`.
VitrelFilterPtr transitionFilter(int type, const QRectF& frame)
{
    VitrelFilterPtr filter = vdtest::transitionPictureFilter(type, 0.0f, kOutputSize.toSize(), frame);
    filter->forceProcessingAtSize(kOutputSize.toSize());
    return filter;
}

class OpenGLPipeline
{
public:
    bool build()
    {
        for (int clip = 0; clip < kClipCount; ++clip) {
            m_movies[clip] = std::make_shared<engine::QVVitrelMovie>();
            if (!m_movies[clip]->yuvConversionProgram())
                return false;
            m_sources[clip] = engine::QVSource::create();
        }
        const engine::QVRenderParameterPtr& adjusted = m_sources[FirstClip]->parameter()->renderParameter();
        adjusted->setContrast(kClipContrast);
        adjusted->setBrightness(kClipBrightness);
        adjusted->setSaturation(kClipSaturation);
        m_fade = transitionFilter(kFadeTransitionType, QRectF(0, 0, 1, 1));
        m_transitionMerge = std::make_shared<platform::gl::VitrelTwoMergeFilter>();
        for (std::size_t pip = 0; pip < m_placements.size(); ++pip)
            m_placements[pip] = transitionFilter(kPlacementOnlyTransitionType, kPipFrames[pip]);
        m_target = std::make_shared<VitrelFilter>();
        m_compositor.setOpenGLContext(VitrelContext::sharedImageProcessingContext()->context());
        return m_fade->hasProgram() && m_transitionMerge->hasProgram() && m_target->hasProgram();
    }

    // Builds the frame's graph from the decoded clips, as the clip views and
    // the preview do, and sends their pictures through it into the target.
    void render(const DecodedClips& decoded, double time)
    {
        std::array<engine::QVFramePtr, kClipCount> frames;
        std::array<Filter, kClipCount> chainEnds;
        for (int clip = 0; clip < kClipCount; ++clip) {
            if (!decoded[clip])
                continue;
            frames[clip] = engine::QVAVFrameConvert::yuvFrameFromData(*decoded[clip], m_spareFrames[clip]);
            m_spareFrames[clip] = frames[clip];
            m_movies[clip]->removeAllTargets();
            m_managers[clip].setupWithMovie(m_movies[clip], 0, m_sources[clip], frames[clip]);
            chainEnds[clip] = m_managers[clip].lastFilter();
        }
        engine::QVTrackRender::TrackOutputs trackOutputs;
        if (chainEnds[FirstClip] && chainEnds[SecondClip]) {
            // The first clip, fading, over the second.
            m_fade->setFloat(float(transitionProgress(time)), QStringLiteral("aspectValue"));
            chainEnds[FirstClip]->addTarget(m_fade);
            chainEnds[SecondClip]->addTarget(m_transitionMerge, 0);
            m_fade->addTarget(m_transitionMerge, 1);
            trackOutputs.push_back({0, Filter(m_transitionMerge)});
        } else {
            trackOutputs.push_back({0, chainEnds[FirstClip] ? chainEnds[FirstClip] : chainEnds[SecondClip]});
        }
        for (std::size_t pip = 0; pip < m_placements.size(); ++pip) {
            chainEnds[FirstPip + pip]->addTarget(m_placements[pip]);
            trackOutputs.push_back({kClipPlacements[FirstPip + pip].track, Filter(m_placements[pip])});
        }
        m_compositor.processTracksWithOutputs(trackOutputs, kOutputSize, float(time),
                                              platform::gl::VitrelInputPtr(m_target));
        m_target->useNextFrameForImageCapture();
        const auto sampleTime = platform::gl::VitrelFrameTime::make(qint64(time * kFps), kFps);
        for (int clip = 0; clip < kClipCount; ++clip) {
            if (frames[clip])
                m_movies[clip]->processFrame(frames[clip], sampleTime);
        }
    }

    QImage readBack() { return m_target->imageFromCurrentFramebuffer(); }

private:
    using Filter = engine::GPUFilterManager::Filter;

    std::array<std::shared_ptr<engine::QVVitrelMovie>, kClipCount> m_movies;
    std::array<engine::QVSourcePtr, kClipCount> m_sources;
    // One per clip, as each clip view has its own.
    std::array<engine::GPUFilterManager, kClipCount> m_managers;
    std::array<engine::QVFramePtr, kClipCount> m_spareFrames;
    VitrelFilterPtr m_fade;
    VitrelFilterPtr m_transitionMerge;
    std::array<VitrelFilterPtr, 2> m_placements;
    VitrelFilterPtr m_target;
    engine::QVTrackRender m_compositor{benchProject()};
};

// ---- The compute path ----------------------------------------------------------------

using engine::QVMetalImageOutput;
using engine::QVMetalImageOutputPtr;

const engine::MetalImageHander kNoCompletion = [](QVMetalImageOutput&) {
};

// Copies a decoded YUV 4:2:0 record into an NV12 buffer of its size, as the
// compute path's converter takes pictures: the luma rows as they are, the
// two chroma planes interleaved.
void fillNV12Buffer(const engine::AVFrameData& record, const platform::media::PixelBufferPtr& buffer)
{
    platform::media::PixelBufferLock lock(buffer);
    std::uint8_t* luma = buffer->baseAddressOfPlane(0);
    for (int y = 0; y < record.height; ++y) {
        std::memcpy(luma + std::ptrdiff_t(y) * buffer->bytesPerRowOfPlane(0),
                    record.plane0 + std::ptrdiff_t(y) * record.stride0, std::size_t(record.width));
    }
    std::uint8_t* chroma = buffer->baseAddressOfPlane(1);
    for (int y = 0; y < record.height / 2; ++y) {
        std::uint8_t* row = chroma + std::ptrdiff_t(y) * buffer->bytesPerRowOfPlane(1);
        const std::uint8_t* u = record.plane1 + std::ptrdiff_t(y) * record.stride1;
        const std::uint8_t* v = record.plane2 + std::ptrdiff_t(y) * record.stride2;
        for (int x = 0; x < record.width / 2; ++x) {
            row[2 * x] = u[x];
            row[2 * x + 1] = v[x];
        }
    }
}

class ComputePipeline
{
public:
    bool build()
    {
        for (int clip = 0; clip < kClipCount; ++clip) {
            m_converters[clip] = engine::QVMetalImagePixelBufferYUV2RGBFilter::create();
            m_buffers[clip] = platform::media::PixelBuffer::create(
                platform::media::PixelFormat::NV12, kClipSizes[clip].width(), kClipSizes[clip].height());
            if (!m_converters[clip] || !m_buffers[clip])
                return false;
            m_converters[clip]->setOutputSize(QSizeF(kClipSizes[clip]));
            m_inputs[clip] = engine::QVMetalImageInput::initWithTexture(m_converters[clip]->outputTexture());
        }
        m_contrast = QVMetalImageOutput::make<engine::QVMetalImageContrastFilter>();
        m_brightness = QVMetalImageOutput::make<engine::QVMetalImageAdjustFilter>();
        m_fade = QVMetalImageOutput::make<engine::QVMetalImageAlphaBlendFilter>();
        m_target = QVMetalImageOutput::make<QVMetalImageOutput>();
        if (!m_inputs[FirstClip] || !m_contrast || !m_brightness || !m_fade || !m_target)
            return false;
        m_contrast->setContrast(kClipContrast * 0.01 + 1);
        m_brightness->adjustBrightness(float(1 + kClipBrightness * 0.007));
        m_fade->setAutoRender(false);
        for (const auto& node : {QVMetalImageOutputPtr(m_contrast), QVMetalImageOutputPtr(m_brightness),
                                 QVMetalImageOutputPtr(m_fade), m_target})
            node->updateOutputSize(kOutputSize);
        m_inputs[FirstClip]->addTarget(m_contrast);
        m_contrast->addTarget(m_brightness);
        for (std::size_t pip = 0; pip < m_canvases.size(); ++pip) {
            m_canvases[pip] = engine::QVCanvas::create(kOutputSize);
            if (!m_canvases[pip])
                return false;
            m_pipInputs[pip] = engine::QVMetalImageInput::initWithTexture(m_canvases[pip]->outputTexture());
        }
        return true;
    }

    void render(const DecodedClips& decoded, double time)
    {
        for (int clip = 0; clip < kClipCount; ++clip) {
            if (!decoded[clip])
                continue;
            fillNV12Buffer(*decoded[clip], m_buffers[clip]);
            m_converters[clip]->loadTextureFormPixelBuffer(m_buffers[clip]);
            m_converters[clip]->process();
        }
        engine::QVTrackRender::TrackOutputs trackOutputs;
        const bool transition = decoded[FirstClip] && decoded[SecondClip];
        // Connected before the pictures go, as the compositor disconnects
        // what lies behind a track's node every frame.
        if (transition) {
            m_brightness->addTarget(m_fade, 0);
            m_inputs[SecondClip]->addTarget(m_fade, 1);
        }
        if (decoded[FirstClip])
            m_inputs[FirstClip]->processImageWithHander(kNoCompletion);
        if (transition) {
            // The second clip shows through the first as the transition goes on.
            m_fade->setMix(transitionProgress(time));
            m_inputs[SecondClip]->processImageWithHander(kNoCompletion);
            m_fade->processImageWithHander(kNoCompletion);
            trackOutputs.push_back({0, QVMetalImageOutputPtr(m_fade)});
        } else {
            trackOutputs.push_back(
                {0, decoded[FirstClip] ? QVMetalImageOutputPtr(m_brightness) : m_inputs[SecondClip]});
        }
        for (std::size_t pip = 0; pip < m_canvases.size(); ++pip) {
            const QRectF& frame = kPipFrames[pip];
            m_canvases[pip]->clear();
            m_canvases[pip]->drawWithTexture(m_converters[FirstPip + pip]->outputTexture(), QPointF(),
                                             QRectF(frame.x() * kOutputWidth, frame.y() * kOutputHeight,
                                                    frame.width() * kOutputWidth,
                                                    frame.height() * kOutputHeight),
                                             0, 1, 0, true);
            m_canvases[pip]->commit();
            trackOutputs.push_back(
                {kClipPlacements[FirstPip + pip].track, QVMetalImageOutputPtr(m_pipInputs[pip])});
        }
        m_compositor.processTracksWithOutputs(trackOutputs, kOutputSize, float(time), m_target);
        // The passes run on the GPU after the calls return; the frame is
        // rendered once the target's queue has run dry. The target's own pass
        // brings its CPU copy up to date, as it feeds no node.
        const platform::metal::CommandBufferPtr buffer = m_target->commandQueue()->commandBuffer();
        buffer->commit();
        buffer->waitUntilCompleted();
    }

    QImage readBack()
    {
        auto* bytes = new QByteArray(m_target->data());
        return QImage(
            reinterpret_cast<const uchar*>(bytes->constData()), kOutputWidth, kOutputHeight, kOutputWidth * 4,
            QImage::Format_ARGB32, [](void* data) { delete static_cast<QByteArray*>(data); }, bytes);
    }

private:
    std::array<std::unique_ptr<engine::QVMetalImagePixelBufferYUV2RGBFilter>, kClipCount> m_converters;
    std::array<platform::media::PixelBufferPtr, kClipCount> m_buffers;
    std::array<std::shared_ptr<engine::QVMetalImageInput>, kClipCount> m_inputs;
    std::shared_ptr<engine::QVMetalImageContrastFilter> m_contrast;
    std::shared_ptr<engine::QVMetalImageAdjustFilter> m_brightness;
    std::shared_ptr<engine::QVMetalImageAlphaBlendFilter> m_fade;
    std::array<std::shared_ptr<engine::QVCanvas>, 2> m_canvases;
    std::array<std::shared_ptr<engine::QVMetalImageInput>, 2> m_pipInputs;
    QVMetalImageOutputPtr m_target;
    engine::QVTrackRender m_compositor{benchProject()};
};

// ---- Running a path ----------------------------------------------------------------

enum Stage { DecodeStage, RenderStage, ReadBackStage, kStageCount };

struct PathFigures
{
    int frames = 0;
    double wallSeconds = 0;
    std::array<double, kStageCount> stageSeconds{};
    QImage lastPicture;
    QString problem;

    double fps() const { return frames / wallSeconds; }
};

template <class Pipeline> PathFigures runProject(Pipeline& pipeline, const std::vector<QString>& files)
{
    PathFigures figures;
    std::array<ClipReader, kClipCount> readers;
    for (int clip = 0; clip < kClipCount; ++clip) {
        if (!readers[clip].open(files[clip])) {
            figures.problem = "cannot decode " + files[clip];
            return figures;
        }
    }
    QElapsedTimer wall;
    wall.start();
    QElapsedTimer stage;
    const auto endStage = [&](Stage which) {
        figures.stageSeconds[which] += double(stage.nsecsElapsed()) / 1e9;
        stage.start();
    };
    for (int frame = 0; frame < kProjectFrames; ++frame) {
        const double time = double(frame) / kFps;
        stage.start();
        DecodedClips decoded;
        for (int clip = 0; clip < kClipCount; ++clip) {
            if (onScreen(Clip(clip), time))
                decoded[clip] = readers[clip].next();
            if (onScreen(Clip(clip), time) && !decoded[clip]) {
                figures.problem = QStringLiteral("clip %1 ended early").arg(clip);
                return figures;
            }
        }
        endStage(DecodeStage);
        pipeline.render(decoded, time);
        endStage(RenderStage);
        QImage picture = pipeline.readBack();
        endStage(ReadBackStage);
        if (picture.size() != kOutputSize.toSize()) {
            figures.problem = QStringLiteral("frame %1 read back no 1080p picture").arg(frame);
            return figures;
        }
        benchmark::DoNotOptimize(picture.constBits());
        figures.lastPicture = std::move(picture);
        ++figures.frames;
    }
    figures.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    return figures;
}

// Wall-clock seconds of ffmpeg running the comparable graph; negative when it failed.
double ffmpegProjectSeconds(const std::vector<QString>& files)
{
    // overlay places from the top left.
    const auto left = [](const QRectF& frame) {
        return int(frame.x() * kOutputWidth);
    };
    const auto top = [](const QRectF& frame) {
        return int((1 - frame.bottom()) * kOutputHeight);
    };
    const int pipWidth = int(kPipFrames[0].width() * kOutputWidth);
    const int pipHeight = int(kPipFrames[0].height() * kOutputHeight);
    const QString graph =
        QStringLiteral("[0:v]eq=contrast=%1:brightness=%2:saturation=%3[a];"
                       "[a][1:v]xfade=transition=fade:duration=%4:offset=%5[t];"
                       "[2:v]scale=%6:%7[p];[3:v]scale=%6:%7[q];"
                       "[t][p]overlay=%8:%9[o];[o][q]overlay=%10:%11[r];[r]gblur=sigma=2[out]")
            .arg(kClipContrast * 0.01 + 1)
            .arg(kClipBrightness * 0.007)
            .arg(kClipSaturation * 0.01 + 1)
            .arg(kTransitionEnd - kTransitionStart)
            .arg(kTransitionStart)
            .arg(pipWidth)
            .arg(pipHeight)
            .arg(left(kPipFrames[0]))
            .arg(top(kPipFrames[0]))
            .arg(left(kPipFrames[1]))
            .arg(top(kPipFrames[1]));
    QStringList args;
    for (const QString& file : files)
        args << "-i" << file;
    args << "-filter_complex" << graph << "-map"
         << "[out]"
         << "-f"
         << "null"
         << "-";
    QElapsedTimer wall;
    wall.start();
    return bench::runFfmpeg(args) ? double(wall.nsecsElapsed()) / 1e9 : -1;
}

// The path's rate, and each stage's seconds with the rate it alone would allow.
void printPath(const char* name, const PathFigures& figures)
{
    const auto& s = figures.stageSeconds;
    const auto rate = [&](Stage stage) {
        return figures.frames / s[stage];
    };
    std::fprintf(stderr,
                 "%s: %d frames in %.2f s (%.1f fps): decode %.2f s (%.0f fps), render %.2f s (%.1f fps), "
                 "read-back %.2f s (%.0f fps)\n",
                 name, figures.frames, figures.wallSeconds, figures.fps(), s[DecodeStage], rate(DecodeStage),
                 s[RenderStage], rate(RenderStage), s[ReadBackStage], rate(ReadBackStage));
}

void BM_RenderPipelineVersusFfmpeg(benchmark::State& state)
{
    bench::application();
    if (!platform::gl::GLThread::isAvailable()) {
        state.SkipWithError("no OpenGL 4.3: run under an X display");
        return;
    }
    const std::vector<QString> files = clipFiles();
    if (files.empty()) {
        state.SkipWithError("ffmpeg could not make the clips");
        return;
    }
    for (auto _ : state) {
        engine::QVVideoGeneral::defaultGeneral().setIsUseOpenGL(true);
        OpenGLPipeline openGL;
        if (!openGL.build()) {
            state.SkipWithError("the OpenGL path's filters could not be made");
            return;
        }
        const PathFigures gl = runProject(openGL, files);
        if (!gl.problem.isEmpty()) {
            state.SkipWithError(qPrintable("OpenGL path: " + gl.problem));
            return;
        }
        const double theirs = ffmpegProjectSeconds(files);
        if (theirs <= 0) {
            state.SkipWithError("ffmpeg could not run the graph");
            return;
        }
        const double ffmpegFps = kProjectFrames / theirs;
        std::fprintf(stderr, "%d frames of 1920x1080 on %s\n", kProjectFrames,
                     qPrintable(platform::gl::GLThread::shared()->renderer()));
        printPath("OpenGL path", gl);
        std::fprintf(stderr, "ffmpeg: %.2f s (%.1f fps); OpenGL path ratio %.2f\n", theirs, ffmpegFps,
                     gl.fps() / ffmpegFps);
        engine::QVVideoGeneral::defaultGeneral().setIsUseOpenGL(false);
        ComputePipeline computeNodes;
        if (!computeNodes.build()) {
            state.SkipWithError("the compute path's nodes could not be made");
            return;
        }
        const PathFigures compute = runProject(computeNodes, files);
        if (!compute.problem.isEmpty()) {
            state.SkipWithError(qPrintable("compute path: " + compute.problem));
            return;
        }
        printPath("compute path", compute);
        std::fprintf(stderr, "compute path ratio %.2f\n", compute.fps() / ffmpegFps);
        // Both paths drew the same project: a path that drew nothing, or
        // something else, shows here.
        std::fprintf(stderr, "the paths' last frames differ by %.2f / 255 on average\n",
                     vdtest::meanChannelDifference(gl.lastPicture, compute.lastPicture));
        state.counters["computeFps"] = compute.fps();
        state.counters["computeRatio"] = compute.fps() / ffmpegFps;
        state.counters["frames"] = kProjectFrames;
        state.counters["openGLFps"] = gl.fps();
        state.counters["ffmpegFps"] = ffmpegFps;
        state.counters["openGLRatio"] = gl.fps() / ffmpegFps;
    }
}
BENCHMARK(BM_RenderPipelineVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
