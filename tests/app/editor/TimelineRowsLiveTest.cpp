#include "EditorSourceMakers.h"
#include "TimelineLiveFixture.h"

#include "app/editor/timeline/TrackLayerIndex.h"
#include "app/ui/HexColors.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVVideoSource.h"
#include "platform/foundation/PropertyList.h"

#include "support/SyntheticInput.h"

#include <QDir>

using namespace vdtest;
using app::TrackLayerIndex;
using app::TracksView;
using app::TrackView;

namespace {

// The editor's rows as a user works them: a project of two pattern videos,
// a photo, music, two texts and a shape, picked, split, deleted, undone and
// redone with the pointer and the edit buttons, its rows muted and hidden.
class TimelineRowsLiveTest : public TimelineLiveTest
{
protected:
    // Fills the project as the panels and the insert commands would.
    void fillProject()
    {
        const QString second =
            media(QStringLiteral("second.mp4"), {.seconds = 2, .width = 640, .height = 360});
        const auto video = engine::QVVideoSource::sourceWithFilePath(second, true);
        ASSERT_TRUE(video);
        tracks()->addSource(video);
        const auto photo = photoClip(QStringLiteral("photo.png"), Qt::darkCyan, 1);
        ASSERT_TRUE(photo);
        tracks()->addSource(photo);
        const QString songPath =
            media(QStringLiteral("song.m4a"), {.seconds = 3, .audioFrequency = 660, .video = false});
        song = EditorSourceMakers::music(0.5, 2.5);
        song->setFilePath(songPath);
        tracks()->addSource(song);
        first = EditorSourceMakers::text(0.2, 1.5, QStringLiteral("One"));
        tracks()->addSource(first);
        tracks()->addSource(EditorSourceMakers::text(2.5, 1, QStringLiteral("Two")));
        tracks()->addSource(EditorSourceMakers::shape(1, 2));
        editor->timeLineView()->setDuration(project()->duration());
        ASSERT_TRUE(waitUntil([&] { return tracks()->o_trackViews().size() == 4; }));
        ASSERT_TRUE(rowsFollowTheRuler());
    }
    // Global positions: a row's header left of its switch.
    QPoint onHeader(const TrackView* row) const
    {
        showRow(row);
        return row->mapToGlobal(QPoint(8, row->height() / 2));
    }
    QPoint onSwitch(const TrackView* row) const
    {
        showRow(row);
        const QPushButton* button = row->controlBtn();
        return button->mapToGlobal(button->rect().center());
    }
    QVariantMap savedParameters(const engine::QVSourcePtr& source) const
    {
        return platform::PropertyList::read(
                   QDir(project()->projectPath())
                       .filePath(source->parameterFileName() + engine::QVSource::kParameterFileSuffix))
            .toMap();
    }
    QVariantMap savedRecordOf(const engine::QVSourcePtr& source) const
    {
        const QVariantMap data =
            platform::PropertyList::read(
                QDir(project()->projectPath()).filePath(engine::QVProject::kDataFileName))
                .toMap();
        for (const QVariant& entry : data.value(engine::QVProject::kAnnotationsKey).toList()) {
            if (entry.toMap().value(QStringLiteral("sourceID")).toString() == source->sourceID())
                return entry.toMap();
        }
        return {};
    }

    engine::QVSourcePtr song;
    engine::QVSourcePtr first;
};

} // namespace

TEST_F(TimelineRowsLiveTest, AnEmptyAndAFullProjectShowTheirRowsInTheirColours)
{
    // The recording alone: one row of each kind.
    ASSERT_EQ(tracks()->v_trackViews().size(), 1);
    ASSERT_EQ(tracks()->o_trackViews().size(), 1);
    ASSERT_EQ(tracks()->a_trackViews().size(), 1);
    const QColor even = app::HexColors::hex("#201F24");
    const QColor odd = app::HexColors::hex("#29272E");
    const TrackView* objects = tracks()->o_trackViews().first();
    const TrackView* audio = tracks()->a_trackViews().first();
    // Before every clip's start.
    const QPoint emptyContent(int(objects->frontOffset()) + 3, objects->height() / 2);
    EXPECT_TRUE(near(pixel(objects, emptyContent), even))
        << pixel(objects, emptyContent).name().toStdString();
    EXPECT_TRUE(near(pixel(audio, emptyContent), even));
    const TrackView* main = tracks()->v_trackViews().first();
    const QPoint onRecording(main->frontOffset() + 10, main->height() / 2);
    EXPECT_FALSE(near(pixel(main, onRecording), odd)) << "the recording's clip covers its row";
    expectConsistent("empty");

    fillProject();
    EXPECT_EQ(tracks()->o_trackViews().size(), 4) << "three objects, each on a new row, and the spare";
    EXPECT_EQ(tracks()->a_trackViews().size(), 2);
    EXPECT_EQ(tracks()->v_trackViews().first()->clipViews().size(), 3)
        << "the recording, the second video and the photo";
    EXPECT_TRUE(near(pixel(tracks()->o_trackViews().at(1), emptyContent), odd));
    EXPECT_TRUE(near(pixel(tracks()->o_trackViews().at(2), emptyContent), even));
    expectConsistent("full");
}

TEST_F(TimelineRowsLiveTest, AClickedHeaderSelectsItsRowAndDeleteTakesItOutUntilUndone)
{
    fillProject();
    TrackView* row = tracks()->o_trackViews().at(0);
    const QColor before = pixel(row, QPoint(row->frontOffset() + 1, row->height() / 2));
    SyntheticInput::click(onHeader(row));
    ASSERT_TRUE(waitUntil([&] { return tracks()->selectedTrackView() == row; }));
    EXPECT_TRUE(row->selected());
    eventually([&] {
        const QColor border = pixel(row, QPoint(row->frontOffset() + 1, row->height() / 2));
        EXPECT_TRUE(near(border, app::HexColors::hex("#3B9AFC"), 24)) << border.name().toStdString();
        EXPECT_NE(border, before);
    });

    const engine::QVSourcePtr text = row->sources().first();
    SyntheticInput::click(centreOf(tracks()->o_trackViews().at(1)->clipViews().first()));
    SyntheticInput::click(onHeader(row));
    ASSERT_TRUE(waitUntil([&] { return tracks()->selectedTrackView() == row; }));
    ASSERT_TRUE(waitUntil([&] { return button(2)->isEnabled(); })) << "Delete may be pressed";
    spin(300);
    ASSERT_EQ(tracks()->selectedTrackView(), row) << "still picked once the editor settled";
    ASSERT_TRUE(pressEditButton(2));
    ASSERT_TRUE(waitUntil([&] { return !project()->holds(text); }))
        << tracks()->o_trackViews().size() << " rows, picked " << (tracks()->selectedTrackView() != nullptr);
    EXPECT_EQ(tracks()->o_trackViews().size(), 3);
    expectConsistent("row deleted");

    ASSERT_TRUE(waitUntil([&] { return button(0)->isEnabled(); }));
    ASSERT_TRUE(pressEditButton(0));
    ASSERT_TRUE(waitUntil([&] { return project()->holds(text); }));
    EXPECT_EQ(tracks()->o_trackViews().size(), 4);
    EXPECT_EQ(tracks()->rowOfSource(text), 0);
    expectConsistent("undone");

    ASSERT_TRUE(waitUntil([&] { return button(1)->isEnabled(); }));
    ASSERT_TRUE(pressEditButton(1));
    ASSERT_TRUE(waitUntil([&] { return !project()->holds(text); }));
    expectConsistent("redone");
}

TEST_F(TimelineRowsLiveTest, AClipPickedOnItsRowSplitsAndDeletesWithTheButtonsAndComesBack)
{
    fillProject();
    const app::SourceView* songView = tracks()->a_trackViews().first()->sourceViewForSource(song);
    ASSERT_TRUE(songView);
    editor->timeLineView()->setCurrentTime(1.5);
    SyntheticInput::click(centreOf(songView));
    ASSERT_TRUE(waitUntil(
        [&] { return tracks()->selectedSourceView() && tracks()->selectedSourceView()->source() == song; }));
    editor->timeLineView()->setCurrentTime(1.5);
    ASSERT_TRUE(waitUntil([&] { return button(3)->isEnabled(); })) << "Split may be pressed";
    ASSERT_TRUE(pressEditButton(3));
    ASSERT_TRUE(waitUntil([&] { return tracks()->aSourceLayers().first().size() == 2; }));
    EXPECT_NEAR(song->duration(), 1.0, 1e-6);
    expectConsistent("split");

    const engine::QVSourcePtr tail = tracks()->aSourceLayers().first().last();
    SyntheticInput::click(centreOf(tracks()->a_trackViews().first()->sourceViewForSource(tail)));
    ASSERT_TRUE(waitUntil(
        [&] { return tracks()->selectedSourceView() && tracks()->selectedSourceView()->source() == tail; }));
    ASSERT_TRUE(waitUntil([&] { return button(2)->isEnabled(); }));
    ASSERT_TRUE(pressEditButton(2));
    ASSERT_TRUE(waitUntil([&] { return !project()->holds(tail); }));
    expectConsistent("deleted");

    ASSERT_TRUE(pressEditButton(0));
    ASSERT_TRUE(waitUntil([&] { return project()->holds(tail); })) << "the delete undone; " << historyState();
    expectConsistent("delete undone");
    ASSERT_TRUE(pressEditButton(0));
    ASSERT_TRUE(waitUntil([&] { return !project()->holds(tail) && song->duration() > 2.4; }))
        << "the split undone; " << historyState();
    expectConsistent("split undone");
    ASSERT_TRUE(pressEditButton(1));
    ASSERT_TRUE(waitUntil([&] { return project()->holds(tail); })) << "the split redone; " << historyState();
    EXPECT_NEAR(song->duration(), 1.0, 1e-5);
    expectConsistent("split redone");
}

TEST_F(TimelineRowsLiveTest, SwitchedOffRowsDimAndReachTheSavedProjectMutedAndHidden)
{
    fillProject();
    TrackView* audio = tracks()->a_trackViews().first();
    TrackView* objects = tracks()->o_trackViews().first();
    const QPoint empty(int(audio->frontOffset()) + 3, audio->height() / 2);
    const QColor lit = pixel(audio, empty);
    SyntheticInput::click(onSwitch(audio));
    ASSERT_TRUE(waitUntil([&] { return !audio->enabled(); }));
    SyntheticInput::click(onSwitch(objects));
    ASSERT_TRUE(waitUntil([&] { return !objects->enabled(); }));
    // The mask, grey 0.2 at 0.4, over the first audio row's colour.
    eventually([&] {
        const QColor dimmed = pixel(audio, empty);
        EXPECT_TRUE(near(dimmed, QColor(40, 39, 42), 3)) << dimmed.name().toStdString();
    });
    EXPECT_TRUE(near(lit, app::HexColors::hex("#201F24"), 3)) << lit.name().toStdString();
    EXPECT_TRUE(song->parameter()->isMute());
    EXPECT_TRUE(first->hidden());

    ASSERT_TRUE(project()->save());
    EXPECT_TRUE(savedParameters(song).value(QStringLiteral("isMute")).toBool());
    EXPECT_TRUE(savedRecordOf(first).value(QStringLiteral("hidden")).toBool());

    SyntheticInput::click(onSwitch(audio));
    ASSERT_TRUE(waitUntil([&] { return audio->enabled(); }));
    ASSERT_TRUE(project()->save());
    EXPECT_FALSE(savedParameters(song).value(QStringLiteral("isMute")).toBool());
}
