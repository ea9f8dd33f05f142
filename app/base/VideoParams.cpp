#include "app/base/VideoParams.h"

#include "app/base/ResolutionPresets.h"
#include "app/base/SnapwellModel.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/Localized.h"

#include <algorithm>

namespace app {

namespace {

const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");

// A missing text is stored as the empty one.
QString textOrEmpty(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

bool isPresetQuality(qint64 quality)
{
    return quality >= ResolutionPresets::Original && quality < ResolutionPresets::kCount;
}

} // namespace

VideoParams::VideoParams()
    : m_title(ResolutionPresets::name(ResolutionPresets::Original)), m_paramsType(QStringLiteral("MP4")),
      m_filePath(SnapwellModel::shareModel().defaultConvertPath()), m_fileType(QStringLiteral("MP4")),
      m_audioFormart(QStringLiteral("AAC")), m_audioChannel(QStringLiteral("Stereo"))
{
    setParamsID(SnapwellModel::curDateString());
    setVideoFormart(QStringLiteral("H264"));
}

VideoParams::VideoParams(QString title, QString fileType) : VideoParams()
{
    m_title = std::move(title);
    m_fileType = std::move(fileType);
}

std::shared_ptr<VideoParams> VideoParams::defaultParams()
{
    return std::make_shared<VideoParams>();
}

std::shared_ptr<VideoParams> VideoParams::defaultParamsForFileType(const QString& fileType)
{
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::deafultManager();
    auto params = std::make_shared<VideoParams>();
    params->setParamsType(fileType);
    params->setFileType(fileType);
    params->setVideoFormart(catalogue.videoCodecWithFormat(fileType).value(0));
    params->setAudioFormart(catalogue.audioCodecWithFormat(fileType).value(0));
    params->setTitle(params->videoQualityString());
    return params;
}

std::shared_ptr<VideoParams> VideoParams::initWithFilePath(const QString& filePath)
{
    auto params = std::make_shared<VideoParams>();
    params->setFilePath(filePath);
    return params;
}

std::shared_ptr<VideoParams> VideoParams::videoParamsWithInfo(const QVariant& info)
{
    if (info.typeId() != QMetaType::QVariantMap)
        return nullptr;
    auto params = std::make_shared<VideoParams>();
    params->readInfo(info.toMap(), false);
    return params;
}

std::shared_ptr<VideoParams> VideoParams::copy() const
{
    auto params = std::make_shared<VideoParams>(*this);
    params->setParamsID(paramsID());
    return params;
}

void VideoParams::updateWithInfo(const QVariantMap& info)
{
    readInfo(info, true);
}

void VideoParams::readInfo(const QVariantMap& info, bool keepCustomSize)
{
    const auto text = [&info](const QString& key) {
        return textOrEmpty(info.value(key).toString());
    };
    const auto unsignedNumber = [&info](const QString& key) {
        return info.value(key).toULongLong();
    };
    const auto unsignedOr = [&](const QString& key, std::uint64_t fallback) {
        const std::uint64_t value = unsignedNumber(key);
        return value == 0 ? fallback : value;
    };

    m_title = text(kVideoParamsTitleKey);
    setParamsID(info.contains(kVideoParamsIDKey) ? text(kVideoParamsIDKey) : SnapwellModel::curDateString());
    m_paramsType = text(kVideoParamsTypeKey);
    m_qualityIndex = info.value(kVideoParamsQualityIndexKey).toLongLong();
    m_filePath = text(kVideoParamsFilePathKey);
    m_fileType = text(kVideoParamsFileTypehKey);
    m_duration = info.value(kVideoParamsDurationKey).toFloat();
    m_fileSize = unsignedNumber(kVideoParamsFileSizeKey);
    m_lrcFilePath = text(kVideoParamsLRCFilePathKey);
    m_supportVideo = info.value(kVideoParamsSupportVideoKey).toString() == kYes;
    setVideoFormart(text(kVideoParamsVideoFormartKey));
    // Every size lookup indexes the eight presets: a stored number outside
    // them (a damaged or foreign file) reads as "Original".
    const std::int32_t quality = std::int32_t(info.value(kVideoParamsVideoSizeQualityKey).toLongLong());
    m_quality = isPresetQuality(quality) ? quality : ResolutionPresets::Original;
    if (m_quality == ResolutionPresets::Custom) {
        const QString sizeKey = info.contains(kVideoParamsCustomVideoSizeKey) ? kVideoParamsCustomVideoSizeKey
                                                                              : kVideoParamsVideoSizeKey;
        m_customVideoSize = platform::sizeFromString(text(sizeKey));
    } else if (!keepCustomSize) {
        m_customVideoSize = QSizeF(0, 0);
    }
    m_canAdjustSize = info.value(kVideoParamsCanAdjustVideoSizeKey).toBool();
    const float fps = info.value(kVideoParamsFPSKey).toFloat();
    m_fps = fps == 0 ? 25.0f : fps;
    m_videoBitRate = unsignedNumber(kVideoParamsVideoBitRateKey);
    m_supportAudio = info.value(kVideoParamsSupportAudioKey).toString() == kYes;
    m_audioFormart = text(kVideoParamsAudioFormartKey);
    m_numberOfChannels = unsignedOr(kVideoParamsNumberOfChannelsKey, 1);
    m_audioChannel = text(kVideoParamsAudioChannelsKey);
    m_sampleRate = unsignedOr(kVideoParamsSampleRateKey, 44100);
    m_audioBitRate = unsignedOr(kVideoParamsAudioBitRateKey, 128);
}

QVariantMap VideoParams::info() const
{
    return {
        {kVideoParamsTitleKey, textOrEmpty(m_title)},
        {kVideoParamsIDKey, paramsID()},
        {kVideoParamsTypeKey, textOrEmpty(m_paramsType)},
        {kVideoParamsQualityIndexKey, qlonglong(m_qualityIndex)},
        {kVideoParamsFilePathKey, textOrEmpty(m_filePath)},
        {kVideoParamsFileTypehKey, m_fileType.isNull() ? QStringLiteral("MP4") : m_fileType},
        {kVideoParamsDurationKey, double(m_duration)},
        {kVideoParamsFileSizeKey, qulonglong(m_fileSize)},
        {kVideoParamsLRCFilePathKey, textOrEmpty(m_lrcFilePath)},
        {kVideoParamsSupportVideoKey, m_supportVideo ? kYes : kNo},
        {kVideoParamsVideoFormartKey, textOrEmpty(videoFormart())},
        {kVideoParamsVideoSizeQualityKey, qulonglong(std::uint32_t(m_quality))},
        {kVideoParamsCustomVideoSizeKey, platform::stringFromSize(m_customVideoSize)},
        {kVideoParamsCanAdjustVideoSizeKey, m_canAdjustSize},
        {kVideoParamsFPSKey, double(m_fps)},
        {kVideoParamsVideoBitRateKey, qulonglong(m_videoBitRate)},
        {kVideoParamsSupportAudioKey, m_supportAudio ? kYes : kNo},
        {kVideoParamsAudioFormartKey, textOrEmpty(m_audioFormart)},
        {kVideoParamsNumberOfChannelsKey, qulonglong(m_numberOfChannels)},
        {kVideoParamsAudioChannelsKey, textOrEmpty(m_audioChannel)},
        {kVideoParamsSampleRateKey, qulonglong(m_sampleRate)},
        {kVideoParamsAudioBitRateKey, qulonglong(m_audioBitRate)},
    };
}

QString VideoParams::paramsID() const
{
    const QString stored = VideoAndAudioParams::paramsID();
    return stored.isNull() ? SnapwellModel::curDateString() : stored;
}

void VideoParams::setQuality(std::int32_t quality)
{
    m_quality = isPresetQuality(quality) ? quality : ResolutionPresets::Original;
}

QString VideoParams::videoQualityString() const
{
    if (m_quality == ResolutionPresets::Custom)
        return platform::stringFromSize(m_customVideoSize);
    return ResolutionPresets::name(m_quality);
}

QString VideoParams::description() const
{
    QString rate;
    if (m_videoBitRate == 0)
        rate = platform::localized("Auto");
    else if (m_videoBitRate == kSourceVideoBitRate)
        rate = platform::localized("Original KBPS");
    else
        rate = QString::asprintf("%.0fkps", double(m_videoBitRate));
    return QStringLiteral("%1(%2, %3, %4)").arg(m_fileType, videoFormart(), m_audioFormart, rate);
}

QString VideoParams::allValuesInfoString() const
{
    return QStringLiteral("%1-%2-%3-%4-%5-%6-%7-%8-%9-%10)")
        .arg(m_paramsType, m_fileType, videoFormart(), videoQualityString(),
             QString::asprintf("%.0f", double(m_fps)), QString::number(m_videoBitRate), m_audioFormart,
             m_audioChannel, QString::number(m_sampleRate))
        .arg(m_audioBitRate);
}

bool VideoParams::supportCustomOutputSize() const
{
    return engine::QVConvertManager::deafultManager().canSupportCustomSize(videoFormart());
}

QStringList VideoParams::supportSizes() const
{
    if (!supportCustomOutputSize())
        return engine::QVConvertManager::deafultManager().videoSizes(videoFormart(), m_fileType);
    return ResolutionPresets::namesForVideoSize(QSizeF(0, 0));
}

QStringList VideoParams::supportSizesForVideoSize(const QSizeF& size) const
{
    if (!supportCustomOutputSize())
        return supportSizes();
    return ResolutionPresets::namesForVideoSize(size);
}

QSizeF VideoParams::outputSizeForVideoSize(const QSizeF& size) const
{
    if (m_quality == ResolutionPresets::Custom)
        return m_customVideoSize;
    const double side = ResolutionPresets::shortSide(m_quality);
    return side > 0 ? ResolutionPresets::scaledToShortSide(size, side) : size;
}

QString VideoParams::defaultVideoKPS() const
{
    return defaultVideoKPSForQualityIndex(std::uint64_t(m_qualityIndex));
}

QString VideoParams::defaultVideoKPSForQualityIndex(std::uint64_t qualityIndex) const
{
    QSizeF size(0, 0);
    if (m_quality == ResolutionPresets::Custom) {
        size = m_customVideoSize;
    } else {
        // A named preset is rated as a square of its short side.
        const double side = ResolutionPresets::shortSide(m_quality);
        size = QSizeF(side, side);
    }
    return defaultVideoKPSForVideoSize(size, qualityIndex);
}

QString VideoParams::defaultVideoKPSForVideoSize(const QSizeF& size, std::uint64_t qualityIndex) const
{
    if (size.width() * size.height() < 10)
        return {};
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::deafultManager();
    // The catalogue counts its levels the other way round: 2 is high.
    const int catalogueQuality = 2 - int(std::min<std::uint64_t>(qualityIndex, 2));
    const std::uint64_t recommended = std::uint64_t(
        std::max<std::int64_t>(0, catalogue.videoBitRateWithExportSize(size, m_fps, catalogueQuality)));
    const QStringList rates = catalogue.videoBitRates(videoFormart(), m_fileType);
    if (rates.isEmpty())
        return {};
    std::uint64_t result = rates.last().toULongLong();
    for (const QString& rate : rates) {
        const std::uint64_t value = rate.toULongLong();
        if (value >= recommended && value < result)
            result = value;
    }
    return QString::number(result);
}

} // namespace app
