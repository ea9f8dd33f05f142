#include "app/editor/ScreenExportManager.h"

#include "app/base/ResolutionPresets.h"
#include "engine/model/QVConvertManager.h"

#include <algorithm>

namespace app {

namespace {

const QStringList kVideoFormatOrder = {
    "MOV", "MP4",         "M4V",          "MKV", "AVI", "F4V", "WMV", "TS",
    "MPEG-2", "MPEG-2 H263", "Apple ProRes", "FLV", "SWF", "3GP", "MPG", "VOB",
};
const QStringList kAudioFormatOrder = {
    "MP3", "WMA", "FLAC", "AAC", "M4A", "OGG", "MP2", "WAV", "AMR", "AU", "M4B", "AIFF", "WavPack",
};

QStringList sortedByOrder(QStringList formats, const QStringList& order)
{
    const auto position = [&order](const QString& name) {
        const qsizetype index = order.indexOf(name);
        return index < 0 ? order.size() : index;
    };
    std::stable_sort(formats.begin(), formats.end(),
                     [&](const QString& a, const QString& b) { return position(a) < position(b); });
    return formats;
}

// The sound fields of a preset, from the catalogue's lists for the codec in
// the container.
void fillAudio(ScreenExportParams& params, const QString& audioCodec, const QString& format)
{
    const engine::QVConvertManager& codecs = engine::QVConvertManager::defaultManager();
    params.setAudio_codes(audioCodec);
    params.setSample_rates(ScreenExportManager::preferredOrFirst(
        codecs.sampleRateWithAudioCodec(audioCodec, format), QStringLiteral("44100")));
    params.setAudio_bitrates(ScreenExportManager::preferredOrMiddle(codecs.audioBitRates(), QStringLiteral("96")));
    params.setChannels(ScreenExportManager::preferredOrFirst(codecs.channels(audioCodec), QStringLiteral("Stereo")));
}

} // namespace

ScreenExportManager& ScreenExportManager::manager()
{
    static ScreenExportManager manager;
    return manager;
}

ScreenExportManager::ScreenExportManager()
{
    creatVideoParams();
    createAudioParams();
}

void ScreenExportManager::creatVideoParams()
{
    m_exportParams.clear();
    // One instance answers for containers, rates by quality and sizes, the
    // other for codecs and their rates; both hold the same tables.
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::deafultManager();
    const engine::QVConvertManager& codecs = engine::QVConvertManager::defaultManager();
    for (const QString& format : sortedVideoFormats(catalogue.videoFormat())) {
        auto params = std::make_shared<ScreenExportParams>();
        params->setParamsCreateType(kDefaultCreateType);
        params->setVideoFormart(format);
        const QString videoCodec = codecs.videoCodecWithFormat(format).value(0);
        params->setVideo_codes(videoCodec);
        params->setVideo_bitrates(
            QString::asprintf("%.0f", double(catalogue.KbpsFromQuality(1, format, videoCodec))));
        params->setFrame_rates(preferredOrFirst(codecs.videoFrameRates(videoCodec), QStringLiteral("30")));
        fillAudio(*params, codecs.audioCodecWithFormat(format).value(0), format);
        params->setResolutions(ResolutionPresets::name(ResolutionPresets::Original));
        if (!catalogue.canSupportCustomSize(videoCodec))
            params->setResolutions(catalogue.videoSizes(videoCodec, format).value(0));
        m_exportParams.append(params);
    }
}

void ScreenExportManager::createAudioParams()
{
    m_exportAudioParams.clear();
    for (const QString& format : sortedAudioFormats(engine::QVConvertManager::deafultManager().audioFormat())) {
        auto params = std::make_shared<ScreenExportParams>();
        params->setParamsCreateType(kDefaultCreateType);
        params->setVideoFormart(format);
        params->setVideo_codes(QStringLiteral(""));
        params->setVideo_bitrates(QStringLiteral(""));
        params->setResolutions(QStringLiteral(""));
        params->setFrame_rates(QStringLiteral("0"));
        // An audio container names its own codec.
        fillAudio(*params, format, format);
        m_exportAudioParams.append(params);
    }
}

ScreenExportParamsPtr ScreenExportManager::paramsWithFormat(const ParamsList& list, const QString& format)
{
    for (const ScreenExportParamsPtr& params : list) {
        if (params->videoFormart() == format)
            return params;
    }
    return nullptr;
}

QStringList ScreenExportManager::sortedVideoFormats(const QStringList& formats)
{
    return sortedByOrder(formats, kVideoFormatOrder);
}

QStringList ScreenExportManager::sortedAudioFormats(const QStringList& formats)
{
    return sortedByOrder(formats, kAudioFormatOrder);
}

QString ScreenExportManager::preferredOrFirst(const QStringList& list, const QString& preferred)
{
    return list.contains(preferred) ? preferred : list.value(0);
}

QString ScreenExportManager::preferredOrMiddle(const QStringList& list, const QString& preferred)
{
    return list.contains(preferred) ? preferred : list.value(list.size() / 2);
}

} // namespace app
