#include "EditorSourceMakers.h"
#include "TimelineLiveFixture.h"

#include "app/editor/timeline/SourceView.h"
#include "app/editor/timeline/TrackLayerIndex.h"
#include "app/ui/LayerStyle.h"

#include "support/SyntheticInput.h"

using namespace vdtest;
using app::SourceView;
using app::TrackLayerIndex;
using app::TrackView;

namespace {

// Undo records keep times as text read back in single precision.
constexpr double kRecordedTime = 1e-5;

// Clips of a real editor dragged by their body across its rows with the
// display's pointer: what the rows show while the pointer is held, where the
// clips land, and the one step that takes the drop back and forth.
class TimelineDragLiveTest : public TimelineLiveTest
{
protected:
    // Shows the project's new length on the ruler, so every clip is in
    // view, and waits for the rows to follow the ruler's new scale.
    void settle()
    {
        editor->timeLineView()->setDuration(project()->duration());
        ASSERT_TRUE(rowsFollowTheRuler());
    }
    SourceView* viewOf(const engine::QVSourcePtr& source) const
    {
        const int row = tracks()->rowOfSource(source);
        const QList<TrackView*>& rows = tracks()->trackViewsOfKind(TrackLayerIndex::kindOfSource(*source));
        return row >= 0 ? rows[row]->sourceViewForSource(source) : nullptr;
    }
    // A row's point at a time, in the row and on the screen.
    QPoint inRow(const TrackView* row, double time) const
    {
        const double x = row->frontOffset() + (time - tracks()->originTime()) * tracks()->pixPerSeconds();
        return QPoint(int(std::lround(x)), row->height() / 2);
    }
    QPoint onRow(const TrackView* row, double time) const { return row->mapToGlobal(inRow(row, time)); }
    // Holds the clip by its middle and brings it, in steps, to where it
    // starts at `start` with its middle over `row`; the caller lets go.
    void hold(const engine::QVSourcePtr& source, const TrackView* row, double start)
    {
        const SourceView* view = viewOf(source);
        ASSERT_TRUE(view);
        showRow(row);
        const QPoint from = view->mapToGlobal(QPoint(view->width() / 2, view->height() / 2));
        const QPoint to = onRow(row, start + source->duration() / 2);
        ASSERT_TRUE(pressClip(view, from)) << "the clip never took the press";
        for (int step = 1; step <= 5; ++step) {
            SyntheticInput::moveTo(from + (to - from) * step / 5);
            spin(40);
        }
        // The ghost is held by its middle: it follows the pointer's last
        // move along the rows.
        ASSERT_TRUE(waitUntil([&] {
            return tracks()->dragView() && !ghosts().isEmpty() &&
                   std::abs(ghosts().first()->mapToGlobal(ghosts().first()->rect().center()).x() - to.x()) <=
                       2;
        })) << "the ghost reached the pointer";
        ASSERT_TRUE(waitForMainQueue());
    }
    void letGo()
    {
        SyntheticInput::release();
        ASSERT_TRUE(waitUntil([&] { return !tracks()->dragView(); }));
        ASSERT_TRUE(waitForMainQueue());
    }
    QList<SourceView*> ghosts() const
    {
        return tracks()->findChildren<SourceView*>(Qt::FindDirectChildrenOnly);
    }
    // The row alone, as the track area draws it without the ghost over it.
    static QColor rowPixel(TrackView* row, QPoint at) { return row->grab().toImage().pixelColor(at); }
    // The time a drop may miss by: a pointer step of a whole pixel.
    double pixelTime() const { return 1.5 / tracks()->pixPerSeconds(); }
    void undoAndRedo(const std::function<void()>& dropped, const std::function<void()>& before)
    {
        app::QVUndoManager& history = app::QVUndoManager::defaultManager();
        eventually(dropped);
        expectConsistent("dropped");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            // The step's registrations close with the turn of the event loop.
            ASSERT_TRUE(waitForMainQueue());
            ASSERT_TRUE(history.canUndo());
            history.undo();
            eventually(before);
            expectConsistent("undone");
            ASSERT_TRUE(history.canRedo());
            history.redo();
            eventually(dropped);
            expectConsistent("redone");
        }
    }
};

} // namespace

TEST_F(TimelineDragLiveTest, ATextHeldLevelWithTheVideoRowCutsItsNeighbourInTwoAndLandsOnItsOwnRow)
{
    const auto longText = EditorSourceMakers::text(0.1, 1.8, QStringLiteral("Long"));
    const auto shortText = EditorSourceMakers::text(2.1, 0.3, QStringLiteral("S"));
    tracks()->addSource(longText);
    tracks()->addSource(shortText, TrackLayerIndex::index(0, TrackLayerIndex::Objects));
    settle();
    TrackView* objects = tracks()->o_trackViews().first();
    ASSERT_EQ(tracks()->rowOfSource(shortText), 0);
    showRow(objects);
    const QColor textColour = rowPixel(objects, inRow(objects, 0.5));
    const QColor bare = rowPixel(objects, inRow(objects, 2.8));
    ASSERT_FALSE(near(textColour, bare, 12)) << "a text clip shows on its row";
    SourceView* shortView = viewOf(shortText);
    const QPoint inClip(shortView->width() - 6, shortView->height() - 5);
    // The clip as its row draws it: see-through over the row.
    const QColor clipPixel = rowPixel(objects, shortView->mapTo(objects, inClip));

    hold(shortText, tracks()->v_trackViews().first(), 0.8);
    // No row takes a text there; its own row, the lowest, shows the drop:
    // the long text in two pieces around the landing span.
    EXPECT_EQ(tracks()->willInTrackView(), nullptr);
    EXPECT_EQ(objects->previewSV(), shortView);
    EXPECT_EQ(objects->relateSourceInfo().size(), 1);
    EXPECT_TRUE(near(rowPixel(objects, inRow(objects, 0.5)), textColour, 12));
    EXPECT_TRUE(near(rowPixel(objects, inRow(objects, 0.95)), bare, 12)) << "the landing span is cut out";
    EXPECT_TRUE(near(rowPixel(objects, inRow(objects, 1.5)), textColour, 12))
        << "the tail shows as a second piece";
    // The ghost: a see-through copy over the track area, level with that row.
    ASSERT_EQ(ghosts().size(), 1);
    SourceView* ghost = ghosts().first();
    EXPECT_DOUBLE_EQ(app::alphaValue(ghost), 0.5);
    EXPECT_EQ(ghost->mapTo(tracks(), ghost->rect().bottomLeft()).y(),
              objects->mapTo(tracks(), objects->rect().bottomLeft()).y());
    const QColor seen = tracks()->grab().toImage().pixelColor(ghost->mapTo(tracks(), inClip));
    const QColor under = rowPixel(objects, objects->mapFrom(tracks(), ghost->mapTo(tracks(), inClip)));
    const QColor half((clipPixel.red() + under.red()) / 2, (clipPixel.green() + under.green()) / 2,
                      (clipPixel.blue() + under.blue()) / 2);
    EXPECT_TRUE(near(seen, half, 10)) << seen.name().toStdString() << " over " << under.name().toStdString()
                                      << " of " << clipPixel.name().toStdString();
    letGo();

    EXPECT_TRUE(ghosts().isEmpty());
    EXPECT_DOUBLE_EQ(app::alphaValue(shortView), 1);
    EXPECT_TRUE(objects->relateSourceInfo().isEmpty());
    const double landed = shortText->startTime();
    EXPECT_NEAR(landed, 0.8, pixelTime());
    undoAndRedo(
        [&] {
            EXPECT_EQ(tracks()->rowOfSource(shortText), 0);
            EXPECT_NEAR(shortText->startTime(), landed, kRecordedTime);
            EXPECT_NEAR(longText->duration(), landed - 0.1, 1e-4) << "the overlap rules split its neighbour";
            ASSERT_EQ(tracks()->oSourceLayers().first().size(), 3);
            showRow(objects);
            EXPECT_FALSE(near(rowPixel(objects, inRow(objects, 0.95)), bare, 12))
                << "the text lies there now";
            EXPECT_TRUE(near(rowPixel(objects, inRow(objects, 1.5)), textColour, 12));
        },
        [&] {
            EXPECT_NEAR(shortText->startTime(), 2.1, kRecordedTime);
            EXPECT_NEAR(longText->duration(), 1.8, kRecordedTime);
            EXPECT_EQ(tracks()->oSourceLayers().first().size(), 2);
        });
}

TEST_F(TimelineDragLiveTest, MusicLetGoOnTheSpareRowOpensALayerAndANewSpareRowBelow)
{
    const QString path =
        media(QStringLiteral("song.m4a"), {.seconds = 3, .audioFrequency = 660, .video = false});
    const auto stays = EditorSourceMakers::music(0, 0.8);
    const auto moved = EditorSourceMakers::music(1, 0.6);
    for (const auto& song : {stays, moved})
        song->setFilePath(path);
    tracks()->addSource(stays);
    tracks()->addSource(moved, TrackLayerIndex::index(0, TrackLayerIndex::Audio));
    settle();
    ASSERT_EQ(tracks()->a_trackViews().size(), 2);
    TrackView* spare = tracks()->a_trackViews().last();

    hold(moved, spare, 0.6);
    EXPECT_EQ(tracks()->willInTrackView(), spare);
    EXPECT_EQ(spare->previewSV(), viewOf(moved));
    letGo();

    const double landed = moved->startTime();
    EXPECT_NEAR(landed, 0.6, pixelTime());
    undoAndRedo(
        [&] {
            EXPECT_EQ(tracks()->rowOfSource(moved), 1);
            EXPECT_EQ(tracks()->rowOfSource(stays), 0);
            EXPECT_NEAR(moved->startTime(), landed, kRecordedTime);
            EXPECT_EQ(tracks()->a_trackViews().size(), 3);
        },
        [&] {
            EXPECT_EQ(tracks()->rowOfSource(moved), 0);
            EXPECT_NEAR(moved->startTime(), 1, kRecordedTime);
            EXPECT_EQ(tracks()->a_trackViews().size(), 2);
        });
}

TEST_F(TimelineDragLiveTest, APhotoDraggedAlongTheMainRowGoesFirstAndTheRecordingMakesRoom)
{
    const auto photo = photoClip(QStringLiteral("magenta.png"), Qt::magenta, 1);
    ASSERT_TRUE(photo);
    tracks()->addSource(photo);
    settle();
    const engine::QVSourcePtr recording = project()->assetClips().first();
    ASSERT_DOUBLE_EQ(photo->startTime(), 2);
    TrackView* main = tracks()->v_trackViews().first();
    showRow(main);
    const auto magentaAt = [&](double time) {
        const QColor colour = rowPixel(main, inRow(main, time));
        return colour.red() > 200 && colour.green() < 60 && colour.blue() > 200;
    };
    ASSERT_TRUE(magentaAt(2.5));
    ASSERT_FALSE(magentaAt(0.5));

    // Held over the object rows: the one video row still takes it.
    hold(photo, tracks()->o_trackViews().first(), 0.3);
    EXPECT_EQ(tracks()->willInTrackView(), main);
    EXPECT_FLOAT_EQ(viewOf(photo)->previewStartTime(), 0);
    EXPECT_FLOAT_EQ(viewOf(recording)->previewStartTime(), 1);
    EXPECT_TRUE(magentaAt(0.5)) << "the row shows the photo first";
    EXPECT_FALSE(magentaAt(2.5)) << "and the recording after it";
    letGo();

    undoAndRedo(
        [&] {
            EXPECT_NEAR(photo->startTime(), 0, kRecordedTime);
            EXPECT_NEAR(recording->startTime(), 1, kRecordedTime);
            showRow(main);
            EXPECT_TRUE(magentaAt(0.5));
            EXPECT_FALSE(magentaAt(2.5));
        },
        [&] {
            EXPECT_NEAR(photo->startTime(), 2, kRecordedTime);
            EXPECT_NEAR(recording->startTime(), 0, kRecordedTime);
        });
}
