#include "engine/gl/QVVitrelMovie.h"

#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelProgram.h"

#include <algorithm>

namespace engine {

using platform::gl::VitrelContext;
using platform::gl::VitrelFrameTime;

namespace {

QString yuvConversionFragmentShader()
{
    return QStringLiteral(R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D s_texture_y;
uniform sampler2D s_texture_u;
uniform sampler2D s_texture_v;
out vec4 fragColor;
)") + QVVitrelMovie::planeConversionFunction() +
           QStringLiteral(R"(void main()
{
    fragColor = rgbOfPlanes(texture(s_texture_y, textureCoordinate).r, texture(s_texture_u, textureCoordinate).r,
                            texture(s_texture_v, textureCoordinate).r);
}
)");
}

// The whole framebuffer, with the plane's first row in its first row.
constexpr float kMovieQuadPositions[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
constexpr float kMovieQuadCoordinates[8] = {0, 0, 1, 0, 0, 1, 1, 1};

} // namespace

QString QVVitrelMovie::planeConversionFunction()
{
    // The range an 8-bit picture holds, as the RGB framebuffer keeps it.
    return QStringLiteral(R"(uniform mat3 colorConversionMatrix;
// rgb = colorConversionMatrix x (Y - 16/255, U - 0.5, V - 0.5)
vec4 rgbOfPlanes(float luma, float chromaB, float chromaR)
{
    vec3 yuv = vec3(luma - 16.0 / 255.0, chromaB - 0.5, chromaR - 0.5);
    return vec4(clamp(colorConversionMatrix * yuv, 0.0, 1.0), 1.0);
}
)");
}

const std::array<float, 9>& QVVitrelMovie::colorConversion601()
{
    static const std::array<float, 9> matrix{1.164f, 1.164f, 1.164f, 0.0f, -0.392f, 2.017f, 1.596f, -0.813f, 0.0f};
    return matrix;
}

QVVitrelMovie::QVVitrelMovie()
    : QVVitrelMovie(nullptr)
{
}

QVVitrelMovie::QVVitrelMovie(QOpenGLContext* context)
    : m_context(context)
{
    yuvConversionSetup();
    m_render = std::make_unique<QVYUVGLRenderer>();
    if (m_yuvConversionProgram) {
        VitrelContext::runSynchronouslyOnVideoProcessingQueue(
            [this] { m_render->resolveUniforms(m_yuvConversionProgram); });
    }
}

void QVVitrelMovie::yuvConversionSetup()
{
    m_preferredConversion = colorConversion601().data();
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([this] {
        VitrelContext::useImageProcessingContext();
        auto program = VitrelContext::sharedImageProcessingContext()->programForVertexShaderString(
            platform::gl::VitrelFilter::vertexShaderString(), yuvConversionFragmentShader());
        const QString position = QStringLiteral("position");
        const QString coordinate = QStringLiteral("inputTextureCoordinate");
        if (!program->linkWithAttributes({position, coordinate})) {
            m_yuvConversionProgram.reset();
            return;
        }
        m_yuvConversionProgram = program;
        m_yuvConversionPositionAttribute = program->attributeIndex(position);
        m_yuvConversionTextureCoordinateAttribute = program->attributeIndex(coordinate);
        m_yuvConversionMatrixUniform = program->uniformIndex(QStringLiteral("colorConversionMatrix"));
        program->use();
    });
}

void QVVitrelMovie::process()
{
    processFrame(currentFrame(), currentSampleTime());
}

void QVVitrelMovie::processFrame(const QVFramePtr& frame, const VitrelFrameTime& sampleTime)
{
    if (!frame)
        return;
    QSize size;
    {
        std::lock_guard lock(m_mutex);
        m_currentFrame = frame;
        m_size = QSizeF(frame->width(), frame->height());
        size = m_size.toSize();
    }
    m_render->setOutputTextureOptions(outputTextureOptions());
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        const bool pixelBuffer = frame->type() == QVFrame::PixelBufferPicture;
        if (!pixelBuffer && handPlanesOn(frame, size, sampleTime) && !hasPictureTargets())
            return;
        if (!pixelBuffer) {
            VitrelContext::useImageProcessingContext();
            if (m_yuvConversionProgram)
                m_yuvConversionProgram->use();
        }
        if (!m_render->setFrame(frame))
            return;
        if (!pixelBuffer)
            drawPlanes();
        informTargets(m_render->outputFramebuffer(), size, sampleTime, false, Receivers::PictureReaders);
        if (pixelBuffer && m_render->renderFinishedHandler()) {
            m_render->renderFinishedHandler()();
            m_render->setRenderFinishedHandler(nullptr);
        }
    });
}

bool QVVitrelMovie::hasPictureTargets() const
{
    const std::vector<platform::gl::VitrelInputPtr> inputs = targets();
    return std::any_of(inputs.begin(), inputs.end(), [](const auto& input) { return !input->takesPlanes(); });
}

bool QVVitrelMovie::handPlanesOn(const QVFramePtr& frame, QSize size, const VitrelFrameTime& sampleTime)
{
    const std::vector<platform::gl::VitrelInputPtr> inputs = targets();
    const std::vector<int> indices = targetTextureIndices();
    if (std::none_of(inputs.begin(), inputs.end(), [](const auto& input) { return input->takesPlanes(); }))
        return false;
    const std::vector<platform::gl::VitrelFramebufferPtr> planes =
        m_render->planeFramebuffers(frame);
    if (planes.empty())
        return false;
    std::vector<std::pair<platform::gl::VitrelInputPtr, int>> takers;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i]->takesPlanes())
            takers.emplace_back(inputs[i], indices[i]);
    }
    for (const auto& [input, index] : takers) {
        for (std::size_t plane = 0; plane < planes.size(); ++plane) {
            input->setInputSize(plane == 0 ? size : planes[plane]->size(), index + int(plane));
            input->setInputFramebuffer(planes[plane], index + int(plane));
        }
    }
    for (const platform::gl::VitrelFramebufferPtr& plane : planes)
        plane->unlock();
    for (const auto& [input, index] : takers) {
        for (std::size_t plane = 0; plane < planes.size(); ++plane)
            input->newFrameReadyAtTime(sampleTime, index + int(plane));
    }
    return true;
}

void QVVitrelMovie::drawPlanes()
{
    VitrelContext::clearFramebuffer(Qt::black);
    if (!m_yuvConversionProgram || !m_render->prepareRender())
        return;
    m_yuvConversionProgram->setMatrix3(m_yuvConversionMatrixUniform, m_preferredConversion);
    VitrelContext::sharedImageProcessingContext()->drawQuad(
        {{m_yuvConversionPositionAttribute, kMovieQuadPositions},
         {m_yuvConversionTextureCoordinateAttribute, kMovieQuadCoordinates}});
}

QImage QVVitrelMovie::screenshot()
{
    platform::gl::VitrelFramebufferPtr framebuffer;
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] { framebuffer = m_render->outputFramebuffer(); });
    return framebuffer ? framebuffer->newImageFromFramebufferContents() : QImage();
}

QSizeF QVVitrelMovie::size() const
{
    std::lock_guard lock(m_mutex);
    return m_size;
}

QVFramePtr QVVitrelMovie::currentFrame() const
{
    std::lock_guard lock(m_mutex);
    return m_currentFrame;
}

void QVVitrelMovie::setCurrentFrame(const QVFramePtr& frame)
{
    std::lock_guard lock(m_mutex);
    m_currentFrame = frame;
}

VitrelFrameTime QVVitrelMovie::currentSampleTime() const
{
    std::lock_guard lock(m_mutex);
    return m_currentSampleTime;
}

void QVVitrelMovie::setCurrentSampleTime(const VitrelFrameTime& time)
{
    std::lock_guard lock(m_mutex);
    m_currentSampleTime = time;
}

} // namespace engine
