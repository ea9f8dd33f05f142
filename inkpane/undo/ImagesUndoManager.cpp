#include "undo/ImagesUndoManager.h"

#include "InkpaneLog.h"
#include "render/utilities/ImageConversions.h"
#include "render/utilities/Tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <future>

namespace inkpane {

namespace {

constexpr QFileDevice::Permissions kImagesUndoFolderMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kImagesUndoFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes the whole block or leaves the file as it was.
bool imagesUndoWriteFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kImagesUndoFileMode) ||
        file.write(data) != data.size() || !file.commit()) {
        qCWarning(lcInkpane, "Failed to write the snapshot file %s: %s (%s:%d)", qPrintable(path),
                  qPrintable(file.errorString()), __FILE__, __LINE__);
        return false;
    }
    return true;
}

} // namespace

ImagesUndoManager::ImagesUndoManager()
{
    m_undoStepCount = 100;
    // One worker keeps the file jobs in order: a deletion never overtakes the
    // write of the same file, a read never the write it reads back.
    m_worker.setMaxThreadCount(1);
    makeTempDirectory();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        m_quitConnection = QObject::connect(app, &QCoreApplication::aboutToQuit, [this] {
            clearAllTempFiles();
            waitForPendingWrites();
        });
    }
}

ImagesUndoManager::ImagesUndoManager(const QByteArray& data) : ImagesUndoManager()
{
    setCurrentItemWithImageData(data);
}

ImagesUndoManager::ImagesUndoManager(const QImage& image) : ImagesUndoManager()
{
    setCurrentItemWithImage(image);
}

ImagesUndoManager::~ImagesUndoManager()
{
    QObject::disconnect(m_quitConnection);
    reset();
    waitForPendingWrites();
    deleteWrittenFiles();
    removeTempDirectory();
}

// A folder of our own under the caches folder, "TempDirectory" and four
// digits; made with mkdir, which fails on a folder that is already there, so a
// name in use by another manager or process is never shared.
void ImagesUndoManager::makeTempDirectory()
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(caches);
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const QString path = QDir(caches).filePath(
            QStringLiteral("TempDirectory%1")
                .arg(QRandomGenerator::global()->bounded(10000), 4, 10, QLatin1Char('0')));
        if (QDir().mkdir(path, kImagesUndoFolderMode)) {
            m_tempDirectory = path;
            m_madeTempDirectory = true;
            return;
        }
        if (!QFileInfo::exists(path))
            break;
    }
    // Without a folder no snapshot leaves memory.
    qCWarning(lcInkpane, "Failed to make a snapshot folder in %s (%s:%d)", qPrintable(caches), __FILE__,
              __LINE__);
}

void ImagesUndoManager::removeTempDirectory()
{
    // Only when empty: files that others put into our folder stay.
    if (m_madeTempDirectory)
        QDir().rmdir(m_tempDirectory);
    m_madeTempDirectory = false;
}

void ImagesUndoManager::setTempDirectory(const QString& path)
{
    waitForPendingWrites();
    deleteWrittenFiles();
    removeTempDirectory();
    m_tempDirectory = path.isEmpty() ? QString() : QDir::cleanPath(path);
    if (m_tempDirectory.isEmpty() || QFileInfo::exists(m_tempDirectory))
        return;
    if (QDir().mkpath(m_tempDirectory)) {
        QFile::setPermissions(m_tempDirectory, kImagesUndoFolderMode);
        m_madeTempDirectory = true;
    } else {
        qCWarning(lcInkpane, "Failed to make the snapshot folder %s (%s:%d)", qPrintable(m_tempDirectory),
                  __FILE__, __LINE__);
    }
}

QString ImagesUndoManager::pathWithName(const QString& name) const
{
    if (m_tempDirectory.isEmpty() || name.isEmpty())
        return QString();
    QString path = m_tempDirectory + QLatin1Char('/') + name;
    if (!m_pathExtension.isEmpty())
        path += QLatin1Char('.') + m_pathExtension;
    return path;
}

void ImagesUndoManager::setCurrentItemWithImageData(const QByteArray& data)
{
    storeSnapshot(m_selectItem, data);
}

void ImagesUndoManager::setCurrentItemWithImage(const QImage& image)
{
    spill(m_selectItem, dataOfPNGFile(image));
}

bool ImagesUndoManager::addItemWithImageData(const QByteArray& data)
{
    if (!m_undoItems.isEmpty() && uint64_t(m_undoItems.size()) >= m_undoStepCount) {
        removeImageWithNames({m_undoItems.first()});
        m_undoItems.removeFirst();
    }
    addItemWithString(Tools::dateString());
    storeSnapshot(m_selectItem, data);
    return true;
}

bool ImagesUndoManager::addItemWithImage(const QImage& image)
{
    return addItemWithImageData(dataOfPNGFile(image));
}

void ImagesUndoManager::resetWithImageDataOfCurrentItem(const QByteArray& data)
{
    reset();
    setCurrentItemWithImageData(data);
}

void ImagesUndoManager::resetWithImageOfCurrentItem(const QImage& image)
{
    reset();
    setCurrentItemWithImage(image);
}

void ImagesUndoManager::storeSnapshot(const QString& name, const QByteArray& data)
{
    if (m_maxCacheCount == 0)
        spill(name, data);
    else
        cacheSnapshot(name, data);
}

// Up to the limit and one more stay in memory after an insertion.
void ImagesUndoManager::cacheSnapshot(const QString& name, const QByteArray& data)
{
    if (uint64_t(m_cacheDictionary.size()) > m_maxCacheCount)
        removeOneObjectFromCache();
    if (data.isEmpty())
        m_cacheDictionary.remove(name);
    else
        m_cacheDictionary.insert(name, data);
}

QByteArray ImagesUndoManager::currentImageDataOfItem()
{
    const auto cached = m_cacheDictionary.constFind(m_selectItem);
    if (cached != m_cacheDictionary.constEnd())
        return *cached;
    QByteArray data;
    {
        QMutexLocker lock(&m_files.mutex);
        data = m_files.unwritten.value(m_selectItem).first;
    }
    if (data.isEmpty())
        data = readFile(currentPathOfItem());
    if (m_maxCacheCount != 0)
        cacheSnapshot(m_selectItem, data);
    return data;
}

QImage ImagesUndoManager::currentImageItem() const
{
    return imageWithContentsOfFile(currentPathOfItem());
}

QByteArray ImagesUndoManager::readFile(const QString& path)
{
    if (path.isEmpty())
        return QByteArray();
    std::promise<QByteArray> result;
    std::future<QByteArray> read = result.get_future();
    asynOperator([&result, path] {
        QFile file(path);
        result.set_value(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    });
    return read.get();
}

// The snapshot stays reachable in memory until its file is written; a write
// that fails keeps it there.
void ImagesUndoManager::spill(const QString& name, const QByteArray& data)
{
    uint64_t write = 0;
    {
        QMutexLocker lock(&m_files.mutex);
        write = ++m_files.lastWrite;
        if (data.isEmpty())
            m_files.unwritten.remove(name);
        else
            m_files.unwritten.insert(name, {data, write});
    }
    scheduleWrite(data, pathWithName(name), name, write);
}

void ImagesUndoManager::writeData(const QByteArray& data, const QString& path)
{
    scheduleWrite(data, path, QString(), 0);
}

void ImagesUndoManager::writeImage(const QImage& image, const QString& path)
{
    writeData(dataOfPNGFile(image), path);
}

void ImagesUndoManager::scheduleWrite(const QByteArray& data, const QString& path, const QString& spilledName,
                                      uint64_t write)
{
    if (path.isEmpty())
        return;
    beginProcess();
    asynOperator([this, data, path, spilledName, write] {
        if (data.isEmpty()) {
            deleteWrittenFiles({path});
        } else if (imagesUndoWriteFile(path, data)) {
            QMutexLocker lock(&m_files.mutex);
            m_files.writtenFiles.insert(path);
            // A later spill of the same name is not let go by this write.
            const auto unwritten = m_files.unwritten.constFind(spilledName);
            if (unwritten != m_files.unwritten.constEnd() && unwritten->second == write)
                m_files.unwritten.erase(unwritten);
        }
        endProcess();
    });
}

void ImagesUndoManager::deleteWrittenFiles(const QStringList& paths)
{
    QMutexLocker lock(&m_files.mutex);
    for (const QString& path : paths) {
        if (m_files.writtenFiles.remove(path) && QFileInfo(path).isFile())
            QFile::remove(path);
    }
}

void ImagesUndoManager::deleteWrittenFiles()
{
    QStringList paths;
    {
        QMutexLocker lock(&m_files.mutex);
        paths = m_files.writtenFiles.values();
    }
    deleteWrittenFiles(paths);
}

// Distances from the current state: the n-th step back or forward is n away.
void ImagesUndoManager::removeOneObjectFromCache()
{
    if (m_cacheDictionary.isEmpty())
        return;
    QHash<QString, qsizetype> distance;
    for (qsizetype i = 0; i < m_undoItems.size(); ++i)
        distance.insert(m_undoItems[i], m_undoItems.size() - i);
    for (qsizetype j = 0; j < m_redoItems.size(); ++j)
        distance.insert(m_redoItems[j], m_redoItems.size() - j);
    QString farthest;
    qsizetype farthestDistance = -1;
    for (auto it = m_cacheDictionary.constBegin(); it != m_cacheDictionary.constEnd(); ++it) {
        const qsizetype away = distance.value(it.key(), 0);
        if (away > farthestDistance) {
            farthest = it.key();
            farthestDistance = away;
        }
    }
    spill(farthest, m_cacheDictionary.take(farthest));
}

void ImagesUndoManager::removeImageWithNames(const QStringList& names)
{
    if (names.isEmpty())
        return;
    QStringList paths;
    for (const QString& name : names) {
        m_cacheDictionary.remove(name);
        paths.append(pathWithName(name));
    }
    {
        QMutexLocker lock(&m_files.mutex);
        for (const QString& name : names)
            m_files.unwritten.remove(name);
    }
    asynOperator([this, paths] { deleteWrittenFiles(paths); });
}

void ImagesUndoManager::clearUndoItems()
{
    removeImageWithNames(m_undoItems);
    UndoManager::clearUndoItems();
}

void ImagesUndoManager::clearRedoItems()
{
    removeImageWithNames(m_redoItems);
    UndoManager::clearRedoItems();
}

void ImagesUndoManager::setUndoStepCount(uint64_t count)
{
    m_undoStepCount = std::max<uint64_t>(count, 1);
    m_maxCacheCount = std::max<uint64_t>(m_undoStepCount / 2, 1);
}

void ImagesUndoManager::clearAllTempFiles()
{
    asynOperator([this] { deleteWrittenFiles(); });
    reset();
}

void ImagesUndoManager::didReceiveMemoryWarning()
{
    removeOneObjectFromCache();
    removeOneObjectFromCache();
    const uint64_t left = curCacheCount();
    m_maxCacheCount = left < 3 ? 1 : left - 2;
}

void ImagesUndoManager::asynOperator(std::function<void()> job)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        m_worker.start(std::move(job));
    else
        job();
}

void ImagesUndoManager::waitForPendingWrites()
{
    m_worker.waitForDone();
}

} // namespace inkpane
