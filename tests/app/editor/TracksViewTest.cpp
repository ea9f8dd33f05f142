#include "EditorSourceMakers.h"
#include "TimelineViewConsistency.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/timeline/AudiosTrackView.h"
#include "app/editor/timeline/ClipBorder.h"
#include "app/editor/timeline/ObjectsTrackView.h"
#include "app/editor/timeline/TextSourceTrackView.h"
#include "app/editor/timeline/TrackRowSwitch.h"
#include "app/editor/timeline/TracksView.h"
#include "app/editor/timeline/VideoTrackView.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ViewGeometry.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoSource.h"

#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QPushButton>

using namespace vdtest;
using app::TrackLayerIndex;
using app::TracksView;
using app::TrackView;

namespace {

// A shown track area on a project of one 30 s video clip, at 20 points a
// second from time 0.
class TracksViewTest : public TempHomeTest
{
protected:
    TracksViewTest()
    {
        project->setFps(25);
        clip->setDuration(30);
        EXPECT_TRUE(project->addSource(clip, 0, 0, engine::QVProject::QVSourceHandleTypeNone));
        tracks.resize(800, 400);
        tracks.show();
        waitUntil([this] { return tracks.isVisible(); });
        app::QVUndoManager::defaultManager().clearActions();
    }
    ~TracksViewTest() override { app::QVUndoManager::defaultManager().clearActions(); }

    static engine::QVSourcePtr video(double duration)
    {
        auto source = engine::QVVideoSource::sourceWithFilePath(QStringLiteral("/nowhere/clip.mp4"), false);
        source->setDuration(duration);
        return source;
    }
    // Adds an overlay to the project on the row its index names and shows
    // the project again.
    engine::QVSourcePtr overlay(const engine::QVSourcePtr& source, std::int64_t layerIndex)
    {
        source->setAnnotaionLayerIndex(layerIndex);
        EditorSourceMakers::add(project, source);
        return source;
    }
    void show()
    {
        tracks.setProject(project);
        tracks.updateOriginTime(0, 20);
    }
    qsizetype rows(TrackLayerIndex::Kind kind) const { return tracks.trackViewsOfKind(kind).size(); }
    void expectConsistent() const
    {
        EXPECT_EQ(project->checkConsistency(), QStringList());
        EXPECT_EQ(timelineViewFaults(tracks), QStringList());
    }

    engine::QVProjectPtr project = engine::QVProject::create();
    engine::QVSourcePtr clip = video(30);
    TracksView tracks;
};

} // namespace

TEST_F(TracksViewTest, AProjectWithoutOverlaysShowsOneRowOfEachKindNoneMarkedEmpty)
{
    show();
    EXPECT_EQ(rows(TrackLayerIndex::Video), 1);
    EXPECT_EQ(rows(TrackLayerIndex::Objects), 1);
    EXPECT_EQ(rows(TrackLayerIndex::Audio), 1);
    for (const TrackView* row : tracks.v_trackViews() + tracks.o_trackViews() + tracks.a_trackViews())
        EXPECT_FALSE(row->isEmptyLayer());
    EXPECT_EQ(tracks.v_trackViews().first()->sources(), QList<engine::QVSourcePtr>{clip});
    expectConsistent();
}

TEST_F(TracksViewTest, ClipsAreFiledIntoTheLayerTheirIndexNamesAndRebuildsKeepThem)
{
    const auto text = overlay(EditorSourceMakers::text(1, 2), 8195);
    const auto first = overlay(EditorSourceMakers::music(0, 5), 16384);
    const auto second = overlay(EditorSourceMakers::music(6, 5), 16385);
    show();
    ASSERT_EQ(tracks.oSourceLayers().size(), 4) << "empty layers 0 to 2 fill the gap";
    EXPECT_EQ(tracks.oSourceLayers()[3], QList<engine::QVSourcePtr>{text});
    EXPECT_EQ(rows(TrackLayerIndex::Objects), 5);
    EXPECT_EQ(rows(TrackLayerIndex::Audio), 3);
    const QList<TrackView*> audio = tracks.a_trackViews();
    EXPECT_FALSE(audio[0]->isEmptyLayer());
    EXPECT_FALSE(audio[1]->isEmptyLayer());
    EXPECT_TRUE(audio[2]->isEmptyLayer()) << "the spare row";
    EXPECT_TRUE(audio[2]->sources().isEmpty());
    expectConsistent();

    tracks.reloadViews();
    EXPECT_EQ(tracks.oSourceLayers()[3], QList<engine::QVSourcePtr>{text});
    EXPECT_EQ(tracks.aSourceLayers()[1], QList<engine::QVSourcePtr>{second});
    expectConsistent();
}

TEST_F(TracksViewTest, ReloadingOneRowRefillsOnlyItsLayerAndARowBeyondRebuildsTheKind)
{
    const auto a = overlay(EditorSourceMakers::music(0, 2), 16384);
    const auto b = overlay(EditorSourceMakers::music(0, 2), 16385);
    const auto c = overlay(EditorSourceMakers::music(0, 2), 16386);
    show();
    const TrackView* third = tracks.a_trackViews()[2];
    // A clip that came into the project on the third row, and one the
    // first row lost to it without being told.
    const auto d = overlay(EditorSourceMakers::music(3, 2), 16386);
    a->setAnnotaionLayerIndex(16386);
    tracks.reloadForType(TracksView::AudioRows, 2);
    EXPECT_EQ(tracks.aSourceLayers()[2], (QList<engine::QVSourcePtr>{a, c, d}))
        << "refilled in the project's order";
    EXPECT_EQ(tracks.aSourceLayers()[0], QList<engine::QVSourcePtr>{a}) << "row 0 was not touched";
    EXPECT_EQ(tracks.a_trackViews()[2], third) << "the row stays, with new sources";
    EXPECT_EQ(third->sources(), tracks.aSourceLayers()[2]);

    tracks.reloadForType(TracksView::AudioRows, 5);
    EXPECT_TRUE(tracks.aSourceLayers()[0].isEmpty()) << "a full rebuild files each clip once";
    a->setAnnotaionLayerIndex(16384);
    tracks.reloadForType(TracksView::AudioRows);
    EXPECT_EQ(tracks.aSourceLayers()[0], QList<engine::QVSourcePtr>{a});
    EXPECT_EQ(tracks.aSourceLayers()[1], QList<engine::QVSourcePtr>{b});
    expectConsistent();
}

TEST_F(TracksViewTest, AnEmptiedLastLayerGoesWithItsRow)
{
    const auto second = video(4);
    second->setAnnotaionLayerIndex(4097);
    project->addTrack();
    ASSERT_TRUE(project->addSource(second, 40, 1, engine::QVProject::QVSourceHandleTypeNone));
    show();
    EXPECT_EQ(rows(TrackLayerIndex::Video), 2);
    second->setAnnotaionLayerIndex(4096);
    tracks.reloadForType(TracksView::VideoRows);
    EXPECT_EQ(rows(TrackLayerIndex::Video), 1);
    EXPECT_EQ(tracks.vSourceLayers().size(), 1);
    EXPECT_EQ(tracks.vSourceLayers().first(), (QList<engine::QVSourcePtr>{clip, second}));
}

TEST_F(TracksViewTest, RowsTakeTheColoursOfTheirKindAndNumber)
{
    for (int i = 0; i < 3; ++i) {
        overlay(EditorSourceMakers::text(0, 1), TrackLayerIndex::index(i, TrackLayerIndex::Objects));
        overlay(EditorSourceMakers::music(0, 1), TrackLayerIndex::index(i, TrackLayerIndex::Audio));
    }
    project->addTrack();
    const auto second = video(3);
    second->setAnnotaionLayerIndex(4097);
    ASSERT_TRUE(project->addSource(second, 0, 1, engine::QVProject::QVSourceHandleTypeNone));
    show();
    const auto colour = [](const QWidget* widget) {
        return app::layerOf(widget).background;
    };
    const QColor even = app::HexColors::hex("#201F24");
    const QColor odd = app::HexColors::hex("#29272E");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(colour(tracks.o_trackViews()[i]), i % 2 ? odd : even);
        EXPECT_EQ(colour(tracks.a_trackViews()[i]), i % 2 ? odd : even);
    }
    EXPECT_EQ(colour(tracks.v_trackViews()[0]), odd);
    EXPECT_EQ(colour(tracks.v_trackViews()[1]), odd);
    EXPECT_EQ(colour(&tracks), odd) << "four object rows: an even count";
    tracks.removeSource(project->annotations().first());
    tracks.removeLayerAtIndex(TrackLayerIndex::index(0, TrackLayerIndex::Objects));
    EXPECT_EQ(colour(&tracks), even) << "three object rows";
}

TEST_F(TracksViewTest, RowsStackFromTheBottomAudioUnderVideoUnderObjects)
{
    overlay(EditorSourceMakers::text(0, 1), 8192);
    overlay(EditorSourceMakers::music(0, 1), 16384);
    show();
    // Bottom-left terms in the content view.
    const auto frame = [](const QWidget* row) {
        return app::viewFrame(row);
    };
    const int width = tracks.contentCV()->width();
    EXPECT_EQ(frame(tracks.a_trackViews()[1]), QRectF(0, 0, width, 40)) << "the spare audio row lowest";
    EXPECT_EQ(frame(tracks.a_trackViews()[0]), QRectF(0, 40, width, 40));
    EXPECT_EQ(frame(tracks.v_trackViews()[0]), QRectF(0, 80, width, 64));
    EXPECT_EQ(frame(tracks.o_trackViews()[0]), QRectF(0, 144, width, 40));
    EXPECT_EQ(frame(tracks.o_trackViews()[1]), QRectF(0, 184, width, 40));
    EXPECT_EQ(tracks.contentCV()->height(), 400) << "content shorter than the area fills it";
}

TEST_F(TracksViewTest, AddingPutsEachClipOnARowOfItsKind)
{
    show();
    const auto song = EditorSourceMakers::music(7, 3);
    tracks.addSource(song);
    EXPECT_TRUE(project->annotations().contains(song));
    EXPECT_DOUBLE_EQ(song->startTime(), 7) << "at its own start time";
    EXPECT_EQ(song->annotaionLayerIndex(), 16384);
    const auto another = EditorSourceMakers::music(0, 3);
    tracks.addSource(another);
    EXPECT_EQ(another->annotaionLayerIndex(), 16385) << "a new row after the others";
    const auto text = EditorSourceMakers::text(1, 2);
    tracks.addSource(text);
    EXPECT_EQ(text->annotaionLayerIndex(), 8192);

    const auto tail = video(4);
    tracks.addSource(tail);
    EXPECT_TRUE(project->assetClips().contains(tail));
    EXPECT_DOUBLE_EQ(tail->startTime(), 30) << "a new main clip goes to the end of the project";
    EXPECT_EQ(tail->annotaionLayerIndex(), 4096);
    EXPECT_EQ(tracks.rowOfSource(tail), 0);
    expectConsistent();
}

TEST_F(TracksViewTest, RemovingTheLastClipOfTheLastLayerDropsOneRowAndNeverTheLast)
{
    const auto first = overlay(EditorSourceMakers::music(0, 2), 16384);
    const auto second = overlay(EditorSourceMakers::music(0, 2), 16385);
    show();
    ASSERT_EQ(rows(TrackLayerIndex::Audio), 3);
    tracks.removeSource(second);
    EXPECT_FALSE(project->annotations().contains(second));
    EXPECT_EQ(tracks.aSourceLayers().size(), 1);
    EXPECT_EQ(rows(TrackLayerIndex::Audio), 2);
    tracks.removeSource(first);
    EXPECT_EQ(tracks.aSourceLayers().size(), 0);
    EXPECT_EQ(rows(TrackLayerIndex::Audio), 1);
    expectConsistent();
}

TEST_F(TracksViewTest, RemovingAnObjectLayerRenumbersTheLayersAbove)
{
    overlay(EditorSourceMakers::text(0, 1), 8192);
    const auto middle = overlay(EditorSourceMakers::text(0, 1), 8193);
    const auto top = overlay(EditorSourceMakers::shape(2, 1), 8194);
    show();
    tracks.removeTrack(tracks.o_trackViews()[1]);
    EXPECT_FALSE(project->annotations().contains(middle));
    EXPECT_EQ(top->annotaionLayerIndex(), 8193);
    EXPECT_EQ(tracks.oSourceLayers().size(), 2);
    EXPECT_EQ(rows(TrackLayerIndex::Objects), 3);
    expectConsistent();
}

TEST_F(TracksViewTest, DeletingIsAllowedForClipsBesideTheLastMainClipAndForRowsWithALayer)
{
    overlay(EditorSourceMakers::music(0, 2), 16384);
    show();
    tracks.selectSourceWithoutRespond(clip);
    EXPECT_FALSE(tracks.canDelete()) << "the only clip of the main row";
    tracks.addSource(video(4));
    tracks.selectSourceWithoutRespond(clip);
    EXPECT_TRUE(tracks.canDelete());
    tracks.selectSourceWithoutRespond(project->annotations().first());
    EXPECT_TRUE(tracks.canDelete());
    tracks.diselectAllViewsWithoutRespond();
    EXPECT_FALSE(tracks.canDelete()) << "nothing selected";
    tracks.selectLayerWithoutRespond(16384);
    EXPECT_TRUE(tracks.canDelete()) << "an audio row of a layer";
    tracks.selectLayerWithoutRespond(16385);
    EXPECT_FALSE(tracks.canDelete()) << "the spare row";
    tracks.selectLayerWithoutRespond(4096);
    EXPECT_FALSE(tracks.canDelete()) << "the one video row";
}

TEST_F(TracksViewTest, ASplitCutsOnlyWellInsideAClip)
{
    const auto song = overlay(EditorSourceMakers::music(10, 10), 16384);
    song->setTrimLocation(1);
    show();
    tracks.selectSourceWithoutRespond(song);
    for (const double time : {10.05, 19.95, 10.0, 20.0}) {
        SCOPED_TRACE(time);
        EXPECT_FALSE(tracks.canTrimForTime(time));
        tracks.trimSourceWithCurrentTime(time);
        EXPECT_EQ(project->annotations().size(), 1);
    }
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo()) << "nothing split, nothing recorded";
    tracks.selectSourceWithoutRespond(song);
    EXPECT_TRUE(tracks.canTrimForTime(15));
    tracks.trimSourceWithCurrentTime(15);
    ASSERT_EQ(project->annotations().size(), 2);
    const auto tail =
        project->annotations().at(1) == song ? project->annotations().at(0) : project->annotations().at(1);
    EXPECT_DOUBLE_EQ(song->startTime(), 10);
    EXPECT_DOUBLE_EQ(song->duration(), 5);
    EXPECT_DOUBLE_EQ(tail->startTime(), 15);
    EXPECT_DOUBLE_EQ(tail->duration(), 5);
    EXPECT_DOUBLE_EQ(tail->trimLocation(), 6) << "5 s beyond the first piece's";
    EXPECT_EQ(tail->annotaionLayerIndex(), 16384) << "on the same row";
    EXPECT_TRUE(app::QVUndoManager::defaultManager().canUndo());
    expectConsistent();
}

TEST_F(TracksViewTest, ASplitWithNothingSelectedCutsEverySoundAndClipUnderThePlayHeadButNoText)
{
    overlay(EditorSourceMakers::music(0, 20), 16384);
    const auto text = overlay(EditorSourceMakers::text(0, 20), 8192);
    show();
    EXPECT_TRUE(tracks.canTrimForTime(8));
    tracks.trimSourceWithCurrentTime(8);
    EXPECT_EQ(project->assetClips().size(), 2);
    EXPECT_EQ(project->annotations().size(), 3) << "the sound split, the text whole";
    EXPECT_DOUBLE_EQ(text->duration(), 20);
    expectConsistent();
}

TEST_F(TracksViewTest, APlacedClipCutsTrimsOrRemovesWhatItCoversOnItsRow)
{
    struct Case
    {
        const char* name;
        double start;
        double duration;
        // What stays of the covered clip, as (start, duration, trim) pairs.
        QList<QList<double>> left;
    };
    const Case cases[] = {
        {"over 0-10: split around it", 0, 10, {{0, 2, 0}, {6, 4, 6}}},
        {"over 3-5: removed", 3, 2, {}},
        {"over 5-8: its head cut", 5, 3, {{6, 2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project = engine::QVProject::create();
        const auto covered = overlay(EditorSourceMakers::music(c.start, c.duration), 16384);
        show();
        const auto placed = EditorSourceMakers::music(2, 4);
        placed->setAnnotaionLayerIndex(16384);
        EditorSourceMakers::add(project, placed);
        tracks.adjustSource(placed, tracks.aSourceLayers()[0], false);
        QList<QList<double>> left;
        for (const engine::QVSourcePtr& source : project->annotations()) {
            if (source != placed)
                left << QList<double>{source->startTime(), source->duration(), source->trimLocation()};
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
        EXPECT_TRUE(tracks.undoUpdateArrM().isEmpty()) << "nothing collected without undo";
    }
}

TEST_F(TracksViewTest, AnotherProjectStartsFromEmptyRows)
{
    overlay(EditorSourceMakers::text(0, 1), 8194);
    overlay(EditorSourceMakers::music(0, 1), 16385);
    show();
    const auto other = engine::QVProject::create();
    const auto song = EditorSourceMakers::music(0, 3);
    song->setAnnotaionLayerIndex(16384);
    EditorSourceMakers::add(other, song);
    project = other;
    show();
    EXPECT_TRUE(tracks.vSourceLayers().isEmpty());
    EXPECT_TRUE(tracks.oSourceLayers().isEmpty());
    EXPECT_EQ(tracks.aSourceLayers(), QList<QList<engine::QVSourcePtr>>{{song}});
    EXPECT_EQ(rows(TrackLayerIndex::Objects), 1);
    expectConsistent();
}

TEST_F(TracksViewTest, ANegativeOrHugeLayerIndexIsSkippedOrFiledWithoutHarm)
{
    const auto lost = overlay(EditorSourceMakers::text(0, 1), -3);
    // Only the low bits name the row: row 40 of the audio rows.
    const auto far = overlay(EditorSourceMakers::music(0, 1), 0x7ffff000LL + 0x4000 + 40);
    show();
    EXPECT_TRUE(tracks.oSourceLayers().isEmpty()) << "a negative index names no row";
    EXPECT_FALSE(tracks.isEnabledForSource(lost));
    EXPECT_EQ(tracks.aSourceLayers().size(), 41);
    EXPECT_EQ(far->annotaionLayerIndex(), 0x4000 + 40);
    EXPECT_TRUE(tracks.isEnabledForSource(far));
    expectConsistent();
    for (const std::uint32_t index : {0x2fffu, 0x2000u + 4000u, 0xffffffffu}) {
        tracks.selectLayerWithoutRespond(index);
        tracks.insertEmptyLayerAtIndex(index);
        tracks.removeLayerAtIndex(index);
    }
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo()) << "no row was removed";
    tracks.removeSource(far);
    EXPECT_TRUE(tracks.aSourceLayers().isEmpty());
    EXPECT_EQ(rows(TrackLayerIndex::Audio), 1);
    expectConsistent();
}

TEST_F(TracksViewTest, SwitchingARowMutesOrHidesItsClipsAndItsTrackWhileAClipKeepsItsOwnFlag)
{
    const auto song = overlay(EditorSourceMakers::music(0, 2), 16384);
    const auto text = overlay(EditorSourceMakers::text(0, 2), 8192);
    show();
    TrackView* audio = tracks.a_trackViews()[0];
    TrackView* objects = tracks.o_trackViews()[0];
    TrackView* main = tracks.v_trackViews()[0];
    for (TrackView* row : {audio, objects, main}) {
        EXPECT_TRUE(row->enabled());
        EXPECT_TRUE(row->controlBtn()->isChecked());
        EXPECT_TRUE(row->maskView()->isHidden());
        row->controlAction();
        EXPECT_FALSE(row->controlBtn()->isChecked());
        EXPECT_FALSE(row->maskView()->isHidden());
    }
    EXPECT_TRUE(song->parameter()->isMute());
    EXPECT_TRUE(clip->parameter()->isMute());
    EXPECT_TRUE(project->trackAtIndex(0)->isMute()) << "the main row's track record";
    EXPECT_TRUE(text->hidden());
    EXPECT_FALSE(tracks.isAudioEnabledForSource(song));

    // A shown clip on a hidden row stays shown, and the row says so.
    const auto later = EditorSourceMakers::text(3, 1);
    tracks.addSource(later, 8192);
    EXPECT_FALSE(later->hidden());
    EXPECT_TRUE(objects->enabled());
    tracks.removeSource(later);
    EXPECT_FALSE(objects->enabled()) << "its other clip is hidden";

    objects->controlAction();
    EXPECT_FALSE(text->hidden());
    audio->controlAction();
    EXPECT_FALSE(song->parameter()->isMute());
    main->controlAction();
    EXPECT_FALSE(clip->parameter()->isMute());
    EXPECT_FALSE(project->trackAtIndex(0)->isMute());
}

TEST_F(TracksViewTest, ARowShowsWhatItsClipsHold)
{
    const struct Case
    {
        const char* name;
        bool firstOff;
        bool secondOff;
        bool rowOn;
    } cases[] = {
        {"both on", false, false, true},
        {"one off", true, false, true},
        {"both off", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project = engine::QVProject::create();
        const auto songs = {overlay(EditorSourceMakers::music(0, 2), 16384),
                            overlay(EditorSourceMakers::music(3, 2), 16384)};
        const auto texts = {overlay(EditorSourceMakers::text(0, 2), 8192),
                            overlay(EditorSourceMakers::text(3, 2), 8192)};
        const bool off[] = {c.firstOff, c.secondOff};
        for (int i = 0; i < 2; ++i) {
            songs.begin()[i]->parameter()->setIsMute(off[i]);
            texts.begin()[i]->setHidden(off[i]);
        }
        show();
        for (TrackView* row : {tracks.a_trackViews()[0], tracks.o_trackViews()[0]}) {
            EXPECT_EQ(row->enabled(), c.rowOn);
            EXPECT_EQ(row->controlBtn()->isChecked(), c.rowOn);
            EXPECT_EQ(row->maskView()->isHidden(), c.rowOn);
        }
        EXPECT_EQ(songs.begin()[0]->parameter()->isMute(), c.firstOff) << "the rows change no clip";
        EXPECT_EQ(texts.begin()[1]->hidden(), c.secondOff);
        EXPECT_TRUE(tracks.a_trackViews()[1]->enabled()) << "the spare row holds nothing";
    }
}

TEST_F(TracksViewTest, ShowingARowWhileATextIsEditedKeepsItsSelectedClipHidden)
{
    const auto edited = overlay(EditorSourceMakers::text(0, 2), 8192);
    const auto other = overlay(EditorSourceMakers::text(3, 2), 8192);
    show();
    TrackView* row = tracks.o_trackViews()[0];
    row->controlAction();
    row->setSelectedSourceView(row->sourceViewForSource(edited));
    app::SnapwellModel::shareModel().setIsTextEditing(true);
    row->controlAction();
    app::SnapwellModel::shareModel().setIsTextEditing(false);
    EXPECT_TRUE(edited->hidden());
    EXPECT_FALSE(other->hidden());
}

// A zoom resizes every clip, and those out of sight lay out their parts only
// once scrolled back: then their border covers them and their name fills
// them, as if they had never left.
TEST_F(TracksViewTest, AClipScrolledBackIntoSightIsLaidOutForItsNewSize)
{
    for (int k = 0; k < 20; ++k)
        overlay(EditorSourceMakers::text(5.0 * k, 5), 8192);
    show();
    TrackView* row = tracks.trackViewsOfKind(TrackLayerIndex::Objects).value(0);
    ASSERT_TRUE(row);
    const auto first = [row]() -> app::TextSourceTrackView* {
        for (app::SourceView* view : row->clipViews()) {
            if (view->source()->startTime() == 0)
                return dynamic_cast<app::TextSourceTrackView*>(view);
        }
        return nullptr;
    };
    ASSERT_TRUE(first());

    tracks.updateOriginTime(80, 20);
    ASSERT_FALSE(first()->isInVisibleRange());
    tracks.updateOriginTime(80, 36);
    ASSERT_EQ(first()->width(), 5 * 36);
    tracks.updateOriginTime(0, 36);

    app::TextSourceTrackView* view = first();
    ASSERT_TRUE(view->isInVisibleRange());
    EXPECT_EQ(view->width(), 5 * 36);
    QList<app::ClipBorder*> borders;
    for (QWidget* part : view->findChildren<QWidget*>()) {
        if (auto* border = dynamic_cast<app::ClipBorder*>(part))
            borders << border;
    }
    ASSERT_EQ(borders.size(), 1);
    EXPECT_EQ(borders[0]->geometry(), view->rect());
    const QRect name = view->stringLbl()->geometry();
    EXPECT_EQ(name.height(), view->height());
    EXPECT_EQ(name.right() + 1, view->width() - name.left()) << "the same inset at either side";
}
