#pragma once

#include "app/base/VideoParams.h"
#include "app/converter/ConvertTask.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace app {

// The converter's job queue. It owns every job (newest first) and the global
// output set, keeps both in "Vidlark Dedudo Converter.data" in the user's
// Library folder, runs one conversion at a time and turns the transcoder's
// reports into job states, notifications and callbacks. After a conversion
// ends the next waiting job starts 3.0 s later, and the queue stays busy for
// 0.3 s after the last one.
//
// The job list is saved whenever a job is added or removed, when a
// conversion starts (with the file it writes) and ends, and after each
// next-job step, so a quit or a crash loses no finished work: a job cut off
// by a crash comes back ready and the hidden file it was writing is removed.
// A list file that cannot be read is set aside, never overwritten.
//
// The one shared queue is created on first use from any thread; everything
// else is main thread only. Tests make their own queue on a file and a clock
// of their choosing.
class ConvertDataManager
{
public:
    static inline const QString kConvertDataGoableOutputParamsKey =
        QStringLiteral("kConvertDataGoableOutputParamsKey");
    static inline const QString kConvertDataTaskListKey = QStringLiteral("kConvertDataTaskListKey");

    static inline const QString kConvertStatusChangeNoti = QStringLiteral("kConvertStatusChangeNoti");
    static inline const QString kConvertProgressChangeNotification =
        QStringLiteral("kConvertProgressChangeNotification");
    static inline const QString kConvertFinishNotification = QStringLiteral("kConvertFinishNotification");
    static inline const QString kConvertFailedNotification = QStringLiteral("kConvertFailedNotification");

    static inline const QString kConvertDataFileName = QStringLiteral("Vidlark Dedudo Converter.data");

    // What convertListChangeHandle is told.
    enum ListChangeReason : int {
        StartRequested = 0,
        NextTaskStarted = 1,
        Cancelled = 2,
    };

    // The pause before the next waiting job starts, and the time the queue
    // stays busy after the last one.
    static constexpr double kNextTaskDelay = 3.0;
    static constexpr double kIdleDelay = 0.3;

    using ListChangeHandler = std::function<void(int reason)>;
    using ProgressHandler = std::function<void(const ConvertTaskPtr& task, float progress)>;
    using CompletionHandler =
        std::function<void(const ConvertTaskPtr& task, const QString& outputPath, bool success)>;
    // Runs a block on the main queue after some seconds.
    using Scheduler = std::function<void(double seconds, std::function<void()> block)>;

    // The one queue, created and loaded on first use.
    static ConvertDataManager& defaultManager();
    // The file of the shared queue; its folder is made when missing.
    static QString defaultConvertDataPath();

    // A queue on the job list at `dataPath`, loaded from it, whose pauses go
    // through `scheduler` (the main queue's timers when none is given).
    explicit ConvertDataManager(QString dataPath, Scheduler scheduler = {});
    ~ConvertDataManager();
    ConvertDataManager(const ConvertDataManager&) = delete;
    ConvertDataManager& operator=(const ConvertDataManager&) = delete;

    // This queue's job list file; its folder is made when missing.
    QString convertDataPath() const;
    // Reads the job list file; runs once, at creation.
    void loadData();
    void saveData() const;

    // A job for a source with the global output set itself (or `outputParams`
    // when given), added at the front.
    ConvertTaskPtr createTaskWithFilePath(const QString& filePath,
                                          std::shared_ptr<VideoParams> outputParams = nullptr);
    // Adds at the front unless null or listed; saves in every case.
    void addTask(const ConvertTaskPtr& task);
    // Removes when listed (the waiting list is not touched); saves in every
    // case.
    void removeTask(const ConvertTaskPtr& task);
    void removeTaskAtIndex(qsizetype index);

    // Queues the job, or starts it when nothing runs. `duration` is the
    // longest conversion in seconds, 0 for the whole source. A request for a
    // job that waits or converts already is ignored.
    void startConvertWithTask(const ConvertTaskPtr& task, float duration = 0);
    // Starts the conversion now.
    void beginConvertWithTask(const ConvertTaskPtr& task, float duration = 0);
    // Back to ready; a running conversion is stopped and the next waiting job
    // starts at once.
    void cancelConvertWithTask(const ConvertTaskPtr& task);
    // Every waiting and running job back to ready; the queue is idle.
    void cancelAllConvertTasks();

    // A job name not used yet: "Clip-custom 1", then "Clip-custom-2" ...
    QString validTaskFileNameFromOriginalName(const QString& originalName) const;

    // A conversion runs, or the pause after one has not ended.
    bool isConverting() const { return m_isConverting; }
    // Nothing waits.
    bool convertFinish() const { return m_waitingConvertTasks.isEmpty(); }
    // The global output set; its folder is where every conversion writes.
    std::shared_ptr<VideoParams> goableOutputParams() const { return m_goableOutputParams; }
    // Does not save.
    void setGoableOutputParams(std::shared_ptr<VideoParams> params)
    {
        m_goableOutputParams = std::move(params);
    }
    // Every job, newest first.
    const QList<ConvertTaskPtr>& convertTasks() const { return m_convertTasks; }
    // The running job first, then the jobs queued behind it.
    const QList<ConvertTaskPtr>& waitingConvertTasks() const { return m_waitingConvertTasks; }

    void setConvertListChangeHandle(ListChangeHandler handler)
    {
        m_convertListChangeHandle = std::move(handler);
    }
    void setConvertProgressHander(ProgressHandler handler) { m_convertProgressHander = std::move(handler); }
    void setConvertComplentionHander(CompletionHandler handler)
    {
        m_convertComplentionHander = std::move(handler);
    }

private:
    void onProgress(const ConvertTaskPtr& task, float progress, float remainingSeconds);
    void onCompletion(const ConvertTaskPtr& task, const QString& outputPath, bool success);
    void nextConvertTask();
    // Stops a running job's transcoder and gives the job a fresh one.
    void stopRunningTask(const ConvertTaskPtr& task);
    void tellListChange(int reason) const;

    QString m_dataPath;
    Scheduler m_scheduler;
    bool m_isConverting = false;
    std::shared_ptr<VideoParams> m_goableOutputParams;
    QList<ConvertTaskPtr> m_convertTasks;
    ListChangeHandler m_convertListChangeHandle;
    ProgressHandler m_convertProgressHander;
    CompletionHandler m_convertComplentionHander;
    QList<ConvertTaskPtr> m_waitingConvertTasks;
    // Names the latest scheduled next-job step; a cancel that idles the
    // queue moves it on, so that a step scheduled before does nothing.
    std::uint64_t m_stepGeneration = 0;
    // Lets go with the queue: scheduled steps and transcoder reports hold it
    // weakly and do nothing once the queue is gone.
    std::shared_ptr<ConvertDataManager*> m_self;
};

} // namespace app
