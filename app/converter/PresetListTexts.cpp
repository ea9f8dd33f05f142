#include "app/converter/PresetListTexts.h"

#include "app/base/VideoParams.h"
#include "platform/foundation/Localized.h"

#include <algorithm>

namespace app {

namespace {

const QStringList& fixedFormatOrder()
{
    static const QStringList order{"MP4", "MOV", "MKV",         "M4V",          "AVI", "WMV",
                                   "MPEG-2", "MPEG-2 H263", "Apple ProRes", "VOB", "MPG", "3GP",
                                   "FLV", "F4V", "SWF", "TS"};
    return order;
}

} // namespace

QStringList PresetListTexts::orderedVideoFormats(const QStringList& formats)
{
    const QStringList& order = fixedFormatOrder();
    const auto position = [&order](const QString& format) {
        const qsizetype index = order.indexOf(format);
        return index < 0 ? order.size() : index;
    };
    QStringList sorted = formats;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&position](const QString& a, const QString& b) { return position(a) < position(b); });
    return sorted;
}

QString PresetListTexts::bitRateText(std::uint64_t kbps)
{
    if (kbps == 0)
        return platform::localized("Auto");
    if (kbps == VideoParams::kSourceVideoBitRate)
        return platform::localized("Original KBPS");
    return QStringLiteral("%1kbps").arg(kbps);
}

QString PresetListTexts::presetSizeText(const VideoParams& params)
{
    return QStringLiteral("%1,%2").arg(params.videoQualityString(), bitRateText(params.videoBitRate()));
}

QString PresetListTexts::audioText(const VideoParams& params)
{
    return QStringLiteral("%1,%2").arg(params.audioFormart(), platform::localized(params.audioChannel()));
}

QString PresetListTexts::recentNameText(const VideoParams& params)
{
    return params.fileType().isEmpty() ? QStringLiteral("MP4") : params.fileType();
}

} // namespace app
