#include "app/converter/FileDragView.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>

namespace app {

namespace {

void answer(QDragMoveEvent* event, Qt::DropAction action)
{
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

} // namespace

FileDragView::FileDragView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

void FileDragView::enter(FileDropTarget* target, QDragEnterEvent* event)
{
    answer(event,
           target && event->mimeData() ? target->draggingEntered(*event->mimeData()) : Qt::IgnoreAction);
}

void FileDragView::move(FileDropTarget* target, QDragMoveEvent* event)
{
    answer(event,
           target && event->mimeData() ? target->draggingUpdated(*event->mimeData()) : Qt::IgnoreAction);
}

void FileDragView::leave(FileDropTarget* target)
{
    if (target)
        target->draggingExited(QCursor::pos());
}

void FileDragView::drop(FileDropTarget* target, QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const bool taken =
        target && data && target->prepareForDragOperation(*data) && target->performDragOperation(*data);
    if (target)
        target->draggingEnded();
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileDragView::dragEnterEvent(QDragEnterEvent* event)
{
    enter(m_delegate, event);
}

void FileDragView::dragMoveEvent(QDragMoveEvent* event)
{
    move(m_delegate, event);
}

void FileDragView::dragLeaveEvent(QDragLeaveEvent*)
{
    leave(m_delegate);
}

void FileDragView::dropEvent(QDropEvent* event)
{
    drop(m_delegate, event);
}

} // namespace app
