#include "app/converter/ConvertDataManager.h"

#include "app/base/DictionaryFile.h"
#include "app/base/FreeName.h"
#include "app/base/VideoParamsManager.h"
#include "app/converter/ConverterLogging.h"
#include "app/library/RecordFileManager.h"
#include "engine/export/ExportLoop.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The preset store lies below the queue; it reads the global output set and
// the jobs' output sets through this, filled before anything runs.
const bool kPresetStoreReadsTheQueue = [] {
    VideoParamsManager::setConvertQueue({
        [] { return ConvertDataManager::defaultManager().goableOutputParams(); },
        [] {
            QList<std::shared_ptr<VideoParams>> outputs;
            for (const ConvertTaskPtr& task : ConvertDataManager::defaultManager().convertTasks())
                outputs << task->outputParams();
            return outputs;
        },
    });
    return true;
}();

void post(const QString& name, const ConvertTask* task)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(name, task);
}

QString outputExtension(const VideoParams& output)
{
    return engine::QVConvertManager::deafultManager().videoExtension(output.fileType()).toLower();
}

// The hidden file a job cut off by a crash was writing, and the exporter's
// own partial file of it. A damaged or foreign list cannot point this at a
// user's file: only a hidden regular file with the output's extension goes.
void removeCutOffFiles(const ConvertTask& task)
{
    const QFileInfo writing(task.writingPath());
    if (!writing.fileName().startsWith(QLatin1Char('.')) || writing.isSymLink() || !writing.isAbsolute())
        return;
    if (task.outputParams() && writing.suffix().toLower() != outputExtension(*task.outputParams()))
        return;
    for (const QString& path :
         {writing.absoluteFilePath(), engine::ExportLoop::partialPathFor(writing.filePath())}) {
        const QFileInfo file(path);
        if (file.isFile() && !file.isSymLink() && QFile::remove(path))
            qCInfo(lcConverter).noquote() << "removed the file of a conversion cut off:" << path;
    }
}

} // namespace

ConvertDataManager& ConvertDataManager::defaultManager()
{
    (void)kPresetStoreReadsTheQueue;
    // A function-local static: its creation is serialised across threads.
    static ConvertDataManager manager(defaultConvertDataPath());
    return manager;
}

QString ConvertDataManager::defaultConvertDataPath()
{
    return platform::userFolder(platform::UserFolder::Library) + QLatin1Char('/') + kConvertDataFileName;
}

ConvertDataManager::ConvertDataManager(QString dataPath, Scheduler scheduler)
    : m_dataPath(std::move(dataPath)), m_scheduler(std::move(scheduler)),
      m_self(std::make_shared<ConvertDataManager*>(this))
{
    if (!m_scheduler)
        m_scheduler = [](double seconds, std::function<void()> block) {
            platform::Dispatch::after(seconds, std::move(block));
        };
    loadData();
}

ConvertDataManager::~ConvertDataManager() = default;

QString ConvertDataManager::convertDataPath() const
{
    QDir().mkpath(QFileInfo(m_dataPath).absolutePath());
    return m_dataPath;
}

void ConvertDataManager::loadData()
{
    const std::optional<QVariantMap> root = readDictionaryFile(convertDataPath());
    m_convertTasks.clear();
    m_waitingConvertTasks.clear();
    bool cutOff = false;
    for (const QVariant& entry : root.value_or(QVariantMap()).value(kConvertDataTaskListKey).toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        ConvertTaskPtr task = ConvertTask::taskWithInfo(entry.toMap());
        if (!task->writingPath().isEmpty()) {
            removeCutOffFiles(*task);
            task->setWritingPath({});
            cutOff = true;
        }
        m_convertTasks << task;
    }
    m_goableOutputParams = VideoParams::videoParamsWithInfo(
        root.value_or(QVariantMap()).value(kConvertDataGoableOutputParamsKey));
    if (!m_goableOutputParams)
        m_goableOutputParams = VideoParams::defaultParams();
    if (cutOff)
        saveData();
}

void ConvertDataManager::saveData() const
{
    QVariantList tasks;
    tasks.reserve(m_convertTasks.size());
    for (const ConvertTaskPtr& task : m_convertTasks)
        tasks << task->info();
    const QVariantMap root{
        {kConvertDataGoableOutputParamsKey,
         m_goableOutputParams ? m_goableOutputParams->info() : QVariantMap()},
        {kConvertDataTaskListKey, tasks},
    };
    platform::Error error;
    if (!platform::PropertyList::write(root, convertDataPath(), platform::PropertyList::Format::Xml, &error))
        qCWarning(lcConverter).noquote() << "job list not saved:" << error.message();
}

ConvertTaskPtr ConvertDataManager::createTaskWithFilePath(const QString& filePath,
                                                          std::shared_ptr<VideoParams> outputParams)
{
    ConvertTaskPtr task =
        ConvertTask::taskWithFilePath(filePath, outputParams ? outputParams : m_goableOutputParams);
    addTask(task);
    return task;
}

void ConvertDataManager::addTask(const ConvertTaskPtr& task)
{
    if (task && !m_convertTasks.contains(task))
        m_convertTasks.prepend(task);
    saveData();
}

void ConvertDataManager::removeTask(const ConvertTaskPtr& task)
{
    m_convertTasks.removeAll(task);
    saveData();
}

void ConvertDataManager::removeTaskAtIndex(qsizetype index)
{
    if (index >= 0 && index < m_convertTasks.size())
        m_convertTasks.removeAt(index);
    saveData();
}

void ConvertDataManager::startConvertWithTask(const ConvertTaskPtr& task, float duration)
{
    if (!task || task->status() == ConvertTask::Waiting || task->status() == ConvertTask::Converting)
        return;
    if (!m_waitingConvertTasks.contains(task))
        m_waitingConvertTasks << task;
    if (m_isConverting) {
        task->setStatus(ConvertTask::Waiting);
        task->setConvertDuration(duration);
        post(kConvertStatusChangeNoti, task.get());
    } else {
        beginConvertWithTask(task, duration);
    }
    tellListChange(StartRequested);
}

void ConvertDataManager::beginConvertWithTask(const ConvertTaskPtr& task, float duration)
{
    if (!task)
        return;
    const std::shared_ptr<ConvertTranscoder> transcoder = task->convert();
    if (task->status() == ConvertTask::Converting && transcoder)
        return;
    m_isConverting = true;

    const std::shared_ptr<VideoParams> output =
        task->outputParams() ? task->outputParams() : m_goableOutputParams;
    task->setOutputParams(output);
    const QString folder = m_goableOutputParams->filePath();
    QDir().mkpath(folder);
    // Only the folder's own entries can clash with a plain file name.
    const QStringList existing = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    const QString name = validNameForContents(task->fileName() + QLatin1Char('.') + outputExtension(*output),
                                              existing, QStringLiteral("_"));
    const QString outputPath = folder + QLatin1Char('/') + name;

    task->setProgress(0);
    task->setStatus(ConvertTask::Converting);

    const std::weak_ptr<ConvertDataManager*> weakSelf = m_self;
    const std::weak_ptr<ConvertTask> weakTask = task;
    if (!transcoder) {
        // A source that is gone or unreadable ends as a failed conversion.
        m_scheduler(0, [weakSelf, weakTask, outputPath] {
            const auto self = weakSelf.lock();
            const ConvertTaskPtr task = weakTask.lock();
            if (self && task && task->status() == ConvertTask::Converting)
                (*self)->onCompletion(task, outputPath, false);
        });
        post(kConvertStatusChangeNoti, task.get());
        return;
    }
    transcoder->setMaxConvertTime(duration);

    const QSizeF sourceSize = task->inputParams() ? task->inputParams()->customVideoSize() : QSizeF(0, 0);
    const QSizeF outputSize = output->outputSizeForVideoSize(sourceSize);
    const std::uint64_t reference = output->defaultVideoKPSForVideoSize(outputSize, 0).toULongLong();
    std::uint64_t rate = output->videoBitRate();
    if (rate == VideoParams::kSourceVideoBitRate) {
        rate = task->inputParams() ? task->inputParams()->videoBitRate() : 0;
        output->setVideoBitRate(rate);
    } else if (rate == 0) {
        const std::int64_t level = task->inputParams() ? task->inputParams()->qualityIndex() : 0;
        rate = output->defaultVideoKPSForVideoSize(outputSize, std::uint64_t(level)).toULongLong();
        output->setVideoBitRate(rate);
    }
    // One key frame a second at the reference rate; more often above it,
    // less often below. Without a rate the transcoder keeps its own.
    if (rate > 0 && reference > 0)
        transcoder->setKeyFrameInterval(std::max(1.0f, output->fps() * float(reference) / float(rate)));

    ConvertTranscoder::Output arguments;
    arguments.outputPath = outputPath;
    arguments.videoCodec = output->videoFormart();
    arguments.outputSize = outputSize;
    arguments.frameRate = output->fps();
    arguments.videoBitRate = std::int64_t(rate);
    arguments.audioCodec = output->audioFormart();
    arguments.sampleRate = std::int64_t(output->sampleRate());
    arguments.channel = output->audioChannel();
    arguments.audioBitRate = std::int64_t(output->audioBitRate());

    // Reports of a conversion that was cancelled (the job has a fresh
    // transcoder by then) are dropped.
    const ConvertTranscoder* ran = transcoder.get();
    const auto current = [weakSelf, weakTask, ran]() -> std::pair<ConvertDataManager*, ConvertTaskPtr> {
        const auto self = weakSelf.lock();
        ConvertTaskPtr task = weakTask.lock();
        if (!self || !task || task->status() != ConvertTask::Converting || task->convert().get() != ran)
            return {nullptr, nullptr};
        return {*self, std::move(task)};
    };
    transcoder->convertFileWithOutputPath(
        arguments,
        [current](float progress, float remainingSeconds) {
            if (const auto [self, task] = current(); self)
                self->onProgress(task, progress, remainingSeconds);
        },
        [current, outputPath](bool success, const std::optional<platform::Error>&) {
            if (const auto [self, task] = current(); self)
                self->onCompletion(task, outputPath, success);
        });

    // Kept now, so that a crash mid-conversion leaves a list that names the
    // file to clean up.
    task->setWritingPath(transcoder->writingPath());
    saveData();
    post(kConvertStatusChangeNoti, task.get());
}

void ConvertDataManager::onProgress(const ConvertTaskPtr& task, float progress, float remainingSeconds)
{
    task->setProgress(progress);
    task->setRemainingTime(remainingSeconds);
    post(kConvertProgressChangeNotification, task.get());
    if (m_convertProgressHander)
        m_convertProgressHander(task, progress);
}

void ConvertDataManager::onCompletion(const ConvertTaskPtr& task, const QString& outputPath, bool success)
{
    task->setStatus(success ? ConvertTask::Succeeded : ConvertTask::Failed);
    task->setProgress(success ? 1.0f : 0.0f);
    task->setWritingPath({});
    if (success) {
        const std::shared_ptr<VideoParams> output = task->outputParams();
        output->setFilePath(outputPath);
        VideoParamsManager& presets = VideoParamsManager::defaultManager();
        presets.recentParamsArrM().prepend(output);
        presets.saveData();
        RecordFileManager::manager().addFileWithPath(outputPath);
    }
    if (m_convertComplentionHander)
        m_convertComplentionHander(task, outputPath, success);
    post(kConvertFinishNotification, task.get());
    if (!success)
        post(kConvertFailedNotification, task.get());
    m_waitingConvertTasks.removeAll(task);
    // A finished job is not converted again after a quit.
    saveData();

    const std::weak_ptr<ConvertDataManager*> weakSelf = m_self;
    const std::uint64_t step = ++m_stepGeneration;
    m_scheduler(m_waitingConvertTasks.isEmpty() ? kIdleDelay : kNextTaskDelay, [weakSelf, step] {
        if (const auto self = weakSelf.lock(); self && (*self)->m_stepGeneration == step)
            (*self)->nextConvertTask();
    });
}

void ConvertDataManager::nextConvertTask()
{
    m_isConverting = false;
    if (!m_waitingConvertTasks.isEmpty()) {
        const ConvertTaskPtr next = m_waitingConvertTasks.first();
        beginConvertWithTask(next, next->convertDuration());
    }
    tellListChange(NextTaskStarted);
    saveData();
}

void ConvertDataManager::stopRunningTask(const ConvertTaskPtr& task)
{
    const std::shared_ptr<ConvertTranscoder> stopped = task->convert();
    task->setStatus(ConvertTask::Ready);
    task->setWritingPath({});
    stopped->cancel();
    task->setConvert(nullptr);
    task->convert();
}

void ConvertDataManager::cancelConvertWithTask(const ConvertTaskPtr& task)
{
    if (!task)
        return;
    if (task->status() == ConvertTask::Converting && task->convert()) {
        stopRunningTask(task);
        m_waitingConvertTasks.removeAll(task);
        m_isConverting = false;
        // A pause scheduled before belongs to a queue that has moved on.
        ++m_stepGeneration;
        if (!m_waitingConvertTasks.isEmpty()) {
            const ConvertTaskPtr next = m_waitingConvertTasks.first();
            beginConvertWithTask(next, next->convertDuration());
        } else {
            saveData();
        }
    } else {
        task->setStatus(ConvertTask::Ready);
        m_waitingConvertTasks.removeAll(task);
    }
    post(kConvertStatusChangeNoti, task.get());
    tellListChange(Cancelled);
}

void ConvertDataManager::cancelAllConvertTasks()
{
    const QList<ConvertTaskPtr> waiting = m_waitingConvertTasks;
    for (const ConvertTaskPtr& task : waiting) {
        if (task->status() == ConvertTask::Converting && task->convert())
            stopRunningTask(task);
        else if (task->status() == ConvertTask::Waiting)
            task->setStatus(ConvertTask::Ready);
        m_waitingConvertTasks.removeAll(task);
    }
    m_isConverting = false;
    ++m_stepGeneration;
    saveData();
    post(kConvertStatusChangeNoti, nullptr);
    tellListChange(Cancelled);
}

QString ConvertDataManager::validTaskFileNameFromOriginalName(const QString& originalName) const
{
    QStringList names;
    for (const ConvertTaskPtr& task : m_convertTasks) {
        if (task->fileName().contains(originalName))
            names << task->fileName();
    }
    const QString custom = QStringLiteral("custom");
    QString candidate = QStringLiteral("%1-%2 %3").arg(originalName, custom).arg(1);
    for (int n = 2; names.contains(candidate); ++n)
        candidate = QStringLiteral("%1-%2-%3").arg(originalName, custom).arg(n);
    return candidate;
}

void ConvertDataManager::tellListChange(int reason) const
{
    if (m_convertListChangeHandle)
        m_convertListChangeHandle(reason);
}

} // namespace app
