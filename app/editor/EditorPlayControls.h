#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorTimelineFit.h"
#include "app/editor/EditorViews.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPointer>

namespace app {

// What the editor does for the play tool bar and the preview board: zoom,
// the selected clip's speed, play and pause, the full-window preview and
// leaving it, the board's sound and seeks; and the pause and play requests
// other parts of the program post.
//
// Delayed steps hold the editor (`owner`) weakly and do nothing once it is
// gone. Main thread only; draws nothing.
class EditorPlayControls
{
public:
    static constexpr double kCanvasPlayDelay = 0.1;
    static constexpr double kResumeDelay = 0.01;
    // A board play while the ruler's hover preview shows waits this long.
    static constexpr double kAfterHoverPreviewDelay = 1.0;

    // What the play controls ask of the editor.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual engine::QVSourcePtr selectedCurrentSource() const = 0;
        virtual void trackViewSelectTimeFinishWithSelectSource(const engine::QVSourcePtr& source) = 0;
        virtual void removeQVDrawView() = 0;
        // The project changed in what it saves, with no undo step filed.
        virtual void projectChanged() = 0;
    };

    EditorPlayControls(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorModes& modes,
                       EditorTimelineFit& fit, Host& host);

    // --- Play tool bar ---

    void zoomChanged(float zoom);
    // The zoom list opened (true) or closed.
    void zoomListShown(bool shown);
    // A speed picked for the selected clip, as one undo step
    // (ClipEdits::setSpeed); nothing without one.
    void speedChanged(float speed);
    void playStatusChanged(bool isPlaying);
    void fullScreen();

    // --- Preview board ---

    // The board left (false).
    void previewStatusChanged(bool preview);
    void volumeChanged(bool soundOn, bool soundToggled, float volume);
    void seekTime(float time);
    void boardPlayStatusChanged(bool play);

    // --- Requests by notification ---

    void projectStopPlayNoti(const platform::Notification& notification);
    void projectStartPlayNoti(const platform::Notification& notification);
    // A music preview started (the notification carries its player) or the
    // list stopped playing (none).
    void startPlayMusiclistFile(const platform::Notification& notification);

private:
    // Runs `step` after `seconds` while the editor is there.
    void later(double seconds, std::function<void()> step);
    void restartPlayback();
    bool selectionAllowsPreview() const;

    QPointer<QObject> m_owner;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorModes& m_modes;
    EditorTimelineFit& m_fit;
    Host& m_host;
};

} // namespace app
