#include "TimelineUndoFixture.h"

#include "app/editor/timeline/SourceView.h"
#include "app/editor/timeline/TrackView.h"
#include "app/ui/LayerStyle.h"
#include "engine/model/QVVideoSource.h"

#include "support/Widgets.h"

using namespace vdtest;
using app::SourceView;
using app::TrackLayerIndex;
using app::TrackView;

namespace {

constexpr double kMoveRate = 50;

// Clips dragged by their body across the rows of a shown track area, with
// the pointer events a window receives, then undone and redone.
class TimelineClipMoveTest : public TimelineUndoTest
{
protected:
    void show()
    {
        tracks().setProject(project);
        tracks().updateOriginTime(0, kMoveRate);
        // The rows lay themselves out from work they queue.
        ASSERT_TRUE(waitForMainQueue());
    }
    engine::QVSourcePtr onRow(const engine::QVSourcePtr& source, TrackLayerIndex::Kind kind, int row)
    {
        source->setAnnotaionLayerIndex(TrackLayerIndex::index(row, kind));
        EditorSourceMakers::add(project, source);
        return source;
    }
    engine::QVSourcePtr mainClip(double start, double duration)
    {
        const engine::QVSourcePtr added = videoSource(QStringLiteral("more.mp4"));
        added->setDuration(duration);
        EXPECT_TRUE(project->addSource(added, start, 0, engine::QVProject::QVSourceHandleTypeNone));
        return added;
    }
    SourceView* viewOf(const engine::QVSourcePtr& source)
    {
        for (TrackView* row : tracks().trackViewsOfKind(TrackLayerIndex::kindOfSource(*source))) {
            if (SourceView* view = row->sourceViewForSource(source))
                return view;
        }
        ADD_FAILURE() << "no clip view";
        return nullptr;
    }
    // The middle of a row's clip area at a time, in the window.
    QPoint at(const TrackView* row, double time) const
    {
        return row->mapTo(&window, QPoint(int(row->frontOffset() + time * kMoveRate), row->height() / 2));
    }
    // Grabs the clip in its middle and lets it go at `to`, with a look
    // around the rows just before.
    void dragClip(const engine::QVSourcePtr& source, QPoint to, const std::function<void()>& beforeDrop = {})
    {
        SourceView* view = viewOf(source);
        ASSERT_TRUE(view);
        const QPoint from = view->mapTo(&window, QPoint(view->width() / 2, view->height() / 2));
        vdtest::press(&window, from);
        for (int step = 1; step <= 4; ++step)
            vdtest::move(&window, from + (to - from) * step / 4);
        if (beforeDrop)
            beforeDrop();
        vdtest::release(&window, to);
    }
    // Where the grabbed middle of a clip goes for it to start at `start`.
    QPoint landing(const TrackView* row, const engine::QVSourcePtr& source, double start) const
    {
        return at(row, start + source->duration() / 2);
    }
    QList<SourceView*> ghosts() { return tracks().findChildren<SourceView*>(Qt::FindDirectChildrenOnly); }
    const QList<TrackView*>& rows(TrackLayerIndex::Kind kind) { return tracks().trackViewsOfKind(kind); }
    // Which row a clip lies on, by its kind.
    int rowOf(const engine::QVSourcePtr& source) { return tracks().rowOfSource(source); }
};

} // namespace

TEST_F(TimelineClipMoveTest, ATextLevelWithTheVideoRowStaysOnItsRowWhereTheGhostWasLetGo)
{
    const auto moved = onRow(EditorSourceMakers::text(1, 2), TrackLayerIndex::Objects, 0);
    const auto cut = onRow(EditorSourceMakers::text(6, 3), TrackLayerIndex::Objects, 0);
    show();
    TrackView* objects = rows(TrackLayerIndex::Objects).first();
    SourceView* view = viewOf(moved);
    dragClip(moved, landing(rows(TrackLayerIndex::Video).first(), moved, 5), [&] {
        // No row takes a text there: the lowest object row shows the drop.
        EXPECT_EQ(tracks().willInTrackView(), nullptr);
        EXPECT_EQ(objects->previewSV(), view);
        EXPECT_FLOAT_EQ(viewOf(cut)->previewStartTime(), 7);
        // The ghost floats over the rows, half see-through, level with that row.
        ASSERT_EQ(ghosts().size(), 1);
        SourceView* ghost = ghosts().first();
        EXPECT_DOUBLE_EQ(app::alphaValue(ghost), 0.5);
        EXPECT_EQ(ghost->geometry().bottom(), objects->mapTo(&tracks(), objects->rect().bottomLeft()).y());
        EXPECT_DOUBLE_EQ(moved->startTime(), 1) << "nothing moves before the drop";
    });
    EXPECT_TRUE(ghosts().isEmpty());
    EXPECT_DOUBLE_EQ(app::alphaValue(view), 1);
    EXPECT_EQ(objects->previewSV(), nullptr);
    roundTrip(
        [&] {
            EXPECT_EQ(rowOf(moved), 0);
            EXPECT_DOUBLE_EQ(moved->startTime(), 5);
            EXPECT_NEAR(cut->startTime(), 7, 1e-6) << "the overlap rules cut its neighbour back";
            EXPECT_NEAR(cut->duration(), 2, 1e-6);
        },
        [&] {
            EXPECT_EQ(rowOf(moved), 0);
            EXPECT_DOUBLE_EQ(moved->startTime(), 1);
            EXPECT_DOUBLE_EQ(cut->startTime(), 6);
            EXPECT_DOUBLE_EQ(cut->duration(), 3);
        });
}

TEST_F(TimelineClipMoveTest, AMusicClipOnTheSpareRowOpensALayerAndComesBackWithUndo)
{
    const auto stays = onRow(EditorSourceMakers::music(0, 2), TrackLayerIndex::Audio, 0);
    const auto moved = onRow(EditorSourceMakers::music(3, 2), TrackLayerIndex::Audio, 0);
    show();
    ASSERT_EQ(rows(TrackLayerIndex::Audio).size(), 2);
    TrackView* spare = rows(TrackLayerIndex::Audio).last();
    dragClip(moved, landing(spare, moved, 6), [&] {
        EXPECT_EQ(tracks().willInTrackView(), spare);
        EXPECT_EQ(spare->previewSV(), viewOf(moved));
    });
    roundTrip(
        [&] {
            EXPECT_EQ(rowOf(moved), 1);
            EXPECT_EQ(rowOf(stays), 0);
            EXPECT_DOUBLE_EQ(moved->startTime(), 6);
            EXPECT_EQ(rows(TrackLayerIndex::Audio).size(), 3) << "a new spare row below";
            EXPECT_EQ(moved->annotaionLayerIndex(), TrackLayerIndex::index(1, TrackLayerIndex::Audio));
        },
        [&] {
            EXPECT_EQ(rowOf(moved), 0);
            EXPECT_DOUBLE_EQ(moved->startTime(), 3);
            EXPECT_EQ(rows(TrackLayerIndex::Audio).size(), 2);
        });
}

TEST_F(TimelineClipMoveTest, AClipDraggedAlongTheMainRowTakesThePlaceItsPreviewShowed)
{
    // clip [0, 10), then [10, 15) and [15, 20); the last goes to 2 s.
    const auto second = mainClip(10, 5);
    const auto third = mainClip(15, 5);
    show();
    TrackView* main = rows(TrackLayerIndex::Video).first();
    // Vertically anywhere: the one video row takes it.
    dragClip(third, landing(rows(TrackLayerIndex::Objects).first(), third, 2), [&] {
        EXPECT_EQ(tracks().willInTrackView(), main);
        EXPECT_FLOAT_EQ(viewOf(third)->previewStartTime(), 0);
        EXPECT_FLOAT_EQ(viewOf(clip)->previewStartTime(), 5);
        EXPECT_FLOAT_EQ(viewOf(second)->previewStartTime(), 15);
        EXPECT_NEAR(viewOf(clip)->frame().x(), 5 * kMoveRate, 1e-3);
    });
    roundTrip(
        [&] {
            EXPECT_DOUBLE_EQ(third->startTime(), 0);
            EXPECT_DOUBLE_EQ(clip->startTime(), 5);
            EXPECT_DOUBLE_EQ(second->startTime(), 15);
            EXPECT_EQ(project->tracks().first()->sources(),
                      (QList<engine::QVSourcePtr>{third, clip, second}));
        },
        [&] {
            EXPECT_DOUBLE_EQ(clip->startTime(), 0);
            EXPECT_DOUBLE_EQ(second->startTime(), 10);
            EXPECT_DOUBLE_EQ(third->startTime(), 15);
            EXPECT_EQ(project->tracks().first()->sources(),
                      (QList<engine::QVSourcePtr>{clip, second, third}));
        });
}

TEST_F(TimelineClipMoveTest, AMainClipLetGoOnAnotherVideoRowChangesItsStartAsAStepOfItsOwn)
{
    project->addTrack();
    const auto upper = videoSource(QStringLiteral("upper.mp4"));
    upper->setDuration(2);
    upper->setAnnotaionLayerIndex(TrackLayerIndex::index(1, TrackLayerIndex::Video));
    ASSERT_TRUE(project->addSource(upper, 12, 1, engine::QVProject::QVSourceHandleTypeNone));
    show();
    ASSERT_EQ(rows(TrackLayerIndex::Video).size(), 2);
    dragClip(clip, landing(rows(TrackLayerIndex::Video).at(1), clip, 3),
             [&] { EXPECT_EQ(tracks().willInTrackView(), rows(TrackLayerIndex::Video).at(1)); });
    roundTrip(
        [&] {
            EXPECT_DOUBLE_EQ(clip->startTime(), 3);
            EXPECT_EQ(rowOf(clip), 0) << "it stays on its row";
        },
        [&] { EXPECT_DOUBLE_EQ(clip->startTime(), 0); });
}
