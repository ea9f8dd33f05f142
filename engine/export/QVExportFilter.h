#pragma once

#include "engine/decode/QVFrame.h"
#include "engine/model/QVSource.h"

#include "platform/gl/VitrelOpenGLContext.h"
#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QSizeF>

#include <memory>

namespace engine {

class GPUFilterManager;
class QVVitrelMovie;
class RenderCallBackObject;

// One clip chain of the export on the OpenGL path: turns a decoded frame or
// a still picture of a clip into a track picture of the export size, the
// clip placed, turned, mirrored and faded by its key frames over its
// background, with the transition set on the chain. What it returns is not
// drawn yet: the caller wires its last output into the merge and then
// processes its inputs.
//
// A chain keeps one movie source, which each new frame takes over: the
// picture of an earlier call no longer draws once a later call is made.
// Filters are made in the chain's OpenGL context (the shared
// image-processing context's unless one is set). Used from one thread at a
// time; the GL work itself runs on the processing queue.
class QVExportFilter
{
public:
    static std::shared_ptr<QVExportFilter> initWithOutputSize(QSizeF outputSize);
    explicit QVExportFilter(QSizeF outputSize);
    ~QVExportFilter();
    QVExportFilter(const QVExportFilter&) = delete;
    QVExportFilter& operator=(const QVExportFilter&) = delete;

    QSizeF outputSize() const { return m_outputSize; }
    // The transition drawn with the clip (0: none) and its progress.
    int transitionType() const { return m_transitionType; }
    void setTransitionType(int type) { m_transitionType = type; }
    float aspect() const { return m_aspect; }
    void setAspect(float aspect) { m_aspect = aspect; }
    // Set by the export track on both of its chains; the picture of a call
    // depends on the type and progress alone.
    bool isTransitioning() const { return m_isTransitioning; }
    void setIsTransitioning(bool transitioning) { m_isTransitioning = transitioning; }
    float exportFPS() const { return m_exportFPS; }
    void setExportFPS(float fps) { m_exportFPS = fps; }
    const platform::gl::VitrelOpenGLContextPtr& openGLContext() const { return m_context; }
    void setOpenGLContext(platform::gl::VitrelOpenGLContextPtr context) { m_context = std::move(context); }

    // The frame of `source` at `clipTime` (seconds from the clip's start),
    // its rectangle at `scale` (output pixels per project pixel); the blank
    // picture of the source when there is no frame or no OpenGL. Its inputs
    // are the movie source or picture to process.
    std::shared_ptr<RenderCallBackObject> movieImageWithFrame(const QVFramePtr& frame, const QVSourcePtr& source,
                                                              QSizeF scale, float clipTime);
    // The same for a still picture (an image clip); the blank picture for a
    // null image.
    std::shared_ptr<RenderCallBackObject> filterImage(const QImage& image, const QVSourcePtr& source,
                                                      QSizeF scale, float clipTime);

    // A picture of the output size filled with the source's background
    // colour: transparent when it has none or there is no source, so an
    // empty track hides nothing beneath it. Made in `context`, else the
    // shared image-processing context's.
    static std::shared_ptr<RenderCallBackObject>
    blankImageWithSource(const QVSourcePtr& source, QSizeF outputSize,
                         const platform::gl::VitrelOpenGLContextPtr& context = nullptr);
    // A new BGRA buffer with the image drawn in it (rows aligned as the
    // buffer allocates them); none for a null image.
    static platform::media::PixelBufferPtr pixelBufferFromCGImage(const QImage& image);

private:
    platform::gl::VitrelOpenGLContextPtr context() const;

    QSizeF m_outputSize;
    int m_transitionType = 0;
    float m_aspect = 0;
    bool m_isTransitioning = false;
    float m_exportFPS = 30;
    platform::gl::VitrelOpenGLContextPtr m_context;
    std::unique_ptr<GPUFilterManager> m_manager;
    std::shared_ptr<QVVitrelMovie> m_movie;
};

} // namespace engine
