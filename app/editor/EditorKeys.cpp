#include "app/editor/EditorKeys.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/DelayedStep.h"
#include "app/editor/timeline/SourceView.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayerView.h"

#include <QKeyEvent>

namespace app {

EditorKeys::EditorKeys(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorModes& modes,
                       EditorTimelineFit& fit)
    : m_owner(owner), m_views(views), m_canvas(canvas), m_modes(modes), m_fit(fit)
{
}

EditorKeys::KeyKind EditorKeys::keyKind(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ReturnKey;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return DeleteKey;
    case Qt::Key_Escape:
        return EscapeKey;
    case Qt::Key_Space:
        return SpaceKey;
    default:
        return OtherKey;
    }
}

void EditorKeys::keyDown(const QKeyEvent& event)
{
    const SnapwellModel& model = SnapwellModel::shareModel();
    if (model.isTextEditing() || model.colorPanelEnabled())
        return;
    const KeyKind kind = keyKind(event.key());
    if (!handToOverlay(kind) && kind == EscapeKey)
        clearTimelinePick();
    if (kind == EscapeKey && m_modes.isPreview())
        leavePreview();
    else if (kind == SpaceKey && !m_modes.isExporting())
        togglePlayback();
    postShortcut(event);
}

bool EditorKeys::handToOverlay(KeyKind kind)
{
    const auto colourTyped = [](const auto& panel) { return panel && panel->isEditColor(); };
    if (m_views.shapeAreaSelectView && !colourTyped(m_views.shapeEditView)) {
        m_views.shapeAreaSelectView->clickKeyboardWithType(kind);
        return true;
    }
    if (m_views.inputTextView) {
        m_views.inputTextView->clickKeyboardWithType(kind);
        return true;
    }
    if (m_views.drawContendView && !colourTyped(m_views.drawEditView)) {
        m_views.drawContendView->clickKeyboardWithType(kind);
        return true;
    }
    return false;
}

void EditorKeys::clearTimelinePick()
{
    SourceView* picked = m_views.trackView ? m_views.trackView->selectedSourceView() : nullptr;
    const engine::QVProjectPtr project = m_canvas.project();
    // The project's observer clears every other selection in turn.
    if (picked && picked->source() && project)
        project->setCurrentSource(nullptr);
}

void EditorKeys::leavePreview()
{
    m_fit.updateEditViewForPreview(false);
    m_modes.setIsPreview(false);
    if (m_views.playBoardView)
        m_views.playBoardView->setNeedShow(false);
    if (m_views.trackView)
        m_views.trackView->updateAudioSetting();
    if (!m_modes.isPlaying())
        return;
    if (m_views.operatePlayToolView)
        m_views.operatePlayToolView->pause();
    if (m_views.timeLineView)
        m_views.timeLineView->setCanPreview(false);
    EditorViews& views = m_views;
    runLaterWhileAlive(m_owner, kResumePlayDelay, [&views] {
        if (views.operatePlayToolView)
            views.operatePlayToolView->play();
    });
}

void EditorKeys::togglePlayback()
{
    PlayToolView* playTool = m_views.operatePlayToolView;
    if (!playTool)
        return;
    if (m_modes.isPlaying())
        playTool->pause();
    else
        playTool->play();
}

void EditorKeys::postShortcut(const QKeyEvent& event)
{
    const auto press = platform::LayerEvent::keyboard(platform::LayerEvent::Type::KeyDown, event.key(),
                                                      event.modifiers(), event.text(), event.isAutoRepeat());
    platform::NotificationCenter::defaultCenter().postNotificationName(
        engine::QVBaseAnnotationItemView::kPressShortcutsNotification, m_owner.data(),
        {{engine::QVBaseAnnotationItemView::kObjectKey, QVariant::fromValue(press)}});
}

} // namespace app
