#include "engine/model/QVProject.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/render/QVCustomLookupFilter.h"
#include "engine/render/QVFilterSource.h"
#include "engine/render/QVLightNessFilter.h"
#include "engine/render/QVLinearBlurFilter.h"
#include "engine/render/QVMaskFilter.h"
#include "engine/render/QVMosaicFilter.h"
#include "engine/render/QVRadialBlurFilter.h"
#include "engine/render/RenderPipelineInstallation.h"

#include "platform/foundation/PropertyList.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <typeinfo>

using namespace engine;

namespace {

// Every field of a filter source that a project keeps: its class, its kind
// and its record.
QVariantMap filterDump(const QVSourcePtr& source)
{
    const auto filter = std::dynamic_pointer_cast<QVFilterSource>(source);
    if (!filter)
        return {{"class", "not a filter source"}};
    return {{"class", QString::fromLatin1(typeid(*filter).name())},
            {"subType", filter->subType()},
            {"sourceType", filter->sourceType()},
            {"record", filter->filterParameter()}};
}

// The filter tracks of a project and the filters of each of its clips.
QVariantMap projectFilterDump(const QVProject& project)
{
    QVariantList tracks;
    for (const QVSourcePtr& filter : project.filterSources())
        tracks << filterDump(filter);
    QVariantList clips;
    for (const QVSourcePtr& clip : project.assetClips()) {
        QVariantList filters;
        for (const QVSourcePtr& filter : clip->parameter()->renderParameter()->filters())
            filters << filterDump(filter);
        clips << QVariant(filters);
    }
    return {{"filterTracks", tracks}, {"clipFilters", clips}};
}

QVFilterSourcePtr placed(int filterType, double start, double duration, std::int64_t track)
{
    QVFilterSourcePtr filter = QVFilterSource::filterWithType(filterType);
    filter->setStartTime(start);
    filter->setDuration(duration);
    filter->setTrackIndex(track);
    return filter;
}

// A project with filter tracks and clip filters of every kind, every field
// away from its creation value, saved in `folder`.
std::shared_ptr<QVProject> projectWithFilters(const QString& folder)
{
    auto project = QVProject::create();
    project->setProjectPath(folder);
    project->setProjectName(QFileInfo(folder).fileName());
    project->addTrack();

    const auto mask = std::dynamic_pointer_cast<QVMaskFilter>(placed(25, 0.5, 2, 1));
    mask->setX(0.25f);
    mask->setY(-0.25f);
    mask->setScaleX(0.5f);
    mask->setScaleY(0.75f);
    mask->setBlurStrength(6);
    mask->setInvertMask(true);
    const auto mosaic = std::dynamic_pointer_cast<QVMosaicFilter>(
        QVFilterSource::filterWithParameter({{"filterType", 28}, {"trackIndex", 1}, {"duration", 4.0}}));
    mosaic->setRotation(45);
    mosaic->setStartX(0.25f);
    mosaic->setMosaicType(6);
    mosaic->setBaseFrame({8, 16, 320, 180});
    mosaic->setScalePoint({2, 0.5});
    const auto lookup = std::dynamic_pointer_cast<QVCustomLookupFilter>(placed(46, 1, 1, 1));
    lookup->setWannaLookUpPath(QDir::homePath() + "/looks/mine.png");
    lookup->setIntensity(0.75f);
    const auto look = placed(4, 1.5, 3, 1);
    look->setIntensity(0.625f);
    const auto closing = placed(49, 2, 1, 1);
    closing->updateVideoEffectAspectRatio(1.75f);
    EXPECT_TRUE(project->appendSource(mask));
    EXPECT_TRUE(project->appendSource(mosaic));
    EXPECT_TRUE(project->appendSource(lookup));
    EXPECT_TRUE(project->appendSource(look));
    EXPECT_TRUE(project->appendSource(closing));

    auto clip = QVSource::create();
    clip->setDuration(5);
    const auto linear = std::dynamic_pointer_cast<QVLinearBlurFilter>(placed(24, 0, 5, 0));
    linear->setCenter({0.25, 0.5});
    linear->setAngle(90);
    linear->setWidth(1.5f);
    linear->setStrength(30);
    const auto radial = std::dynamic_pointer_cast<QVRadialBlurFilter>(placed(23, 0, 5, 0));
    radial->setCenter({0.75, 0.125});
    radial->setRadius(0.5f);
    const auto lightness = std::dynamic_pointer_cast<QVLightNessFilter>(placed(39, 0, 5, 0));
    lightness->setLightness(-0.5f);
    clip->parameter()->renderParameter()->filters() << linear << radial << lightness << placed(13, 0, 5, 0);
    project->addSource(clip, 0, 0, QVProject::QVSourceHandleTypeNone);
    EXPECT_TRUE(project->save());
    return project;
}

class ProjectFilterRoundTripTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override { installRenderPipeline(); }
};

} // namespace

// Run by SavedFiltersLoadTheSameInAFreshProcess in a process of its own.
TEST(ProjectFilterFreshProcess, DumpsTheFiltersOfTheProjectNamedByTheEnvironment)
{
    const QString folder = qEnvironmentVariable("VD_TEST_FILTER_PROJECT");
    const QString output = qEnvironmentVariable("VD_TEST_FILTER_DUMP");
    if (folder.isEmpty() || output.isEmpty())
        GTEST_SKIP() << "only run by the fresh-process test";
    installRenderPipeline();
    const auto project = QVProject::projectWithFilePath(folder, false);
    ASSERT_TRUE(project);
    ASSERT_TRUE(platform::PropertyList::write(projectFilterDump(*project), output));
}

TEST_F(ProjectFilterRoundTripTest, SavedFiltersLoadTheSameInAFreshProcess)
{
    const QString folder = home.filePath("video/Filters");
    const auto project = projectWithFilters(folder);
    const QVariantMap saved = platform::PropertyList::fromData(
                                  platform::PropertyList::toData(projectFilterDump(*project)))
                                  .toMap();
    ASSERT_EQ(saved.value("filterTracks").toList().size(), 5);
    ASSERT_EQ(saved.value("clipFilters").toList().value(0).toList().size(), 4);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VD_TEST_FILTER_PROJECT", folder);
    environment.insert("VD_TEST_FILTER_DUMP", home.filePath("filters.plist"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=ProjectFilterFreshProcess.DumpsTheFiltersOfTheProjectNamedByTheEnvironment"});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    const QVariantMap loaded = platform::PropertyList::read(home.filePath("filters.plist")).toMap();
    EXPECT_EQ(loaded, saved);
    // The fields the records once lost are among those compared.
    const QVariantMap maskRecord =
        loaded.value("filterTracks").toList().value(0).toMap().value("record").toMap();
    EXPECT_EQ(maskRecord.value("scaleY").toFloat(), 0.75f);
    const QVariantMap mosaicRecord =
        loaded.value("filterTracks").toList().value(1).toMap().value("record").toMap();
    EXPECT_EQ(mosaicRecord.value("rotation").toFloat(), 45.0f);
}

TEST_F(ProjectFilterRoundTripTest, DamagedFilterRecordsLoadWhatIsSound)
{
    const QString folder = home.filePath("video/Damaged");
    projectWithFilters(folder);
    const QString dataFile = QDir(folder).filePath(QVProject::kDataFileName);
    QVariantMap info = platform::PropertyList::read(dataFile).toMap();
    QVariantList filters = info.value("filters").toList();
    ASSERT_EQ(filters.size(), 5);
    filters[0] = "not a record";
    QVariantMap mosaic = filters[1].toMap();
    mosaic["startX"] = QVariantList{1, 2};
    mosaic["rotation"] = "junk";
    filters[1] = mosaic;
    filters << 7 << QVariantMap{{"filterType", 999}};
    info["filters"] = filters;
    ASSERT_TRUE(platform::PropertyList::write(info, dataFile));

    const auto project = QVProject::projectWithFilePath(folder, false);
    ASSERT_TRUE(project);
    const QVProject::SourceList& loaded = project->filterSources();
    ASSERT_EQ(loaded.size(), 5);
    const auto damagedMosaic = std::dynamic_pointer_cast<QVMosaicFilter>(loaded.at(0));
    ASSERT_TRUE(damagedMosaic);
    EXPECT_EQ(damagedMosaic->startX(), 0.0f);
    EXPECT_EQ(damagedMosaic->rotation(), 0.0f);
    EXPECT_EQ(damagedMosaic->mosaicType(), 6);
    EXPECT_EQ(std::dynamic_pointer_cast<QVCustomLookupFilter>(loaded.at(1))->intensity(), 0.75f);
    const auto unknown = std::dynamic_pointer_cast<QVFilterSource>(loaded.at(4));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(typeid(*unknown), typeid(QVFilterSource));
    EXPECT_EQ(unknown->filterType(), 999);
}
