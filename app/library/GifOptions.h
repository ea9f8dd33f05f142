#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

namespace app {

// The options of an animated GIF made from a video, shared by the GIF
// settings view (GIFSettingView), the recordings window and the player
// windows: a frame rate of 1 to 12 frames a second, and a size that is the
// video's own, one of the preset short sides below the video's, or a custom
// width and height kept to the video's aspect; with an estimate of the file
// size. Stateless; any thread.
struct GifOptions
{
    static constexpr unsigned kMaxFps = 12;
    // The short sides offered, largest first.
    static constexpr std::array<int, 8> kSizePresets{1080, 720, 640, 480, 320, 240, 160, 80};

    // The size menu's titles for a video: "Original Size", the presets
    // smaller than its short side as "W×H", "Custom".
    static QStringList itemsForVideoSize(const QSizeF& videoSize);
    static QString originalSizeTitle();
    static QString customTitle();

    // The size a size-menu title stands for: the custom fields for
    // "Custom", `baseSize` for "Original Size" and for any title that is no
    // "W×H".
    static QSizeF exportSizeForTitle(const QString& title, const QSizeF& customSize, const QSizeF& baseSize);

    // The frames of `duration` seconds at `fps`: the whole part of
    // fps × duration + 1, in single precision.
    static unsigned frameCount(unsigned fps, float duration);
    // The expected file size in kilobytes of `frames` frames of `size`.
    static quint64 estimatedKilobytes(unsigned frames, const QSizeF& size);
    // "12MB", "4.5GB", "880KB".
    static QString sizeText(quint64 kilobytes);
    // The estimate label's text: "About 12MB".
    static QString estimateText(unsigned fps, double duration, const QSizeF& size);

    // The custom fields after typing a width (or a height): the typed side
    // is kept within the video's, the other follows the video's aspect.
    static QSizeF sizeForTypedWidth(double typed, const QSizeF& videoSize);
    static QSizeF sizeForTypedHeight(double typed, const QSizeF& videoSize);
};

} // namespace app
