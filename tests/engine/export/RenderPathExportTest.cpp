// The export takes the render path the launch chose from the user's switch
// and the driver; each case starts the program's set-up afresh in a child
// process, where Mesa's version override stands in for an older driver.

#include "ProjectExportFixture.h"

#include "engine/model/RenderPathSwitch.h"

#include "support/ChildTestRun.h"
#include "support/LogLines.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace render_path_export_tests {

using exporttest::ClipSpec;
using exporttest::ExportProject;
using exporttest::ExportRun;
using exporttest::ExportSettings;

constexpr const char* kExportOrderVariable = "VD_RENDER_PATH_EXPORT_CHILD";

const QSize kSize(320, 180);
// A green picture over the clip's red left half (y down).
const QRect kGreenArea(20, 20, 60, 40);

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// The colour name of the written picture's area, when it is one of the
// project's colours.
QString colourAt(const QImage& picture, const QRect& area)
{
    const QColor mean = exporttest::meanColour(picture, area);
    for (const auto& [name, colour] : {std::pair{"red", QColor(Qt::red)}, std::pair{"blue", QColor(Qt::blue)},
                                       std::pair{"green", QColor(Qt::green)}}) {
        if (vdtest::closeColour(mean, colour, 40))
            return QString::fromLatin1(name);
    }
    return mean.name();
}

// Sets the engine up as the launch does, then exports a clip with a picture
// over it into the folder named by the order and reports what was written.
TEST(RenderPathExportChild, ExportsAClipWithAPicture)
{
    if (qEnvironmentVariableIsEmpty(kExportOrderVariable))
        GTEST_SKIP() << "runs only as the child process of RenderPathExport";
    const QDir folder(qEnvironmentVariable(kExportOrderVariable));
    const vdtest::LogLines log;
    const engine::RenderPathSwitch::Path chosen = engine::RenderPathSwitch::apply();
    const exporttest::ExportEngine engineSetUp;
    ExportProject project(folder.filePath("project"), kSize);
    ClipSpec spec;
    spec.seconds = 1;
    project.addClip(exporttest::clipFile(spec), 0, 1);
    project.addPictureAnnotation(exporttest::pictureFile(Qt::green, kGreenArea.size()),
                                 QRectF(kGreenArea.x(), kSize.height() - kGreenArea.bottom() - 1,
                                        kGreenArea.width(), kGreenArea.height()),
                                 0, 1);
    ExportRun run(project.project);
    const QString output = folder.filePath("out.mp4");
    run.start(output, ExportSettings{});
    const bool completed = run.waitForCompletion();
    const QImage picture = exporttest::decodedPicture(output, 0.5);
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("export"),
        {QStringLiteral("path=") + (chosen == engine::RenderPathSwitch::Path::OpenGL ? "opengl" : "compute"),
         QStringLiteral("exportPath=") + (run.exporter->isMetalPath() ? "compute" : "opengl"),
         QStringLiteral("fallback=") + yesNo(!log.containing("falling back to the OpenGL path").isEmpty()),
         QStringLiteral("succeeded=") + yesNo(completed && run.succeeded()),
         QStringLiteral("left=") + colourAt(picture, QRect(4, 100, 40, 40)),
         QStringLiteral("right=") + colourAt(picture, QRect(270, 100, 40, 40)),
         QStringLiteral("picture=") + colourAt(picture, exporttest::insideOf(kGreenArea))});
    vdtest::waitForMainQueue();
}

TEST(RenderPathExport, TheExportDrawsOnThePathTheSwitchAndTheDriverLeave)
{
    REQUIRE_OPENGL();
    const struct
    {
        const char* name;
        QMap<QString, QString> environment;
        QString path;
        QString fallback;
    } cases[] = {
        {"forced OpenGL", {{"VD_RENDER_PATH", "opengl"}}, "opengl", "no"},
        {"forced compute", {{"VD_RENDER_PATH", "compute"}}, "compute", "no"},
        {"compute forced on OpenGL 3.3",
         {{"MESA_GL_VERSION_OVERRIDE", "3.3"}, {"VD_RENDER_PATH", "compute"}},
         "opengl",
         "yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        vdtest::ChildTestRun child(QStringLiteral("RenderPathExportChild.ExportsAClipWithAPicture"),
                                   kExportOrderVariable, folder.path(), c.environment);
        const auto report = child.waitForReport(QStringLiteral("export"), 120000);
        ASSERT_TRUE(report) << child.output();
        EXPECT_EQ(report->value("path"), c.path) << child.output();
        EXPECT_EQ(report->value("exportPath"), c.path);
        EXPECT_EQ(report->value("fallback"), c.fallback);
        EXPECT_EQ(report->value("succeeded"), QStringLiteral("yes")) << child.output();
        EXPECT_EQ(report->value("left"), QStringLiteral("red"));
        EXPECT_EQ(report->value("right"), QStringLiteral("blue"));
        EXPECT_EQ(report->value("picture"), QStringLiteral("green"));
    }
}

} // namespace render_path_export_tests
