#pragma once

#include "undo/UndoManager.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMetaObject>
#include <QMutex>
#include <QSet>
#include <QThreadPool>

#include <functional>

namespace inkpane {

// An undo history whose every state carries a snapshot: an opaque block of
// bytes (the drawing view's whole canvas). Snapshots stay in memory up to a
// limit; beyond it, the one farthest from the current state is spilled to a
// file in a folder of the manager's own, "TempDirectory" and four digits under
// the user's caches folder (mode 0700, files 0600). New states are named by
// time stamps.
//
// File work runs on a worker thread of the manager's own, in the order it was
// scheduled, when started from the main thread; from any other thread it runs
// at once. Undo and redo refuse to move while a write is pending. A snapshot
// is kept in memory until its file is written, so a failed write loses no
// state. The manager deletes only the files it wrote and the folder it made:
// a folder handed over by the host survives it. Snapshot files are deleted
// when their states leave the history, when the application quits (before it
// exits) and when the manager goes.
//
// Called from one thread at a time, normally the main thread.
class ImagesUndoManager : public UndoManager
{
public:
    ImagesUndoManager();
    explicit ImagesUndoManager(const QByteArray& data);
    explicit ImagesUndoManager(const QImage& image);
    ~ImagesUndoManager() override;

    // Stores the snapshot of the current state.
    void setCurrentItemWithImageData(const QByteArray& data);
    // Writes the picture as PNG to the current state's file, not to memory.
    void setCurrentItemWithImage(const QImage& image);
    // A new state, named by a fresh time stamp, with this snapshot.
    bool addItemWithImageData(const QByteArray& data);
    bool addItemWithImage(const QImage& image);
    void resetWithImageDataOfCurrentItem(const QByteArray& data);
    void resetWithImageOfCurrentItem(const QImage& image);

    // The current state's snapshot, read back from its file where it was
    // spilled (blocking until the read ends); empty when there is none.
    QByteArray currentImageDataOfItem();
    // The picture in the current state's file; memory is not consulted.
    QImage currentImageItem() const;
    QString currentPathOfItem() const { return pathWithName(m_selectItem); }
    QString pathWithName(const QString& name) const;
    uint64_t curCacheCount() const { return uint64_t(m_cacheDictionary.size()); }

    QString tempDirectory() const { return m_tempDirectory; }
    // Spills go to another folder from now on. The snapshot files written to
    // the old one are deleted with it (the folder only when the manager made
    // it); the new one is made when missing.
    void setTempDirectory(const QString& path);
    // Empty or null: files without extension. "png" after construction.
    QString filePathExtension() const { return m_pathExtension; }
    void setFilePathExtension(const QString& extension) { m_pathExtension = extension; }

    // Writes `data` to `path` whole or not at all; empty data deletes the
    // file there instead, when the manager wrote it.
    void writeData(const QByteArray& data, const QString& path);
    void writeImage(const QImage& image, const QString& path);
    // Spills the cached snapshot farthest from the current state.
    void removeOneObjectFromCache();
    // Forgets the snapshots of these states, in memory and on disk.
    void removeImageWithNames(const QStringList& names);
    // Deletes every snapshot file and resets the history.
    void clearAllTempFiles();
    // Spills two snapshots and lowers the memory limit to what is left.
    void didReceiveMemoryWarning();
    // Runs file work on the worker when called on the main thread.
    void asynOperator(std::function<void()> job);
    // Blocks until every scheduled file job has ended.
    void waitForPendingWrites();

    void clearUndoItems() override;
    void clearRedoItems() override;
    // 0 counts as 1; the memory limit becomes half the step count, at least 1.
    void setUndoStepCount(uint64_t count) override;

private:
    // What the worker jobs share with the calling thread.
    struct FileBook
    {
        QMutex mutex;
        // Files this manager wrote and has not deleted.
        QSet<QString> writtenFiles;
        // Snapshots that left memory and whose files are not written yet,
        // with the number of the write that will let them go.
        QHash<QString, QPair<QByteArray, uint64_t>> unwritten;
        uint64_t lastWrite = 0;
    };

    void storeSnapshot(const QString& name, const QByteArray& data);
    void cacheSnapshot(const QString& name, const QByteArray& data);
    void spill(const QString& name, const QByteArray& data);
    void scheduleWrite(const QByteArray& data, const QString& path, const QString& spilledName,
                       uint64_t write);
    QByteArray readFile(const QString& path);
    // Deletes the files among `paths` that this manager wrote, or all of them.
    void deleteWrittenFiles(const QStringList& paths);
    void deleteWrittenFiles();
    void makeTempDirectory();
    void removeTempDirectory();

    QString m_tempDirectory;
    bool m_madeTempDirectory = false;
    QString m_pathExtension = QStringLiteral("png");
    QHash<QString, QByteArray> m_cacheDictionary;
    uint64_t m_maxCacheCount = 50;
    FileBook m_files;
    QThreadPool m_worker;
    QMetaObject::Connection m_quitConnection;
};

} // namespace inkpane
