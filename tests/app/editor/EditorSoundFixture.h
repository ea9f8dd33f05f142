#pragma once

#include "EditorFixture.h"
#include "EditorLogicFixture.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorPanelArea.h"
#include "app/editor/EditorSources.h"
#include "app/editor/QVUndoManager.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QScrollArea>

namespace vdtest {

// The music and voice-over tools' logic on loose views: the panel area
// holds the tool area's scroll view, the project has a folder in the home,
// alerts are recorded, and the undo history starts empty.
class EditorSoundTest : public EditorItemsTest
{
protected:
    EditorSoundTest()
    {
        auto* column = new QVBoxLayout(views.editToolView);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(toolArea);
        toolArea->setWidgetResizable(true);
        toolArea->setFrameShape(QFrame::NoFrame);
        toolArea->show();
        column->activate();
        project->setProjectPath(home.filePath(QStringLiteral("projects/clip")));
        QDir().mkpath(project->projectPath());
        app::EditorAlerts::setShared(alerts);
        app::QVUndoManager::defaultManager().clearActions();
    }
    ~EditorSoundTest() override
    {
        app::EditorAlerts::setShared(nullptr);
        app::QVUndoManager::defaultManager().clearActions();
    }

    // A sine tone of that length; the container follows the extension.
    QString sound(const QString& name, double seconds)
    {
        const QString path = home.filePath(name);
        EXPECT_TRUE(runFfmpeg({"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                               path}));
        return path;
    }
    // Whether the history holds exactly one step: one undo empties it.
    static bool oneUndoStep()
    {
        app::QVUndoManager& undo = app::QVUndoManager::defaultManager();
        if (!undo.canUndo())
            return false;
        undo.undo();
        return !undo.canUndo();
    }
    QStringList alertSubtitles() const
    {
        QStringList list;
        for (const RecordingAlerts::Shown& alert : alerts->shown)
            list << alert.info.value(QStringLiteral("AlertWindowSubTitleKey")).toString();
        return list;
    }

    QPointer<QScrollArea> toolArea = new QScrollArea;
    app::EditorPanelArea panelArea{toolArea};
    app::SnapwellModel model;
    app::EditorSources sources{views, canvas, editor};
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
};

} // namespace vdtest
