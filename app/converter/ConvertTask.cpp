#include "app/converter/ConvertTask.h"

#include "app/base/ResolutionPresets.h"
#include "app/base/SnapwellModel.h"
#include "app/converter/ConvertDataManager.h"
#include "engine/export/QVConvert.h"
#include "engine/model/QVConvertManager.h"
#include "engine/model/QVVideoGeneral.h"
#include "platform/foundation/NotificationCenter.h"

#include <QFileInfo>

#include <cmath>

namespace app {

namespace {

ConvertTranscoderFactory& transcoderFactory()
{
    static ConvertTranscoderFactory factory = engineTranscoderFactory();
    return factory;
}

// The output name becomes a file name in the output folder: anything but one
// plain path component would write elsewhere, or a hidden file.
bool isOnePathComponent(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Whole seconds since 1970, the fraction dropped; a number no date can
// hold gives 1970.
QDateTime dateFromSeconds(const QVariant& stored)
{
    const double seconds = stored.toDouble();
    constexpr double kLatest = 1e13;
    return QDateTime::fromSecsSinceEpoch(
        std::isfinite(seconds) && std::abs(seconds) < kLatest ? qint64(seconds) : 0);
}

} // namespace

std::shared_ptr<ConvertTask> ConvertTask::taskWithFilePath(const QString& filePath,
                                                           std::shared_ptr<VideoParams> outputParams)
{
    std::shared_ptr<ConvertTask> task(new ConvertTask);
    task->m_fileName = SnapwellModel::curDateString();
    task->setFilePath(filePath);
    task->m_createDate = QDateTime::currentDateTime();
    task->m_outputParams =
        outputParams ? std::move(outputParams) : ConvertDataManager::defaultManager().goableOutputParams();
    return task;
}

std::shared_ptr<ConvertTask> ConvertTask::taskWithInfo(const QVariantMap& info)
{
    std::shared_ptr<ConvertTask> task(new ConvertTask);
    task->m_filePath = info.value(kConvertTaskFilePathKey).toString();
    task->m_inputParams = VideoParams::videoParamsWithInfo(info.value(kConvertTaskInputParamsKey));
    task->m_outputParams = VideoParams::videoParamsWithInfo(info.value(kConvertTaskOutputParamsKey));
    task->setFileName(info.value(kConvertTaskFileNameKey).toString());
    task->m_createDate = dateFromSeconds(info.value(kConvertTaskCreateDateKey));
    const std::int32_t stored = std::int32_t(info.value(kConvertTaskStatusKey).toLongLong());
    task->m_status = stored == Succeeded ? Succeeded : Ready;
    if (stored == Succeeded && info.contains(kConvertTaskConvertDateKey))
        task->m_convertDate = dateFromSeconds(info.value(kConvertTaskConvertDateKey));
    // Only a conversion cut off while running leaves its file behind.
    if (stored == Converting)
        task->m_writingPath = info.value(kConvertTaskWritingPathKey).toString();
    return task;
}

ConvertTranscoderFactory ConvertTask::setTranscoderFactory(ConvertTranscoderFactory factory)
{
    return std::exchange(transcoderFactory(), std::move(factory));
}

bool ConvertTask::supportMetal()
{
    return engine::QVVideoGeneral::isSupportMetal();
}

QVariantMap ConvertTask::info() const
{
    QVariantMap info{
        {kConvertTaskStatusKey, qulonglong(std::uint32_t(m_status))},
        {kConvertTaskEnableKey, supportFile()},
        {kConvertTaskCreateDateKey, double(m_createDate.toSecsSinceEpoch())},
    };
    // What the job does not hold stays out.
    if (!m_fileName.isNull())
        info.insert(kConvertTaskFileNameKey, m_fileName);
    if (!m_filePath.isNull())
        info.insert(kConvertTaskFilePathKey, m_filePath);
    if (m_outputParams)
        info.insert(kConvertTaskOutputParamsKey, m_outputParams->info());
    if (m_inputParams)
        info.insert(kConvertTaskInputParamsKey, m_inputParams->info());
    if (m_convertDate.isValid())
        info.insert(kConvertTaskConvertDateKey, double(m_convertDate.toSecsSinceEpoch()));
    if (!m_writingPath.isEmpty())
        info.insert(kConvertTaskWritingPathKey, m_writingPath);
    return info;
}

void ConvertTask::setFileName(const QString& name)
{
    m_fileName = isOnePathComponent(name) ? name : SnapwellModel::curDateString();
}

bool ConvertTask::supportFile() const
{
    if (m_filePath.isEmpty())
        return false;
    const QFileInfo file(m_filePath);
    return file.isFile() && engine::QVConvertManager::deafultManager().supportVideoExtensions().contains(
                                file.suffix().toLower());
}

std::shared_ptr<ConvertTranscoder> ConvertTask::convert()
{
    if (!m_convert && supportFile())
        m_convert = makeTranscoder(nullptr);
    return m_convert;
}

std::shared_ptr<ConvertTranscoder> ConvertTask::makeTranscoder(std::optional<platform::Error>* error) const
{
    const ConvertTranscoderFactory& factory = transcoderFactory();
    std::shared_ptr<ConvertTranscoder> transcoder = factory ? factory(m_filePath, error) : nullptr;
    if (transcoder)
        transcoder->setKeyFrameInterval(kDefaultKeyFrameInterval);
    return transcoder;
}

void ConvertTask::setFilePath(const QString& filePath)
{
    if (filePath == m_filePath || m_status == Converting)
        return;
    m_filePath = filePath;
    m_convert.reset();
    if (!supportFile())
        return;

    std::optional<platform::Error> error;
    std::shared_ptr<ConvertTranscoder> transcoder = makeTranscoder(&error);
    if (error || !transcoder)
        return;
    m_convert = transcoder;
    auto input = VideoParams::initWithFilePath(filePath);
    input->setFileType(QFileInfo(filePath).suffix().toUpper());
    m_inputParams = std::move(input);
    // The answer keeps the job until it is applied; one for a source the job
    // no longer holds is dropped.
    transcoder->fetchInputSourceEncodeInfo([self = shared_from_this(), filePath](const QVariantMap& info) {
        if (self->m_filePath == filePath)
            self->applyEncodeInfo(info);
    });
}

void ConvertTask::applyEncodeInfo(const QVariantMap& info)
{
    VideoParams& input = *m_inputParams;
    input.setDuration(info.value(engine::QVConvert::kEncodeInfoDuration).toFloat());
    input.setFileSize(std::uint64_t(QFileInfo(m_filePath).size()));
    input.setVideoFormart(info.value(engine::QVConvert::kEncodeInfoVideoCodec).toString());
    input.setQuality(ResolutionPresets::Custom);
    input.setCustomVideoSize(info.value(engine::QVConvert::kEncodeInfoVideoSize).toSizeF());
    input.setFps(info.value(engine::QVConvert::kEncodeInfoFrameRate).toFloat());
    input.setVideoBitRate(info.value(engine::QVConvert::kEncodeInfoVideoBitRate).toULongLong());
    if (info.contains(engine::QVConvert::kEncodeInfoAudioCodec)) {
        input.setSupportAudio(true);
        input.setAudioFormart(info.value(engine::QVConvert::kEncodeInfoAudioCodec).toString());
        input.setAudioChannel(info.value(engine::QVConvert::kEncodeInfoChannels).toString());
        input.setSampleRate(info.value(engine::QVConvert::kEncodeInfoSample).toULongLong());
        input.setAudioBitRate(info.value(engine::QVConvert::kEncodeInfoAudioBitRate).toULongLong());
    } else {
        input.setSupportAudio(false);
        input.setAudioFormart({});
        input.setAudioChannel({});
        input.setSampleRate(0);
        input.setAudioBitRate(0);
    }
    platform::NotificationCenter::defaultCenter().postNotificationName(kConvertTaskslistChangeNoti);
}

} // namespace app
