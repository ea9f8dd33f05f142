#include "platform/gl/VitrelColorMatrixFilter.h"

namespace platform::gl {

namespace {

const char* const kColorMatrixFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform mat4 colorMatrix;
out vec4 fragColor;
void main()
{
    vec4 colour = texture(inputImageTexture, textureCoordinate);
    vec4 mapped = colorMatrix * vec4(colour.rgb, 1.0);
    fragColor = vec4(clamp(mapped.rgb, 0.0, 1.0), colour.a);
}
)";

} // namespace

VitrelColorMatrixFilter::VitrelColorMatrixFilter()
    : VitrelFilter(QString::fromLatin1(kColorMatrixFragmentShader))
{
    setInputSampling(0, InputSampling::PixelForPixel);
    setColorMatrix(QMatrix4x4());
}

QVector3D VitrelColorMatrixFilter::matrixLuminanceWeights()
{
    return {0.3f, 0.59f, 0.11f};
}

QMatrix4x4 VitrelColorMatrixFilter::saturationMatrix(float saturation, const QVector3D& weights)
{
    const QVector3D grey = (1.0f - saturation) * weights;
    // Row i: the grey share of every channel, plus s on the diagonal.
    // clang-format off
    return QMatrix4x4(grey.x() + saturation, grey.y(), grey.z(), 0,
                      grey.x(), grey.y() + saturation, grey.z(), 0,
                      grey.x(), grey.y(), grey.z() + saturation, 0,
                      0, 0, 0, 1);
    // clang-format on
}

bool VitrelColorMatrixFilter::leavesPictureUnchanged() const
{
    const QMatrix4x4 identity;
    return uniformFloats(QStringLiteral("colorMatrix")) ==
           std::vector<float>(identity.constData(), identity.constData() + 16);
}

void VitrelColorMatrixFilter::setColorMatrix(const QMatrix4x4& matrix)
{
    m_colorMatrix = matrix;
    setMatrix4f(matrix, QStringLiteral("colorMatrix"));
}

} // namespace platform::gl
