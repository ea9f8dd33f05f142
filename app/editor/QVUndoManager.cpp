#include "app/editor/QVUndoManager.h"

#include "engine/model/QVTextSource.h"
#include "platform/foundation/Dispatch.h"

namespace app {

namespace {

// An empty text brought back would be an invisible clip the user cannot pick.
bool isEmptyText(const engine::QVSourcePtr& source)
{
    const auto* text = dynamic_cast<const engine::QVTextSource*>(source.get());
    return text && text->text().isEmpty();
}

} // namespace

QVUndoManager& QVUndoManager::defaultManager()
{
    static QVUndoManager manager;
    return manager;
}

QVUndoManager::QVUndoManager()
{
    m_manager.setLevelsOfUndo(kLevelsOfUndo);
}

void QVUndoManager::undo()
{
    if (m_manager.canUndo())
        m_manager.undo();
}

void QVUndoManager::redo()
{
    if (m_manager.canRedo())
        m_manager.redo();
}

void QVUndoManager::updateStatus()
{
    platform::Dispatch::after(kStatusDelay, [] {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            kUndoManagerStatusChangeNotification);
    });
}

void QVUndoManager::clearActions()
{
    m_manager.removeAllActions();
}

void QVUndoManager::registerReplay(std::function<void()> replay)
{
    m_manager.registerUndo(std::move(replay));
    platform::NotificationCenter::defaultCenter().postNotificationName(kUndoManagerStepNotification, this);
    updateStatus();
}

void QVUndoManager::post(const QString& type, const QVariant& data, const QString& action)
{
    const UndoPayload payload{type, data, action};
    platform::NotificationCenter::defaultCenter().postNotificationName(
        kUndoManagerNotification, this, {{UndoPayload::kObjectKey, payload.toMap()}});
}

void QVUndoManager::undoWithQVDrawView()
{
    registerReplay([this] { backRedoWithQVDrawView(); });
}

void QVUndoManager::undoWithQVDrawViewInfo(const QVariantMap& brushInfo)
{
    registerReplay([this, brushInfo] { backReset(UndoPayload::kDrawEditViewType, brushInfo); });
}

void QVUndoManager::undoWithShapeEditView(const QVariantMap& shapeStyle)
{
    registerReplay([this, shapeStyle] { backReset(UndoPayload::kShapeEditViewType, shapeStyle); });
}

void QVUndoManager::undoWithShapeAreaView(const QVariantMap& shapeAreaState)
{
    registerReplay([this, shapeAreaState] { backReset(UndoPayload::kShapeAreaViewType, shapeAreaState); });
}

void QVUndoManager::addSource(const engine::QVSourcePtr& source)
{
    registerReplay([this, source] { backRemoveSource(source); });
}

void QVUndoManager::removeSource(const engine::QVSourcePtr& source)
{
    registerReplay([this, source] { backAddSource(source); });
}

void QVUndoManager::removeTrackLayer(const QVariantMap& layer)
{
    registerReplay([this, layer] { backInsertTrackLayer(layer); });
}

void QVUndoManager::changeSourceInfoWithDictArrM(const QVariantList& records)
{
    registerReplay([this, records] { backReset(UndoPayload::kUpdateSourceInfoType, records); });
}

void QVUndoManager::backRedoWithQVDrawView()
{
    registerReplay([this] { backUndoWithQVDrawView(); });
    post(UndoPayload::kDrawViewType, UndoPayload::kDrawViewType, UndoPayload::kUndoAction);
}

void QVUndoManager::backUndoWithQVDrawView()
{
    registerReplay([this] { backRedoWithQVDrawView(); });
    post(UndoPayload::kDrawViewType, UndoPayload::kDrawViewType, UndoPayload::kRedoAction);
}

void QVUndoManager::backRemoveSource(const engine::QVSourcePtr& source)
{
    if (!source)
        return;
    registerReplay([this, source] { backAddSource(source); });
    post(UndoPayload::kSourceType, QVariant::fromValue(source), UndoPayload::kDeleteAction);
}

void QVUndoManager::backAddSource(const engine::QVSourcePtr& source)
{
    if (!source || isEmptyText(source))
        return;
    registerReplay([this, source] { backRemoveSource(source); });
    post(UndoPayload::kSourceType, QVariant::fromValue(source), UndoPayload::kAddAction);
}

void QVUndoManager::backInsertTrackLayer(const QVariantMap& layer)
{
    registerReplay([this, layer] { backRemoveTrackLayer(layer); });
    post(UndoPayload::kTrackLayerType, layer, UndoPayload::kInsertAction);
}

void QVUndoManager::backRemoveTrackLayer(const QVariantMap& layer)
{
    registerReplay([this, layer] { backInsertTrackLayer(layer); });
    post(UndoPayload::kTrackLayerType, layer, UndoPayload::kRemoveAction);
}

void QVUndoManager::backReset(const QString& type, const QVariant& data)
{
    updateStatus();
    const QString action =
        type == UndoPayload::kUpdateSourceInfoType ? UndoPayload::kUpdateAction : UndoPayload::kResetAction;
    post(type, data, action);
}

} // namespace app
