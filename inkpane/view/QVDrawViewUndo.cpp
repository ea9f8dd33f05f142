// The drawing view's undo history: every step is a snapshot of the whole
// canvas, kept by the view's image undo manager; undo and redo put a step's
// snapshot back over the canvas and tell the delegate when undo or redo
// became possible or impossible.
#include "inkpane/QVDrawView.h"

#include "inkpane/QVDrawViewDelegate.h"

#include "InkpaneLog.h"
#include "context/ESContext.h"
#include "undo/ImagesUndoManager.h"

#include <QDateTime>

namespace inkpane {

namespace {

double QVDrawViewUndoNow()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

} // namespace

QByteArray QVDrawView::loadUndoManager()
{
    if (!m_undoManager) {
        const QByteArray snapshot = canvasSnapshot();
        if (snapshot.isEmpty()) {
            m_undoManager = std::make_unique<ImagesUndoManager>();
            return QByteArray();
        }
        setCurImageData(snapshot);
        m_undoManager = std::make_unique<ImagesUndoManager>(snapshot);
        m_undoManager->resetWithImageDataOfCurrentItem(snapshot);
    }
    m_undoManager->setFilePathExtension(QString());
    setMarkTimeInterval(0);
    m_preTimeInterval = QVDrawViewUndoNow();
    return curImageData();
}

QByteArray QVDrawView::resetUndoManager()
{
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    const QByteArray snapshot = canvasSnapshot();
    if (snapshot.isEmpty()) {
        m_undoManager->resetWithImageDataOfCurrentItem(m_undoManager->currentImageDataOfItem());
        return QByteArray();
    }
    setCurImageData(snapshot);
    m_undoManager->resetWithImageDataOfCurrentItem(snapshot);
    sendUndoStatus(couldUndo, couldRedo);
    return curImageData();
}

QByteArray QVDrawView::markAction()
{
    const double now = QVDrawViewUndoNow();
    if (!m_edited)
        return QByteArray();
    // Automatic marks keep a least distance in time; the change stays
    // pending and goes into the next mark.
    if (autoMark() && now - m_preTimeInterval < markTimeInterval())
        return QByteArray();
    m_preTimeInterval = now;
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    const QByteArray snapshot = canvasSnapshot();
    if (snapshot.isEmpty()) {
        qCWarning(lcInkpane, "Failed to create the snapshot of an undo step (%s:%d)", __FILE__, __LINE__);
        return QByteArray();
    }
    setCurImageData(snapshot);
    m_edited = false;
    m_undoManager->addItemWithImageData(snapshot);
    sendUndoStatus(couldUndo, couldRedo);
    return curImageData();
}

QImage QVDrawView::currentImage() const
{
    if (!curImageData().isEmpty())
        return ESContext::imageWithData(reinterpret_cast<const uchar*>(curImageData().constData()),
                                        bufferSize());
    return image();
}

bool QVDrawView::canUndo() const
{
    return m_undoManager && m_undoManager->canUndo();
}

bool QVDrawView::canRedo() const
{
    return m_undoManager && m_undoManager->canRedo();
}

QByteArray QVDrawView::undo()
{
    return stepHistory(false);
}

QByteArray QVDrawView::redo()
{
    return stepHistory(true);
}

// One step back or forward. A step whose snapshot is gone (its file deleted
// or cut short) is not taken: the history steps back to where it was and the
// canvas keeps what it shows, so a lost snapshot never costs the drawing.
QByteArray QVDrawView::stepHistory(bool forward)
{
    if (!(forward ? canRedo() : canUndo()))
        return QByteArray();
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    if (forward ? m_undoManager->redo() : m_undoManager->undo()) {
        const QByteArray snapshot = m_undoManager->currentImageDataOfItem();
        if (snapshot.size() != canvasByteCount()) {
            qCWarning(lcInkpane, "Undo step %s has no snapshot to restore; the canvas stays as it is (%s:%d)",
                      qPrintable(m_undoManager->currentStringItem()), __FILE__, __LINE__);
            // Reading the step may have spilled another snapshot; the way
            // back waits for that write.
            m_undoManager->waitForPendingWrites();
            if (forward)
                m_undoManager->undo();
            else
                m_undoManager->redo();
            return QByteArray();
        }
        setCurImageData(snapshot);
        const QSizeF size = bufferSize();
        setData(reinterpret_cast<const uchar*>(snapshot.constData()), size, QRectF(QPointF(), size), true);
        if (isSmudgeType())
            updateSmudgeBGTexture();
    }
    sendUndoStatus(couldUndo, couldRedo);
    return curImageData();
}

void QVDrawView::sendUndoStatus(bool couldUndo, bool couldRedo)
{
    if (!m_delegate)
        return;
    if (canUndo() != couldUndo)
        m_delegate->drawViewDidUpdateUndoStatus(this, canUndo());
    if (canRedo() != couldRedo)
        m_delegate->drawViewDidUpdateRedoStatus(this, canRedo());
}

QString QVDrawView::tempDirectory() const
{
    return m_undoManager ? m_undoManager->tempDirectory() : QString();
}

void QVDrawView::setTempDirectory(const QString& path)
{
    if (m_undoManager)
        m_undoManager->setTempDirectory(path);
}

} // namespace inkpane
