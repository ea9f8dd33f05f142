#include "platform/gl/VitrelShaderFile.h"
#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelPicture.h"

#include "support/Images.h"
#include "support/LogLines.h"
#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"

#include <gtest/gtest.h>

using namespace platform::gl;

namespace {

QImage drawnByShaderFile(const QImage& source, const std::shared_ptr<VitrelFilter>& filter)
{
    VitrelPicture picture(source);
    picture.addTarget(filter);
    filter->useNextFrameForImageCapture();
    EXPECT_TRUE(picture.processImage());
    return filter->imageFromCurrentFramebuffer();
}

} // namespace

TEST(VitrelShaderFile, EveryLookShaderBuildsAndRecoloursThePicture)
{
    REQUIRE_OPENGL();
    vdtest::LogLines log;
    // A spread of colours with a clearly blue patch: one of the sky steps
    // touches only blue parts.
    QImage source = vdtest::patternPicture({32, 16});
    for (int x = 0; x < 8; ++x)
        source.setPixel(x, 0, qRgb(40, 90, 220));
    for (const char* name : {"Shader1", "Shader2", "Shader4", "Shader5", "Shader6", "Shader7", "Shader81",
                             "Shader82", "Shader10"}) {
        SCOPED_TRACE(name);
        const QString text = VitrelShaderFile::fragmentShader(QString::fromLatin1(name));
        EXPECT_NE(text, VitrelFilter::passthroughFragmentShaderString());
        const auto filter = VitrelShaderFile::filterWithFragmentShaderFromFile(QString::fromLatin1(name));
        ASSERT_TRUE(filter->hasProgram());
        const QImage drawn = drawnByShaderFile(source, filter);
        EXPECT_GT(vdtest::largestChannelDifference(drawn, source), 8);
        EXPECT_EQ(drawn.pixelColor(5, 5).alpha(), 255);
    }
    EXPECT_TRUE(log.containing(QStringLiteral("The shader")).isEmpty())
        << log.lines().join('\n').toStdString();
}

TEST(VitrelShaderFile, MissingFilePassesThePictureThroughAndIsLoggedOnce)
{
    REQUIRE_OPENGL();
    vdtest::LogLines log;
    const QString name = QStringLiteral("ShaderThatIsNotThere");
    const QImage source = vdtest::patternPicture({13, 7});
    for (int round = 0; round < 3; ++round) {
        const auto filter = VitrelShaderFile::filterWithFragmentShaderFromFile(name);
        ASSERT_TRUE(filter->hasProgram());
        EXPECT_EQ(vdtest::largestChannelDifference(drawnByShaderFile(source, filter), source), 0);
    }
    const QStringList lines = log.containing(name);
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("is missing"))) << lines.first().toStdString();
}
