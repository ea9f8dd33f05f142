#pragma once

#include "engine/decode/QVFrame.h"
#include "engine/gl/QVYUVGLRenderer.h"

#include "platform/gl/VitrelFrameTime.h"
#include "platform/gl/VitrelOutput.h"

#include <QImage>
#include <QSizeF>

#include <array>
#include <memory>
#include <mutex>

class QOpenGLContext;

namespace platform::gl {
class VitrelProgram;
}

namespace engine {

// The source through which decoded pictures enter the OpenGL filter chains:
// one frame at a time, three YUV 4:2:0 planes (converted with the BT.601
// video-range matrix) or a pixel buffer, is turned into an RGB framebuffer
// from the shared cache and handed to the targets with its time.
//
// Callers (a preview's or the export's queue) set the frame and time and
// call process() once per picture; the call blocks until the targets have
// had it. Targets that take planes (VitrelInput::takesPlanes) get a YUV
// frame's three planes instead and convert as they sample, which spares a
// drawing of the whole picture. Without OpenGL nothing is drawn and no target is told.
class QVVitrelMovie : public platform::gl::VitrelOutput
{
public:
    QVVitrelMovie();
    // `context` is kept for the callers that ask for it.
    explicit QVVitrelMovie(QOpenGLContext* context);

    // Links the conversion program, when not done yet, and finds its inputs.
    void yuvConversionSetup();
    // processFrame with currentFrame and currentSampleTime.
    void process();
    // Nothing for a null frame.
    void processFrame(const QVFramePtr& frame, const platform::gl::VitrelFrameTime& sampleTime);
    // The last frame drawn, upright, as 8-bit RGBA; a null image when there
    // is none.
    QImage screenshot();

    // The GLSL function rgbOfPlanes(luma, chromaB, chromaR) and the matrix
    // uniform "colorConversionMatrix" it reads: the conversion this source
    // draws, for the targets that take planes.
    static QString planeConversionFunction();
    // The BT.601 video-range matrix, in column order.
    static const std::array<float, 9>& colorConversion601();

    QVYUVGLRenderer* render() const { return m_render.get(); }
    // Null when it failed to link (or without OpenGL).
    std::shared_ptr<platform::gl::VitrelProgram> yuvConversionProgram() const { return m_yuvConversionProgram; }
    int yuvConversionPositionAttribute() const { return m_yuvConversionPositionAttribute; }
    int yuvConversionTextureCoordinateAttribute() const { return m_yuvConversionTextureCoordinateAttribute; }
    int yuvConversionMatrixUniform() const { return m_yuvConversionMatrixUniform; }
    const float* preferredConversion() const { return m_preferredConversion; }
    QSizeF size() const;
    QOpenGLContext* context() const { return m_context; }
    QVFramePtr currentFrame() const;
    void setCurrentFrame(const QVFramePtr& frame);
    platform::gl::VitrelFrameTime currentSampleTime() const;
    void setCurrentSampleTime(const platform::gl::VitrelFrameTime& time);

private:
    void drawPlanes();
    bool hasPictureTargets() const;
    // Hands a YUV frame's planes to the targets that take planes; false when
    // there are none or the planes could not be uploaded.
    bool handPlanesOn(const QVFramePtr& frame, QSize size, const platform::gl::VitrelFrameTime& sampleTime);

    std::unique_ptr<QVYUVGLRenderer> m_render;
    std::shared_ptr<platform::gl::VitrelProgram> m_yuvConversionProgram;
    int m_yuvConversionPositionAttribute = -1;
    int m_yuvConversionTextureCoordinateAttribute = -1;
    int m_yuvConversionMatrixUniform = -1;
    const float* m_preferredConversion = nullptr;
    QOpenGLContext* m_context = nullptr;

    mutable std::mutex m_mutex;
    QSizeF m_size;
    QVFramePtr m_currentFrame;
    platform::gl::VitrelFrameTime m_currentSampleTime;
};

} // namespace engine
