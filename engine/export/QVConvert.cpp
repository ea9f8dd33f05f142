#include "engine/export/QVConvert.h"

#include "engine/decode/CodecDisplayNames.h"
#include "engine/export/FFMpegCommandManager.h"
#include "engine/export/QVQuickSingleFileConvert.h"
#include "engine/export/VideoEncode.h"
#include "engine/model/QVConvertManager.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/SourcePlayerItem.h"
#include "platform/foundation/Dispatch.h"

#include <QFileInfo>

namespace engine {

namespace convert_info {

platform::Error inputError(const QString& text)
{
    platform::Error error{QVConvert::kInputErrorDomain, 0, {}};
    error.userInfo.insert(QVConvert::kInfoKey, text);
    error.userInfo.insert(platform::Error::kMessageKey, text);
    return error;
}

} // namespace convert_info

std::shared_ptr<QVConvert> QVConvert::create()
{
    return std::shared_ptr<QVConvert>(new QVConvert());
}

std::shared_ptr<QVConvert> QVConvert::initWithInputPath(const QString& path, std::optional<platform::Error>* error)
{
    std::shared_ptr<QVConvert> convert = create();
    convert->m_inputPath = path;
    std::optional<platform::Error> outcome;
    if (!QFileInfo::exists(path)) {
        outcome = convert_info::inputError(QStringLiteral("input file no exist"));
    } else {
        convert->setSource(QVSource::sourceWithFilePath(path));
        if (!convert->m_source || !convert->m_source->playerItem())
            outcome = convert_info::inputError(QStringLiteral("File corruption"));
    }
    if (error)
        *error = outcome;
    return convert;
}

QVConvert::~QVConvert()
{
    // The decoder goes before the source, so it never outlives what it reads for.
    if (m_source)
        m_source->setPlayerItem(nullptr);
}

QString QVConvert::inputPath() const
{
    return m_inputPath;
}

void QVConvert::setInputPath(const QString& path)
{
    m_inputPath = path;
}

std::shared_ptr<QVSource> QVConvert::source() const
{
    return m_source;
}

void QVConvert::setSource(const std::shared_ptr<QVSource>& source)
{
    m_source = source;
    if (!source)
        return;
    const SourcePlayerItemPtr item = source->playerItem();
    if (item && !item->subtitleTracks().isEmpty())
        setBuildInSubtitleTrack(item->subtitleTracks().first());
    // A stored speed of (nearly) zero would make the clip endless.
    if (std::abs(source->parameter()->speed()) < 0.1)
        source->parameter()->setSpeed(1.0);
    m_inputPath = source->filePath();
    if (item)
        m_allItems.push_back(source);
}

std::vector<QVConvert::Item> QVConvert::allItems() const
{
    return m_allItems;
}

QStringList QVConvert::buildInSubtitleTracks() const
{
    if (!m_source)
        return {};
    const SourcePlayerItemPtr item = m_source->playerItem();
    return item ? item->subtitleTracks() : QStringList{};
}

void QVConvert::setBuildInSubtitleTrack(const QString& track)
{
    m_buildInSubtitleTrack = track;
    m_isHiddenBuiltInSubtitle = track.isEmpty();
    // The video source carries the shown track to whatever plays it.
    if (auto video = std::dynamic_pointer_cast<QVVideoSource>(m_source))
        video->setSubtitleTrack(track);
}

QString QVConvert::codecString(int avCodecId)
{
    return CodecDisplayNames::displayName(avCodecId);
}

QVariantMap QVConvert::inputSourceInfo()
{
    // One probe per converter, however many threads ask first.
    std::lock_guard lock(m_infoMutex);
    if (!m_inputSourceInfo)
        m_inputSourceInfo = computeEncodeInfo();
    return *m_inputSourceInfo;
}

QVariantMap QVConvert::computeEncodeInfo()
{
    const QString path = m_inputPath;
    const QString extension = QFileInfo(path).suffix();
    const bool isVideo =
        QVConvertManager::defaultManager().supportVideoExtensions().contains(extension.toLower());

    VideoEncode probe;
    probe.audioOnly = !isVideo;
    const QString failure = probe.probeInput(path, VideoEncode::ProbeMode::CountKeyFrames);
    if (!failure.isEmpty())
        qCWarning(lcCommand).noquote() << "probing" << path << "stopped:" << failure;
    const FileEncodeInfo probed = probe.encodeInfo();
    probe.close();

    QVariantMap info;
    info.insert(kEncodeInfoVideoSize, QSizeF(probed.videoWidth, probed.videoHeight));
    if (isVideo && probed.duration > 0) {
        info.insert(kEncodeInfoDuration, float(probed.duration));
    } else {
        // Too short for whole seconds, or sound only: the engine's own look
        // at the file knows the length.
        if (!m_source)
            setSource(QVSource::sourceWithFilePath(path));
        info.insert(kEncodeInfoDuration, m_source ? m_source->duration() : 0.0);
    }
    const QString videoCodec = codecString(probed.videoCodecId);
    if (!videoCodec.isEmpty())
        info.insert(kEncodeInfoVideoCodec, videoCodec);
    info.insert(kEncodeInfoVideoType, QVConvertManager::defaultManager().fetchVideoFormatWithPath(path, videoCodec));
    info.insert(kEncodeInfoFrameRate, probed.frameRate);
    info.insert(kEncodeInfoVideoBitRate, qint64(probed.videoBitRateKbps));
    info.insert(kEncodeInfoKeyFrameInterval, probed.measuredKeyFrameInterval);
    const QString audioCodec = codecString(probed.audioCodecId);
    if (!audioCodec.isEmpty())
        info.insert(kEncodeInfoAudioCodec, audioCodec);
    info.insert(kEncodeInfoAudioBitRate, qint64(probed.audioBitRateKbps));
    info.insert(kEncodeInfoSample, qint32(probed.sampleRate));
    info.insert(kEncodeInfoVideoAngle, qint32(probed.rotation));
    if (!probed.channelsName.isEmpty()) {
        info.insert(kEncodeInfoChannels, probed.channelsName);
        info.insert(kEncodeInfoNumberChannels, probed.channelsName.toUpper() == QStringLiteral("MONO") ? 1 : 2);
    }
    info.insert(kEncodeInfoFileExtension, extension);
    return info;
}

void QVConvert::fetchInputSourceEncodeInfo(EncodeInfoHandler handler)
{
    platform::Dispatch::createSerial(QStringLiteral("get encode info"))
        ->async([self = shared_from_this(), handler = std::move(handler)] {
            const QVariantMap info = self->inputSourceInfo();
            if (handler)
                platform::Dispatch::async([handler, info] { handler(info); });
        });
}

void QVConvert::fetchFileEncodeInfoFromPath(const QString& path, EncodeInfoHandler handler)
{
    std::shared_ptr<QVConvert> convert = create();
    convert->setInputPath(path);
    convert->fetchInputSourceEncodeInfo(std::move(handler));
}

} // namespace engine
