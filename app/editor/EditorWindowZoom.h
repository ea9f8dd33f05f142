#pragma once

#include "app/editor/EditorAreaLayout.h"
#include "app/editor/EditorTimelineFit.h"
#include "app/editor/EditorViews.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace app {

// The editor window's size: it keeps the upper area and the timeline area
// within their bounds after every resize, toggles between a frame that
// fills its screen's available area and the frame the user had before
// (`zoomAction`), enters and leaves full screen, and lays the timeline out
// again for its new width after each change. Re-laying the timeline is a
// finished zoom change to the timeline, which also stops playback.
//
// Frames are the window's frames on the screen, title bar included.
//
// Main thread only.
class EditorWindowZoom
{
public:
    // The window system has finished laying out a new size by then.
    static constexpr double kZoomDelay = 0.01;

    EditorWindowZoom(QWidget* window, EditorViews& views, EditorAreaLayout& areas, EditorTimelineFit& fit);

    bool isFullScreen() const { return m_isFullScreen; }
    // The last frame the window had that did not fill the screen.
    QRect originFrame() const { return m_originFrame; }
    // The available area of the window's own screen; none without a screen.
    QRect filledFrame() const;

    // The window's size changed.
    void windowDidResize();
    // The window entered or left full screen.
    void windowStateChanged(Qt::WindowStates oldState);
    void windowWillEnterFullScreen();
    void windowDidExitFullScreen();
    // Fills the screen, or goes back to the frame before.
    void zoomAction();
    void toggleFullScreen();
    // The bottom bar's zoom again, as a finished change.
    void reapplyZoom();

private:
    void setFrame(const QRect& frame);

    QPointer<QWidget> m_window;
    EditorViews& m_views;
    EditorAreaLayout& m_areas;
    EditorTimelineFit& m_fit;
    bool m_isFullScreen = false;
    QRect m_originFrame;
};

} // namespace app
