#include "ProjectFixtures.h"

#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVVideoSource.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace projectfixtures;

namespace {

using Times = QList<QList<double>>;

// A project whose first track holds plain clips at the given (start,
// duration) places, added without rearranging.
std::shared_ptr<QVProject> projectWithClips(const QList<std::pair<double, double>>& clips)
{
    auto project = QVProject::create();
    for (const auto& [start, duration] : clips) {
        project->addSource(clip(start, duration), start, 0, QVProject::QVSourceHandleTypeNone);
        expectConsistent(*project);
    }
    return project;
}

// Adds `source` on its track in `mode`, and returns what placement did: the
// edit's records less the first added one, which is the source's own.
ProjectEdit place(QVProject& project, const QVSourcePtr& source, QVProject::HandleType mode)
{
    ProjectEdit edit = project.addSourceOnTrack(source, source->startTime(), source->trackIndex(), mode);
    EXPECT_TRUE(edit);
    expectConsistent(project);
    if (!edit.added.isEmpty()) {
        EXPECT_EQ(edit.added.first().source, source);
        edit.added.removeFirst();
    }
    return edit;
}

QVSourcePtr sticker(double start, double duration)
{
    auto image = QVImageSource::create();
    image->setSubType(QVSource::StickerSubType);
    image->setStartTime(start);
    image->setDuration(duration);
    return image;
}

} // namespace

TEST(QVProjectTimeline, AddingWithoutRearranging)
{
    auto project = projectWithClips({{0, 10}});
    auto empty = clip(0, 0);
    project->addSource(empty, 2, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    EXPECT_EQ(empty->duration(), 4.0);
    EXPECT_EQ(timesOf(project->fetchSourcesAtTrackIndex(0)), (Times{{0, 10, 0}, {2, 4, 0}}))
        << "mode 0 lets sources overlap";
    EXPECT_EQ(project->sourceLibrary().size(), 2);
    EXPECT_NE(project->sourceLibrary().first(), project->assetClips().first());
    EXPECT_EQ(empty->project(), project);

    // Overlays go into the overlay list at the index.
    auto overlay = sticker(0, 3);
    overlay->setTrackIndex(0);
    project->addSource(overlay, 1, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    EXPECT_EQ(project->annotations().first(), overlay);
    EXPECT_EQ(overlay->container()->index(), 0);

    const ProjectEdit none = place(*project, clip(20, 1), QVProject::QVSourceHandleTypeNone);
    EXPECT_TRUE(none.added.isEmpty() && none.removed.isEmpty() && none.changed.isEmpty());
}

TEST(QVProjectTimeline, TrackOperationsKeepRowsNumbered)
{
    auto project = projectWithClips({{0, 2}});
    project->addTrack();
    expectConsistent(*project);
    project->addTrack();
    expectConsistent(*project);
    project->addSource(clip(0, 1, 2), 0, 2, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    project->addTrackWithType(2);
    expectConsistent(*project);
    const auto checkNumbers = [&] {
        for (qsizetype i = 0; i < project->tracks().size(); ++i) {
            EXPECT_EQ(project->tracks()[i]->trackIndex(), i);
            for (const QVSourcePtr& source : project->tracks()[i]->sources())
                EXPECT_EQ(source->trackIndex(), i);
        }
    };

    const auto newTrack = project->addTrackAtIndex(0);
    EXPECT_EQ(project->tracks().first(), newTrack);
    EXPECT_EQ(newTrack->trackType(), 1);
    EXPECT_EQ(project->assetClips()[0]->trackIndex(), 1);
    EXPECT_EQ(project->assetClips()[1]->trackIndex(), 3);
    checkNumbers();

    const auto last = project->tracks()[3];
    ASSERT_TRUE(project->exchangeTrackIndex(3, 0));
    expectConsistent(*project);
    EXPECT_EQ(project->tracks().first(), last);
    EXPECT_EQ(project->assetClips()[1]->trackIndex(), 0);
    checkNumbers();
    EXPECT_FALSE(project->exchangeTrackIndex(0, 9));
    expectConsistent(*project);

    auto current = project->assetClips()[1];
    project->setCurrentSource(current);
    EXPECT_TRUE(current->selected());
    project->removeTrackAtIndex(0);
    expectConsistent(*project);
    EXPECT_FALSE(current->selected());
    EXPECT_FALSE(project->currentSource());
    EXPECT_EQ(project->assetClips().size(), 1);
    EXPECT_EQ(project->tracks().size(), 4);
    checkNumbers();
    project->removeTrackAtIndex(17);
    expectConsistent(*project);
    EXPECT_EQ(project->tracks().size(), 4);

    project->removeTracks({project->tracks()[0], project->tracks()[1]});
    expectConsistent(*project);
    EXPECT_EQ(project->tracks().size(), 2);
    checkNumbers();
}

TEST(QVProjectTimeline, QueriesByTrackAndTime)
{
    auto project = projectWithClips({{5, 1}, {1, 1}, {3, 1}});
    const auto onTrack = project->fetchClipSourcesAtTrackIndex(0);
    EXPECT_EQ(timesOf(onTrack), (Times{{1, 1, 0}, {3, 1, 0}, {5, 1, 0}}));
    for (qsizetype i = 0; i < onTrack.size(); ++i)
        EXPECT_EQ(onTrack[i]->container()->index(), i);
    EXPECT_EQ(project->fetchSourceIndex(onTrack[1], 0), 1);
    EXPECT_EQ(project->fetchSourceIndex(clip(0, 1), 0), 3);

    auto low = sticker(2, 2);
    low->setAnnotaionLayerIndex(1);
    auto high = QVTextSource::create();
    high->setDuration(2);
    high->setAnnotaionLayerIndex(5);
    auto drawing = sticker(2, 2);
    drawing->setSubType(QVSource::DrawingSubType);
    project->addSource(low, 2, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    project->addSource(high, 2, 1, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    project->addSource(drawing, 2, 2, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    EXPECT_EQ(project->fetchAnnotationsAtTime(2), (QVProject::SourceList{high, low, drawing}));
    EXPECT_EQ(project->fetchAnnotationsAtTime(4).size(), 3) << "both ends included";
    EXPECT_TRUE(project->fetchAnnotationsAtTime(4.01).isEmpty());
    project->setPreviewLayerConfig({.isTextInvisible = true, .isStickerInvisible = true});
    EXPECT_EQ(project->fetchAnnotationsAtTime(3), (QVProject::SourceList{drawing}));
}

TEST(QVProjectTimeline, RemovingLeavesAGap)
{
    for (const QVProject::HandleType mode :
         {QVProject::QVSourceHandleTypeNone, QVProject::QVSourceHandleTypeFollow,
          QVProject::QVSourceHandleTypeInsert, QVProject::QVSourceHandleTypeOverwrite,
          QVProject::QVSourceHandleTypePack}) {
        auto project = projectWithClips({{0, 2}, {2, 2}, {4, 2}});
        project->removeSource(project->fetchSourcesAtTrackIndex(0)[1], mode);
        expectConsistent(*project);
        EXPECT_EQ(timesOf(project->fetchSourcesAtTrackIndex(0)), (Times{{0, 2, 0}, {4, 2, 0}}));
        EXPECT_EQ(project->duration(), 6);
    }
}

TEST(QVProjectTimeline, CuttingAndReplacing)
{
    auto project = QVProject::create();
    auto video = std::make_shared<QVVideoSource>();
    video->init();
    video->setDuration(10);
    project->addSource(video, 0, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    video->parameter()->setSpeed(2);
    video->setDuration(10);
    video->setTrimLocation(1);
    const ProjectEdit cut = project->cutSource(video, 4, QVProject::QVSourceHandleTypeNone);
    ASSERT_TRUE(cut);
    expectConsistent(*project);
    const QVSourcePtr second = cut.added.first().source;
    ASSERT_EQ(cut.changed.first().source, video);
    EXPECT_EQ(cut.changed.first().originalDuration, 10);
    EXPECT_EQ(cut.changed.first().duration, 4);
    EXPECT_EQ(video->duration(), 4);
    EXPECT_EQ(second->startTime(), 4);
    EXPECT_EQ(second->duration(), 6);
    EXPECT_EQ(second->trimLocation() - video->trimLocation(), 8);
    EXPECT_FALSE(project->cutSource(video, 4, QVProject::QVSourceHandleTypeNone))
        << "no piece without length";
    EXPECT_FALSE(project->cutSource(video, 0, QVProject::QVSourceHandleTypeNone));
    expectConsistent(*project);

    struct Case
    {
        const char* name;
        std::function<QVSourcePtr()> make;
        double duration;
    };
    const Case cases[] = {
        {"short video",
         [] {
             auto v = std::make_shared<QVVideoSource>();
             v->init();
             v->setDuration(3);
             return v;
         },
         3},
        {"long video",
         [] {
             auto v = std::make_shared<QVVideoSource>();
             v->init();
             v->setDuration(8);
             return v;
         },
         5},
        {"image",
         [] {
             auto i = QVImageSource::create();
             i->setDuration(1);
             return QVSourcePtr(i);
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = projectWithClips({{2, 5}});
        const QVSourcePtr old = target->assetClips().first();
        const QVSourcePtr replacement = c.make();
        ASSERT_TRUE(target->replaceSource(old, replacement, QVProject::QVSourceHandleTypeNone));
        expectConsistent(*target);
        EXPECT_EQ(replacement->duration(), c.duration);
        EXPECT_EQ(replacement->startTime(), 2);
        EXPECT_EQ(target->assetClips().first(), replacement);
        EXPECT_FALSE(target->replaceSource(old, clip(0, 1), QVProject::QVSourceHandleTypeNone));
        expectConsistent(*target);
    }
}

TEST(QVProjectTimeline, PlacementModes)
{
    struct Case
    {
        const char* name;
        QList<std::pair<double, double>> existing;
        std::pair<double, double> placed;
        QVProject::HandleType mode;
        Times expected; // the track afterwards, by start time
        int added;
        int removed;
        int changed;
    };
    const Case cases[] = {
        {"insert splits the clip it starts in",
         {{0, 10}, {10, 2}},
         {3, 2},
         QVProject::QVSourceHandleTypeInsert,
         {{0, 3, 0}, {3, 2, 0}, {5, 7, 0}, {12, 2, 0}},
         0,
         0,
         0},
        {"insert at a clip's start",
         {{0, 2}, {2, 2}, {4, 2}},
         {2, 1},
         QVProject::QVSourceHandleTypeInsert,
         {{0, 2, 0}, {2, 1, 0}, {3, 2, 0}, {5, 2, 0}},
         0,
         0,
         0},
        {"insert first",
         {{1, 2}, {3, 2}},
         {0, 2},
         QVProject::QVSourceHandleTypeInsert,
         {{0, 2, 0}, {2, 2, 0}, {4, 2, 0}},
         0,
         0,
         0},
        {"overwrite covers",
         {{0, 2}, {2, 2}, {4, 2}},
         {1.5, 3},
         QVProject::QVSourceHandleTypeOverwrite,
         {{0, 1.5, 0}, {1.5, 3, 0}, {4.5, 1.5, 0.5}},
         0,
         1,
         2},
        {"overwrite inside",
         {{0, 10}},
         {3, 2},
         QVProject::QVSourceHandleTypeOverwrite,
         {{0, 3, 0}, {3, 2, 0}, {5, 5, 5}},
         1,
         0,
         1},
        {"overwrite a sliver",
         {{0, 10}},
         {0.05, 2},
         QVProject::QVSourceHandleTypeOverwrite,
         {{0.05, 2, 0}, {2.05, 7.95, 2.05}},
         1,
         0,
         1},
        {"follow",
         {{0, 2}, {2, 2}},
         {1, 1},
         QVProject::QVSourceHandleTypeFollow,
         {{0, 2, 0}, {2, 1, 0}, {3, 2, 0}},
         0,
         0,
         0},
        {"pack",
         {{0, 1}, {2, 1}, {5, 1}, {9, 1}},
         {3, 1},
         QVProject::QVSourceHandleTypePack,
         {{0, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {5, 1, 0}},
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = projectWithClips(c.existing);
        const ProjectEdit result = place(*project, clip(c.placed.first, c.placed.second), c.mode);
        const Times times = timesOf(project->fetchSourcesAtTrackIndex(0));
        ASSERT_EQ(times.size(), c.expected.size());
        for (qsizetype i = 0; i < times.size(); ++i) {
            for (int f = 0; f < 3; ++f)
                EXPECT_NEAR(times[i][f], c.expected[i][f], 1e-9) << "source " << i << " field " << f;
        }
        EXPECT_EQ(result.added.size(), c.added);
        EXPECT_EQ(result.removed.size(), c.removed);
        EXPECT_EQ(result.changed.size(), c.changed);
    }
}

TEST(QVProjectTimeline, OverwriteRecordsAndLinks)
{
    auto project = projectWithClips({{0, 10}});
    const QVSourcePtr long_ = project->assetClips().first();
    project->addTrack();
    expectConsistent(*project);
    auto overlay = sticker(0, 10);
    overlay->setTrackIndex(1);
    project->addSource(overlay, 0, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    project->sourceLink()->addGroupWithSources({long_, overlay});
    const ProjectEdit result = place(*project, clip(3, 2), QVProject::QVSourceHandleTypeOverwrite);
    ASSERT_EQ(result.added.size(), 1);
    const QVSourcePtr head = result.added.first().source;
    ASSERT_TRUE(head);
    EXPECT_EQ(result.added.first().originalDuration, 3);
    const SourceChangeModel& tail = result.changed.first();
    EXPECT_EQ(tail.source, long_);
    EXPECT_EQ(tail.originalStartTime, 0);
    EXPECT_EQ(tail.originalDuration, 10);
    EXPECT_EQ(tail.startTime, 5);
    EXPECT_EQ(tail.duration, 5);
    EXPECT_EQ(tail.trimTime, 5);
    EXPECT_TRUE(project->sourceLink()->linkArray().first()->allSources().contains(head))
        << "the head piece joins the tail's link group";
    EXPECT_NE(head->parameterFileName(), long_->parameterFileName());

    // A sliver before the placed source: a record without a source.
    auto sliver = projectWithClips({{0, 10}});
    const ProjectEdit slivered = place(*sliver, clip(0.05, 2), QVProject::QVSourceHandleTypeOverwrite);
    ASSERT_EQ(slivered.added.size(), 1);
    EXPECT_FALSE(slivered.added.first().source);

    // An image tail has no media offset.
    auto pictures = QVProject::create();
    auto image = QVImageSource::create();
    image->setDuration(10);
    pictures->addSource(image, 0, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*pictures);
    place(*pictures, clip(0, 4), QVProject::QVSourceHandleTypeOverwrite);
    EXPECT_EQ(image->startTime(), 4);
    EXPECT_EQ(image->trimLocation(), 0);
}

TEST(QVProjectTimeline, InsertedSplitContinuesTheMedia)
{
    auto project = QVProject::create();
    auto video = std::make_shared<QVVideoSource>();
    video->init();
    video->setDuration(10);
    video->setTrimLocation(2);
    project->addSource(video, 0, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    place(*project, clip(4, 1), QVProject::QVSourceHandleTypeInsert);
    const auto track = project->fetchSourcesAtTrackIndex(0);
    ASSERT_EQ(track.size(), 3);
    EXPECT_EQ(track[2]->startTime(), 5);
    EXPECT_EQ(track[2]->duration(), 6);
    EXPECT_EQ(track[2]->trimLocation(), 6) << "the second piece goes on where the first stops";
}

TEST(QVProjectTimeline, SpeedChangesRetimeTheTrack)
{
    auto project = projectWithClips({{0, 4}, {4, 2}, {6, 2}});
    const auto track = project->fetchSourcesAtTrackIndex(0);
    project->modifyClipSourceSpeed(2, track[0]);
    expectConsistent(*project);
    EXPECT_EQ(timesOf(project->fetchSourcesAtTrackIndex(0)), (Times{{0, 2, 0}, {2, 2, 0}, {4, 2, 0}}));

    auto packed = projectWithClips({{0, 1}, {3, 1}, {7, 1}});
    packed->updateSourceWithStartTime(0, packed->fetchSourcesAtTrackIndex(0).first(), -1.0f);
    expectConsistent(*packed);
    EXPECT_EQ(timesOf(packed->fetchSourcesAtTrackIndex(0)), (Times{{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}));
}

TEST(QVProjectTimeline, MovingWithCompanions)
{
    auto project = projectWithClips({{0, 2}});
    project->addTrack();
    expectConsistent(*project);
    auto a = clip(4, 1, 0);
    auto b = clip(6, 1, 0);
    project->addSource(a, 4, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    project->addSource(b, 6, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    const ProjectEdit result = project->moveSource(a, 5, 0, 1, {.companions = {b}});
    EXPECT_TRUE(result);
    expectConsistent(*project);
    EXPECT_EQ(a->trackIndex(), 1);
    EXPECT_EQ(a->startTime(), 5);
    EXPECT_EQ(b->trackIndex(), 1);
    EXPECT_EQ(b->startTime(), 7);
    ASSERT_EQ(result.changed.size(), 1);
    EXPECT_EQ(result.changed.first().source, b);
    EXPECT_EQ(result.changed.first().originalStartTime, 6);
    EXPECT_EQ(project->tracks()[1]->sources().size(), 2);
}

TEST(QVProjectTimeline, LinkGroups)
{
    auto project = projectWithClips({{0, 2}, {2, 2}});
    const QVSourcePtr a = project->assetClips()[0];
    const QVSourcePtr b = project->assetClips()[1];
    const auto group = project->sourceLink()->addGroupWithSources({a, b});
    EXPECT_TRUE(a->isLink() && b->isLink());
    const QVariantMap info = project->sourceLink()->sourceLinkInfo();
    EXPECT_EQ(info.value("linkArray").toList().first().toMap().value("sources").toList(),
              (QVariantList{a->sourceID(), b->sourceID()}));
    EXPECT_EQ(project->sourceLink()->fetchSourceGroupWithSources({a, b}).size(), 1);
    EXPECT_TRUE(group->sourceGroupIsSameWithSources({b, a}));
    EXPECT_TRUE(project->sourceLink()->copy()->linkArray().isEmpty());
    EXPECT_EQ(group->copy()->allSources(), group->allSources());

    project->removeSource(b, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    EXPECT_FALSE(a->isLink());
    EXPECT_FALSE(b->isLink());
    EXPECT_TRUE(group->sources().isEmpty());
    EXPECT_EQ(group->allSources().size(), 2);
    project->addSource(b, 2, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    EXPECT_TRUE(a->isLink() && b->isLink()) << "a member put back is linked again";

    project->sourceLink()->addSourceGroup(group);
    EXPECT_EQ(project->sourceLink()->linkArray().size(), 1);
    project->sourceLink()->deleteGroupWithGroup(group);
    EXPECT_FALSE(a->isLink());
    EXPECT_TRUE(project->sourceLink()->linkArray().isEmpty());
}

TEST(QVProjectTimeline, SharedTransitionsMirrorOntoTheNeighbour)
{
    auto project = projectWithClips({{0, 2}, {2, 2}, {4, 2}});
    const auto clips = project->fetchClipSourcesAtTrackIndex(0);
    project->addTransitionWithType(3, 1.5f, {.isHead = true, .isBetweenTwoSources = true}, clips[1]);
    expectConsistent(*project);
    ASSERT_TRUE(clips[0]->tailTransition());
    EXPECT_EQ(clips[0]->tailTransition()->transitionType(), 3);
    EXPECT_EQ(clips[0]->tailTransition()->duration(), 1.5);
    EXPECT_EQ(clips[0]->tailTransition()->sourceLocationType(), QVTransition::TailOfShared);
    project->deleteTransitionIsHead(true, clips[1]);
    expectConsistent(*project);
    EXPECT_FALSE(clips[0]->tailTransition());
    EXPECT_FALSE(clips[1]->headTransition());

    project->addTransitionWithType(5, 1, {.isHead = false, .isBetweenTwoSources = false}, clips[1]);
    expectConsistent(*project);
    EXPECT_FALSE(clips[2]->headTransition()) << "a transition of one clip touches no neighbour";
    project->addTransitionWithType(5, 1, {.isHead = false, .isBetweenTwoSources = true}, clips[2]);
    expectConsistent(*project);
    EXPECT_TRUE(clips[2]->tailTransition()) << "the last clip has no neighbour to share with";

    auto transition = std::make_shared<QVTransition>();
    transition->setTransitionType(7);
    transition->setDuration(2);
    transition->setSourceLocationType(QVTransition::TailOfShared);
    project->addTransition(transition, false, clips[0], 0.5f);
    expectConsistent(*project);
    EXPECT_EQ(clips[1]->headTransition()->duration(), 0.5);
    EXPECT_EQ(transition->duration(), 2);

    const QVSourcePtr entry = project->sourceLibrary().first();
    project->removeSourceAtLibrary(entry);
    expectConsistent(*project);
    EXPECT_FALSE(project->sourceLibrary().contains(entry));
}

TEST(QVProjectTimeline, OtherTracksFollowAMovedSource)
{
    auto project = QVProject::create();
    project->addTrack();
    expectConsistent(*project);
    auto moved = clip(0, 4, 0);
    auto follower = clip(1, 1, 1);
    auto overlapped = clip(5, 3, 1);
    project->addSource(moved, 0, 0, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    project->addSource(follower, 1, 1, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    project->addSource(overlapped, 5, 1, QVProject::QVSourceHandleTypeNone);
    expectConsistent(*project);
    moved->setStartTime(5);
    project->moveAfterSourceWithStartTime(0, moved);
    expectConsistent(*project);
    EXPECT_EQ(follower->startTime(), 6);
    EXPECT_EQ(overlapped->duration(), 1) << "cut where the follower now starts";
    const auto track = project->fetchSourcesAtTrackIndex(1);
    ASSERT_EQ(track.size(), 3);
    EXPECT_EQ(track[2]->startTime(), 7) << "the rest after the follower";
}
