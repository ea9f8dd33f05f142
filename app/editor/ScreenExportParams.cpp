#include "app/editor/ScreenExportParams.h"

namespace app {

QStringList ScreenExportParams::supportSizesForVideoSize(const QSizeF& videoSize) const
{
    Q_UNUSED(videoSize);
    return {};
}

QSizeF ScreenExportParams::outputSizeForVideoSize(const QSizeF& videoSize) const
{
    return videoSize;
}

QString ScreenExportParams::defaultVideoKPSForVideoSize(const QSizeF& size) const
{
    Q_UNUSED(size);
    return {};
}

std::int64_t ScreenExportParams::videoBitRateWithExportSize(const QSizeF& size, float fps, int quailty) const
{
    Q_UNUSED(size);
    Q_UNUSED(fps);
    Q_UNUSED(quailty);
    return 0;
}

} // namespace app
