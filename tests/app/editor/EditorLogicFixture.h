#pragma once

#include "EditorModelState.h"

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorCanvasCallbacks.h"
#include "app/editor/EditorEditOperations.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorPlayControls.h"
#include "app/editor/EditorSources.h"
#include "app/editor/EditorTimelineFit.h"
#include "app/editor/EditorViews.h"
#include "app/editor/PanelHostEditor.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVVideoSource.h"

#include "support/Eventually.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QHBoxLayout>
#include <QHash>
#include <QStringList>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vdtest {

// A canvas that keeps its time and records what it is asked.
class FakeCanvas : public app::EditorCanvas
{
public:
    QWidget* view() const override { return widget; }
    engine::QVProjectPtr project() const override { return projectShown; }
    double currentTime() const override { return time; }
    QSizeF defaultSize() const override { return size; }
    void play() override { log << "play"; }
    void pause() override { log << "pause"; }
    void willSeek() override { log << "willSeek"; }
    void seekToTime(double seconds, bool isAccurate) override
    {
        log << QStringLiteral("seek %1%2").arg(seconds, 0, 'f', 3).arg(isAccurate ? " accurate" : "");
        time = seconds;
    }
    void setViewScale(double fitScale, double zoom) override
    {
        log << QStringLiteral("scale %1 %2").arg(fitScale, 0, 'f', 3).arg(zoom, 0, 'f', 3);
    }
    void stopSeek() override { log << "stopSeek"; }
    void reloadData(int kind) override { log << QStringLiteral("reload %1").arg(kind); }
    void refreshTrackViewsData() override { log << "refreshTracks"; }
    platform::LayerView* fetchSourceViewFromSource(const engine::QVSourcePtr& source) const override
    {
        return itemViews.value(source.get());
    }

    QWidget* widget = nullptr;
    engine::QVProjectPtr projectShown;
    double time = 0;
    QSizeF size{1920, 1080};
    // The views the canvas has made, by source.
    QHash<const engine::QVSource*, platform::LayerView*> itemViews;
    QStringList log;
};

// The text canvas's questions to the editor: no new texts, and the canvas
// shows every text at once, so the text canvas puts up its own view of a
// text it is asked to select.
class FakeTextRequests : public app::InputTextViewDelegate
{
public:
    explicit FakeTextRequests(const FakeCanvas& canvas) : m_canvas(canvas) {}
    engine::QVTextSourcePtr inputTextViewRequestNewSourceWithPoint(const QPointF&) override { return nullptr; }
    void inputTextViewFetchViewWithSource(const engine::QVSourcePtr& source, ViewCompletion completed) override
    {
        completed(m_canvas.fetchSourceViewFromSource(source));
    }

private:
    const FakeCanvas& m_canvas;
};

// The editor around the logic: it records the calls into the panels and
// overlays.
class FakeEditor : public app::EditorModes::Host,
                   public app::EditorPlayControls::Host,
                   public app::EditorEditOperations::Host,
                   public app::EditorSources::Host,
                   public app::EditorCanvasCallbacks::Host,
                   public app::PanelHostEditor
{
public:
    void updatePreviewStatus() override { log << "updatePreviewStatus"; }
    void updateOperateToolsStatus() override { log << "updateOperateToolsStatus"; }
    void updateEditView() override { log << "updateEditView"; }
    void fetchSource(const engine::QVSourcePtr& source, std::function<void(platform::LayerView*)> completion) override
    {
        log << "fetchSource";
        if (platform::LayerView* view = viewsFrom ? viewsFrom->fetchSourceViewFromSource(source) : nullptr)
            completion(view);
    }
    void removeTextEditInfoView() override { log << "removeTextEditInfoView"; }
    void removeShapeEditView() override { log << "removeShapeEditView"; }
    void removeMusicListView() override { log << "removeMusicListView"; }
    void removeQVDrawView() override { log << "removeQVDrawView"; }
    void showAllAnnotItemViewsExceptSource(const engine::QVSourcePtr&) override { log << "showAllAnnotItemViews"; }
    void deSelectAllAnnotItemViews() override { log << "deSelectAllAnnotItemViews"; }
    void showTextEditView(bool, const engine::QVSourcePtr&) override { log << "showTextEditView"; }
    void showShapeEditView(bool, const engine::QVSourcePtr&) override { log << "showShapeEditView"; }
    void showQVDrawViewWithSource(const engine::QVSourcePtr&) override { log << "showQVDrawView"; }
    void showMusicListView() override { log << "showMusicListView"; }
    void showRecordEditView() override { log << "showRecordEditView"; }
    void trackViewSelectTimeFinishWithSelectSource(const engine::QVSourcePtr&) override
    {
        log << "trackViewSelectTimeFinish";
    }
    engine::QVSourcePtr selectedCurrentSource() const override { return selected; }
    void deleteTrackSourceComplention() override { log << "deleteTrackSourceComplention"; }
    void adjustTimeLine() override { log << "adjustTimeLine"; }
    void projectChanged() override { ++changes; }

    engine::QVSourcePtr selected;
    // Edits reported that file no undo step.
    int changes = 0;
    // When set, fetched views come from that canvas at once.
    const FakeCanvas* viewsFrom = nullptr;
    QStringList log;
};

// The editor's logic on loose views laid out as the window lays them:
// a 280-point panel area beside the preview, the bars, the panels, and a
// project of one 10 s clip at 25 fps on a fake canvas.
class EditorLogicTest : public TempHomeTest
{
protected:
    // The model's editing defaults as the case found them, put back after it.
    EditorModelState modelState;

    EditorLogicTest()
    {
        window.resize(1280, 800);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* editView = new QWidget;
        auto* row = new QHBoxLayout(editView);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* panels = new QWidget;
        panels->setFixedWidth(280);
        auto* preview = new app::EditPlayView;
        row->addWidget(panels);
        row->addWidget(preview, 1);
        column->addWidget(editView, 3);
        auto* playTool = new app::PlayToolView;
        column->addWidget(playTool);
        auto* ruler = new app::TimeLineView;
        ruler->setFixedHeight(30);
        column->addWidget(ruler);
        auto* tracks = new app::TracksView;
        column->addWidget(tracks, 2);
        auto* bar = new app::BottomToolView;
        column->addWidget(bar);
        views.editView = editView;
        views.editToolView = panels;
        views.editPlayView = preview;
        views.operatePlayToolView = playTool;
        views.timeLineView = ruler;
        views.trackView = tracks;
        views.bottomToolView = bar;
        views.progressSlider = new QSlider(Qt::Horizontal, &window);
        views.progressSlider->setRange(0, 100);
        views.topToolsView = new app::TopToolBarView(&window);
        views.operateEditToolView = new app::EditToolView(&window);
        views.playBoardView = app::PlayBoardView::view(&window);
        views.playBoardView->hide();
        views.inputTextView = new app::InputTextView(preview);
        views.inputTextView->setDelegate(&textRequests);
        views.shapeAreaSelectView = new app::ShapeAreaSelectView(preview);
        views.drawContendView = new app::QVDrawContendView(preview);
        views.shapeEditView = new app::ShapeEditView(panels);
        views.drawEditView = new app::DrawEditView(panels);
        views.textEditInfoView = new app::TextEditInfoView(panels);
        views.recordEditView = new app::RecordEditView(panels);
        views.musicListView = new app::MusicListView(panels);
        canvas.widget = new QWidget(preview);
        canvas.widget->setGeometry(-480, -240, 1920, 1080);

        project->setFps(25);
        clip->setDuration(10);
        EXPECT_TRUE(project->addSource(clip, 0, 0, engine::QVProject::QVSourceHandleTypeNone));
        canvas.projectShown = project;
        window.show();
        waitUntil([this] { return window.isVisible(); });
    }

    static engine::QVSourcePtr videoSource(const QString& name)
    {
        return engine::QVVideoSource::sourceWithFilePath(QStringLiteral("/nowhere/") + name, false);
    }

    QWidget window;
    app::EditorViews views;
    FakeCanvas canvas;
    FakeTextRequests textRequests{canvas};
    FakeEditor editor;
    engine::QVProjectPtr project = engine::QVProject::create();
    engine::QVSourcePtr clip = videoSource(QStringLiteral("clip.mp4"));
};

// Logic that reaches the track area and the canvas's item views: the rows
// show the project, the sources the rows select are recorded, and item views
// stand ready for the sources a test names.
class EditorItemsTest : public EditorLogicTest
{
protected:
    EditorItemsTest()
    {
        views.trackView->setProject(project);
        views.trackView->setSelectHander([this](app::TracksView*, int, app::SourceView* view, double) {
            selections << (view ? view->source() : nullptr);
        });
    }

    // An item view the canvas has made for the source.
    engine::QVBaseAnnotationItemView* itemView(const engine::QVSourcePtr& source)
    {
        auto view = std::make_unique<engine::QVBaseAnnotationItemView>(QRectF(0, 0, 100, 50));
        view->setSource(source);
        canvas.itemViews.insert(source.get(), view.get());
        items.push_back(std::move(view));
        return items.back().get();
    }

    QList<engine::QVSourcePtr> selections;
    std::vector<std::unique_ptr<engine::QVBaseAnnotationItemView>> items;
};

} // namespace vdtest
