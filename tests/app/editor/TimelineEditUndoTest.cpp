#include "TimelineUndoFixture.h"

using namespace vdtest;
using app::EditorEditOperations;
using app::QVUndoManager;
using app::TrackLayerIndex;

namespace {

class TimelineEditUndoTest : public TimelineUndoTest
{};

} // namespace

TEST_F(TimelineEditUndoTest, SplittingTheSelectedClipIsOneStepBothWays)
{
    const auto song = onAudioRow(EditorSourceMakers::music(2, 10), 0);
    showProject();
    tracks().selectSourceWithoutRespond(song);
    views.timeLineView->setCurrentTime(5);
    operations.operate(EditorEditOperations::SplitOperation, false);
    ASSERT_EQ(project->annotations().size(), 2);
    const auto tail =
        project->annotations().at(0) == song ? project->annotations().at(1) : project->annotations().at(0);
    roundTrip(
        [&] {
            EXPECT_DOUBLE_EQ(song->duration(), 3);
            EXPECT_TRUE(project->annotations().contains(tail));
            EXPECT_DOUBLE_EQ(tail->startTime(), 5);
            EXPECT_EQ(tracks().aSourceLayers().at(0).size(), 2);
        },
        [&] {
            EXPECT_DOUBLE_EQ(song->duration(), 10);
            EXPECT_EQ(project->annotations(), engine::QVProject::SourceList{song});
            EXPECT_EQ(tracks().aSourceLayers().at(0), QList<engine::QVSourcePtr>{song});
        });
}

TEST_F(TimelineEditUndoTest, SplittingEveryClipUnderThePlayHeadIsOneStepBothWays)
{
    const auto song = onAudioRow(EditorSourceMakers::music(0, 8), 0);
    const auto text = EditorSourceMakers::text(0, 8);
    text->setAnnotaionLayerIndex(TrackLayerIndex::index(0, TrackLayerIndex::Objects));
    EditorSourceMakers::add(project, text);
    showProject();
    views.timeLineView->setCurrentTime(4);
    operations.operate(EditorEditOperations::SplitOperation, false);
    roundTrip(
        [&] {
            EXPECT_EQ(project->assetClips().size(), 2);
            EXPECT_EQ(project->annotations().size(), 3);
            EXPECT_DOUBLE_EQ(clip->duration(), 4);
            EXPECT_DOUBLE_EQ(song->duration(), 4);
            EXPECT_EQ(tracks().v_trackViews().at(0)->clipViews().size(), 2);
        },
        [&] {
            EXPECT_EQ(project->assetClips(), engine::QVProject::SourceList{clip});
            EXPECT_EQ(project->annotations().size(), 2);
            EXPECT_DOUBLE_EQ(clip->duration(), 10);
            EXPECT_DOUBLE_EQ(song->duration(), 8);
            EXPECT_DOUBLE_EQ(text->duration(), 8);
            EXPECT_EQ(tracks().v_trackViews().at(0)->clipViews().size(), 1);
        });
}

TEST_F(TimelineEditUndoTest, ThePlacementCutsOnARowAreOneStepBothWays)
{
    const auto head = onAudioRow(EditorSourceMakers::music(0, 3), 0);
    const auto inside = onAudioRow(EditorSourceMakers::music(3.5, 1), 0);
    const auto tail = onAudioRow(EditorSourceMakers::music(5, 3), 0);
    const auto around = onAudioRow(EditorSourceMakers::music(0, 10), 1);
    showProject();
    // Placed over both rows, as a drag's end collects for undo.
    const auto placed = EditorSourceMakers::music(2, 4);
    onAudioRow(placed, 0);
    tracks().adjustSource(placed, tracks().aSourceLayers().at(0), true);
    tracks().adjustSource(placed, tracks().aSourceLayers().at(1), true);
    history().changeSourceInfoWithDictArrM(tracks().undoUpdateArrM());
    tracks().removeSource(placed);
    endTurn();
    const auto pieceOf = [&] {
        for (const engine::QVSourcePtr& source : project->annotations()) {
            if (source->annotaionLayerIndex() == 16385 && source != around)
                return source;
        }
        return engine::QVSourcePtr();
    };
    const engine::QVSourcePtr piece = pieceOf();
    ASSERT_TRUE(piece);
    roundTrip(
        [&] {
            EXPECT_DOUBLE_EQ(head->duration(), 2) << "cut where the placed clip starts";
            EXPECT_FALSE(project->annotations().contains(inside)) << "covered whole";
            EXPECT_DOUBLE_EQ(tail->startTime(), 6);
            EXPECT_DOUBLE_EQ(tail->duration(), 2);
            EXPECT_DOUBLE_EQ(tail->trimLocation(), 1);
            EXPECT_DOUBLE_EQ(around->duration(), 2);
            EXPECT_EQ(pieceOf(), piece);
            EXPECT_DOUBLE_EQ(piece->startTime(), 6);
            EXPECT_DOUBLE_EQ(piece->trimLocation(), 6);
        },
        [&] {
            EXPECT_DOUBLE_EQ(head->duration(), 3);
            EXPECT_TRUE(project->annotations().contains(inside));
            EXPECT_DOUBLE_EQ(inside->startTime(), 3.5);
            EXPECT_DOUBLE_EQ(tail->startTime(), 5);
            EXPECT_DOUBLE_EQ(tail->duration(), 3);
            EXPECT_DOUBLE_EQ(tail->trimLocation(), 0);
            EXPECT_DOUBLE_EQ(around->duration(), 10);
            EXPECT_FALSE(pieceOf());
            const QList<engine::QVSourcePtr> row = tracks().aSourceLayers().at(0);
            EXPECT_EQ(row.size(), 3);
            for (const engine::QVSourcePtr& source : {head, inside, tail})
                EXPECT_TRUE(row.contains(source));
        });
}

TEST_F(TimelineEditUndoTest, DeletingAClipPutsItBackOnItsRowAndTakesItAgain)
{
    const auto song = onAudioRow(EditorSourceMakers::music(1, 3), 0);
    const auto other = onAudioRow(EditorSourceMakers::music(5, 3), 1);
    const auto second = videoSource(QStringLiteral("second.mp4"));
    second->setDuration(4);
    ASSERT_TRUE(project->addSource(second, 10, 0, engine::QVProject::QVSourceHandleTypeNone));
    showProject();
    struct Case
    {
        const char* name;
        engine::QVSourcePtr source;
        double start;
        std::int64_t layerIndex;
    };
    const Case cases[] = {
        {"a music clip", song, 1, 16384},
        {"the first main clip", clip, 0, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tracks().selectSourceWithoutRespond(c.source);
        ASSERT_TRUE(tracks().selectedSourceView());
        operations.operate(EditorEditOperations::DeleteOperation, false);
        roundTrip([&] { EXPECT_FALSE(project->holds(c.source)); },
                  [&] {
                      EXPECT_TRUE(project->holds(c.source));
                      EXPECT_DOUBLE_EQ(c.source->startTime(), c.start) << "where it was";
                      EXPECT_EQ(c.source->annotaionLayerIndex(), c.layerIndex);
                      EXPECT_GE(tracks().rowOfSource(c.source), 0);
                  });
        EXPECT_EQ(other->annotaionLayerIndex(), 16385);
        history().undo();
        endTurn();
    }
}

TEST_F(TimelineEditUndoTest, DeletingARowWithItsClipsIsOneStepBothWays)
{
    const auto first = onAudioRow(EditorSourceMakers::music(0, 3), 0);
    const auto second = onAudioRow(EditorSourceMakers::music(4, 3), 0);
    const auto above = onAudioRow(EditorSourceMakers::music(1, 2), 1);
    showProject();
    tracks().selectLayerWithoutRespond(16384);
    ASSERT_TRUE(tracks().canDelete());
    operations.operate(EditorEditOperations::DeleteOperation, false);
    roundTrip(
        [&] {
            EXPECT_FALSE(project->holds(first));
            EXPECT_FALSE(project->holds(second));
            EXPECT_EQ(above->annotaionLayerIndex(), 16384) << "the row above moved down";
            EXPECT_EQ(tracks().a_trackViews().size(), 2);
        },
        [&] {
            EXPECT_TRUE(project->holds(first));
            EXPECT_TRUE(project->holds(second));
            EXPECT_DOUBLE_EQ(first->startTime(), 0);
            EXPECT_DOUBLE_EQ(second->startTime(), 4);
            EXPECT_EQ(first->annotaionLayerIndex(), 16384);
            EXPECT_EQ(above->annotaionLayerIndex(), 16385);
            EXPECT_EQ(tracks().a_trackViews().size(), 3);
        });
}

TEST_F(TimelineEditUndoTest, TheLastRowComesBackToo)
{
    const auto lower = onAudioRow(EditorSourceMakers::music(0, 3), 0);
    const auto last = onAudioRow(EditorSourceMakers::music(2, 3), 1);
    showProject();
    tracks().selectLayerWithoutRespond(16385);
    operations.operate(EditorEditOperations::DeleteOperation, false);
    roundTrip(
        [&] {
            EXPECT_FALSE(project->holds(last));
            EXPECT_EQ(tracks().aSourceLayers().size(), 1);
        },
        [&] {
            EXPECT_TRUE(project->holds(last));
            EXPECT_EQ(last->annotaionLayerIndex(), 16385);
            EXPECT_EQ(tracks().aSourceLayers().size(), 2);
            EXPECT_EQ(lower->annotaionLayerIndex(), 16384);
        });
}
