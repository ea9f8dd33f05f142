#pragma once

#include "platform/gl/VitrelInput.h"
#include "platform/gl/VitrelOutput.h"

#include <QColor>
#include <QGenericMatrix>
#include <QMatrix4x4>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVector3D>
#include <QVector4D>

#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::gl {

class VitrelProgram;

// A filter of the OpenGL chains: draws its input through a fragment shader
// into a framebuffer from the shared cache and hands that to its targets.
// The default shaders pass the input through. Shaders are GLSL 330 core; the
// vertex shader takes "position" and "inputTextureCoordinate" and gives the
// fragment shader "textureCoordinate"; input i is the sampler
// "inputImageTexture" ("inputImageTexture2", ... for the inputs after it).
//
// A filter draws with its context current: the shared image-processing
// context's context when it was made, until setOpenGLContext places it
// elsewhere.
//
// Made and set from any thread; it draws on the processing queue. Without
// OpenGL, or when its program does not link (the logs are written), it
// draws nothing and tells no target.
class VitrelFilter : public VitrelOutput, public VitrelInput
{
public:
    VitrelFilter();
    explicit VitrelFilter(const QString& fragmentShader);
    VitrelFilter(const QString& vertexShader, const QString& fragmentShader);
    ~VitrelFilter() override;

    static QString vertexShaderString();
    static QString passthroughFragmentShaderString();

    // False without OpenGL or when the program did not link.
    bool hasProgram() const { return m_program != nullptr; }
    // Whether the other filter, of the same kind, would draw what this one
    // draws from the same one input: the same shaders, uniform values,
    // output size and format and background. False for filters of more
    // than one input, whose other inputs are not compared.
    bool drawsAlike(const VitrelFilter& other) const;
    // Whether, with the settings now given, the filter hands on its one
    // input as it is, at its own size: a chain of it alone could be left out.
    bool passesPictureThrough() const;

    // When `context` differs from the one last given (at first the one the
    // filter was made in), the program is built again, synchronously on the
    // processing queue, in the first target's context when it has one, else
    // in `context`, else in the shared image-processing context's context;
    // the filter then draws there.
    void setOpenGLContext(const VitrelOpenGLContextPtr& context) override;
    VitrelOpenGLContextPtr openGLContext() const override { return VitrelOutput::openGLContext(); }

    // Uniform values, kept and set before every drawing (programs are shared
    // between filters with the same shaders).
    void setInteger(int value, const QString& uniformName);
    void setFloat(float value, const QString& uniformName);
    void setPoint(QPointF value, const QString& uniformName);
    void setSize(QSizeF value, const QString& uniformName);
    void setFloatVec3(QVector3D value, const QString& uniformName);
    void setFloatVec4(QVector4D value, const QString& uniformName);
    void setMatrix3f(const QMatrix3x3& value, const QString& uniformName);
    void setMatrix4f(const QMatrix4x4& value, const QString& uniformName);
    // The first values.size() elements of a float array.
    void setFloatArray(const std::vector<float>& values, const QString& uniformName);

    // Draws at this size instead of the first input's; an empty size undoes it.
    void forceProcessingAtSize(QSize size);
    QSize sizeOfFBO() const;
    // Where the shader leaves the output transparent; transparent black by default.
    void setBackgroundColor(const QColor& colour);

    void setInputSize(QSize size, int textureIndex) override;
    void setInputFramebuffer(const VitrelFramebufferPtr& framebuffer, int textureIndex) override;
    void newFrameReadyAtTime(const VitrelFrameTime& time, int textureIndex) override;
    int nextAvailableTextureIndex() const override;
    void claimTextureIndex(int textureIndex) override;

protected:
    // A filter of `inputCount` inputs, each with its own texture coordinate.
    VitrelFilter(const QString& vertexShader, const QString& fragmentShader, int inputCount);

    // How the shader reads an input's texture.
    enum class InputSampling {
        // With the texture's own filtering.
        AsTexture,
        // Only at texel centres (the pixel's own, or whole texels away):
        // where the input is as large as the output, nearest filtering
        // gives the same colours as linear for less work.
        PixelForPixel,
    };
    // Set in the constructor, before the first drawing.
    void setInputSampling(int textureIndex, InputSampling sampling);
    // Draws with another fragment shader from the next picture on; the
    // program is built again in the context the filter draws in.
    void setFragmentShader(const QString& fragmentShader);

    // True where drawing with the settings now given would give back the
    // input as it is, at the same size: the filter then hands the input's
    // framebuffer on without drawing. The pass-through shader always does;
    // filters whose settings can leave a picture alone say when.
    virtual bool leavesPictureUnchanged() const;
    // The floats last given for a uniform (vectors and matrices in full);
    // empty when none were.
    std::vector<float> uniformFloats(const QString& name) const;
    // The fragment shader to draw the next picture with, asked on the
    // processing queue before each drawing: a variant of the filter's own
    // shader made for the uniform values now given, which must draw what
    // the filter's own shader draws with them; empty (the default) for the
    // filter's own. A variant that does not link is not tried again.
    virtual QString frameFragmentShader() const { return {}; }

private:
    struct Input
    {
        VitrelFramebufferPtr framebuffer;
        QSize size;
        VitrelFrameTime time;
        bool fresh = false;
        bool claimed = false;
        InputSampling sampling = InputSampling::AsTexture;
    };
    struct Uniform
    {
        enum Kind { Integer, Floats, Matrix3, Matrix4, FloatArray } kind = Floats;
        int integer = 0;
        int components = 0;
        std::array<float, 16> values{};
        std::vector<float> array;

        bool operator==(const Uniform&) const = default;
    };

    // Builds the program of m_programShader in the current context.
    void buildProgram();
    // Builds the program of frameFragmentShader() when it is not the one
    // built, in the drawing context, which is current.
    void useFrameProgram();
    void setUniform(const QString& name, const Uniform& value);
    void setFloats(const QString& name, std::initializer_list<float> values);
    bool handInputOn();
    void renderToTexture();
    void bindSampler(std::size_t input, QSize outputSize);
    void applyUniforms();
    void releaseMovingInputs();

    QString m_vertexShader;
    QString m_fragmentShader;
    // Processing queue only: the fragment shader of the program, and a
    // variant that did not link.
    QString m_programShader;
    QString m_failedVariant;
    // Processing queue only, as is the program.
    VitrelOpenGLContextPtr m_givenContext;
    VitrelOpenGLContextPtr m_drawingContext;
    std::shared_ptr<VitrelProgram> m_program;
    int m_positionAttribute = -1;
    std::vector<int> m_coordinateAttributes;
    std::vector<int> m_samplerUniforms;
    std::vector<Input> m_inputs;

    mutable std::mutex m_settingsMutex;
    std::map<QString, Uniform> m_uniforms;
    QSize m_forcedSize;
    QColor m_backgroundColor = Qt::transparent;
};

} // namespace platform::gl
