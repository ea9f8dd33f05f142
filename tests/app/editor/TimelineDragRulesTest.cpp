#include "EditorSourceMakers.h"

#include "app/editor/timeline/MainRowArrangement.h"
#include "app/editor/timeline/MainRowTrimClosing.h"
#include "app/editor/timeline/SourceView.h"
#include "app/editor/timeline/TrackView.h"
#include "app/editor/timeline/VideoTrackView.h"
#include "engine/model/QVVideoSource.h"

#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <memory>

using namespace vdtest;
using app::SourceView;
using app::TrackView;

namespace {

// 50 points a second: 10 points, the reach of a snap, are 0.2 s.
constexpr double kSnapRate = 50;
constexpr double kSnapTolerance = 1e-4;

enum class ClipKind { Text, Video, Music, Photo };

engine::QVSourcePtr clipOf(ClipKind kind, double start, double duration)
{
    switch (kind) {
    case ClipKind::Video: {
        auto source = engine::QVVideoSource::sourceWithFilePath(QStringLiteral("/nowhere/clip.mp4"), false);
        source->setStartTime(start);
        source->setDuration(duration);
        return source;
    }
    case ClipKind::Music:
        return EditorSourceMakers::music(start, duration);
    case ClipKind::Photo:
        return EditorSourceMakers::image(engine::QVSource::ClipSubType, {}, start, duration);
    case ClipKind::Text:
        break;
    }
    return EditorSourceMakers::text(start, duration);
}

// Rows on their own, laid out at 50 points a second from time 0, with the
// clips of other rows the track area would offer them.
class TimelineDragRulesTest : public TempHomeTest
{
protected:
    template <typename Row = TrackView>
    std::unique_ptr<TrackView> row(const QList<engine::QVSourcePtr>& sources)
    {
        std::unique_ptr<TrackView> made(Row::view());
        made->resize(1600, 40);
        made->setSources(sources);
        made->updateOriginTime(0, kSnapRate);
        made->setAdjustBlock([this](TrackView*, SourceView*) { return outside; });
        return made;
    }
    // The clip view dragged by its body, with the copy that follows the
    // pointer standing at `showStart`.
    static void liftBody(SourceView* view, float showStart)
    {
        view->setControlType(SourceView::Middle);
        auto copy = view->copy();
        copy->setParent(view->parentWidget());
        copy->setFrame(QRectF(showStart * kSnapRate, 0, view->frame().width(), view->frame().height()));
        view->setPreviewView(copy.release());
        view->setShowStartTime(showStart);
        view->setShowDuration(float(view->source()->duration()));
    }

    QList<engine::QVSourcePtr> outside;
};

} // namespace

TEST_F(TimelineDragRulesTest, ATrimmedEdgeSnapsToANeighbourTimeZeroOrAnotherRowWithinItsMedia)
{
    struct Span
    {
        double start;
        double end;
    };
    const struct
    {
        const char* name;
        ClipKind kind;
        int edge;
        double start, duration, trim, mediaLength;
        QList<Span> neighbours, others;
        double snappedStart, snappedDuration, snappedTrim;
    } cases[] = {
        {"a head 7.5 points after a neighbour's end",
         ClipKind::Text,
         SourceView::LeftEdge,
         5.15,
         3.85,
         0,
         0,
         {{1, 5}},
         {},
         5,
         4,
         0},
        {"a head exactly 10 points away",
         ClipKind::Text,
         SourceView::LeftEdge,
         5.2,
         3.8,
         0,
         0,
         {{1, 5}},
         {},
         5.2,
         3.8,
         0},
        {"a video head that would start before its media",
         ClipKind::Video,
         SourceView::LeftEdge,
         5.15,
         3.85,
         0.1,
         20,
         {{1, 5}},
         {},
         5.15,
         3.85,
         0.1},
        {"the same head takes another row's start it reaches",
         ClipKind::Video,
         SourceView::LeftEdge,
         5.15,
         3.85,
         0.1,
         20,
         {{1, 5}},
         {{5.1, 7}},
         5.1,
         3.9,
         0.05},
        {"a music tail passes a start beyond its media for one within",
         ClipKind::Music,
         SourceView::RightEdge,
         0,
         19.95,
         10,
         30,
         {},
         {{20.1, 25}, {19.9, 22}},
         0,
         19.9,
         10},
        {"a photo head near time 0", ClipKind::Photo, SourceView::LeftEdge, 0.1, 2.9, 0, 0, {}, {}, 0, 3, 0},
        {"a video head near time 0 before its media",
         ClipKind::Video,
         SourceView::LeftEdge,
         0.1,
         2.9,
         0.05,
         20,
         {},
         {},
         0.1,
         2.9,
         0.05},
        {"a neighbour 8 points away before another row 1 point away",
         ClipKind::Text,
         SourceView::LeftEdge,
         5.16,
         3.84,
         0,
         0,
         {{1, 5}},
         {{5.14, 6}},
         5,
         4,
         0},
        {"the first near clip of another row, its start before its nearer end",
         ClipKind::Text,
         SourceView::LeftEdge,
         5,
         4,
         0,
         0,
         {},
         {{4.94, 4.98}, {4.99, 6}},
         4.94,
         4.06,
         0},
        {"a tail 5 points before a neighbour's start",
         ClipKind::Text,
         SourceView::RightEdge,
         1,
         2.9,
         0,
         0,
         {{4, 6}},
         {},
         1,
         3,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::QVSourcePtr trimmed = clipOf(c.kind, c.start, c.duration);
        trimmed->setTrimLocation(c.trim);
        trimmed->setOriginalDuration(float(c.mediaLength));
        QList<engine::QVSourcePtr> sources;
        for (const Span& span : c.neighbours)
            sources << EditorSourceMakers::text(span.start, span.end - span.start);
        sources << trimmed;
        outside.clear();
        for (const Span& span : c.others)
            outside << EditorSourceMakers::text(span.start, span.end - span.start);
        const auto track = row(sources);
        SourceView* view = track->sourceViewForSource(trimmed);
        ASSERT_TRUE(view);
        const double right = view->frame().right();
        const double left = view->frame().left();
        view->setControlType(c.edge);
        track->adjustView(view);
        EXPECT_NEAR(trimmed->startTime(), c.snappedStart, kSnapTolerance);
        EXPECT_NEAR(trimmed->duration(), c.snappedDuration, kSnapTolerance);
        EXPECT_NEAR(trimmed->trimLocation(), c.snappedTrim, kSnapTolerance);
        // The edge moves with the clip; the other edge stays where it was.
        if (c.edge == SourceView::LeftEdge) {
            EXPECT_NEAR(view->frame().left(), c.snappedStart * kSnapRate, kSnapTolerance);
            EXPECT_NEAR(view->frame().right(), right, kSnapTolerance);
        } else {
            EXPECT_NEAR(view->frame().left(), left, kSnapTolerance);
            EXPECT_NEAR(view->frame().right(), (c.snappedStart + c.snappedDuration) * kSnapRate,
                        kSnapTolerance);
        }
    }
}

TEST_F(TimelineDragRulesTest, ADraggedBodySnapsItsCopyAndLandingStartButNeverTheClip)
{
    const struct
    {
        const char* name;
        float showStart;
        bool ownClipOffered;
        float landing;
        double copyX;
    } cases[] = {
        // The clip is 2 s long; its neighbour starts at 10 s and ends at 12 s.
        {"its end 6 points before the neighbour's start", 7.88f, false, 8, 400},
        {"its start 8 points after the neighbour's end", 12.16f, false, 12, 600},
        {"back near its own start on its own row", 1.1f, true, 1, 50},
        {"near time 0", 0.15f, true, 0, 0},
        {"too far from anything", 5, true, 5, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::QVSourcePtr dragged = EditorSourceMakers::text(1, 2);
        const engine::QVSourcePtr neighbour = EditorSourceMakers::text(10, 2);
        const auto track = row({dragged, neighbour});
        outside = c.ownClipOffered ? QList<engine::QVSourcePtr>{dragged} : QList<engine::QVSourcePtr>{};
        SourceView* view = track->sourceViewForSource(dragged);
        liftBody(view, c.showStart);
        track->adjustView(view);
        EXPECT_FLOAT_EQ(view->showStartTime(), c.landing);
        EXPECT_NEAR(view->previewView()->frame().x(), c.copyX, kSnapTolerance);
        EXPECT_DOUBLE_EQ(dragged->startTime(), 1);
        EXPECT_DOUBLE_EQ(dragged->duration(), 2);
        EXPECT_DOUBLE_EQ(dragged->trimLocation(), 0);
    }
}

TEST_F(TimelineDragRulesTest, ARowShowsWhatADropWouldCutHideOrSplitAndForgetsItAfterwards)
{
    // Music over [2, 10) from 1 s into its file.
    const engine::QVSourcePtr song = EditorSourceMakers::music(2, 8);
    song->setTrimLocation(1);
    const auto track = row({song});
    SourceView* songView = track->sourceViewForSource(song);
    const auto otherRow = row({EditorSourceMakers::text(0, 2)});
    SourceView* dragged = otherRow->clipViews().first();
    const struct
    {
        const char* name;
        float start, end;
        bool hidden;
        float shownStart, shownDuration, shownTrim;
        bool split;
    } cases[] = {
        {"[4, 6) within it", 4, 6, false, 2, 2, 1, true},
        {"[8, 12) over its end", 8, 12, false, 2, 6, 1, false},
        {"[0, 3) over its start", 0, 3, false, 3, 7, 2, false},
        {"[1, 11) over all of it", 1, 11, true, 2, 8, 1, false},
        {"then [5, 7) within it again", 5, 7, false, 2, 3, 1, true},
        {"[10, 12) touching its end", 10, 12, false, 2, 8, 1, false},
        {"[2, 10) exactly over it", 2, 10, true, 2, 8, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dragged->setShowStartTime(c.start);
        dragged->setShowDuration(c.end - c.start);
        track->setPreviewSV(dragged);
        EXPECT_EQ(songView->isHidden(), c.hidden);
        EXPECT_TRUE(songView->isPreview());
        if (!c.hidden) {
            EXPECT_FLOAT_EQ(songView->previewStartTime(), c.shownStart);
            EXPECT_FLOAT_EQ(songView->previewDuration(), c.shownDuration);
            EXPECT_FLOAT_EQ(songView->previewTrimLocation(), c.shownTrim);
            EXPECT_NEAR(songView->frame().x(), c.shownStart * kSnapRate, kSnapTolerance);
            EXPECT_NEAR(songView->frame().width(), c.shownDuration * kSnapRate, kSnapTolerance);
        }
        ASSERT_EQ(track->relateSourceInfo().size(), c.split ? 1 : 0);
        if (!c.split)
            continue;
        // The tail: a view of a copy of the song, on the row but in no list of it.
        const app::TrackView::RelatedPiece piece = track->relateSourceInfo().value(song.get());
        ASSERT_TRUE(piece.view);
        EXPECT_NE(piece.source, song);
        EXPECT_FALSE(track->sources().contains(piece.source));
        EXPECT_EQ(piece.view->source(), piece.source);
        EXPECT_TRUE(track->clipViews().contains(piece.view.data()));
        EXPECT_FALSE(track->sourceViewsForSource(song)->contains(piece.view.data()));
        EXPECT_FLOAT_EQ(piece.view->previewStartTime(), c.end);
        EXPECT_FLOAT_EQ(piece.view->previewDuration(), 10 - c.end);
        EXPECT_FLOAT_EQ(piece.view->previewTrimLocation(), 1 + (c.end - 2));
        EXPECT_NEAR(piece.view->frame().x(), c.end * kSnapRate, kSnapTolerance);
        EXPECT_DOUBLE_EQ(piece.source->startTime(), 2) << "the copy itself is never moved";
    }
    // Mid-split, the preview ends: the tail goes, the song shows as it is.
    dragged->setShowStartTime(4);
    dragged->setShowDuration(2);
    track->setPreviewSV(dragged);
    const QPointer<SourceView> tail = track->relateSourceInfo().value(song.get()).view;
    ASSERT_TRUE(tail);
    track->setPreviewSV(nullptr);
    EXPECT_TRUE(track->relateSourceInfo().isEmpty());
    EXPECT_TRUE(waitDeleted(tail));
    EXPECT_EQ(track->clipViews(), QList<SourceView*>{songView});
    EXPECT_FALSE(songView->isHidden());
    EXPECT_FALSE(songView->isPreview());
    EXPECT_NEAR(songView->frame().width(), 8 * kSnapRate, kSnapTolerance);
    EXPECT_DOUBLE_EQ(song->startTime(), 2);
    EXPECT_DOUBLE_EQ(song->duration(), 8);
    EXPECT_DOUBLE_EQ(song->trimLocation(), 1);
}

TEST_F(TimelineDragRulesTest, TheMainRowMakesRoomEndToEndWhereTheProposedStartFalls)
{
    // Three 5 s clips at 0, 5 and 10 s; the middle one is dragged.
    const QList<app::MainRowArrangement::Clip> others{{0, 5}, {10, 5}};
    const struct
    {
        float proposed;
        float first, third, dragged;
    } cases[] = {
        {2, 5, 10, 0}, {4, 5, 10, 0}, {5, 0, 10, 5}, {7, 0, 5, 10}, {12, 0, 5, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        const auto arranged = app::MainRowArrangement::of({c.proposed, 5, 5, true}, others);
        EXPECT_EQ(arranged.clipStarts, (QList<float>{c.first, c.third}));
        EXPECT_FLOAT_EQ(arranged.draggedStart, c.dragged);
    }

    // A 5 s clip from another row over clips at 0 and 5 s, in the row itself:
    // every layout pass of the drag gives the same arrangement.
    const engine::QVSourcePtr first = clipOf(ClipKind::Video, 0, 5);
    const engine::QVSourcePtr second = clipOf(ClipKind::Video, 5, 5);
    const auto main = row<app::VideoTrackView>({first, second});
    const auto other = row<app::VideoTrackView>({clipOf(ClipKind::Video, 20, 5)});
    SourceView* incoming = other->clipViews().first();
    incoming->setShowStartTime(7);
    incoming->setShowDuration(5);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 0)
            main->setPreviewSV(incoming);
        else
            main->updateViews();
        EXPECT_FLOAT_EQ(main->sourceViewForSource(first)->previewStartTime(), 0);
        EXPECT_FLOAT_EQ(main->sourceViewForSource(second)->previewStartTime(), 10);
        EXPECT_NEAR(main->sourceViewForSource(second)->frame().x(), 10 * kSnapRate, kSnapTolerance);
        EXPECT_FLOAT_EQ(incoming->previewStartTime(), 5);
    }
    main->setPreviewSV(nullptr);
    EXPECT_NEAR(main->sourceViewForSource(second)->frame().x(), 5 * kSnapRate, kSnapTolerance);
    EXPECT_DOUBLE_EQ(second->startTime(), 5) << "the preview moves no clip";
}

TEST(MainRowTrimClosingTest, ATrimClosesTheGapItOpenedAndKeepsTheGapsTheRowHad)
{
    // Clips at 0-5 and 5-10 s, and one at 12-15 s after a gap the project
    // was saved with; the trimmed clip's entry holds its times after the trim.
    using Clip = app::MainRowTrimClosing::Clip;
    const struct
    {
        const char* name;
        qsizetype trimmed;
        Clip after;
        QList<double> starts;
    } cases[] = {
        {"the first clip's head trimmed to 2 s", 0, {2, 3}, {0, 3, 10}},
        {"the middle clip's head trimmed to 7 s", 1, {7, 3}, {0, 5, 10}},
        {"the first clip's tail trimmed to 3 s", 0, {0, 3}, {0, 3, 10}},
        {"the last clip's head lengthened into the gap", 2, {11, 4}, {0, 5, 11}},
        {"the last clip's tail lengthened", 2, {12, 5}, {0, 5, 12}},
        {"no clip of the row", 3, {0, 0}, {0, 5, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Clip> clips{{0, 5}, {5, 5}, {12, 3}};
        const Clip before = c.trimmed < clips.size() ? clips[c.trimmed] : Clip{};
        if (c.trimmed < clips.size())
            clips[c.trimmed] = c.after;
        EXPECT_EQ(app::MainRowTrimClosing::startsAfterTrim(clips, c.trimmed, before.startTime,
                                                           before.startTime + before.duration),
                  c.starts);
    }
}
