#pragma once

#include "EditorLogicFixture.h"

#include "app/editor/EditorScrubbing.h"
#include "app/editor/EditorTrackCallbacks.h"
#include "app/editor/EditorUndoApplication.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/SeekThrottle.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"

#include <memory>
#include <vector>

namespace vdtest {

// The editor around the undo, scrub and track logic: it records what they
// ask, hands out the canvas's views at once and points the selection where
// the logic says.
class RecordingEditor : public FakeEditor,
                        public app::EditorUndoApplication::Host,
                        public app::EditorScrubbing::Host,
                        public app::EditorTrackCallbacks::Host
{
public:
    explicit RecordingEditor(FakeCanvas& canvas) : m_canvas(canvas) {}

    void projectRefreshSource(const engine::QVSourcePtr& source, bool needSelect, bool withResponed,
                              bool undo) override
    {
        log << QStringLiteral("projectRefreshSource %1%2%3").arg(needSelect).arg(withResponed).arg(undo);
        refreshed << source;
    }
    void fetchSource(const engine::QVSourcePtr& source,
                     std::function<void(platform::LayerView*)> completion) override
    {
        log << "fetchSource";
        if (platform::LayerView* view = m_canvas.fetchSourceViewFromSource(source))
            completion(view);
    }
    // The calls the recording editor has already, for the other hosts.
    void updatePreviewStatus() override { FakeEditor::updatePreviewStatus(); }
    void updateOperateToolsStatus() override { FakeEditor::updateOperateToolsStatus(); }
    void trackViewSelectTimeFinishWithSelectSource(const engine::QVSourcePtr& source) override
    {
        FakeEditor::trackViewSelectTimeFinishWithSelectSource(source);
    }
    void diselectSoureForTime(float time) override
    {
        log << QStringLiteral("diselect %1").arg(time, 0, 'f', 3);
    }
    void setSelectedCurrentSource(const engine::QVSourcePtr& source) override { selected = source; }

    QList<engine::QVSourcePtr> refreshed;

private:
    FakeCanvas& m_canvas;
};

// The logic on loose views with the editor's modes and fit, a clock the
// case moves by hand, and an undo history emptied before and after.
class EditorTimelineLogicTest : public EditorLogicTest
{
protected:
    EditorTimelineLogicTest()
    {
        app::SeekThrottle::shared().setClock([this] { return now; });
        app::SeekThrottle::shared().reset();
        app::QVUndoManager::defaultManager().clearActions();
        views.trackView->setProject(project);
        views.timeLineView->setDuration(project->duration());
        views.timeLineView->setCanPreview(true);
    }
    ~EditorTimelineLogicTest() override
    {
        app::SeekThrottle::shared().setClock(nullptr);
        app::SeekThrottle::shared().reset();
        app::QVUndoManager::defaultManager().clearActions();
    }

    // The play tool bar's play and pause reach the modes as in the editor.
    void wirePlayTool()
    {
        views.operatePlayToolView->setPlayStatusUpdateHander(
            [this](app::PlayToolView*, bool playing, bool, float) {
                modes.setIsPlaying(playing);
                if (!playing)
                    canvas.pause();
            });
    }
    // A canvas view for the source, which the canvas hands out from now on.
    engine::QVBaseAnnotationItemView* giveView(const engine::QVSourcePtr& source)
    {
        itemViews.push_back(std::make_unique<engine::QVBaseAnnotationItemView>(QRectF(0, 0, 10, 10)));
        canvas.itemViews.insert(source.get(), itemViews.back().get());
        return itemViews.back().get();
    }
    engine::QVSourcePtr addOverlay(const engine::QVSourcePtr& source, double start, double duration)
    {
        source->setDuration(duration);
        EXPECT_TRUE(project->addSource(source, start, 0, engine::QVProject::QVSourceHandleTypeNone));
        views.trackView->setProject(project);
        return source;
    }
    void clearLogs()
    {
        canvas.log.clear();
        host.log.clear();
    }

    double now = 1000;
    RecordingEditor host{canvas};
    app::EditorModes modes{views, canvas, host};
    app::EditorTimelineFit fit{views, canvas, modes};
    std::vector<std::unique_ptr<engine::QVBaseAnnotationItemView>> itemViews;
};

} // namespace vdtest
