#pragma once

#include "app/editor/UndoPayload.h"
#include "engine/model/QVSource.h"
#include "platform/foundation/UndoManager.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace app {

// The editor's one undo history, shared by the editor window, the timeline
// and the panels. It knows no project: each step names whose state it
// restores and carries what restores it, and replaying a step posts that as
// an UndoPayload in "UndoManagerNotification" (sender: the manager) for the
// owner to apply. Whether an undo or a redo is available is announced with
// "kUndoManagerStatusChangeNotification" 0.1 s after every registration and
// every replay; every registration, a replay's inverse included, is also
// announced at once with "kUndoManagerStepNotification", which is how the
// editor knows its project changed.
//
// Sources, clips and timeline rows undo themselves both ways: their replay
// registers the inverse. The panels' "reset" steps and the clip records' "Update" steps
// register nothing: the owner that applies such a payload registers its
// current state while it handles the notification, which files it as the
// step's redo (or undo again). An owner that does not cannot be redone.
//
// Thirty levels; every registration within one turn of the event loop is
// one step. Main thread only; lives for the whole process.
class QVUndoManager
{
public:
    static inline const QString kUndoManagerNotification = QStringLiteral("UndoManagerNotification");
    static inline const QString kUndoManagerStatusChangeNotification =
        QStringLiteral("kUndoManagerStatusChangeNotification");
    // Posted synchronously, with the manager as sender, for every step
    // registered.
    static inline const QString kUndoManagerStepNotification = QStringLiteral("kUndoManagerStepNotification");
    static constexpr std::size_t kLevelsOfUndo = 30;
    static constexpr double kStatusDelay = 0.1;

    static QVUndoManager& defaultManager();

    QVUndoManager();
    QVUndoManager(const QVUndoManager&) = delete;
    QVUndoManager& operator=(const QVUndoManager&) = delete;

    platform::UndoManager& manager() { return m_manager; }

    // Nothing happens without a step to replay.
    void undo();
    void redo();
    bool canUndo() const { return m_manager.canUndo(); }
    bool canRedo() const { return m_manager.canRedo(); }
    // Posts the status notification 0.1 s from now.
    void updateStatus();
    // Forgets every step; posts no status.
    void clearActions();

    // --- Registrations ---

    // A finished stroke on the edited drawing.
    void undoWithQVDrawView();
    // The brush panel's, shape panel's and shape canvas's state before a change.
    void undoWithQVDrawViewInfo(const QVariantMap& brushInfo);
    void undoWithShapeEditView(const QVariantMap& shapeStyle);
    void undoWithShapeAreaView(const QVariantMap& shapeAreaState);
    // A source just added to or removed from the project.
    void addSource(const engine::QVSourcePtr& source);
    void removeSource(const engine::QVSourcePtr& source);
    // A timeline row just removed with its clips (the track area's data):
    // its undo puts it back ("TrackLayer", "Insert"), its redo takes it out
    // again ("Remove"); the track area applies both.
    void removeTrackLayer(const QVariantMap& layer);
    // The clip records (UndoClipRecord) that restore a timeline change.
    void changeSourceInfoWithDictArrM(const QVariantList& records);

private:
    void registerReplay(std::function<void()> replay);
    void post(const QString& type, const QVariant& data, const QString& action);

    void backRedoWithQVDrawView();
    void backUndoWithQVDrawView();
    void backRemoveSource(const engine::QVSourcePtr& source);
    void backAddSource(const engine::QVSourcePtr& source);
    void backInsertTrackLayer(const QVariantMap& layer);
    void backRemoveTrackLayer(const QVariantMap& layer);
    // The panels' and the clip records' steps: posted for the owner to apply.
    void backReset(const QString& type, const QVariant& data);

    platform::UndoManager m_manager;
};

} // namespace app
