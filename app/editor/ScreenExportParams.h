#pragma once

#include "app/base/VideoAndAudioParams.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace app {

// One export preset of the editor: a container with its codecs, resolution
// name, frame rate, bit rates, sample rate and channels (all texts, see
// VideoAndAudioParams). `resolutions` names a ResolutionPresets entry
// ("HD 720P") or holds a "{w, h}" size where the codec takes fixed sizes
// only ("H263"). This class turns those into numbers: the names a project
// may be offered, the output size for a project, and the default video bit
// rate for an output size.
//
// Presets are shared: the preset manager owns its lists, and a project's
// export record holds the very preset picked from them. Main thread only.
class ScreenExportParams : public VideoAndAudioParams
{
public:
    // The shorter side "Custom" stands for.
    static constexpr double kCustomShortSide = 720;

    using VideoAndAudioParams::VideoAndAudioParams;

    // The resolution names to offer for a project of `videoSize`, in
    // ResolutionPresets' order; the catalogue's size texts instead for a
    // codec that takes no custom size.
    QStringList supportSizesForVideoSize(const QSizeF& videoSize) const;
    // The output size for `resolutions`: the video size for "Original", the
    // video scaled to the name's shorter side, or the size text read back
    // (zero when it does not read).
    QSizeF outputSizeForVideoSize(const QSizeF& videoSize) const;
    // The smallest of the catalogue's bit rates for this codec and container
    // that reaches the rate this preset's quality wants at that output size,
    // or the largest when none does, as "%ld" kbps; empty below 10 square
    // pixels.
    QString defaultVideoKPSForVideoSize(const QSizeF& size) const;
    // The kbps that a quality level (0 low .. 3 highest) wants for an output
    // size at a frame rate; levels 1 and 2 want the same.
    std::int64_t videoBitRateWithExportSize(const QSizeF& size, float fps, int quailty) const;
};

using ScreenExportParamsPtr = std::shared_ptr<ScreenExportParams>;

} // namespace app
