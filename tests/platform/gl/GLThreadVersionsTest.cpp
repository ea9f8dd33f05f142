// Which drivers the GL thread runs on: Mesa's version override stands in for
// older drivers, set in a child process before its first context is made.

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelPicture.h"

#include "support/ChildTestRun.h"
#include "support/Images.h"
#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"
#include "support/QtPrinters.h"

#include <QOpenGLContext>

#include <gtest/gtest.h>

using namespace platform::gl;

namespace {

constexpr const char* kGLThreadOrderVariable = "VD_GL_THREAD_CHILD";

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Whether a white picture drawn through a filter that multiplies it by
// magenta comes back magenta.
bool filterDraws()
{
    auto filter = std::make_shared<VitrelFilter>(QStringLiteral(R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
out vec4 fragColor;
void main()
{
    fragColor = texture(inputImageTexture, textureCoordinate) * vec4(1.0, 0.0, 1.0, 1.0);
}
)"));
    VitrelPicture picture(vdtest::filledImage(Qt::white, {16, 8}));
    picture.addTarget(filter);
    filter->useNextFrameForImageCapture();
    if (!picture.processImage())
        return false;
    const QImage drawn = filter->imageFromCurrentFramebuffer();
    return drawn.size() == QSize(16, 8) &&
           vdtest::largestChannelDifference(drawn, vdtest::filledImage(Qt::magenta, {16, 8})) == 0;
}

TEST(GLThreadChild, ReportsItsContext)
{
    if (qEnvironmentVariableIsEmpty(kGLThreadOrderVariable))
        GTEST_SKIP() << "runs only as the child process of GLThreadVersions";
    GLThread* thread = GLThread::shared();
    QString version = QStringLiteral("none");
    if (thread) {
        thread->run([&] {
            const QSurfaceFormat format = thread->context()->format();
            version = QStringLiteral("%1.%2").arg(format.majorVersion()).arg(format.minorVersion());
        });
    }
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("gl"), {QStringLiteral("thread=") + yesNo(thread), QStringLiteral("version=") + version,
                               QStringLiteral("compute=") + yesNo(GLThread::hasComputeShaders()),
                               QStringLiteral("draws=") + yesNo(thread && filterDraws())});
}

// The thread starts on any core context from 3.3 on, where the OpenGL filter
// framework draws; compute shaders come with 4.3.
TEST(GLThreadVersions, StartsFromOpenGL33AndHasComputeShadersFrom43)
{
    REQUIRE_OPENGL();
    struct Case
    {
        QString versionOverride; // empty: the driver's own
        QString thread;
        QString version;
        QString compute;
        QString draws;
    };
    const Case cases[] = {
        {{}, "yes", {}, "yes", "yes"},
        {"4.3", "yes", "4.3", "yes", "yes"},
        {"4.2", "yes", "4.2", "no", "yes"},
        {"3.3", "yes", "3.3", "no", "yes"},
        {"3.2", "no", "none", "no", "no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.versionOverride.isEmpty() ? std::string("driver's own version") : c.versionOverride.toStdString());
        QMap<QString, QString> environment;
        if (!c.versionOverride.isEmpty())
            environment.insert(QStringLiteral("MESA_GL_VERSION_OVERRIDE"), c.versionOverride);
        vdtest::ChildTestRun child(QStringLiteral("GLThreadChild.ReportsItsContext"), kGLThreadOrderVariable,
                                   QStringLiteral("report"), environment);
        const auto report = child.waitForReport(QStringLiteral("gl"), 60000);
        ASSERT_TRUE(report) << child.output();
        EXPECT_EQ(report->value(QStringLiteral("thread")), c.thread);
        if (!c.version.isEmpty()) {
            EXPECT_EQ(report->value(QStringLiteral("version")), c.version);
        }
        EXPECT_EQ(report->value(QStringLiteral("compute")), c.compute);
        EXPECT_EQ(report->value(QStringLiteral("draws")), c.draws);
    }
}

} // namespace
