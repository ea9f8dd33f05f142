#pragma once

#include "EditorLogicFixture.h"
#include "EditorSourceMakers.h"

#include "app/editor/EditorModes.h"
#include "app/editor/EditorOverlayRequests.h"
#include "app/editor/EditorPanelArea.h"
#include "app/editor/EditorSources.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/RestartableDelay.h"
#include "app/editor/SourceViewFetch.h"

#include <QScrollArea>

#include <memory>
#include <optional>

namespace vdtest {

// A restartable delay on a clock the test moves by hand: the pending step
// runs when advance() reaches its time.
class FakeDelay : public app::RestartableDelay
{
public:
    void restart(double seconds, std::function<void()> step) override
    {
        ++restarts;
        m_due = now + seconds;
        m_step = std::move(step);
    }
    void cancel() override
    {
        m_due.reset();
        m_step = nullptr;
    }
    void advance(double seconds)
    {
        now += seconds;
        if (m_due && *m_due <= now + 1e-9) {
            const std::function<void()> step = std::move(m_step);
            const double due = *m_due;
            cancel();
            runs << due;
            step();
        }
    }

    double now = 0;
    int restarts = 0;
    // The clock's time at each run.
    QList<double> runs;

private:
    std::optional<double> m_due;
    std::function<void()> m_step;
};

// The tool panels' hosts on loose views: the panel area holds a scroll area,
// the tool panels and canvases start absent, and the canvas's views come at
// once for the sources a test makes item views for.
class PanelHostTest : public EditorItemsTest
{
protected:
    PanelHostTest()
    {
        for (QWidget* premade : std::initializer_list<QWidget*>{
                 views.textEditInfoView, views.inputTextView, views.shapeEditView, views.shapeAreaSelectView,
                 views.drawEditView, views.drawContendView})
            delete premade;
        auto* column = new QVBoxLayout(views.editToolView);
        column->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        column->addWidget(scroll);
        scroll->show();
        editor.viewsFrom = &canvas;
        undo().clearActions();
    }
    ~PanelHostTest() override { undo().clearActions(); }

    static app::QVUndoManager& undo() { return app::QVUndoManager::defaultManager(); }
    // The source as the project and the rows hold it.
    engine::QVSourcePtr addShown(const engine::QVSourcePtr& source)
    {
        EditorSourceMakers::add(project, source);
        views.trackView->addSource(source);
        return source;
    }
    bool onRows(const engine::QVSourcePtr& source) const { return views.trackView->rowOfSource(source) >= 0; }
    bool selectedOnRows(const engine::QVSourcePtr& source) const
    {
        return views.trackView->selectedSourceView() &&
               views.trackView->selectedSourceView()->source() == source;
    }

    QPointer<QScrollArea> scroll;
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    app::EditorModes modes{views, canvas, editor};
    app::SourceViewFetch fetch{owner.get(), canvas};
    app::EditorSources sources{views, canvas, editor};
    app::EditorOverlayRequests requests{views, canvas, sources, fetch};
    app::EditorPanelArea area{scroll};
};

} // namespace vdtest
