#pragma once

#include "engine/export/ExportFrameComposer.h"
#include "engine/export/ExportParticleMovies.h"
#include "engine/export/ExportTrackOutputs.h"

#include <functional>
#include <memory>
#include <semaphore>
#include <vector>

namespace platform {
class DispatchQueue;
}

namespace engine {

class ExportSourceStates;
class ExportWriter;
class QVCanvas;
class QVFilterManager;
class QVMetalImageOutput;
class QVMetalImageTrackMixFilter;
class QVTrackRender;
struct ExportSettings;

// The compute path: each clip through its track's filter manager, overlays
// and subtitles on a canvas, the tracks and the canvas mixed by the track
// render into one mixer, whose picture goes to the writer on a serial queue
// of its own ("com.corvantis.video.process") while the mixer draws the next
// step. Particle movies are rendered before the first step.
class ExportComputeComposer : public ExportFrameComposer,
                              public std::enable_shared_from_this<ExportComputeComposer>
{
public:
    // `cancelled` set stops the hand-off of pictures still on their way.
    ExportComputeComposer(std::shared_ptr<const ExportSettings> settings, std::shared_ptr<ExportSourceStates> states,
                          std::shared_ptr<ExportWriter> writer, std::shared_ptr<const std::atomic<bool>> cancelled);
    ~ExportComputeComposer() override;

    void prepare(const std::atomic<bool>& cancelled) override;
    void beginStep(float time) override;
    void setNeighbours(std::int64_t, const QVSourcePtr&, const QVSourcePtr&) override {}
    void drawClip(const QVSourcePtr& source, const ClipContent& content, QSizeF scale, float clipTime) override;
    void drawEmptyTrack(std::int64_t track) override;
    void drawOverlay(const QImage& image, const QVSourcePtr& source, float localTime, QSizeF scale) override;
    void drawSubtitleStrip(const QImage& strip, const QRectF& frame) override;
    bool finishStep(float time) override;
    void finish() override;
    ExportTrackOutputs& trackOutputs() override { return m_outputs; }

    // The step's track pictures into the mixer, in track order, with the
    // filters between tracks as they stand at `time`.
    void processTrackRender(float time);
    // The same at the time of the step begun last.
    void DoTrackRender();
    // The canvas, once the GPU has drawn it, into the mixer's upper slot
    // (see ExportOverlays::DoAnnotationOutput).
    void processCanvas();
    // The mixer's finished picture in the form the writer takes, copied out
    // now; the step that writes it (none when the mixer has no picture) may
    // run while the mixer draws the next one.
    std::function<void()> copyVideoFrame(QVMetalImageTrackMixFilter& mixer, float time);

    const std::shared_ptr<QVMetalImageTrackMixFilter>& finalMix() const { return m_finalMix; }
    const std::shared_ptr<QVCanvas>& canvas() const { return m_canvas; }

private:
    std::shared_ptr<const ExportSettings> m_settings;
    std::shared_ptr<ExportWriter> m_writer;
    std::shared_ptr<const std::atomic<bool>> m_cancelled;
    std::shared_ptr<QVTrackRender> m_trackRender;
    std::vector<std::shared_ptr<QVFilterManager>> m_trackFilters;
    std::shared_ptr<QVMetalImageTrackMixFilter> m_finalMix;
    std::shared_ptr<QVCanvas> m_canvas;
    std::shared_ptr<QVMetalImageOutput> m_canvasNode;
    ExportTrackOutputs m_outputs;
    ExportParticleMovies m_particleMovies;
    std::shared_ptr<platform::DispatchQueue> m_frameQueue;
    // Opened by the hand-off of each step's picture, which the step waits for.
    std::shared_ptr<std::binary_semaphore> m_stepGate = std::make_shared<std::binary_semaphore>(0);
    float m_time = 0;
};

} // namespace engine
