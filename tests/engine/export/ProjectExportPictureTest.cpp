// What an exported movie shows: decoded pictures at chosen times hold each
// clip, annotation and burnt-in subtitle where the project puts it (placement,
// rotation, opacity, mirroring), and the two render paths agree.

#include "ProjectExportFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace project_export_picture_tests {

using exporttest::ClipSpec;
using exporttest::ExportPath;
using exporttest::ExportProject;
using exporttest::ExportRun;
using exporttest::ExportSettings;

// Colours go through YUV 4:2:0 and the GPU's filtering.
constexpr int kColourTolerance = 40;

const QSize kSize(320, 180);

// Where things are in the written picture (y down). The project:
//  0-1 s  a clip whose left half is red and right half blue,
//  1-2 s  the same clip mirrored left to right,
//  0-2 s  an opaque green picture, a yellow picture at half opacity, and a
//         magenta bar 80 x 20 given a quarter turn to the left about its
//         frame's origin (its bottom left corner, where the anchor lies by
//         default), which stands it up to the left of that corner,
//  1-2 s  white text,
//  1.2-2 s a subtitle line along the bottom.
const QRect kGreenArea(32, 20, 64, 36);
const QRect kYellowArea(200, 20, 60, 36);
const QRect kBarFrame(110, 60, 80, 20); // before the turn
const QRect kBarTurned(90, 0, 20, 80);
// A bottom subtitle line stands a margin above the bottom edge.
const QRect kSubtitleStrip(0, 100, 320, 45);
const QRect kTextArea(20, 150, 120, 28);
const QPoint kLeftCorner(12, 12);
const QPoint kRightCorner(308, 12);

// The model keeps frames y up.
QRectF modelFrame(const QRect& area)
{
    return QRectF(area.x(), kSize.height() - area.y() - area.height(), area.width(), area.height());
}

ExportProject placementProject(const QString& folder)
{
    ExportProject project(folder, kSize);
    ClipSpec spec;
    spec.seconds = 1;
    spec.toneHz = 440;
    const QString clip = exporttest::clipFile(spec);
    project.addClip(clip, 0, 1);
    engine::QVSourcePtr mirrored = project.addClip(clip, 1, 1);
    mirrored->parameter()->renderParameter()->setMirrorType(engine::QVRenderParameter::HorizontalMirror);

    project.addPictureAnnotation(exporttest::pictureFile(Qt::green, kGreenArea.size()), modelFrame(kGreenArea), 0, 2);
    engine::QVSourcePtr yellow = project.addPictureAnnotation(
        exporttest::pictureFile(Qt::yellow, kYellowArea.size()), modelFrame(kYellowArea), 0, 2);
    yellow->parameter()->setOpacity(0.5f);
    engine::QVSourcePtr bar =
        project.addPictureAnnotation(exporttest::pictureFile(Qt::magenta, kBarFrame.size()), modelFrame(kBarFrame), 0, 2);
    bar->parameter()->setRotate(90);
    project.addText(QStringLiteral("TEXT"), modelFrame(kTextArea), 1, 1, Qt::white, 24);
    project.addSubtitle({{1.2, 2.0, QStringLiteral("Subtitle line")}});
    return project;
}

// The pictures of an export of the placement project at 0.5 s and 1.5 s;
// empty when the export fails (the failure is reported).
std::map<double, QImage> exportedPictures(const ExportProject& project, const QString& output)
{
    ExportRun run(project.project);
    run.start(output, ExportSettings{});
    if (!run.waitForCompletion()) {
        ADD_FAILURE() << "no completion";
        return {};
    }
    if (!run.succeeded()) {
        ADD_FAILURE() << qPrintable(run.errorText());
        return {};
    }
    std::map<double, QImage> pictures;
    for (double time : {0.5, 1.5}) {
        pictures[time] = exporttest::decodedPicture(output, time);
        EXPECT_EQ(pictures[time].size(), kSize) << "at " << time;
    }
    return pictures;
}

QColor averageAt(const QImage& picture, const QPoint& point)
{
    return exporttest::meanColour(picture, QRect(point - QPoint(3, 3), QSize(7, 7)));
}

::testing::AssertionResult near(const QColor& actual, const QColor& expected, int tolerance = kColourTolerance)
{
    if (vdtest::closeColour(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << qPrintable(actual.name()) << " is not near "
                                         << qPrintable(expected.name());
}

class ProjectExportPictureTest : public exporttest::ProjectExportFixture
{
};

TEST_P(ProjectExportPictureTest, ClipsAnnotationsAndSubtitleShowWhereTheProjectPutsThem)
{
    const ExportProject project = placementProject(projectFolder());
    const std::map<double, QImage> pictures = exportedPictures(project, outputPath("placed.mp4"));
    ASSERT_EQ(pictures.size(), 2u);
    const QImage& early = pictures.at(0.5);
    const QImage& late = pictures.at(1.5);
    ASSERT_FALSE(early.isNull());
    ASSERT_FALSE(late.isNull());

    // The clip, then the same clip mirrored.
    EXPECT_TRUE(near(averageAt(early, kLeftCorner), Qt::red));
    EXPECT_TRUE(near(averageAt(early, kRightCorner), Qt::blue));
    EXPECT_TRUE(near(averageAt(late, kLeftCorner), Qt::blue));
    EXPECT_TRUE(near(averageAt(late, kRightCorner), Qt::red));

    for (const QImage* picture : {&early, &late}) {
        SCOPED_TRACE(picture == &early ? "at 0.5 s" : "at 1.5 s");
        EXPECT_TRUE(near(exporttest::meanColour(*picture, exporttest::insideOf(kGreenArea)), Qt::green));
        // Just outside the green picture the clip shows.
        EXPECT_FALSE(near(averageAt(*picture, kGreenArea.topLeft() - QPoint(6, 6)), Qt::green));
        // The bar stands where the turn takes it, and not where it lay.
        EXPECT_TRUE(near(averageAt(*picture, kBarTurned.center() + QPoint(0, -25)), Qt::magenta));
        EXPECT_TRUE(near(averageAt(*picture, kBarTurned.center() + QPoint(0, 25)), Qt::magenta));
        EXPECT_FALSE(near(averageAt(*picture, kBarFrame.center()), Qt::magenta));
        EXPECT_FALSE(near(averageAt(*picture, kBarFrame.center() + QPoint(30, 0)), Qt::magenta));
    }
    // Half of the yellow over blue, then over red.
    const QColor yellowEarly = exporttest::meanColour(early, exporttest::insideOf(kYellowArea));
    const QColor yellowLate = exporttest::meanColour(late, exporttest::insideOf(kYellowArea));
    EXPECT_TRUE(near(yellowEarly, QColor(128, 128, 128)));
    EXPECT_TRUE(near(yellowLate, QColor(255, 128, 0)));

    // Text and subtitle only in the second half.
    EXPECT_EQ(exporttest::pixelsNear(early, kTextArea, Qt::white), 0);
    EXPECT_GT(exporttest::pixelsNear(late, kTextArea, Qt::white), 40);
    EXPECT_EQ(exporttest::pixelsNear(early, kSubtitleStrip, Qt::white), 0);
    EXPECT_GT(exporttest::pixelsNear(late, kSubtitleStrip, Qt::white), 40);
    // Nothing white elsewhere.
    EXPECT_EQ(exporttest::pixelsNear(late, QRect(180, 0, 140, 36), Qt::white), 0);
}

// A name that only looks like Matroska gets the subtitle burnt in, not as a
// track.
TEST_P(ProjectExportPictureTest, UppercaseMkvGetsTheSubtitleBurntIn)
{
    ExportProject project(projectFolder(), kSize);
    ClipSpec spec;
    spec.seconds = 1;
    spec.toneHz = 440;
    project.addClip(exporttest::clipFile(spec), 0, 1);
    project.addSubtitle({{0.0, 1.0, QStringLiteral("Burnt line")}});
    ExportRun run(project.project);
    const QString output = outputPath("burnt.MKV");
    run.start(output, ExportSettings{});
    ASSERT_TRUE(run.waitForCompletion());
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.errorText());
    const exporttest::ProbedFile probed = exporttest::probeFile(output, false);
    EXPECT_EQ(probed.count("subtitle"), 0) << probed.describe();
    const QImage picture = exporttest::decodedPicture(output, 0.5);
    ASSERT_EQ(picture.size(), kSize);
    EXPECT_GT(exporttest::pixelsNear(picture, kSubtitleStrip, Qt::white), 40);
}

INSTANTIATE_TEST_SUITE_P(Paths, ProjectExportPictureTest, ::testing::Values(ExportPath::Compute, ExportPath::OpenGL),
                         exporttest::exportPathParamName);

// The same project through each path: the pictures agree within what the
// two ways of drawing may differ by.
class ProjectExportPathsAgreeTest : public ::testing::Test, protected exporttest::ProjectExportBase
{
protected:
    void SetUp() override { REQUIRE_OPENGL(); }
    void TearDown() override { finishExportTest(); }
};

TEST_F(ProjectExportPathsAgreeTest, BothPathsDrawTheSamePictures)
{
    std::map<ExportPath, std::map<double, QImage>> pictures;
    for (ExportPath path : {ExportPath::Compute, ExportPath::OpenGL}) {
        SCOPED_TRACE(exporttest::exportPathName(path));
        choosePath(path);
        const ExportProject project = placementProject(projectFolder() + exporttest::exportPathName(path));
        pictures[path] = exportedPictures(project, outputPath(QStringLiteral("%1.mp4").arg(exporttest::exportPathName(path))));
        ASSERT_EQ(pictures[path].size(), 2u);
    }
    for (double time : {0.5, 1.5}) {
        SCOPED_TRACE(time);
        const QImage& compute = pictures[ExportPath::Compute][time];
        const QImage& openGL = pictures[ExportPath::OpenGL][time];
        EXPECT_LT(vdtest::meanChannelDifference(compute, openGL), 6.0);
        for (const QRect& area : {kGreenArea, kYellowArea, kTextArea, kSubtitleStrip}) {
            EXPECT_TRUE(near(exporttest::meanColour(compute, area), exporttest::meanColour(openGL, area), 16))
                << "in " << area.x() << "," << area.y();
        }
    }
}

} // namespace project_export_picture_tests
