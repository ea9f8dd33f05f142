#include "ProjectFixtures.h"

#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using namespace projectfixtures;

namespace {

// Two tracks: clips `a` (0-2) and `b` (2-4) on the first, `c` (0-3) on the
// second, a sticker overlay (10-11, on the first track's row); beside it
// another project with a clip of its own and a source that belongs to
// neither.
struct TwoProjects
{
    TwoProjects()
    {
        project->addTrack();
        for (const QVSourcePtr& source : {a, b, c})
            EXPECT_TRUE(project->addSource(source, source->startTime(), source->trackIndex(),
                                           QVProject::QVSourceHandleTypeNone));
        overlay->setSubType(QVSource::StickerSubType);
        overlay->setDuration(1);
        EXPECT_TRUE(project->addSource(overlay, 10, 0, QVProject::QVSourceHandleTypeNone));
        EXPECT_TRUE(other->addSource(foreign, 0, 0, QVProject::QVSourceHandleTypeNone));
        expectConsistent(*project);
        expectConsistent(*other);
    }

    const QVProjectPtr project = QVProject::create();
    const QVProjectPtr other = QVProject::create();
    const QVSourcePtr a = clip(0, 2, 0);
    const QVSourcePtr b = clip(2, 2, 0);
    const QVSourcePtr c = clip(0, 3, 1);
    const std::shared_ptr<QVImageSource> overlay = QVImageSource::create();
    const QVSourcePtr foreign = clip(0, 5, 0);
    const QVSourcePtr stray = clip(1, 1, 0);
};

class ProjectEditsTest : public ::testing::Test, protected TwoProjects
{
};

// Whether an edit reports that it changed something, whichever way it
// reports (a bool or a ProjectEdit).
template <typename Edit> std::function<bool()> applied(Edit edit)
{
    return [edit] {
        return bool(edit());
    };
}

TEST_F(ProjectEditsTest, RefusedEditsLeaveEveryProjectAndSourceAsItWas)
{
    const auto none = QVProject::QVSourceHandleTypeNone;
    const auto overwrite = QVProject::QVSourceHandleTypeOverwrite;
    const struct Case
    {
        const char* name;
        std::function<bool()> edit;
    } cases[] = {
        {"adding nothing", applied([&] { return project->addSource(nullptr, 0, 0, none); })},
        {"adding a source held already", applied([&] { return project->addSource(a, 5, 0, overwrite); })},
        {"adding another project's source",
         applied([&] { return project->addSource(foreign, 5, 0, overwrite); })},
        {"adding a clip to a missing track",
         applied([&] { return project->addSource(stray, 0, 2, overwrite); })},
        {"adding another project's source on a track",
         applied([&] { return project->addSourceOnTrack(foreign, 0, 0, overwrite); })},
        {"appending a held source", applied([&] { return project->appendSource(b); })},
        {"appending another project's source", applied([&] { return project->appendSource(foreign); })},
        {"appending a clip to a missing track", applied([&] {
             stray->setTrackIndex(4);
             const bool appended = project->appendSource(stray);
             stray->setTrackIndex(0);
             return appended;
         })},
        {"replacing an unknown source",
         applied([&] { return project->replaceSource(stray, clip(0, 1), overwrite); })},
        {"replacing with a held source", applied([&] { return project->replaceSource(a, b, overwrite); })},
        {"replacing with another project's source",
         applied([&] { return project->replaceSource(a, foreign, overwrite); })},
        {"moving an unknown source", applied([&] { return project->moveSource(stray, 3, 0, 1, overwrite); })},
        {"moving another project's source",
         applied([&] { return project->moveSource(foreign, 3, 0, 0, overwrite); })},
        {"moving a clip to a missing track",
         applied([&] { return project->moveSource(a, 3, 0, 2, overwrite); })},
        {"moving with an unknown companion", applied([&] {
             return project->moveSource(a, 3, 0, 1, {.companions = {stray}, .handleType = overwrite});
         })},
        {"moving a companion off the tracks", applied([&] {
             return project->moveSource(a, 3, 0, 1, {.companions = {c}, .handleType = overwrite});
         })},
        {"cutting an unknown source", applied([&] { return project->cutSource(stray, 0.5, overwrite); })},
        {"cutting at the start", applied([&] { return project->cutSource(a, 0, overwrite); })},
        {"cutting at the end", applied([&] { return project->cutSource(a, 2, overwrite); })},
        {"removing with one unknown source", applied([&] {
             return project->removeSources({a, stray}, overwrite);
         })},
        {"removing another project's source",
         applied([&] { return project->removeSource(foreign, overwrite); })},
        {"removing a missing track", applied([&] { return project->removeTrackAtIndex(2); })},
        {"removing another project's track", applied([&] {
             return project->removeTracks({project->tracks()[1], other->tracks()[0]});
         })},
        {"exchanging with a missing track", applied([&] { return project->exchangeTrackIndex(0, 2); })},
        {"adding a held track", applied([&] { return project->addTrackWithItem(project->tracks()[0]); })},
        {"adding tracks with a held one", applied([&] {
             return project->addTracks({std::make_shared<QVTrackItem>(), project->tracks()[1]});
         })},
        {"a transition on an unknown source", applied([&] {
             return project->addTransitionWithType(3, 1, {.isHead = true, .isBetweenTwoSources = true},
                                                   stray);
         })},
        {"a transition on another project's source",
         applied([&] { return project->addTransitionWithType(3, 1, {.isHead = false}, foreign); })},
        {"no transition", applied([&] { return project->addTransition(nullptr, true, a); })},
        {"deleting an unknown source's transition",
         applied([&] { return project->deleteTransitionIsHead(true, stray); })},
        {"a speed for an unknown source", applied([&] { return project->modifyClipSourceSpeed(2, stray); })},
        {"speeds for an unknown source", applied([&] {
             return project->modifyClipSourceSpeeds(scalarPoints({{0, 2}}), stray);
         })},
        {"placing an unknown source",
         applied([&] { return project->updateSourceWithStartTime(0, stray, {}, overwrite); })},
        {"retiming after an unknown source",
         applied([&] { return project->updateSourceWithStartTime(0, stray, 1); })},
        {"others following an unknown source",
         applied([&] { return project->moveAfterSourceWithStartTime(0, stray); })},
        {"no library entry", applied([&] { return project->addSourceToLibrary(nullptr); })},
        {"removing an unknown library entry", applied([&] { return project->removeSourceAtLibrary(stray); })},
    };
    for (const Case& edit : cases) {
        SCOPED_TRACE(edit.name);
        const QVariantMap before = projectDump(*project);
        const QVariantMap otherBefore = projectDump(*other);
        const QVariantMap strayBefore = stray->sourceInfo();
        EXPECT_FALSE(edit.edit());
        EXPECT_EQ(firstDifference(before, projectDump(*project)), QString());
        EXPECT_EQ(firstDifference(otherBefore, projectDump(*other)), QString());
        EXPECT_EQ(firstDifference(strayBefore, stray->sourceInfo()), QString());
        EXPECT_EQ(stray->project(), nullptr);
        EXPECT_EQ(foreign->project(), other);
        expectConsistent(*project);
        expectConsistent(*other);
    }
}

TEST_F(ProjectEditsTest, EditsHandBackTheRecordsAnUndoNeeds)
{
    // Adding over b: the source's own record, then what it covered.
    const QVSourcePtr placed = clip(1, 2, 0);
    const ProjectEdit added = project->addSource(placed, 1.5, 0, QVProject::QVSourceHandleTypeOverwrite);
    expectConsistent(*project);
    ASSERT_TRUE(added);
    ASSERT_EQ(added.added.size(), 1);
    EXPECT_EQ(added.added[0].source, placed);
    EXPECT_EQ(added.added[0].originalStartTime, 1);
    EXPECT_EQ(added.added[0].startTime, 1.5);
    ASSERT_EQ(added.changed.size(), 2);
    EXPECT_EQ(added.changed[0].source, a);
    EXPECT_EQ(added.changed[0].originalDuration, 2);
    EXPECT_EQ(added.changed[0].duration, 1.5);
    EXPECT_EQ(added.changed[1].source, b);
    EXPECT_EQ(added.changed[1].originalStartTime, 2);
    EXPECT_EQ(added.changed[1].startTime, 3.5);

    // Moving across tracks: from where to where.
    const ProjectEdit moved = project->moveSource(c, 6, 1, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    ASSERT_EQ(moved.changed.size(), 1);
    EXPECT_EQ(moved.changed[0].source, c);
    EXPECT_EQ(moved.changed[0].originalTrackIndex, 1);
    EXPECT_EQ(moved.changed[0].trackIndex, 0);
    EXPECT_EQ(moved.changed[0].originalStartTime, 0);
    EXPECT_EQ(moved.changed[0].startTime, 6);
    EXPECT_TRUE(project->tracks()[0]->sources().contains(c));

    // Replacing: the old source out, the new one in its place.
    const QVSourcePtr replacement = clip(0, 9, 0);
    const ProjectEdit replaced =
        project->replaceSource(placed, replacement, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    ASSERT_EQ(replaced.removed.size(), 1);
    EXPECT_EQ(replaced.removed[0].source, placed);
    ASSERT_EQ(replaced.added.size(), 1);
    EXPECT_EQ(replaced.added[0].source, replacement);
    EXPECT_EQ(replaced.added[0].startTime, 1.5);
    EXPECT_EQ(replaced.added[0].duration, 2);
    EXPECT_EQ(placed->project(), nullptr) << "the replaced source is free for another project";

    // A speed change: the clips after it follow its new end.
    const ProjectEdit faster = project->modifyClipSourceSpeed(2, replacement);
    expectConsistent(*project);
    ASSERT_EQ(faster.changed.size(), 3) << "b, c and the overlay on its row";
    EXPECT_EQ(faster.changed[0].source, b);
    EXPECT_EQ(faster.changed[0].originalStartTime, 3.5);
    EXPECT_EQ(faster.changed[0].startTime, 2.5);

    // Removing a track: every source on it, as it was.
    const ProjectEdit removed = project->removeTrackAtIndex(0);
    expectConsistent(*project);
    QVProject::SourceList gone;
    for (const SourceChangeModel& record : removed.removed)
        gone << record.source;
    EXPECT_EQ(gone.size(), 5);
    for (const QVSourcePtr& source : {a, b, c, replacement, QVSourcePtr(overlay)})
        EXPECT_TRUE(gone.contains(source));
    EXPECT_TRUE(project->allSources().isEmpty());
}

TEST_F(ProjectEditsTest, ASourceTakenOutCanComeBackButNotGoElsewhere)
{
    ASSERT_TRUE(project->removeSource(b, QVProject::QVSourceHandleTypeNone));
    expectConsistent(*project);
    EXPECT_FALSE(other->addSource(b, 0, 0, QVProject::QVSourceHandleTypeNone))
        << "the project that held it may still put it back";
    EXPECT_TRUE(project->addSource(b, 2, 0, QVProject::QVSourceHandleTypeNone));
    expectConsistent(*project);
    expectConsistent(*other);
}

TEST_F(ProjectEditsTest, AMoveLandsExactlyWhereAskedAndTheClipsStayInTimeOrder)
{
    // 0.1 + (0.3 - 0.1) is not 0.3 in binary: the start is set, not worked out.
    ASSERT_TRUE(project->moveSource(a, 0.1, 0, 0, QVProject::MoveSourceOptions{}));
    ASSERT_TRUE(project->moveSource(a, 0.3, 0, 0, QVProject::MoveSourceOptions{}));
    EXPECT_EQ(a->startTime(), 0.3);
    ASSERT_TRUE(project->moveSource(a, 5, 0, 0, QVProject::MoveSourceOptions{}));
    EXPECT_EQ(project->fetchClipSourcesAtTrackIndex(0), (QVProject::SourceList{b, a}));
    const QVProject::SourceList clips = project->assetClips();
    EXPECT_LT(clips.indexOf(b), clips.indexOf(a)) << "the clip list follows the times";
    expectConsistent(*project);
}

TEST_F(ProjectEditsTest, AnOverlayTakenOutKeepsItsPlaceAmongTheOverlays)
{
    const std::shared_ptr<QVImageSource> second = QVImageSource::create();
    second->setSubType(QVSource::StickerSubType);
    second->setDuration(1);
    ASSERT_TRUE(project->addSource(second, 12, 1, QVProject::QVSourceHandleTypeNone));
    ASSERT_EQ(project->annotations(), (QVProject::SourceList{overlay, second}));
    // A track gathering its sources numbers their containers by time.
    ASSERT_TRUE(project->moveSource(a, 0.5, 0, 0, QVProject::MoveSourceOptions{}));
    ASSERT_TRUE(project->removeSource(overlay, QVProject::QVSourceHandleTypeNone));
    EXPECT_EQ(overlay->container()->index(), 0);
    ASSERT_TRUE(project->addSource(overlay, 10, overlay->container()->index(), QVProject::QVSourceHandleTypeNone));
    EXPECT_EQ(project->annotations(), (QVProject::SourceList{overlay, second})) << "back in its place";
    expectConsistent(*project);
}

// Faults that no edit makes, brought about through the pieces' own setters.
TEST(ProjectConsistency, NamesEachKindOfFault)
{
    const struct Case
    {
        const char* name;
        std::function<void(TwoProjects& s)> breakIt;
        QString fault;
    } cases[] = {
        {"a misnumbered track", [](TwoProjects& s) { s.project->tracks()[1]->setTrackIndex(4); },
         "track in row 1 is numbered 4"},
        {"a clip off the tracks",
         [](TwoProjects& s) {
             s.c->setTrackIndex(7);
             s.project->tracks()[1]->resetSources();
         },
         "lies on track 7, which does not exist"},
        {"a stale track list", [](TwoProjects& s) { s.project->tracks()[0]->setSources({}); },
         "is missing from track 0"},
        {"a track listing a stranger",
         [](TwoProjects& s) {
             s.project->tracks()[0]->setSources({s.a, s.b, s.overlay, s.stray});
         },
         "which does not lie on it"},
        {"a source shared with another project",
         [](TwoProjects& s) {
             s.a->setProject(nullptr);
             ASSERT_TRUE(s.other->appendSource(s.a));
         },
         "belongs to another project"},
        {"a track of another project", [](TwoProjects& s) { s.project->tracks()[0]->setProject(s.other); },
         "track in row 0 belongs to another project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoProjects scene;
        c.breakIt(scene);
        const QStringList faults = scene.project->checkConsistency();
        ASSERT_FALSE(faults.isEmpty());
        EXPECT_TRUE(faults.first().contains(c.fault)) << faults.join("; ").toStdString();
    }
}

} // namespace
