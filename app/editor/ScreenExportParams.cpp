#include "app/editor/ScreenExportParams.h"

#include "app/base/ResolutionPresets.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/StoredValues.h"

#include <algorithm>

namespace app {

QStringList ScreenExportParams::supportSizesForVideoSize(const QSizeF& videoSize) const
{
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::deafultManager();
    if (!catalogue.canSupportCustomSize(video_codes()))
        return catalogue.videoSizes(video_codes(), videoFormart());
    return ResolutionPresets::namesForVideoSize(videoSize);
}

QSizeF ScreenExportParams::outputSizeForVideoSize(const QSizeF& videoSize) const
{
    const int preset = ResolutionPresets::presetNamed(resolutions());
    if (preset < 0)
        return platform::sizeFromString(resolutions());
    if (preset == ResolutionPresets::Original)
        return videoSize;
    const double side = preset == ResolutionPresets::Custom ? kCustomShortSide : ResolutionPresets::shortSide(preset);
    return ResolutionPresets::scaledToShortSide(videoSize, side);
}

QString ScreenExportParams::defaultVideoKPSForVideoSize(const QSizeF& size) const
{
    if (size.width() * size.height() < 10)
        return QStringLiteral("");
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::deafultManager();
    const int quality = catalogue.qualityWithFormatType(
        videoFormart(), float(platform::integerValue(video_bitrates())), video_codes());
    const float fps = float(platform::integerValue(frame_rates()));
    const std::int64_t target = videoBitRateWithExportSize(size, fps, quality);
    const QStringList rates = catalogue.videoBitRates(video_codes(), videoFormart());
    std::int64_t best = rates.isEmpty() ? 0 : platform::integerValue(rates.last());
    for (const QString& rate : rates) {
        const std::int64_t value = platform::integerValue(rate);
        if (value >= target)
            best = std::min(best, value);
    }
    return QString::number(best);
}

std::int64_t ScreenExportParams::videoBitRateWithExportSize(const QSizeF& size, float fps, int quailty) const
{
    auto base = std::int64_t(size.width() * size.height() * double(fps) * 24 / 1000 / 80);
    if (quailty == 0)
        base = std::int64_t(double(base) * 0.2);
    else if (quailty == 1 || quailty == 2)
        base = std::int64_t(double(base) * 0.4);
    return std::int64_t(double(base) * 0.75);
}

} // namespace app
