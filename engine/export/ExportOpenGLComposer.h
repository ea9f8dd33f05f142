#pragma once

#include "engine/export/ExportFrameComposer.h"
#include "engine/export/ExportTrackOutputs.h"
#include "engine/export/ExportTransitions.h"
#include "platform/gl/VitrelOpenGLContext.h"

#include <memory>

namespace engine {

class ExportSourceStates;
class ExportWriter;
class QVClipMapping;
class QVTrackRender;
struct ExportSettings;

// The OpenGL path: each clip through its track's clip chains with its
// transition (ExportTransitions), overlays and subtitles painted into an
// overlay layer, the tracks and the layer merged in the export's own OpenGL
// context (shared with the engine's) over the background, and the picture
// written at once.
class ExportOpenGLComposer : public ExportFrameComposer
{
public:
    // Makes the layers of the export size.
    ExportOpenGLComposer(std::shared_ptr<const ExportSettings> settings, ExportSourceStates& states,
                         std::shared_ptr<ExportWriter> writer);
    ~ExportOpenGLComposer() override;

    // The export's own context.
    void prepare(const std::atomic<bool>& cancelled) override;
    void beginStep(float time) override;
    void setNeighbours(std::int64_t track, const QVSourcePtr& previous, const QVSourcePtr& next) override;
    void drawClip(const QVSourcePtr& source, const ClipContent& content, QSizeF scale, float clipTime) override;
    void drawEmptyTrack(std::int64_t track) override;
    void drawOverlay(const QImage& image, const QVSourcePtr& source, float localTime, QSizeF scale) override;
    void drawSubtitleStrip(const QImage& strip, const QRectF& frame) override;
    bool finishStep(float time) override;
    void finish() override {}
    ExportTrackOutputs& trackOutputs() override { return m_outputs; }

    // Merges the step's tracks and overlay layer into the finished picture
    // over the background and hands it to the writer at `time`.
    void mergeAndWriteOpenGLFrame(float time);

    // The overlay layer of the step, laid over the tracks; rows top-down.
    QImage& annotationContext() { return m_annotationContext; }
    // The finished picture of the last step.
    const QImage& mixContext() const { return m_mixContext; }

private:
    std::shared_ptr<const ExportSettings> m_settings;
    std::shared_ptr<ExportWriter> m_writer;
    std::shared_ptr<QVTrackRender> m_trackRender;
    platform::gl::VitrelOpenGLContextPtr m_glContext;
    ExportTrackOutputs m_outputs;
    ExportTransitions m_transitions;
    std::unique_ptr<QVClipMapping> m_clipMapping;
    QImage m_annotationContext;
    QImage m_mixContext;
};

} // namespace engine
