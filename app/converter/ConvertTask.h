#pragma once

#include "app/base/VideoParams.h"
#include "app/converter/ConvertTranscoder.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace app {

// One job of the converter: a source file, what probing found in it (the
// input set), what to make of it (the output set), its status and progress,
// and the transcoder that runs it. Giving a job a source checks the file,
// makes its transcoder and probes the source in the background; the answer
// fills the input set on the main queue.
//
// The queue (ConvertDataManager) owns the jobs and makes every status change;
// a job owns its transcoder and shares its parameter sets. Main thread only.
class ConvertTask : public std::enable_shared_from_this<ConvertTask>
{
public:
    enum Status : std::int32_t {
        Ready = 0,
        Waiting = 1,
        Converting = 2,
        Succeeded = 3,
        Failed = 4,
    };

    static inline const QString kConvertTaskFileNameKey = QStringLiteral("kConvertTaskFileNameKey");
    static inline const QString kConvertTaskFilePathKey = QStringLiteral("kConvertTaskFilePathKey");
    static inline const QString kConvertTaskOutputParamsKey = QStringLiteral("kConvertTaskOutputParamsKey");
    static inline const QString kConvertTaskInputParamsKey = QStringLiteral("kConvertTaskInputParamsKey");
    static inline const QString kConvertTaskStatusKey = QStringLiteral("kConvertTaskStatusKey");
    static inline const QString kConvertTaskEnableKey = QStringLiteral("kConvertTaskEnableKey");
    static inline const QString kConvertTaskCreateDateKey = QStringLiteral("kConvertTaskCreateDateKey");
    static inline const QString kConvertTaskConvertDateKey = QStringLiteral("kConvertTaskConvertDateKey");
    // The hidden file a running conversion writes, kept so that a job cut
    // off by a crash can have it removed at the next start.
    static inline const QString kConvertTaskWritingPathKey = QStringLiteral("kConvertTaskWritingPathKey");

    // Posted (no object) when a probe answer has filled a job's input set.
    static inline const QString kConvertTaskslistChangeNoti = QStringLiteral("kConvertTaskslistChangeNoti");

    // Key frames of a fresh transcoder: at most 30 frames apart.
    static constexpr float kDefaultKeyFrameInterval = 30.0f;

    // A new ready job for a source, probed; with no output set it shares the
    // queue's global output set itself.
    static std::shared_ptr<ConvertTask> taskWithFilePath(const QString& filePath,
                                                         std::shared_ptr<VideoParams> outputParams = nullptr);
    // A job restored from its info dictionary: not probed, no transcoder yet;
    // only a succeeded job keeps its status, every other comes back ready.
    static std::shared_ptr<ConvertTask> taskWithInfo(const QVariantMap& info);

    // The transcoders jobs make from now on; gives back the one before.
    static ConvertTranscoderFactory setTranscoderFactory(ConvertTranscoderFactory factory);

    // Whether conversions can use the engine's compute path ("Metal"), which
    // lets a new job start beside a running one. Thread-safe.
    static bool supportMetal();

    ConvertTask(const ConvertTask&) = delete;
    ConvertTask& operator=(const ConvertTask&) = delete;

    QVariantMap info() const;

    // The source: a file that exists with an extension the converter reads.
    bool supportFile() const;
    bool canConvert() const { return supportFile(); }
    // The held transcoder, or, for a convertible source, a new one kept from
    // now on; null for a source that cannot be converted.
    std::shared_ptr<ConvertTranscoder> convert();
    void setConvert(std::shared_ptr<ConvertTranscoder> convert) { m_convert = std::move(convert); }

    // A Status.
    std::int32_t status() const { return m_status; }
    void setStatus(std::int32_t status) { m_status = status; }
    float progress() const { return m_progress; }
    void setProgress(float progress) { m_progress = progress; }
    // Estimated seconds still to go.
    float remainingTime() const { return m_remainingTime; }
    void setRemainingTime(float seconds) { m_remainingTime = seconds; }
    // The longest conversion asked for while the job waits, in seconds; 0
    // for the whole source.
    float convertDuration() const { return m_convertDuration; }
    void setConvertDuration(float seconds) { m_convertDuration = seconds; }
    // The output file's name without extension.
    QString fileName() const { return m_fileName; }
    // A name that is not one path component (empty, "/", ".", "..", a NUL)
    // would write elsewhere or hidden: it gets a fresh time name instead.
    void setFileName(const QString& name);
    QString filePath() const { return m_filePath; }
    // Takes a new source and probes it; ignored for the same path and while
    // the job converts.
    void setFilePath(const QString& filePath);
    QDateTime createDate() const { return m_createDate; }
    void setCreateDate(const QDateTime& date) { m_createDate = date; }
    std::shared_ptr<VideoParams> inputParams() const { return m_inputParams; }
    void setInputParams(std::shared_ptr<VideoParams> params) { m_inputParams = std::move(params); }
    std::shared_ptr<VideoParams> outputParams() const { return m_outputParams; }
    void setOutputParams(std::shared_ptr<VideoParams> params) { m_outputParams = std::move(params); }
    // Of a succeeded job restored from the job list; null otherwise.
    QDateTime convertDate() const { return m_convertDate; }
    void setConvertDate(const QDateTime& date) { m_convertDate = date; }
    // The hidden file the running conversion writes; empty when none runs.
    QString writingPath() const { return m_writingPath; }
    void setWritingPath(const QString& path) { m_writingPath = path; }
    // Filled by the row that shows the job.
    QImage thumbImg() const { return m_thumbImg; }
    void setThumbImg(const QImage& image) { m_thumbImg = image; }

private:
    ConvertTask() = default;
    // A transcoder for the source with the default key-frame interval; null
    // when the source cannot be read.
    std::shared_ptr<ConvertTranscoder> makeTranscoder(std::optional<platform::Error>* error) const;
    void applyEncodeInfo(const QVariantMap& info);

    std::shared_ptr<ConvertTranscoder> m_convert;
    std::int32_t m_status = Ready;
    float m_progress = 0;
    float m_remainingTime = 0;
    float m_convertDuration = 0;
    QString m_fileName;
    QString m_filePath;
    QDateTime m_createDate;
    std::shared_ptr<VideoParams> m_inputParams;
    std::shared_ptr<VideoParams> m_outputParams;
    QDateTime m_convertDate;
    QString m_writingPath;
    QImage m_thumbImg;
};

using ConvertTaskPtr = std::shared_ptr<ConvertTask>;

} // namespace app
