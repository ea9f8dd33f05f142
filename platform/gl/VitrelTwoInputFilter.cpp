#include "platform/gl/VitrelTwoInputFilter.h"

namespace platform::gl {

VitrelTwoInputFilter::VitrelTwoInputFilter(const QString& fragmentShader)
    : VitrelFilter(twoInputVertexShaderString(), fragmentShader, 2)
{
}

QString VitrelTwoInputFilter::twoInputVertexShaderString()
{
    return QStringLiteral(R"(#version 330 core
in vec4 position;
in vec4 inputTextureCoordinate;
in vec4 inputTextureCoordinate2;
out vec2 textureCoordinate;
out vec2 textureCoordinate2;
void main()
{
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
    textureCoordinate2 = inputTextureCoordinate2.xy;
}
)");
}

} // namespace platform::gl
