#include "platform/gl/ShaderDialect.h"

#include <gtest/gtest.h>

using platform::gl::coreProfileFragmentShader;

TEST(ShaderDialect, RewritesWholeWordsOnlyBelowAVersionLine)
{
    const QString versionless = QStringLiteral("varying vec2 textureCoordinate;\n"
                                               "uniform sampler2D my_texture2D;\n"
                                               "void main(){ vec4 varyingColor = texture2D(my_texture2D, "
                                               "textureCoordinate); gl_FragColor = varyingColor; }\n");
    EXPECT_EQ(coreProfileFragmentShader(versionless),
              QStringLiteral("#version 330 core\nout vec4 fragmentColor;\n"
                             "in vec2 textureCoordinate;\n"
                             "uniform sampler2D my_texture2D;\n"
                             "void main(){ vec4 varyingColor = texture(my_texture2D, "
                             "textureCoordinate); fragmentColor = varyingColor; }\n"));
}
