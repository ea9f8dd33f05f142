#include "app/library/GifOptions.h"

#include "platform/foundation/Localized.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

const QChar kGifSizeSeparator(0x00D7); // ×

} // namespace

QString GifOptions::originalSizeTitle()
{
    return platform::localized("Original Size");
}

QString GifOptions::customTitle()
{
    return platform::localized("Custom");
}

QStringList GifOptions::itemsForVideoSize(const QSizeF& videoSize)
{
    const double width = videoSize.width();
    const double height = videoSize.height();
    QStringList items{originalSizeTitle()};
    for (const int preset : kSizePresets) {
        if (!(preset < std::min(width, height)))
            continue;
        // The scaled side is rounded (halves to even) and then one more,
        // so a preset never comes out a pixel short of the video's aspect.
        if (width > height)
            items << QString::number(std::nearbyint(preset / height * width) + 1, 'f', 0) + kGifSizeSeparator
                         + QString::number(preset);
        else
            items << QString::number(preset) + kGifSizeSeparator
                         + QString::number(std::nearbyint(preset / width * height) + 1, 'f', 0);
    }
    items << customTitle();
    return items;
}

QSizeF GifOptions::exportSizeForTitle(const QString& title, const QSizeF& customSize, const QSizeF& baseSize)
{
    if (title == customTitle())
        return QSizeF(std::trunc(customSize.width()), std::trunc(customSize.height()));
    if (title == originalSizeTitle())
        return baseSize;
    const QStringList parts = title.split(kGifSizeSeparator);
    if (parts.size() != 2)
        return baseSize;
    return QSizeF(parts.at(0).toLongLong(), parts.at(1).toLongLong());
}

unsigned GifOptions::frameCount(unsigned fps, float duration)
{
    if (!std::isfinite(duration) || duration < 0)
        duration = 0;
    return unsigned(float(fps) * duration + 1.0f);
}

quint64 GifOptions::estimatedKilobytes(unsigned frames, const QSizeF& size)
{
    const double width = size.width();
    const double height = size.height();
    const double shorter = std::min(width, height);
    // Bytes a pixel takes, falling from small pictures to large ones.
    float perPixel;
    if (shorter <= 100)
        perPixel = 0.06f;
    else if (shorter >= 1080)
        perPixel = 0.018f;
    else
        perPixel = float(((shorter - 100) / -980 + 1) * 0.072 + 0.038);
    const double kilobytes = double(frames) * (width * (height / 1024) * 3) * double(perPixel);
    if (!std::isfinite(kilobytes) || kilobytes <= 0)
        return 0;
    return quint64(kilobytes);
}

QString GifOptions::sizeText(quint64 kilobytes)
{
    if (kilobytes >= 1048577)
        return QString::number(double(kilobytes) / 1048576, 'f', 1) + QStringLiteral("GB");
    if (kilobytes >= 1025)
        return QString::number(double(kilobytes) / 1024, 'f', 0) + QStringLiteral("MB");
    return QString::number(double(kilobytes), 'f', 0) + QStringLiteral("KB");
}

QString GifOptions::estimateText(unsigned fps, double duration, const QSizeF& size)
{
    // The frame count as the estimate has always counted it: in double
    // precision from the player's duration.
    const double frames = std::trunc(double(fps) * (std::isfinite(duration) && duration > 0 ? duration : 0) + 1);
    return platform::localized("About %1").arg(sizeText(estimatedKilobytes(unsigned(frames), size)));
}

QSizeF GifOptions::sizeForTypedWidth(double typed, const QSizeF& videoSize)
{
    const float width = float(std::min(std::trunc(typed), videoSize.width()));
    return QSizeF(width, std::nearbyint(videoSize.height() * width / videoSize.width()) + 1);
}

QSizeF GifOptions::sizeForTypedHeight(double typed, const QSizeF& videoSize)
{
    const float height = float(std::min(std::trunc(typed), videoSize.height()));
    return QSizeF(std::nearbyint(videoSize.width() * height / videoSize.height()) + 1, height);
}

} // namespace app
