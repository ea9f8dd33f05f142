#pragma once

#include "EditorSourceMakers.h"
#include "EditorTimelineLogicFixture.h"
#include "TimelineViewConsistency.h"

#include "app/editor/EditorEditOperations.h"
#include "app/editor/EditorSources.h"
#include "app/editor/timeline/TrackLayerIndex.h"

#include <QCoreApplication>

namespace vdtest {

// The recording editor, except that a source undo brings back goes into
// the project and onto the rows as the editor puts it there.
class ReplayingEditor : public RecordingEditor
{
public:
    ReplayingEditor(FakeCanvas& canvas, app::EditorViews& views)
        : RecordingEditor(canvas), sources(views, canvas, *this)
    {}
    void projectRefreshSource(const engine::QVSourcePtr& source, bool needSelect, bool withResponed,
                              bool undo) override
    {
        RecordingEditor::projectRefreshSource(source, needSelect, withResponed, undo);
        sources.projectRefreshSource(source, needSelect, withResponed, undo);
    }

    app::EditorSources sources;
};

// Timeline edits made as the editor makes them - through its edit
// operations, or the track area's own calls and gestures - then undone and
// redone through the shared history and the editor's replay, the project
// and the rows checked after every step.
class TimelineUndoTest : public EditorTimelineLogicTest
{
protected:
    TimelineUndoTest()
    {
        m_observer = platform::NotificationCenter::defaultCenter().addObserverForName(
            app::QVUndoManager::kUndoManagerNotification, nullptr,
            [this](const platform::Notification& note) { undoApplication.undoManagerNoti(note); });
    }

    app::QVUndoManager& history() { return app::QVUndoManager::defaultManager(); }
    // Registrations of one turn of the event loop are one step.
    void endTurn() { QCoreApplication::processEvents(); }
    app::TracksView& tracks() { return *views.trackView; }
    engine::QVSourcePtr onAudioRow(const engine::QVSourcePtr& source, int row)
    {
        source->setAnnotaionLayerIndex(app::TrackLayerIndex::index(row, app::TrackLayerIndex::Audio));
        EditorSourceMakers::add(project, source);
        return source;
    }
    void showProject()
    {
        tracks().setProject(project);
        tracks().updateOriginTime(0, 20);
    }
    void expectConsistent(const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(project->checkConsistency(), QStringList());
        EXPECT_EQ(timelineViewFaults(tracks()), QStringList());
    }
    // Undoes and redoes the edit twice; `edited` and `original` check the
    // two states.
    void roundTrip(const std::function<void()>& edited, const std::function<void()>& original)
    {
        endTurn();
        edited();
        expectConsistent("edited");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(history().canUndo());
            history().undo();
            original();
            expectConsistent("undone");
            endTurn();
            ASSERT_TRUE(history().canRedo());
            history().redo();
            edited();
            expectConsistent("redone");
            endTurn();
        }
    }

    ReplayingEditor replaying{canvas, views};
    app::EditorUndoApplication undoApplication{&window, views, canvas, modes, replaying};
    app::EditorEditOperations operations{&window, views, canvas, modes, replaying};

private:
    platform::ObserverToken m_observer;
};

} // namespace vdtest
