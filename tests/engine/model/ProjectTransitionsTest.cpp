#include "engine/model/QVProject.h"

#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ProjectTransitionsTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        project = QVProject::create();
        for (double start : {0.0, 4.0, 8.0}) {
            auto clip = QVSource::create();
            clip->setStartTime(start);
            clip->setDuration(4);
            EXPECT_TRUE(project->appendSource(clip));
            expectConsistent(*project);
            clip->setProject(project);
            clips << clip;
        }
    }

    void TearDown() override { vdtest::waitForMainQueue(); } // lets the queued saves run

    QVProjectPtr project;
    QList<QVSourcePtr> clips;
};

} // namespace

TEST_F(ProjectTransitionsTest, SharedTransitionsPairWithTheNeighbour)
{
    project->addTransitionWithType(3, 1.5f, {.isHead = true, .isBetweenTwoSources = true}, clips[1]);
    expectConsistent(*project);
    ASSERT_TRUE(clips[1]->headTransition());
    EXPECT_EQ(clips[1]->headTransition()->sourceLocationType(), QVTransition::HeadOfShared);
    ASSERT_TRUE(clips[0]->tailTransition());
    EXPECT_EQ(clips[0]->tailTransition()->transitionType(), 3);
    EXPECT_EQ(clips[0]->tailTransition()->duration(), 1.5);
    EXPECT_EQ(clips[0]->tailTransition()->sourceLocationType(), QVTransition::TailOfShared);

    project->deleteTransitionIsHead(true, clips[1]);
    expectConsistent(*project);
    EXPECT_FALSE(clips[1]->headTransition());
    EXPECT_FALSE(clips[0]->tailTransition());
}

TEST_F(ProjectTransitionsTest, OwnTransitionsTouchNoNeighbour)
{
    project->addTransitionWithType(5, 1.0f, {.isHead = false, .isBetweenTwoSources = false}, clips[1]);
    expectConsistent(*project);
    EXPECT_EQ(clips[1]->tailTransition()->sourceLocationType(), QVTransition::OwnEdge);
    EXPECT_FALSE(clips[2]->headTransition());

    clips[1]->setHeadTransition(std::make_shared<QVTransition>());
    project->deleteTransitionIsHead(false, clips[2]);
    expectConsistent(*project);
    EXPECT_TRUE(clips[1]->headTransition());
}

TEST_F(ProjectTransitionsTest, ThePartnerTakesTheDurationArgument)
{
    auto transition = std::make_shared<QVTransition>();
    transition->setTransitionType(2);
    transition->setDuration(1.0);
    transition->setSourceLocationType(QVTransition::TailOfShared);
    project->addTransition(transition, false, clips[0], 2.5f);
    expectConsistent(*project);
    EXPECT_EQ(clips[0]->tailTransition(), transition);
    EXPECT_EQ(transition->duration(), 1.0);
    EXPECT_EQ(clips[1]->headTransition()->duration(), 2.5);
    EXPECT_EQ(clips[1]->headTransition()->sourceLocationType(), QVTransition::HeadOfShared);
}

TEST_F(ProjectTransitionsTest, SharedTransitionsAtTheTrackEndsHaveNoPartner)
{
    // Neither end of the track has a neighbour: nothing outside the track is
    // reached, and the clip keeps its own half.
    project->addTransitionWithType(3, 1.0f, {.isHead = true, .isBetweenTwoSources = true}, clips[0]);
    expectConsistent(*project);
    project->addTransitionWithType(3, 1.0f, {.isHead = false, .isBetweenTwoSources = true}, clips[2]);
    expectConsistent(*project);
    EXPECT_TRUE(clips[0]->headTransition());
    EXPECT_TRUE(clips[2]->tailTransition());
    project->deleteTransitionIsHead(true, clips[0]);
    expectConsistent(*project);
    project->deleteTransitionIsHead(false, clips[2]);
    expectConsistent(*project);
    EXPECT_FALSE(clips[0]->headTransition());
    EXPECT_FALSE(clips[2]->tailTransition());

    // A source that is not the project's is refused and touches nobody.
    auto stray = QVSource::create();
    EXPECT_FALSE(
        project->addTransitionWithType(3, 1.0f, {.isHead = true, .isBetweenTwoSources = true}, stray));
    expectConsistent(*project);
    EXPECT_FALSE(stray->headTransition());
    for (const auto& clip : clips)
        EXPECT_FALSE(clip->tailTransition());
}

TEST_F(ProjectTransitionsTest, LibraryEntries)
{
    const QString folder = home.filePath("project");
    QDir().mkpath(folder);
    project->setProjectPath(folder);
    project->addSourceToLibrary(clips[0]);
    expectConsistent(*project);
    ASSERT_EQ(project->sourceLibrary().size(), 1);
    const QVSourcePtr entry = project->sourceLibrary().first();
    EXPECT_NE(entry, clips[0]);
    ASSERT_TRUE(entry->saveParameter());
    const QString parameterFile = entry->parameterFilePath();
    EXPECT_TRUE(QFileInfo::exists(parameterFile));

    project->removeSourceAtLibrary(clips[0]); // not a library entry
    expectConsistent(*project);
    EXPECT_EQ(project->sourceLibrary().size(), 1);
    project->removeSourceAtLibrary(entry);
    expectConsistent(*project);
    EXPECT_TRUE(project->sourceLibrary().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(parameterFile));
    EXPECT_TRUE(project->assetClips().contains(clips[0]));
}
