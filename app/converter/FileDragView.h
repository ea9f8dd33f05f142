#pragma once

#include <QPointer>
#include <QWidget>

class QMimeData;

namespace app {

// What a view that takes dropped files answers to the drags over it. Every
// operation has a default that refuses, so a target answers only what it
// cares about.
class FileDropTarget
{
public:
    virtual ~FileDropTarget() = default;
    // A drag came in or moved: the action it may take (Qt::IgnoreAction to
    // refuse).
    virtual Qt::DropAction draggingEntered(const QMimeData& /*data*/) { return Qt::IgnoreAction; }
    virtual Qt::DropAction draggingUpdated(const QMimeData& /*data*/) { return Qt::IgnoreAction; }
    // The drag left the view; `globalPosition` is where the pointer is now.
    virtual void draggingExited(const QPoint& /*globalPosition*/) {}
    // The drag is over, dropped or not.
    virtual void draggingEnded() {}
    virtual bool prepareForDragOperation(const QMimeData& /*data*/) { return false; }
    virtual bool performDragOperation(const QMimeData& /*data*/) { return false; }
};

// A plain view that takes file drags for another: every drag that reaches
// it is passed on to its delegate, which must outlive it (the view that
// holds it). Main thread only.
class FileDragView : public QWidget
{
    Q_OBJECT

public:
    explicit FileDragView(QWidget* parent = nullptr);

    void setDelegate(FileDropTarget* delegate) { m_delegate = delegate; }
    FileDropTarget* delegate() const { return m_delegate; }

    // The Qt drag events a FileDropTarget view routes through its answers.
    static void enter(FileDropTarget* target, QDragEnterEvent* event);
    static void move(FileDropTarget* target, QDragMoveEvent* event);
    static void leave(FileDropTarget* target);
    static void drop(FileDropTarget* target, QDropEvent* event);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    FileDropTarget* m_delegate = nullptr;
};

} // namespace app
