#pragma once

#include "EditorModelState.h"

#include "app/editor/EditWindow.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorHandOffs.h"
#include "app/editor/EditorNotices.h"
#include "app/editor/PlayBoardView.h"
#include "app/editor/QVUndoManager.h"
#include "engine/model/QVProjectManager.h"
#include "engine/views/QVProjectEditView.h"
#include "platform/foundation/NotificationCenter.h"

#include "support/DecodedPlayerItems.h"
#include "support/Eventually.h"
#include "support/MediaFixture.h"
#include "support/PointerClicks.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace vdtest {

// Leaves the preview board as a user does: the pointer over the board shows
// its exit button, which is clicked. False when the board stays.
inline bool leavePlayBoard(app::PlayBoardView* board)
{
    SyntheticInput::moveTo(board->mapToGlobal(board->rect().center()));
    auto* exit = board->findChild<QPushButton*>(QStringLiteral("exitBtn"));
    return exit && waitUntil([&] { return exit->isVisible(); }) && clickOnce(exit) &&
           waitUntil([&] { return !board->isVisible(); });
}

// What the editor's preview shows where its canvas lies, with whatever the
// tool's own canvas draws over it: the picture the user sees.
inline QImage previewPicture(const app::EditWindow& editor)
{
    QWidget* preview = editor.editPlayView();
    const engine::QVProjectEditView* canvas = editor.projectEditView();
    return preview->grab(QRect(canvas->mapTo(preview, QPoint()), canvas->size())).toImage();
}

// Alerts that record what the editor asks and answer when the test says:
// sheets wait for answer(), modal runs take `modalAnswer` at once.
class RecordingAlerts : public app::EditorAlerts
{
public:
    struct Shown
    {
        QPointer<QWidget> window;
        QVariantMap info;
        Answer answered;
        bool modal = false;
    };

    void showSheet(QWidget* window, const QVariantMap& info, Answer answered) override
    {
        shown.append({window, info, std::move(answered), false});
        pending = shown.size() - 1;
    }
    void runModal(const QVariantMap& info, Answer answered) override
    {
        shown.append({nullptr, info, answered, true});
        if (answered)
            answered(modalAnswer);
    }
    // Answers the last sheet that waits.
    void answer(qint64 code)
    {
        ASSERT_TRUE(pending.has_value()) << "no sheet is up";
        Answer answered = shown[*pending].answered;
        pending.reset();
        if (answered)
            answered(code);
    }
    QStringList titles() const
    {
        QStringList list;
        for (const Shown& alert : shown)
            list << alert.info.value(QStringLiteral("AlertWindowTitleKey")).toString();
        return list;
    }

    QList<Shown> shown;
    std::optional<qsizetype> pending;
    qint64 modalAnswer = 1;
};

// Cases with real editor windows on the X display: the engine's sources
// decode through the decoding module (DecodedPlayerItems), projects live in the case's home,
// the editor's alerts are recorded, and no editor outlives its case.
class EditorTest : public TempHomeTest
{
protected:
    // The model's editing defaults as the case found them, put back after it.
    EditorModelState modelState;

    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "needs the X display";
        engine::QVProjectManager::defaultManager().setProjectDirectory(home.filePath("projects"));
        // The history is the whole process's; an earlier case may have left
        // steps in it.
        app::QVUndoManager::defaultManager().clearActions();
        app::EditorAlerts::setShared(alerts);
        app::EditorHandOffs::shared().setMenuItemEnabled = [this](app::EditorHandOffs::MenuItem item,
                                                                  bool enabled) { menuItems[int(item)] = enabled; };
        m_statusObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
            app::EditorNotices::kEditWindowStatusUpdateNotificationKey, nullptr,
            [this](const platform::Notification& note) { events << (note.object ? "status(editor)" : "status"); });
        m_projectObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
            app::EditorNotices::kProjectUpdateNotification, nullptr,
            [this](const platform::Notification&) { events << "projects"; });
    }
    void TearDown() override
    {
        deleteTopLevels<app::EditWindow>();
        app::EditWindow::setCurrentWindow(nullptr);
        waitForMainQueueDelay(0.35);
        m_statusObserver.reset();
        m_projectObserver.reset();
        app::EditorAlerts::setShared(nullptr);
        app::EditorHandOffs::shared().setMenuItemEnabled = nullptr;
        engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
    }

    QString media(const QString& name, const MediaSpec& spec)
    {
        const QString path = home.filePath(name);
        QString log;
        EXPECT_TRUE(makeMedia(path, spec, &log)) << log.toStdString();
        return path;
    }
    // The recording the editor is made for: 1920x1080 pattern with a tone.
    QString recording(const QString& name = QStringLiteral("clip.mp4"))
    {
        return media(name, {.seconds = 2, .width = 1920, .height = 1080, .audioFrequency = 440});
    }
    // A shown editor on the file, or null when it was refused.
    app::EditWindow* openEditor(const QString& path)
    {
        app::EditWindow* editor = app::EditWindow::windowWithFilePath(path);
        if (editor) {
            editor->bringForward();
            waitUntil([editor] { return editor->isVisible(); });
        }
        return editor;
    }
    // A shown editor on a recording (by default the 2 s 1920x1080 one),
    // wired and in the text tool.
    QPointer<app::EditWindow> openRecording(const QString& path = {})
    {
        const QPointer<app::EditWindow> editor = openEditor(path.isEmpty() ? recording() : path);
        if (editor) {
            editor->move(0, 0);
            waitForMainQueueDelay(app::EditWindow::kTextToolDelay);
        }
        return editor;
    }
    bool waitGone(const QPointer<app::EditWindow>& editor) { return waitDeleted(editor, 5000); }
    // The editor's project saved, the editor closed and gone, and the
    // project opened again from its folder in a new editor, or null.
    QPointer<app::EditWindow> reopenSaved(QPointer<app::EditWindow> editor)
    {
        const QString folder = editor->projectPath();
        editor->saveAndClose();
        editor->releaseWindow();
        if (!waitGone(editor))
            return nullptr;
        QPointer<app::EditWindow> reopened = app::EditWindow::windowWithProjectAtPath(folder);
        return waitUntil([&] { return reopened && reopened->project(); }) ? reopened : nullptr;
    }

    DecodedPlayerItems playerItems;
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    QMap<int, bool> menuItems;
    QStringList events;

private:
    platform::ObserverToken m_statusObserver;
    platform::ObserverToken m_projectObserver;
};

// A real editor on a recording, driven as a user drives it: through the X
// server's XTEST input on a desktop with a window manager.
class LiveEditorTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        if (!SyntheticInput::available())
            GTEST_SKIP() << "needs an X display with XTEST";
        editor = openRecording();
        ASSERT_TRUE(editor);
    }

    QPointer<app::EditWindow> editor;
};

} // namespace vdtest
