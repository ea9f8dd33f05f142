// The direct pictures of a plain one-clip export: which projects take them
// (a table of what needs composition), and whole exports that take them
// against the same exports drawn by each render path (same picture times,
// same sound, pictures alike).

#include "ProjectExportFixture.h"

#include "engine/export/ExportDirectPictures.h"
#include "engine/export/ExportClipPictures.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVKeyFramesPoint.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVTransition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

namespace export_direct_tests {

using exporttest::ExportPath;
using exporttest::ExportProject;
using exporttest::ExportRun;
using exporttest::ExportSettings;

constexpr QSize kProjectSize{320, 180};
constexpr double kClipFileSeconds = 2;

// The left half of every picture is a flat colour of its own, which tells
// pictures apart; the right half a still gradient, which shows where the
// picture was scaled to. With a tone.
QString framesClip()
{
    return exporttest::sharedMedia(QStringLiteral("direct-frames-320x180-2s.mp4"), [](const QString& path) {
        vdtest::MediaSpec spec;
        spec.seconds = kClipFileSeconds;
        spec.width = kProjectSize.width();
        spec.height = kProjectSize.height();
        spec.frameRate = 30;
        spec.audioFrequency = 440;
        spec.videoFilter = QStringLiteral("geq=r='if(lt(X,W/2),mod(N*37,200)+28,X*255/W)'"
                                          ":g='if(lt(X,W/2),mod(N*71,200)+28,Y*255/H)'"
                                          ":b='if(lt(X,W/2),mod(N*113,200)+28,128)'");
        QString log;
        const bool made = vdtest::makeMedia(path, spec, &log);
        if (!made)
            ADD_FAILURE() << qPrintable(log);
        return made;
    });
}

// ---------------------------------------------------------------------------
// Which projects take direct pictures

struct RuleCase
{
    const char* name;
    std::function<void(ExportProject& project, const engine::QVSourcePtr& clip)> change;
    bool direct;
    // Added to the clip's length to give the range.
    double rangeBeyondClip = 0;
};

void PrintTo(const RuleCase& rule, std::ostream* out)
{
    *out << rule.name;
}

engine::QVKeyFramesPointPtr keyFrameAt(double time, double value)
{
    auto point = std::make_shared<engine::QVKeyFramesPoint>();
    point->setTime(time);
    point->setValue(value);
    return point;
}

const RuleCase kRules[] = {
    {"PlainClip", [](ExportProject&, const engine::QVSourcePtr&) {}, true},
    {"TrimmedClip", [](ExportProject&, const engine::QVSourcePtr& clip) { clip->setTrimLocation(0.5); },
     true},
    {"HalfOpaque",
     [](ExportProject&, const engine::QVSourcePtr& clip) { clip->parameter()->setOpacity(0.5f); }, false},
    {"DoubleSpeed", [](ExportProject&, const engine::QVSourcePtr& clip) { clip->parameter()->setSpeed(2); },
     false},
    {"SpeedKeyFrame",
     [](ExportProject&, const engine::QVSourcePtr& clip) {
         clip->parameter()->keyFramesParameter()->speedArray().append(keyFrameAt(0.5, 0.5));
     },
     false},
    {"ScaleKeyFrame",
     [](ExportProject&, const engine::QVSourcePtr& clip) {
         clip->parameter()->keyFramesParameter()->scaleArray().append(keyFrameAt(0.2, 2));
     },
     false},
    {"Turned", [](ExportProject&, const engine::QVSourcePtr& clip) { clip->parameter()->setRotate(90); },
     false},
    {"Rewound",
     [](ExportProject&, const engine::QVSourcePtr& clip) {
         std::dynamic_pointer_cast<engine::QVVideoSource>(clip)->setIsRewind(true);
     },
     false},
    {"Mirrored",
     [](ExportProject&, const engine::QVSourcePtr& clip) {
         clip->parameter()->renderParameter()->setIsHorizontalMirror(true);
     },
     false},
    {"Brightened",
     [](ExportProject&, const engine::QVSourcePtr& clip) {
         clip->parameter()->renderParameter()->setIsSupportBrightness(true);
         clip->parameter()->renderParameter()->setBrightness(0.3);
     },
     false},
    {"SpecialEffect",
     [](ExportProject&, const engine::QVSourcePtr& clip) {
         clip->parameter()->renderParameter()->setSpecialEffectType(3);
     },
     false},
    {"HeadTransition",
     [](ExportProject&, const engine::QVSourcePtr& clip) {
         auto transition = std::make_shared<engine::QVTransition>();
         transition->setTransitionType(1);
         transition->setDuration(0.5);
         clip->setHeadTransition(transition);
     },
     false},
    {"SmallerThanTheCanvas",
     [](ExportProject&, const engine::QVSourcePtr& clip) { clip->setBaseFrame(QRectF(40, 20, 240, 135)); },
     false},
    {"SecondClip",
     [](ExportProject& project, const engine::QVSourcePtr&) { project.addClip(framesClip(), 1, 1); }, false},
    {"ClipOnASecondTrack",
     [](ExportProject& project, const engine::QVSourcePtr&) { project.addClip(framesClip(), 0, 1, 1); },
     false},
    {"Sticker",
     [](ExportProject& project, const engine::QVSourcePtr&) {
         project.addPictureAnnotation(exporttest::pictureFile(Qt::green, QSize(40, 40)),
                                      QRectF(10, 10, 40, 40), 0, 1);
     },
     false},
    {"ProjectSubtitle",
     [](ExportProject& project, const engine::QVSourcePtr&) {
         project.addSubtitle({{0, 1, "words"}});
     },
     false},
    {"HiddenTrack",
     [](ExportProject& project, const engine::QVSourcePtr&) {
         project.project->trackAtIndex(0)->setIsVisible(false);
     },
     false},
    {"HiddenClip", [](ExportProject&, const engine::QVSourcePtr& clip) { clip->setHidden(true); }, false},
    {"RangePastTheClip", [](ExportProject&, const engine::QVSourcePtr&) {}, false, 0.5},
};

class ExportDirectRuleTest : public ::testing::TestWithParam<RuleCase>,
                             protected exporttest::ProjectExportBase
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
};

TEST_P(ExportDirectRuleTest, OnlyAPlainClipFillingTheCanvasGoesStraightToTheWriter)
{
    const RuleCase& rule = GetParam();
    const QString clipPath = framesClip();
    ASSERT_FALSE(clipPath.isEmpty());
    ExportProject project(projectFolder(), kProjectSize);
    const engine::QVSourcePtr clip = project.addClip(clipPath, 0, 1);
    rule.change(project, clip);
    const engine::QVSourcePtr chosen =
        engine::ExportDirectPictures::directPictureClip(*project.project, 0, clip->duration() + rule.rangeBeyondClip);
    EXPECT_EQ(chosen != nullptr, rule.direct);
    if (chosen) {
        EXPECT_EQ(chosen, clip);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportDirectRuleTest, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Pictures that cannot be taken directly

TEST(ExportClipPicturesOpen, RefusesWhatItCannotServeAsTheCompositionWould)
{
    QTemporaryDir folder;
    const QString turned = folder.filePath(QStringLiteral("turned.mp4"));
    ASSERT_TRUE(
        exporttest::runFfmpeg({"-i", framesClip(), "-c", "copy", "-metadata:s:v:0", "rotate=90", turned}));
    struct Case
    {
        const char* name;
        QString path;
        QSize size;
    } const cases[] = {
        {"missing file", folder.filePath(QStringLiteral("none.mp4")), QSize(160, 90)},
        {"turned pictures", turned, QSize(160, 90)},
        {"odd size", framesClip(), QSize(161, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ExportClipPictures::Options options;
        options.path = c.path;
        options.size = c.size;
        platform::Error error;
        EXPECT_EQ(engine::ExportClipPictures::open(options, &error), nullptr);
        EXPECT_FALSE(error.message().isEmpty());
    }
}

// ---------------------------------------------------------------------------
// Direct pictures against drawn ones

struct SameCase
{
    const char* name;
    const char* extension; // the movie writer or the transcoder
    float fps;
    double trim;
};

void PrintTo(const SameCase& same, std::ostream* out)
{
    *out << same.name;
}

const SameCase kSameCases[] = {
    {"Mp4", "mp4", 30, 0},
    {"MkvAt24FromHalfASecond", "mkv", 24, 0.5},
};

class ExportDirectPicturesTest : public ::testing::TestWithParam<std::tuple<ExportPath, SameCase>>,
                                 protected exporttest::ProjectExportBase
{
protected:
    void SetUp() override
    {
        REQUIRE_OPENGL();
        ASSERT_TRUE(folder.isValid());
        choosePath(std::get<0>(GetParam()));
    }
    void TearDown() override { finishExportTest(); }

    // Exports the one-clip project to `name`, directly or drawn.
    bool exportOnce(const engine::QVProjectPtr& project, const QString& name, bool direct, bool* usedDirect)
    {
        const SameCase& same = std::get<1>(GetParam());
        ExportRun run(project);
        run.exporter->setAllowsDirectPictures(direct);
        ExportSettings settings;
        settings.size = QSizeF(160, 90);
        settings.fps = same.fps;
        run.start(outputPath(name), settings);
        if (!run.waitForCompletion())
            return false;
        run.settle();
        *usedDirect = run.exporter->usesDirectPictures();
        EXPECT_TRUE(run.succeeded()) << qPrintable(run.errorText());
        return run.succeeded();
    }
};

TEST_P(ExportDirectPicturesTest, WritesThePicturesTimesAndSoundOfTheDrawnExport)
{
    const SameCase& same = std::get<1>(GetParam());
    const QString clipPath = framesClip();
    ASSERT_FALSE(clipPath.isEmpty());
    ExportProject project(projectFolder(), kProjectSize);
    const engine::QVSourcePtr clip = project.addClip(clipPath, 0, 1);
    clip->setTrimLocation(same.trim);

    const QString directName = QStringLiteral("direct.") + same.extension;
    const QString drawnName = QStringLiteral("drawn.") + same.extension;
    bool usedDirect = false;
    ASSERT_TRUE(exportOnce(project.project, directName, true, &usedDirect));
    EXPECT_TRUE(usedDirect);
    ASSERT_TRUE(exportOnce(project.project, drawnName, false, &usedDirect));
    EXPECT_FALSE(usedDirect);
    const QString direct = outputPath(directName);
    const QString drawn = outputPath(drawnName);

    const QList<exporttest::ProbedPacket> directTimes = exporttest::probePackets(direct, "v");
    const QList<exporttest::ProbedPacket> drawnTimes = exporttest::probePackets(drawn, "v");
    ASSERT_EQ(directTimes.size(), drawnTimes.size());
    ASSERT_GT(directTimes.size(), 20);
    for (qsizetype index = 0; index < directTimes.size(); ++index)
        EXPECT_NEAR(directTimes[index].pts, drawnTimes[index].pts, 1e-4) << "picture " << index;
    EXPECT_NEAR(exporttest::decodedSoundSeconds(direct, 44100), exporttest::decodedSoundSeconds(drawn, 44100),
                1e-3);
    const QList<exporttest::ProbedPacket> directSound = exporttest::probePackets(direct, "a");
    const QList<exporttest::ProbedPacket> drawnSound = exporttest::probePackets(drawn, "a");
    ASSERT_EQ(directSound.size(), drawnSound.size());
    EXPECT_NEAR(directSound.first().pts, drawnSound.first().pts, 1e-4);
    EXPECT_NEAR(exporttest::probeFile(direct, false).duration, exporttest::probeFile(drawn, false).duration,
                1e-3);

    const double start = directTimes.first().pts;
    for (const int picture : {0, 7, 17}) {
        const double time = start + (picture + 0.5) / double(same.fps);
        SCOPED_TRACE(testing::Message() << "picture at " << time << " s");
        const QImage ours = exporttest::decodedPicture(direct, time);
        const QImage theirs = exporttest::decodedPicture(drawn, time);
        ASSERT_FALSE(ours.isNull());
        ASSERT_FALSE(theirs.isNull());
        // The same source picture: the flat half carries its colour.
        const QRect flat = exporttest::insideOf(QRect(0, 0, ours.width() / 2, ours.height()), 6);
        EXPECT_TRUE(
            vdtest::closeColour(exporttest::meanColour(ours, flat), exporttest::meanColour(theirs, flat), 8))
            << qPrintable(exporttest::meanColour(ours, flat).name()) << " against "
            << qPrintable(exporttest::meanColour(theirs, flat).name());
        // Scaled to the same place, filters apart.
        EXPECT_LT(vdtest::meanChannelDifference(ours, theirs), 4.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ExportDirectPicturesTest,
                         ::testing::Combine(::testing::Values(ExportPath::Compute, ExportPath::OpenGL),
                                            ::testing::ValuesIn(kSameCases)),
                         [](const ::testing::TestParamInfo<std::tuple<ExportPath, SameCase>>& info) {
                             return std::string(exporttest::exportPathName(std::get<0>(info.param))) +
                                    std::get<1>(info.param).name;
                         });

} // namespace export_direct_tests
