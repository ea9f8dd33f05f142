#include "ProjectFixtures.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVVideoSource.h"

#include "platform/foundation/PropertyList.h"
#include "support/Files.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace engine;
using projectfixtures::throughPropertyList;

namespace {

class QVSourceTest : public vdtest::TempHomeTest
{
protected:
    QString touch(const QString& relative)
    {
        const QString path = home.filePath(relative);
        EXPECT_TRUE(vdtest::writeFile(path));
        return path;
    }
};

} // namespace

TEST_F(QVSourceTest, KindIsChosenByTheWholeExtension)
{
    struct Case
    {
        const char* name;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"a.mp4", QVSource::VideoSource}, {"a.MP4", QVSource::VideoSource},
        {"a.mkv", QVSource::VideoSource}, {"a.mp3", QVSource::AudioSource},
        {"a.jpg", QVSource::ImageSource}, {"a.gif", QVSource::ImageSource},
        {"a.txt", QVSource::PlainSource}, {"a.mp", QVSource::PlainSource},
        {"a.p4", QVSource::PlainSource},  {"noextension", QVSource::PlainSource},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QVSource::sourceWithFilePath(home.filePath(c.name), false)->sourceType(), c.kind);
    }
    EXPECT_EQ(QVSource::sourceWithFilePath("")->sourceType(), QVSource::PlainSource);
}

TEST_F(QVSourceTest, DictionaryRoundTripInSinglePrecision)
{
    auto source = QVImageSource::create();
    source->setFilePath(touch("Pictures/a.png"));
    source->setStartTime(1.1);
    source->setDuration(2.5);
    source->setTrimLocation(0.3);
    source->setOriginalSize({400, 200});
    source->setBaseFrame({10, 20, 300.5, 150});
    source->setScalePoint({1.25, 0.5});
    source->setAnnotaionLayerIndex(3);
    source->setTrackIndex(2);
    source->setHidden(true);
    source->setTempTagName("tag");
    auto head = std::make_shared<QVTransition>();
    head->setTransitionType(3);
    head->setDuration(0.3);
    source->setHeadTransition(head);
    source->setComments({QVariantMap{{"time", 1.5}, {"text", "note"}}});

    const QVariantMap info = throughPropertyList(source->sourceInfo());
    EXPECT_EQ(info.value("type").toInt(), 2);
    EXPECT_EQ(info.value("baseFrame").toString(), "{10.000,20.000,300.500,150.000}");
    EXPECT_EQ(info.value("originalSize").toString(), "{400.000,200.000}");
    EXPECT_FALSE(info.contains("tailTransition"));
    EXPECT_TRUE(info.contains("container"));
    EXPECT_TRUE(info.contains("animation"));

    const auto back = QVSource::sourceWithInfo(info, home.filePath("project"), false);
    ASSERT_EQ(back->sourceType(), QVSource::ImageSource);
    EXPECT_EQ(back->sourceID(), source->sourceID());
    EXPECT_EQ(back->parameterFileName(), source->parameterFileName());
    EXPECT_EQ(back->filePath(), source->filePath());
    EXPECT_EQ(back->startTime(), 1.1);
    EXPECT_EQ(back->duration(), 2.5);
    EXPECT_EQ(back->trimLocation(), 0.3);
    EXPECT_EQ(back->baseFrame(), QRectF(10, 20, 300.5, 150));
    EXPECT_EQ(back->scalePoint(), QPointF(1.25, 0.5));
    EXPECT_EQ(back->annotaionLayerIndex(), 3);
    EXPECT_EQ(back->trackIndex(), 2);
    EXPECT_TRUE(back->hidden());
    EXPECT_EQ(back->tempTagName(), "tag");
    ASSERT_TRUE(back->headTransition());
    EXPECT_EQ(back->headTransition()->duration(), 0.3);
    EXPECT_FALSE(back->tailTransition());
    EXPECT_EQ(back->comments().size(), 1);
    EXPECT_TRUE(back->isFileExist());

    QVariantMap bare = info;
    bare.remove("scalePoint");
    EXPECT_EQ(QVSource::sourceWithInfo(bare, home.path(), false)->scalePoint(), QPointF(0, 0));
    EXPECT_EQ(QVSource::create()->scalePoint(), QPointF(1, 1));
}

TEST_F(QVSourceTest, DamagedAndHostileEntriesLoadSafely)
{
    const QString project = home.filePath("project");
    QDir().mkpath(project);
    touch("secret.plist");
    struct Case
    {
        const char* name;
        QVariantMap info;
    };
    const Case cases[] = {
        {"empty", {}},
        {"wrong types",
         {{"type", "video"},
          {"startTime", QVariantList{1}},
          {"path", QVariantMap{}},
          {"comments", "x"},
          {"container", 5},
          {"headTransition", "y"}}},
        {"parent folder", {{"type", 1}, {"parameterFileName", "../secret"}}},
        {"absolute", {{"type", 2}, {"parameterFileName", home.filePath("secret")}}},
        {"separator", {{"type", 4}, {"parameterFileName", "a/b"}}},
        {"dot dot", {{"type", 3}, {"parameterFileName", ".."}}},
        {"unknown type", {{"type", 99}, {"subType", -5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = QVSource::sourceWithInfo(c.info, project, false);
        ASSERT_TRUE(source);
        const QString name = source->parameterFileName();
        EXPECT_FALSE(name.contains('/'));
        EXPECT_NE(name, "..");
        EXPECT_FALSE(name.isEmpty());
        ASSERT_TRUE(source->saveParameter());
        EXPECT_TRUE(source->parameterFilePath().startsWith(project + "/"));
        EXPECT_TRUE(QFileInfo::exists(source->parameterFilePath()));
    }
    QFile secret(home.filePath("secret.plist"));
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_TRUE(secret.readAll().isEmpty()) << "a file outside the project is never written";
}

TEST_F(QVSourceTest, MediaPathsMoveWithTheHomeFolder)
{
    const QString media = touch("Movies/clip.mp4");
    const QString project = home.filePath(".local/share/Vidlark Dedudo/video/P");
    const QString homeDepth = QDir::cleanPath(home.path());

    // A path below another home of the same depth is found below this one.
    QString foreign = media;
    foreign.replace(0, homeDepth.size(), QFileInfo(homeDepth).path() + "/someoneelse");
    EXPECT_EQ(QVSource::sourceWithInfo({{"path", foreign}}, project, false)->filePath(), media);
    // A path that exists nowhere stays as stored; so does a short one.
    const QString missing = QFileInfo(homeDepth).path() + "/someoneelse/Movies/none.mp4";
    const auto lost = QVSource::sourceWithInfo({{"path", missing}, {"type", 1}}, project, false);
    EXPECT_EQ(lost->filePath(), missing);
    EXPECT_FALSE(lost->isFileExist());
    EXPECT_EQ(QVSource::sourceWithInfo({{"path", "/srv"}}, project, false)->filePath(), "/srv");
    EXPECT_EQ(QVSource::sourceWithInfo({{"path", "/tmp/x"}, {"type", 2}}, project, false)->isFileExist(),
              true);
}

TEST_F(QVSourceTest, FramesFitTheProject)
{
    auto project = QVProject::create();
    project->setVideoSize(1920, 1080);
    auto source = QVSource::create();
    source->setProject(project);
    EXPECT_EQ(source->frameWithContainerSize(1920, 1080), QRectF(0, 0, 1, 1));
    source->setOriginalSize({400, 200});
    EXPECT_EQ(source->frameWithContainerSize(1920, 1080), QRectF(0, 60, 1920, 960));
    source->setOriginalSize({200, 400});
    EXPECT_EQ(source->frameWithContainerSize(1920, 1080), QRectF(690, 0, 540, 1080));
    EXPECT_EQ(source->frameWithDataSize(100, 50), QRectF(910, 515, 100, 50));
    source->setBaseFrame({0, 0, 1, 500});
    EXPECT_EQ(source->baseFrame(), QRectF(690, 0, 540, 1080)) << "a frame 1 wide is replaced";
}

TEST_F(QVSourceTest, SpeedChangesRescaleTheDuration)
{
    auto source = QVSource::create();
    source->setDuration(10);
    source->parameter()->setSpeed(2);
    EXPECT_DOUBLE_EQ(source->duration(), 5);
    source->parameter()->setSpeed(1);
    EXPECT_DOUBLE_EQ(source->duration(), 10);
}

TEST_F(QVSourceTest, CopiesAreNewIdentitiesWithTheirOwnParameters)
{
    const QString folder = home.filePath("project");
    QDir().mkpath(folder);
    auto source = QVVideoSource::sourceWithFilePath(touch("Movies/a.mp4"), false);
    source->setProjectPath(folder);
    source->parameter()->setVolume(0.5f);
    ASSERT_TRUE(source->saveParameter());

    const auto copy = source->copy();
    EXPECT_NE(copy->sourceID(), source->sourceID());
    EXPECT_NE(copy->parameterFileName(), source->parameterFileName());
    EXPECT_EQ(copy->parameter()->volume(), 0.5f);
    EXPECT_NE(copy->parameter(), source->parameter());
    EXPECT_EQ(copy->filePath(), source->filePath());

    const QString other = home.filePath("other");
    QDir().mkpath(other);
    const auto kept = source->copySourceWithProjectPath(other, false);
    EXPECT_EQ(kept->filePath(), source->filePath());
    EXPECT_TRUE(QFileInfo::exists(QDir(other).filePath(kept->parameterFileName() + ".plist")));
    const auto moved = source->copySourceWithProjectPath(other, true);
    EXPECT_EQ(moved->filePath(), QDir(other).filePath("a.mp4"));
    EXPECT_TRUE(QFileInfo::exists(moved->filePath()));
}

TEST(QVSourceTransitions, TypeGroupsAndPictureRules)
{
    EXPECT_TRUE(QVSource::isBlendTransition(3));
    EXPECT_TRUE(QVSource::isBlendTransition(59));
    EXPECT_FALSE(QVSource::isBlendTransition(12));
    EXPECT_FALSE(QVSource::isBlendTransition(60));
    EXPECT_TRUE(QVSource::isFilterTransition(10));
    EXPECT_FALSE(QVSource::isFilterTransition(11));
    EXPECT_FALSE(QVSource::isSupportReverseOrder(13));
    EXPECT_FALSE(QVSource::isSupportReverseOrder(21));
    EXPECT_TRUE(QVSource::isSupportReverseOrder(12));
    EXPECT_TRUE(QVSource::isSupportReverseOrder(22));
    EXPECT_FALSE(QVSource::enableOnlyHeadTransition(4));
    EXPECT_TRUE(QVSource::enableOnlyHeadTransition(0));
    EXPECT_TRUE(QVSource::isOnlyLastTransition(10));

    auto a = QVSource::create();
    auto b = QVSource::create();
    struct Case
    {
        std::int32_t type;
        double progress;
        const QVSource* out;
        const QVSource* in;
        std::int32_t preType;
        double preAspect;
        std::int32_t nextType;
        double nextAspect;
    };
    const Case cases[] = {
        {3, 0.25, a.get(), b.get(), 3, 0.25, 3, 0.75}, {34, 0.25, a.get(), b.get(), 34, 0.25, 0, 1},
        {1, 0.4, nullptr, b.get(), 0, 1, 1, 0.4},      {3, 0.25, nullptr, b.get(), 0, 1, 3, 0.25},
        {12, 1.0, a.get(), b.get(), 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(QVSource::preTransitionTypeWithAsset(c.out, c.in, c.type, c.progress), c.preType);
        EXPECT_EQ(QVSource::preAspectWithAsset(c.out, c.in, c.type, c.progress), c.preAspect);
        EXPECT_EQ(QVSource::nextTransitionTypeWithAsset(c.out, c.in, c.type, c.progress), c.nextType);
        EXPECT_EQ(QVSource::nextAspectWithAsset(c.out, c.in, c.type, c.progress), c.nextAspect);
    }
}
