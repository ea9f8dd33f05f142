#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace app {

// What one undo or redo step hands to the owner of the state it restores:
// whose step it is ("type"), what restores it ("data") and what to do with
// that ("action"). It travels as the dictionary of those three keys under
// kObjectKey in the userInfo of "UndoManagerNotification", posted by the
// undo manager. Plain value.
struct UndoPayload
{
    static inline const QString kObjectKey = QStringLiteral("object");
    static inline const QString kTypeKey = QStringLiteral("type");
    static inline const QString kDataKey = QStringLiteral("data");
    static inline const QString kActionKey = QStringLiteral("action");

    // Types: whose state a step restores.
    static inline const QString kSourceType = QStringLiteral("QVSource");
    static inline const QString kUpdateSourceInfoType = QStringLiteral("UpdateSourceInfoType");
    static inline const QString kDrawViewType = QStringLiteral("QVDrawView");
    static inline const QString kDrawEditViewType = QStringLiteral("QVDrawEditView");
    static inline const QString kShapeEditViewType = QStringLiteral("QVShapeEditView");
    static inline const QString kShapeAreaViewType = QStringLiteral("QVShapeAreaView");
    static inline const QString kTrackLayerType = QStringLiteral("TrackLayer");

    // Actions. The source and clip-record ones begin with a capital, the
    // panels' are lower case.
    static inline const QString kAddAction = QStringLiteral("Add");
    static inline const QString kDeleteAction = QStringLiteral("Delete");
    static inline const QString kUpdateAction = QStringLiteral("Update");
    static inline const QString kInsertAction = QStringLiteral("Insert");
    static inline const QString kRemoveAction = QStringLiteral("Remove");
    static inline const QString kUndoAction = QStringLiteral("undo");
    static inline const QString kRedoAction = QStringLiteral("redo");
    static inline const QString kResetAction = QStringLiteral("reset");

    QString type;
    QVariant data;
    QString action;

    QVariantMap toMap() const;
    // The payload a notification carries; none when it carries no
    // dictionary with a type and an action.
    static std::optional<UndoPayload> fromNotification(const platform::Notification& notification);
};

} // namespace app
