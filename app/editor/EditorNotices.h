#pragma once

#include <QString>

namespace app {

// Names the editor posts and keeps.
struct EditorNotices
{
    // An editor opened or closed; the home window recounts what is open.
    static inline const QString kEditWindowStatusUpdateNotificationKey =
        QStringLiteral("kEditWindowStatusUpdateNotificationKey");
    // The projects or the recent lists changed.
    static inline const QString kProjectUpdateNotification = QStringLiteral("kProjectUpdateNotification");
    // User default: the saved-file tip is not shown again.
    static inline const QString kHiddenSaveEditAlertWindowKey = QStringLiteral("kHiddenSaveEditAlertWindowKey");
    // User default: the link to the separate video editor has been used.
    static inline const QString kScreenJumpToEditor = QStringLiteral("kScreenJumpToEditor");
    // User default: the store page of the separate video editor; empty
    // opens nothing.
    static inline const QString kVideoEditorStoreLinkKey = QStringLiteral("videoEditorStoreLink");
    // Pause and play requests the panels post.
    static inline const QString kAudioPlayNotification = QStringLiteral("audioPlayNotification");
    static inline const QString kProjectStopPlayNoti = QStringLiteral("kProjectStopPlayNoti");
    static inline const QString kProjectStartPlayNoti = QStringLiteral("kProjectStartPlayNoti");
    // Music was imported: the music list reads its folder again.
    static inline const QString kMusicListDidUpdateNoti = QStringLiteral("MusicListDidUpdateNoti");
    // The editor started or stopped playing.
    static inline const QString kProjectDidPlayNoti = QStringLiteral("kProjectDidPlayNoti");
    static inline const QString kProjectDidStopPlayNoti = QStringLiteral("kProjectDidStopPlayNoti");

    static void postProjectUpdate();
    // With the closing editor as sender during its tear-down, none otherwise.
    static void postEditWindowStatus(const void* sender = nullptr);
};

} // namespace app
