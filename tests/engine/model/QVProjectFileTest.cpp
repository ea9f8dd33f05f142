#include "ProjectFixtures.h"

#include "engine/model/QVAudioSource.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVTransition.h"
#include "engine/model/StoredFilterSource.h"

#include "platform/foundation/PropertyList.h"
#include "support/Files.h"
#include "support/Images.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace engine;
using namespace projectfixtures;

namespace {

class QVProjectFileTest : public vdtest::TempHomeTest
{
protected:
    QString touch(const QString& path)
    {
        EXPECT_TRUE(vdtest::writeFile(path, "media"));
        return path;
    }

    QString writePicture(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(vdtest::filledImage(Qt::blue, {40, 20}).save(path));
        return path;
    }

    // A project with every kind of content, saved in `folder`.
    std::shared_ptr<QVProject> richProject(const QString& folder)
    {
        auto project = QVProject::create();
        project->setProjectPath(folder);
        project->setProjectName(QFileInfo(folder).fileName());
        project->setFps(29.97);
        project->setBackgroundColor(QColor(255, 128, 0, 255));
        project->setVideoSize(1280, 720);
        project->setBrush({{"brushType", 3}});
        project->addTrackWithType(2);
        expectConsistent(*project);
        project->addTrack();
        expectConsistent(*project);

        auto first = clip(0, 4.5, 0);
        first->setFilePath(touch(home.filePath("Movies/a.mov")));
        first->parameter()->setSpeed(1.0);
        first->parameter()->setVolume(0.5f);
        const QVRenderParameterPtr& look = first->parameter()->renderParameter();
        look->setSpecialEffectType(6);
        look->setMirrorType(2);
        look->cropFilter()->setCropType(1);
        look->cropFilter()->setCropRect({0.25, 0, 0.5, 1});
        look->filters() << std::make_shared<StoredFilterSource>(
            QVariantMap{{"filterType", 23}, {"startTime", 0.5}, {"radius", 30.0}});
        project->addSource(first, 0, 0, QVProject::QVSourceHandleTypeNone);
        expectConsistent(*project);
        auto second = QVImageSource::create();
        second->setFilePath(writePicture(folder + "/PhotoImg/b.png"));
        second->setDuration(2.25);
        second->parameter()->setSpeed(1.0);
        project->addSource(second, 4.5, 0, QVProject::QVSourceHandleTypeNone);
        expectConsistent(*project);

        auto text = QVTextSource::create();
        text->setText("Hello");
        text->setTrackIndex(1);
        text->parameter()->setSpeed(1.0);
        project->addSource(text, 1.5, 0, QVProject::QVSourceHandleTypeNone);
        expectConsistent(*project);
        auto music = QVAudioSource::sourceWithFilePath(touch(folder + "/music/song.mp3"), false);
        music->setSubType(QVSource::MusicSubType);
        music->setTrackIndex(2);
        music->setDuration(8);
        music->parameter()->setSpeed(1.0);
        project->addSource(music, 0, 1, QVProject::QVSourceHandleTypeNone);
        expectConsistent(*project);

        EXPECT_TRUE(project->appendSource(std::make_shared<StoredFilterSource>(
            QVariantMap{{"filterType", 7}, {"startTime", 1.0}, {"duration", 2.0}, {"trackIndex", 2}})));
        expectConsistent(*project);
        for (const QVSourcePtr& library : project->sourceLibrary())
            library->parameter()->setSpeed(1.0);

        project->addTransitionWithType(3, 0.5f, {.isHead = true, .isBetweenTwoSources = true}, second);
        expectConsistent(*project);
        project->sourceLink()->addGroupWithSources({first, text});
        project->addSubtitlesFormFilePath(touch(folder + "/sub.srt"), 0, QFont("DejaVu Sans", 20),
                                          std::nullopt, Qt::yellow, 0.75f);
        project->resetDuration();
        EXPECT_TRUE(project->save());
        return project;
    }
};

} // namespace

TEST_F(QVProjectFileTest, NewProjectDefaults)
{
    const auto project = QVProject::create();
    ASSERT_EQ(project->tracks().size(), 1);
    EXPECT_EQ(project->tracks().first()->trackType(), 1);
    EXPECT_EQ(project->fps(), 25);
    EXPECT_EQ(project->viewState().scale, 1.0f);
    EXPECT_EQ(project->volume(), 1.0f);
    EXPECT_TRUE(project->projectPath().isEmpty());
    EXPECT_FALSE(project->save()) << "no folder: nothing is written";

    const QString id = project->projectID();
    EXPECT_GE(id.size(), 13);
    EXPECT_LE(id.size(), 18);
    EXPECT_TRUE(id.startsWith(QDateTime::currentDateTime().toString("yyMMdd")));
    EXPECT_TRUE(project->coverImageName().endsWith(".png"));
    EXPECT_NE(project->coverImageName(), id + ".png");
}

TEST_F(QVProjectFileTest, SavedProjectLoadsBackFieldByField)
{
    const QString folder = home.filePath("video/Rich");
    auto project = richProject(folder);
    // Loading regathers every track, which renumbers the containers; the
    // saved project is brought to the same state to compare.
    for (const QVTrackItemPtr& track : project->tracks())
        track->resetSources();
    const QVariantMap saved = projectDump(*project);

    const auto loaded = QVProject::projectWithFilePath(folder, false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(firstDifference(projectDump(*loaded), saved).toStdString(), "");

    EXPECT_EQ(loaded->assetClips().size(), 2);
    EXPECT_EQ(loaded->annotations().size(), 2);
    EXPECT_EQ(loaded->filterSources().size(), 1);
    EXPECT_EQ(loaded->sourceLibrary().size(), 4);
    EXPECT_EQ(loaded->tracks().size(), 3);
    EXPECT_EQ(loaded->tracks()[1]->trackType(), 2);
    EXPECT_EQ(loaded->duration(), 8);
    EXPECT_EQ(loaded->assetClips()[0]->parameter()->volume(), 0.5f);
    const QVRenderParameterPtr& look = loaded->assetClips()[0]->parameter()->renderParameter();
    EXPECT_EQ(look->specialEffectType(), 6);
    EXPECT_EQ(look->cropFilter()->cropRect(), QRectF(0.25, 0, 0.5, 1));
    ASSERT_EQ(look->filters().size(), 1);
    EXPECT_EQ(look->filters()[0]->filterParameterInfo().value("radius").toDouble(), 30.0);
    EXPECT_EQ(loaded->assetClips()[1]->headTransition()->transitionType(), 3);
    EXPECT_EQ(loaded->assetClips()[0]->tailTransition()->sourceLocationType(), 1);
    ASSERT_EQ(loaded->sourceLink()->linkArray().size(), 1);
    EXPECT_EQ(loaded->sourceLink()->linkArray().first()->sources().size(), 2);
    EXPECT_TRUE(loaded->assetClips()[0]->isLink());
    ASSERT_TRUE(loaded->subtitle());
    EXPECT_EQ(loaded->subtitle()->alpha(), 0.75f);
    EXPECT_EQ(loaded->backgroundColor(), QColor(255, 128, 0));
    EXPECT_EQ(loaded->videoSize(), QSizeF(1280, 720));

    // The parameter files are all there, one per clip, overlay and library
    // entry, under distinct names.
    QSet<QString> names;
    for (const auto* list : {&loaded->assetClips(), &loaded->annotations(), &loaded->sourceLibrary()}) {
        for (const QVSourcePtr& source : *list) {
            names.insert(source->parameterFileName());
            EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(source->parameterFileName() + ".plist")));
        }
    }
    EXPECT_EQ(names.size(), 8);
}

TEST_F(QVProjectFileTest, AwkwardTimesReadBackExactly)
{
    // Times that single precision cannot hold: a project of exactly 6 s
    // built from thirds came back 5.99999985 s long and showed 00:05.
    struct Case
    {
        const char* name;
        QList<QList<double>> clips; // start, duration, trim
        double duration;
    };
    const double third = 1.0 / 3;
    const Case cases[] = {
        {"six seconds of thirds", {{0, third, third}, {third, 6 - third, 0.1}}, 6.0},
        {"three hours and a third", {{third, 3 * 3600 + third, 7200.1}}, third + (3 * 3600 + third)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = home.filePath(QStringLiteral("video/%1").arg(c.name));
        auto project = QVProject::create();
        project->setProjectPath(folder);
        project->setProjectName(c.name);
        project->setFps(29.97);
        for (const QList<double>& times : c.clips) {
            auto source = clip(times[0], times[1]);
            // The speed first: changing it rescales the duration.
            source->parameter()->setSpeed(1.1);
            source->setDuration(times[1]);
            source->setTrimLocation(times[2]);
            project->addSource(source, times[0], 0, QVProject::QVSourceHandleTypeNone);
        }
        const QVSourcePtr& first = project->assetClips().first();
        auto head = std::make_shared<QVTransition>();
        head->setTransitionType(3);
        head->setDuration(0.3);
        first->setHeadTransition(head);
        first->animation()->setInAnimationDuration(third);
        first->animation()->setOutAnimationDuration(0.7);
        first->animation()->setCycleAnimationDuration(2.2);
        first->animation()->setSpecialTextDuration(1.3);
        first->animation()->setIntervalDuration(0.9);
        auto position = scalarAt(third, 0.1);
        position->transform()->setRotate(12.3);
        position->transform()->setOpacity(0.3);
        position->audio()->setVolume(0.7);
        first->parameter()->keyFramesParameter()->setPositionArray({position});
        ASSERT_TRUE(project->appendSource(std::make_shared<StoredFilterSource>(QVariantMap{
            {"filterType", 7}, {"startTime", third}, {"duration", 2 * third}, {"trackIndex", 0}})));
        project->resetDuration();
        ASSERT_EQ(project->duration(), c.duration);
        ASSERT_TRUE(project->save());
        const QVariantMap saved = projectDump(*project);

        const auto loaded = QVProject::projectWithFilePath(folder, false);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(firstDifference(projectDump(*loaded), saved).toStdString(), "");
        EXPECT_EQ(loaded->duration(), c.duration);
        EXPECT_EQ(loaded->fps(), 29.97);
        EXPECT_EQ(timesOf(loaded->assetClips()), c.clips);
        EXPECT_EQ(loaded->assetClips().first()->parameter()->speed(), 1.1);
    }
}

TEST_F(QVProjectFileTest, RecordsWrittenByEarlierVersionsReadTheSame)
{
    // A record and a parameter file as earlier versions of the program wrote
    // them: the same keys and types, times as reals. Values that went
    // through single precision before (the speed) stay what they were.
    const QString folder = home.filePath("video/Earlier");
    QDir().mkpath(folder);
    ASSERT_TRUE(
        vdtest::writeFile(QDir(folder).filePath("data.plist"), R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>projectId</key>
	<string>2401011200001234</string>
	<key>projectName</key>
	<string>Earlier</string>
	<key>coverImageName</key>
	<string>2401011200005678.png</string>
	<key>fps</key>
	<real>29.969999999999999</real>
	<key>scale</key>
	<real>1</real>
	<key>duration</key>
	<real>6</real>
	<key>assets</key>
	<array>
		<dict>
			<key>type</key>
			<integer>0</integer>
			<key>sourceID</key>
			<string>A</string>
			<key>parameterFileName</key>
			<string>1704110400_17</string>
			<key>startTime</key>
			<real>0.33333333333333331</real>
			<key>duration</key>
			<real>5.666666666666667</real>
			<key>trimLocation</key>
			<real>7200.1000000000004</real>
			<key>trackIndex</key>
			<integer>0</integer>
			<key>headTransition</key>
			<dict>
				<key>transitionType</key>
				<integer>3</integer>
				<key>duration</key>
				<real>0.29999999999999999</real>
				<key>sourceLocationType</key>
				<integer>0</integer>
			</dict>
			<key>animation</key>
			<dict>
				<key>inAnimationDuration</key>
				<real>0.33333333333333331</real>
				<key>outAnimationDuration</key>
				<real>0.69999999999999996</real>
			</dict>
			<key>comments</key>
			<array/>
		</dict>
	</array>
	<key>tracks</key>
	<array>
		<dict>
			<key>trackIndex</key>
			<integer>0</integer>
			<key>trackType</key>
			<integer>1</integer>
		</dict>
	</array>
	<key>createTime</key>
	<integer>1704110400</integer>
</dict>
</plist>
)"));
    ASSERT_TRUE(vdtest::writeFile(QDir(folder).filePath("1704110400_17.plist"),
                                  R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>speed</key>
	<real>1.1000000238418579</real>
	<key>volume</key>
	<real>1</real>
	<key>opacity</key>
	<real>1</real>
	<key>positionKeyFrame</key>
	<array>
		<dict>
			<key>time</key>
			<real>0.33333333333333331</real>
			<key>value</key>
			<real>0.10000000000000001</real>
			<key>point</key>
			<string>{12.5, -3}</string>
			<key>transform</key>
			<dict>
				<key>opacity</key>
				<real>0.29999999999999999</real>
			</dict>
		</dict>
	</array>
</dict>
</plist>
)"));

    const auto project = QVProject::projectWithFilePath(folder, false);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->fps(), 29.97);
    EXPECT_EQ(project->duration(), 6.0);
    ASSERT_EQ(project->assetClips().size(), 1);
    const QVSourcePtr& source = project->assetClips().first();
    EXPECT_EQ(timesOf(project->assetClips()), (QList<QList<double>>{{1.0 / 3, 6 - 1.0 / 3, 7200.1}}));
    ASSERT_TRUE(source->headTransition());
    EXPECT_EQ(source->headTransition()->duration(), 0.3);
    EXPECT_EQ(source->animation()->inAnimationDuration(), 1.0 / 3);
    EXPECT_EQ(source->animation()->outAnimationDuration(), 0.7);
    EXPECT_EQ(source->parameter()->speed(), double(1.1f));
    ASSERT_EQ(source->parameter()->keyFramesParameter()->positionArray().size(), 1);
    const QVKeyFramesPointPtr& point = source->parameter()->keyFramesParameter()->positionArray().first();
    EXPECT_EQ(point->time(), 1.0 / 3);
    EXPECT_EQ(point->value(), 0.1);
    EXPECT_EQ(point->valuePoint(), QPointF(12.5, -3));
    EXPECT_EQ(point->transform()->opacity(), 0.3);

    // Saved again, it reads back as it was.
    const QVariantMap first = projectDump(*project);
    ASSERT_TRUE(project->save());
    const auto again = QVProject::projectWithFilePath(folder, false);
    ASSERT_TRUE(again);
    EXPECT_EQ(firstDifference(projectDump(*again), first).toStdString(), "");
}

// Run by SavedProjectLoadsTheSameInAFreshProcess in a process of its own.
TEST(QVProjectFreshProcess, DumpsTheProjectNamedByTheEnvironment)
{
    const QString folder = qEnvironmentVariable("VD_TEST_PROJECT_FOLDER");
    const QString output = qEnvironmentVariable("VD_TEST_PROJECT_DUMP");
    if (folder.isEmpty() || output.isEmpty())
        GTEST_SKIP() << "only run by the fresh-process test";
    const auto project = QVProject::projectWithFilePath(folder, false);
    ASSERT_TRUE(project);
    ASSERT_TRUE(platform::PropertyList::write(projectDump(*project), output));
}

TEST_F(QVProjectFileTest, SavedProjectLoadsTheSameInAFreshProcess)
{
    const QString folder = home.filePath("video/Fresh");
    richProject(folder);
    const auto loaded = QVProject::projectWithFilePath(folder, false);
    ASSERT_TRUE(loaded);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VD_TEST_PROJECT_FOLDER", folder);
    environment.insert("VD_TEST_PROJECT_DUMP", home.filePath("dump.plist"));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=QVProjectFreshProcess.DumpsTheProjectNamedByTheEnvironment"});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    const QVariantMap dump = platform::PropertyList::read(home.filePath("dump.plist")).toMap();
    const QVariantMap here =
        platform::PropertyList::fromData(platform::PropertyList::toData(projectDump(*loaded))).toMap();
    ASSERT_FALSE(dump.isEmpty());
    EXPECT_EQ(firstDifference(dump, here).toStdString(), "");
}

TEST_F(QVProjectFileTest, DamagedRecordsLoadWhatIsSound)
{
    const QString folder = home.filePath("video/Damaged");
    QDir().mkpath(folder);
    const QString outside = touch(home.filePath("outside.plist"));
    const QVariantMap goodClip{{"type", 0},
                               {"startTime", 1.0},
                               {"duration", 2.0},
                               {"sourceID", "A"},
                               {"parameterFileName", "100_1"}};
    struct Case
    {
        const char* name;
        QVariant record;
        bool loads;
        int clips;
    };
    const Case cases[] = {
        {"not a dictionary", QVariantList{1, 2}, false, 0},
        {"empty", QVariantMap{}, true, 0},
        {"wrong types",
         QVariantMap{{"assets", "x"},
                     {"annotations", 5},
                     {"tracks", "y"},
                     {"fps", "abc"},
                     {"sourceLink", QVariantList{}},
                     {"subtitle", "z"},
                     {"aspectRatio", 3},
                     {"filters", 1},
                     {"sourceLibrary", QVariantMap{}},
                     {"createTime", "soon"},
                     {"coverImageName", 7}},
         true, 0},
        {"entries of the wrong type", QVariantMap{{"assets", QVariantList{"x", 3, goodClip, QVariantList{}}}},
         true, 1},
        {"hostile names",
         QVariantMap{{"coverImageName", "../../../x.png"},
                     {"projectName", "../evil"},
                     {"assets", QVariantList{QVariantMap{{"parameterFileName", "../../outside"}},
                                             QVariantMap{{"parameterFileName", outside}}}}},
         true, 2},
        {"shared parameter file", QVariantMap{{"assets", QVariantList{goodClip, goodClip}}}, true, 2},
        {"sources off every track",
         QVariantMap{
             {"assets", QVariantList{QVariantMap{{"trackIndex", 99}}, QVariantMap{{"trackIndex", -3}}}},
             {"tracks", QVariantList{QVariantMap{{"trackIndex", 5}}, QVariantMap{{"trackIndex", 5}}}}},
         true, 2},
        {"links to nothing",
         QVariantMap{
             {"sourceLink",
              QVariantMap{{"linkArray", QVariantList{QVariantMap{{"sources", QVariantList{"Q"}}}, "x"}}}}},
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ASSERT_TRUE(platform::PropertyList::write(c.record, QDir(folder).filePath("data.plist")));
        const auto project = QVProject::projectWithFilePath(folder, true);
        ASSERT_EQ(bool(project), c.loads);
        if (!project)
            continue;
        EXPECT_EQ(project->assetClips().size(), c.clips);
        ASSERT_FALSE(project->tracks().isEmpty());
        for (qsizetype i = 0; i < project->tracks().size(); ++i)
            EXPECT_EQ(project->tracks()[i]->trackIndex(), i);
        EXPECT_FALSE(project->projectID().isEmpty());
        EXPECT_FALSE(project->coverImageName().contains('/'));
        QSet<QString> names;
        for (const QVSourcePtr& source : project->assetClips())
            names.insert(source->parameterFileName());
        EXPECT_EQ(names.size(), project->assetClips().size());

        // Edits and a save still work, and write inside the folder only;
        // the edits add no fault to those the record brought (sources off
        // every track stay there).
        const qsizetype loadedFaults = project->checkConsistency().size();
        EXPECT_EQ(loadedFaults, QString(c.name) == "sources off every track" ? 2 : 0);
        EXPECT_TRUE(project->addSource(clip(0, 1), 0, 0, QVProject::QVSourceHandleTypeOverwrite));
        EXPECT_EQ(project->checkConsistency().size(), loadedFaults);
        project->addTrackAtIndex(0);
        EXPECT_EQ(project->checkConsistency().size(), loadedFaults);
        project->fetchAnnotationsAtTime(1);
        EXPECT_TRUE(project->save());
        EXPECT_TRUE(QVProject::projectWithFilePath(folder, false));
    }
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "media");
    EXPECT_FALSE(QFileInfo::exists(home.filePath("x.png")));
}

TEST_F(QVProjectFileTest, EveryPrefixOfARecordLoadsOrIsRefused)
{
    const QString folder = home.filePath("video/Whole");
    richProject(folder);
    QFile record(QDir(folder).filePath("data.plist"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray bytes = record.readAll();
    record.close();
    const QString damaged = home.filePath("video/Prefix");
    QDir().mkpath(damaged);
    for (qsizetype length = 0; length < bytes.size(); length += std::max<qsizetype>(1, bytes.size() / 200)) {
        ASSERT_TRUE(vdtest::writeFile(QDir(damaged).filePath("data.plist"), bytes.left(length)));
        const auto project = QVProject::projectWithFilePath(damaged, false);
        if (project) {
            ASSERT_FALSE(project->tracks().isEmpty());
        }
    }
}

TEST_F(QVProjectFileTest, RecordWithoutTracksOrIdentifier)
{
    const QString folder = home.filePath("video/Bare");
    QDir().mkpath(folder);
    ASSERT_TRUE(platform::PropertyList::write(QVariantMap{{"fps", 30}}, QDir(folder).filePath("data.plist")));
    const auto project = QVProject::projectWithFilePath(folder);
    ASSERT_TRUE(project);
    ASSERT_EQ(project->tracks().size(), 1);
    EXPECT_EQ(project->tracks().first()->trackType(), 1);
    EXPECT_TRUE(project->projectID().startsWith(QDateTime::currentDateTime().toString("yyMMdd")));
    EXPECT_FALSE(project->aspectRatio());
    EXPECT_EQ(project->videoSize(), QSizeF(0, 0));
    EXPECT_FALSE(QVProject::projectWithFilePath(home.filePath("video/None")));

    QDir().mkpath(home.filePath("video/Legacy"));
    touch(home.filePath("video/Legacy/PVProject.plist"));
    EXPECT_FALSE(QVProject::projectWithFilePath(home.filePath("video/Legacy")));
}

TEST_F(QVProjectFileTest, FailedSavesAreReported)
{
    auto project = QVProject::create();
    project->setProjectPath(touch(home.filePath("a-file")) + "/project");
    platform::Error error;
    EXPECT_FALSE(project->saveProjectInfo(&error));
    EXPECT_FALSE(error.message().isEmpty());

    // A parameter file that cannot be written is reported; the record is
    // still written whole.
    const QString folder = home.filePath("video/Blocked");
    auto blocked = richProject(folder);
    blocked->setFps(50);
    QDir().mkpath(QDir(folder).filePath("blocked.plist/x"));
    blocked->assetClips().first()->setParameterFileName("blocked");
    EXPECT_FALSE(blocked->save());
    const auto reloaded = QVProject::projectWithFilePath(folder, false);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->fps(), 50);
}

TEST_F(QVProjectFileTest, QueuedSavesKeepTheLastEditOfEachBurst)
{
    const QString folder = home.filePath("video/Bursts");
    auto project = QVProject::create();
    project->setProjectPath(folder);
    ASSERT_TRUE(project->save());
    const qsizetype tracks = project->tracks().size();
    // Each added track queues a save; what reaches the disk is the project
    // after the last of them, and a later burst is saved again.
    for (int burst = 1; burst <= 2; ++burst) {
        SCOPED_TRACE(burst);
        project->addTrack();
        project->setFps(20 + burst);
        project->addTrack();
        ASSERT_TRUE(vdtest::waitForMainQueue());
        const auto loaded = QVProject::projectWithFilePath(folder, false);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->tracks().size(), tracks + 2 * burst);
        EXPECT_EQ(loaded->fps(), 20 + burst);
    }
}

TEST_F(QVProjectFileTest, RenameMovesTheFolderAndItsMedia)
{
    const QString folder = home.filePath("video/Before");
    auto project = richProject(folder);
    EXPECT_FALSE(project->setProjectName("a/b"));
    EXPECT_FALSE(project->setProjectName(".."));
    QDir().mkpath(home.filePath("video/Taken"));
    EXPECT_FALSE(project->setProjectName("Taken"));
    EXPECT_TRUE(QFileInfo::exists(folder));
    EXPECT_TRUE(project->setProjectName("Before"));

    ASSERT_TRUE(project->setProjectName("After"));
    const QString moved = home.filePath("video/After");
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(project->projectPath(), moved);
    EXPECT_EQ(project->assetClips()[1]->filePath(), moved + "/PhotoImg/b.png");
    EXPECT_EQ(project->assetClips()[0]->filePath(), home.filePath("Movies/a.mov"));
    const auto reloaded = QVProject::projectWithFilePath(moved, false);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->projectName(), "After");
    EXPECT_EQ(reloaded->assetClips()[1]->filePath(), moved + "/PhotoImg/b.png");
    EXPECT_EQ(reloaded->assetClips()[1]->parameter()->speed(), 1.0);
}

TEST_F(QVProjectFileTest, CopyIsACompleteIndependentFolder)
{
    const QString folder = home.filePath("video/Original");
    auto project = richProject(folder);
    const QVariantMap original = projectDump(*project);
    const QString target = home.filePath("video/Copy");
    const auto copy = project->copyProjectWithIsCopySourcePath(false, target);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(project->copyProjectWithIsCopySourcePath(false, target)) << "never over another project";
    EXPECT_EQ(projectDump(*project), original) << "the original is untouched";

    QDir(folder).removeRecursively();
    const auto loaded = QVProject::projectWithFilePath(target, false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->projectName(), "Copy");
    ASSERT_EQ(loaded->assetClips().size(), 2);
    EXPECT_EQ(loaded->assetClips()[0]->filePath(), home.filePath("Movies/a.mov"));
    EXPECT_EQ(loaded->assetClips()[1]->filePath(), target + "/PhotoImg/b.png");
    EXPECT_TRUE(QFileInfo::exists(target + "/PhotoImg/b.png"));
    EXPECT_EQ(loaded->annotations()[1]->filePath(), target + "/music/song.mp3");
    EXPECT_EQ(loaded->assetClips()[0]->parameter()->volume(), 0.5f);
    EXPECT_EQ(loaded->sourceLink()->linkArray().first()->sources().size(), 2);
    EXPECT_EQ(loaded->filterSources().size(), 1);
    EXPECT_EQ(loaded->tracks().size(), 3);
    for (const auto* list : {&loaded->assetClips(), &loaded->annotations(), &loaded->sourceLibrary()}) {
        for (const QVSourcePtr& source : *list)
            EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath(source->parameterFileName() + ".plist")));
    }

    const auto withMedia = project->copyProjectWithIsCopySourcePath(true, home.filePath("video/Media"));
    ASSERT_TRUE(withMedia);
    EXPECT_EQ(withMedia->assetClips()[0]->filePath(), home.filePath("video/Media/a.mov"));
}

TEST_F(QVProjectFileTest, DurationMediaKindAndCover)
{
    auto project = QVProject::create();
    project->resetDuration();
    EXPECT_EQ(project->duration(), 0);
    EXPECT_EQ(project->mediaTypeWithAssetClips(), QVProject::NoMedia);

    project->addSource(clip(0, 5), 0, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    auto sticker = QVImageSource::create();
    sticker->setSubType(QVSource::StickerSubType);
    sticker->setDuration(3);
    project->addSource(sticker, 4, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    EXPECT_EQ(project->duration(), 7) << "overlays ending after the last clip count";
    sticker->setStartTime(10);
    EXPECT_EQ(project->duration(), 13) << "the project follows its sources' changes";

    auto audio = QVAudioSource::sourceWithFilePath(touch(home.filePath("Music/a.mp3")), false);
    EXPECT_TRUE(project->appendSource(audio, QVProject::TimelineList::AssetClips));
    expectConsistent(*project);
    EXPECT_EQ(project->mediaTypeWithAssetClips(), QVProject::AudioMedia) << "a plain clip is no video";

    auto audioOnly = QVProject::create();
    auto alone = QVAudioSource::sourceWithFilePath(home.filePath("Music/a.mp3"), false);
    EXPECT_TRUE(audioOnly->appendSource(alone, QVProject::TimelineList::AssetClips));
    expectConsistent(*audioOnly);
    EXPECT_EQ(audioOnly->fetchMediaType(), QVProject::AudioMedia);
    EXPECT_EQ(audioOnly->tmpAudioSource(), alone);

    const QString folder = home.filePath("video/Cover");
    project->setProjectPath(folder);
    QDir().mkpath(folder);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    touch(QDir(folder).filePath("coverThumbnail.png"));
    ASSERT_TRUE(project->saveCoverImage(image));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("coverThumbnail.png")));
    project->assetClips().first()->setFilePath(touch(home.filePath("Movies/c.mp4")));
    EXPECT_EQ(project->coverImage().size(), QSize(8, 8));
    ASSERT_TRUE(project->removeSources(project->assetClips(), QVProject::QVSourceHandleTypeNone));
    expectConsistent(*project);
    EXPECT_TRUE(project->coverImage().isNull());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(project->coverImageName())));
}

TEST_F(QVProjectFileTest, BackgroundBlurReachesTheFirstMainTrack)
{
    auto project = QVProject::create();
    project->addTrack();
    expectConsistent(*project);
    auto first = clip(0, 2, 0);
    auto second = clip(0, 2, 1);
    project->addSource(first, 0, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    project->addSource(second, 0, 1, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    const auto radius = [](const QVSourcePtr& s) {
        return s->parameter()->renderParameter()->backgroundFilter()->blurRadius();
    };
    project->setBlurRadius(0);
    EXPECT_EQ(radius(first), 0);
    project->setBlurRadius(12);
    EXPECT_EQ(radius(first), 12);
    EXPECT_EQ(radius(second), 0) << "only the first track of type 1";
    EXPECT_TRUE(first->canUseBackBlur());
    second->parameter()->renderParameter()->backgroundFilter()->setBlurRadius(5);
    project->setBackgroundColor(Qt::black);
    EXPECT_EQ(radius(first), 12);
    EXPECT_EQ(radius(second), 0) << "a clip that cannot use the blur loses it";
}

TEST_F(QVProjectFileTest, CoverComesFromTheFirstClip)
{
    const QString folder = home.filePath("video/Covered");
    auto project = QVProject::create();
    project->setProjectPath(folder);
    QDir().mkpath(folder);
    QImage delivered;
    bool called = false;
    project->refreshCoverImage([&](const QImage& image) {
        called = true;
        delivered = image;
    });
    EXPECT_TRUE(called);
    EXPECT_TRUE(delivered.isNull());

    auto picture = QVImageSource::create();
    picture->setFilePath(writePicture(home.filePath("Pictures/p.png")));
    project->addSource(picture, 0, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    called = false;
    project->refreshCoverImage([&](const QImage& image) {
        called = true;
        delivered = image;
    });
    ASSERT_TRUE(called);
    EXPECT_EQ(delivered.size(), QSize(200, 100));
    EXPECT_EQ(project->coverImage().size(), QSize(200, 100)) << "stored in the folder and read back";
}
