#include "engine/export/ExportComputeComposer.h"

#include "engine/export/ExportOverlays.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/export/ExportWriter.h"
#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/QVCanvas.h"
#include "engine/metal/QVMetalImageOutput.h"
#include "engine/metal/QVMetalImageTrackMixFilter.h"
#include "engine/model/QVProject.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/QVTrackRender.h"
#include "platform/foundation/Dispatch.h"

#include <QLoggingCategory>

#include <chrono>

Q_DECLARE_LOGGING_CATEGORY(lcExport)

namespace engine {

namespace export_compute {

// How long a step waits for its picture before it gives the export up: far
// beyond any real step, so only a renderer that never answers reaches it.
constexpr auto kStepGateTimeout = std::chrono::seconds(60);
// What a track without a clip at the step hands the track render: a
// transparent node, whose size the merge does not use.
constexpr double kEmptyNodeSide = 100;

} // namespace export_compute

ExportComputeComposer::ExportComputeComposer(std::shared_ptr<const ExportSettings> settings,
                                             std::shared_ptr<ExportSourceStates> states,
                                             std::shared_ptr<ExportWriter> writer,
                                             std::shared_ptr<const std::atomic<bool>> cancelled)
    : m_settings(std::move(settings))
    , m_writer(std::move(writer))
    , m_cancelled(cancelled ? std::move(cancelled) : std::make_shared<std::atomic<bool>>(false))
    , m_trackRender(std::make_shared<QVTrackRender>(m_settings->project))
    , m_particleMovies(m_settings, std::move(states))
{
    const ExportSettings& exportSettings = *m_settings;
    m_finalMix = QVMetalImageOutput::make<QVMetalImageTrackMixFilter>();
    if (m_finalMix) {
        m_finalMix->setAutoSize(false);
        m_finalMix->setAutoRender(false);
        m_finalMix->setBackgroundColor(exportSettings.project->backgroundColor());
        m_finalMix->updateOutputSize(exportSettings.exportSize);
        // The transcoder takes planes; the movie writer and the GIF a picture.
        m_finalMix->setIsYUVOutput(m_writer && m_writer->kind() == ExportWriter::Kind::Transcoder);
    }
    for (qsizetype index = 0; index < exportSettings.project->tracks().size(); ++index) {
        auto manager = std::make_shared<QVFilterManager>();
        manager->setProject(exportSettings.project);
        m_trackFilters.push_back(std::move(manager));
    }
    m_canvas = QVCanvas::create(exportSettings.exportSize);
}

ExportComputeComposer::~ExportComputeComposer() = default;

void ExportComputeComposer::prepare(const std::atomic<bool>& cancelled)
{
    if (const auto provider = m_particleMovies.generateParticleEffectVideo(cancelled)) {
        for (const std::shared_ptr<QVFilterManager>& manager : m_trackFilters) {
            if (manager)
                manager->setParticleFrameProvider(provider);
        }
    }
    m_frameQueue = platform::Dispatch::createSerial(QStringLiteral("com.corvantis.video.process"));
    m_canvasNode = QVMetalImageOutput::make<QVMetalImageOutput>();
    if (!m_canvasNode)
        m_canvasNode = std::make_shared<QVMetalImageOutput>();
    m_canvasNode->setAutoRender(false);
}

void ExportComputeComposer::beginStep(float time)
{
    m_time = time;
    m_outputs.clear();
    m_trackRender->refreshFiltersAtCurrentTime(time);
    if (m_canvas)
        m_canvas->clear();
    if (m_finalMix)
        m_finalMix->clearAllTextures();
}

void ExportComputeComposer::drawClip(const QVSourcePtr& source, const ClipContent& content, QSizeF scale,
                                     float clipTime)
{
    Q_UNUSED(clipTime)
    const auto trackIndex = source->trackIndex();
    if (trackIndex < 0 || std::size_t(trackIndex) >= m_trackFilters.size() || !m_trackFilters[std::size_t(trackIndex)])
        return;
    // The chain may answer on a thread of its own.
    std::weak_ptr<ExportComputeComposer> weakSelf = weak_from_this();
    const auto storeNode = [weakSelf, trackIndex](const QVMetalImageOutputPtr& node) {
        if (const auto self = weakSelf.lock(); self && node)
            self->m_outputs.storeNode(trackIndex, node);
    };
    m_trackFilters[std::size_t(trackIndex)]->filterWithSource(source, content, m_settings->exportSize, scale,
                                                              float(m_settings->rangeStart + m_time), false,
                                                              storeNode, {});
}

void ExportComputeComposer::drawEmptyTrack(std::int64_t track)
{
    auto node = QVMetalImageOutput::make<QVMetalImageOutput>();
    if (!node)
        return;
    node->updateOutputSize(QSizeF(export_compute::kEmptyNodeSide, export_compute::kEmptyNodeSide));
    m_outputs.storeNode(track, QVMetalImageOutputPtr(std::move(node)));
}

void ExportComputeComposer::drawOverlay(const QImage& image, const QVSourcePtr& source, float localTime,
                                        QSizeF scale)
{
    if (m_canvas)
        ExportOverlays::drawOnCanvas(*m_canvas, image, source, localTime, scale, m_settings->exportSize);
}

void ExportComputeComposer::drawSubtitleStrip(const QImage& strip, const QRectF& frame)
{
    if (!m_canvas)
        return;
    if (const auto picture = texture(strip))
        m_canvas->drawWithTexture(picture, QPointF(0, 0), frame, 0, 1, 0, false);
}

void ExportComputeComposer::processTrackRender(float time)
{
    if (!m_finalMix)
        return;
    QVTrackRender::TrackOutputs outputs;
    m_outputs.forEachNode([&outputs](std::int64_t index, const QVTrackRender::TrackNode& node) {
        const auto* metal = std::get_if<QVMetalImageOutputPtr>(&node);
        if (metal && *metal)
            outputs.push_back({index, node});
    });
    m_trackRender->processTracksWithOutputs(outputs, m_settings->exportSize, time, QVMetalImageOutputPtr(m_finalMix));
}

void ExportComputeComposer::DoTrackRender()
{
    processTrackRender(m_time);
}

void ExportComputeComposer::processCanvas()
{
    if (m_canvas && m_finalMix)
        ExportOverlays::DoAnnotationOutput(*m_canvas, m_canvasNode.get(), *m_finalMix,
                                           m_settings->exportSize);
}

bool ExportComputeComposer::finishStep(float time)
{
    DoTrackRender();
    processCanvas();
    if (!m_finalMix)
        return true;
    // The picture goes to the writer on the frame queue, in step order; the
    // step ends once it has been copied out of the mixer, since the next step
    // draws into the same mixer, and draws while this one is written.
    std::weak_ptr<ExportComputeComposer> weakSelf = weak_from_this();
    const std::shared_ptr<std::binary_semaphore> gate = m_stepGate;
    auto handedOver = std::make_shared<std::atomic<bool>>(false);
    m_finalMix->processImageWithHander([weakSelf, gate, time, handedOver](QVMetalImageOutput& mixer) {
        // One hand-off a step, however often the mixer reports.
        if (handedOver->exchange(true))
            return;
        const auto self = weakSelf.lock();
        if (!self) {
            gate->release();
            return;
        }
        auto* mix = static_cast<QVMetalImageTrackMixFilter*>(&mixer);
        self->m_frameQueue->async([self, gate, mix, time] {
            std::function<void()> write;
            if (!self->m_cancelled->load())
                write = self->copyVideoFrame(*mix, time);
            gate->release();
            if (write)
                write();
        });
    });
    return gate->try_acquire_for(export_compute::kStepGateTimeout);
}

std::function<void()> ExportComputeComposer::copyVideoFrame(QVMetalImageTrackMixFilter& mixer, float time)
{
    if (!m_writer)
        return {};
    std::shared_ptr<ExportWriter> writer = m_writer;
    switch (writer->kind()) {
    case ExportWriter::Kind::Gif: {
        QImage image = mixer.image();
        if (image.isNull())
            return {};
        return [writer, picture = ExportPicture(std::move(image)), time] { writer->writePicture(picture, time); };
    }
    case ExportWriter::Kind::Movie: {
        platform::media::PixelBufferPtr buffer = mixer.isYUVOutput() ? mixer.YUVPixelBuffer() : mixer.pixbuffer();
        if (!buffer) {
            qCWarning(lcExport) << "no picture from the mixer at" << time << "s";
            return {};
        }
        return [writer, picture = ExportPicture(std::move(buffer)), time] { writer->writePicture(picture, time); };
    }
    case ExportWriter::Kind::Transcoder:
        break;
    }
    const platform::metal::TexturePtr texture = mixer.outputTexture();
    if (!texture)
        return {};
    // The planes have the mixer's own size, which is the export size for
    // whole-pixel sizes; the transcoder scales anything else.
    ExportPlanarPicture planes;
    planes.width = int(texture->width());
    planes.height = int(texture->height());
    planes.y = mixer.yData();
    planes.u = mixer.uData();
    planes.v = mixer.vData();
    if (!planes.y.isEmpty() && !planes.u.isEmpty() && !planes.v.isEmpty())
        return [writer, picture = ExportPicture(std::move(planes)), time] { writer->writePicture(picture, time); };
    // YUV output off: the picture itself, as packed RGBA.
    QImage packed = mixer.image().convertToFormat(QImage::Format_RGBA8888);
    if (packed.isNull() || packed.width() != planes.width || packed.height() != planes.height)
        return {};
    return [writer, picture = ExportPicture(std::move(packed)), time] { writer->writePicture(picture, time); };
}

void ExportComputeComposer::finish()
{
    if (m_frameQueue)
        m_frameQueue->sync([] {});
    m_particleMovies.removeMovies();
}

} // namespace engine
