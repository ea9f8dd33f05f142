#include "app/editor/EditorWindowZoom.h"

#include "app/editor/DelayedStep.h"

#include <QScreen>

namespace app {

EditorWindowZoom::EditorWindowZoom(QWidget* window, EditorViews& views, EditorAreaLayout& areas,
                                   EditorTimelineFit& fit)
    : m_window(window), m_views(views), m_areas(areas), m_fit(fit)
{
}

QRect EditorWindowZoom::filledFrame() const
{
    QScreen* screen = m_window ? m_window->screen() : nullptr;
    return screen ? screen->availableGeometry() : QRect();
}

void EditorWindowZoom::windowDidResize()
{
    if (!m_window || !m_window->isVisible())
        return;
    TimeLineView* ruler = m_views.timeLineView;
    if (ruler)
        ruler->setOutDrag(true);
    m_areas.keepBounds();
    m_fit.updateEditView();
    if (ruler)
        ruler->setOutDrag(false);
    const QRect frame = m_window->frameGeometry();
    if (frame == filledFrame())
        return;
    m_originFrame = frame;
    reapplyZoom();
}

void EditorWindowZoom::windowStateChanged(Qt::WindowStates oldState)
{
    if (!m_window)
        return;
    const bool wasFullScreen = oldState & Qt::WindowFullScreen;
    const bool fullScreen = m_window->windowState() & Qt::WindowFullScreen;
    if (fullScreen && !wasFullScreen)
        windowWillEnterFullScreen();
    else if (!fullScreen && wasFullScreen)
        windowDidExitFullScreen();
}

void EditorWindowZoom::windowWillEnterFullScreen()
{
    m_isFullScreen = true;
    runLaterWhileAlive(m_window.data(), kZoomDelay, [this] { reapplyZoom(); });
}

void EditorWindowZoom::windowDidExitFullScreen()
{
    m_isFullScreen = false;
    reapplyZoom();
}

void EditorWindowZoom::zoomAction()
{
    if (!m_window)
        return;
    const QRect filled = filledFrame();
    const QRect frame = m_window->frameGeometry();
    QRect target = filled;
    if (frame == filled)
        target = m_originFrame;
    else
        m_originFrame = frame;
    // A window that has filled the screen from the start has nowhere to go
    // back to.
    if (target.isEmpty())
        return;
    setFrame(target);
    runLaterWhileAlive(m_window.data(), kZoomDelay, [this] { reapplyZoom(); });
}

void EditorWindowZoom::toggleFullScreen()
{
    if (!m_window)
        return;
    if (m_window->windowState() & Qt::WindowFullScreen)
        m_window->showNormal();
    else
        m_window->showFullScreen();
}

void EditorWindowZoom::setFrame(const QRect& frame)
{
    const QRect content = m_window->geometry();
    const QRect outer = m_window->frameGeometry();
    const QMargins decoration(content.left() - outer.left(), content.top() - outer.top(),
                              outer.right() - content.right(), outer.bottom() - content.bottom());
    m_window->setGeometry(frame.marginsRemoved(decoration));
    m_window->update();
}

void EditorWindowZoom::reapplyZoom()
{
    BottomToolView* bar = m_views.bottomToolView;
    if (!bar)
        return;
    const float scale = bar->scale();
    bar->setScale(scale);
    if (const BottomToolView::ValueHander& hander = bar->scaleHander())
        hander(bar, BottomToolView::SliderEnded, scale);
}

} // namespace app
