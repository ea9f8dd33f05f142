#pragma once

#include "app/core/QuickGifNeighbours.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

namespace app {

// The converter submenu's GIF item: turns a chosen video into an animated GIF
// in the Downloads folder without opening the converter or the editor. The
// user picks the file and the frame rate and size; frames are sampled over
// the whole video at one and a half times the chosen size (never larger than
// the video), each shown for 1/fps seconds, the GIF repeats for ever, and the
// finished file is shown in the file manager.
//
// The GIF gets the video's name ("Demo.mov" gives "Demo.gif"), or the next
// free name ("Demo 1.gif") when the Downloads folder already holds one: an
// existing file is never replaced. It is saved exactly once, when the
// generator has delivered every frame or has finished, whichever comes first.
//
// Main thread only; the frame handlers run on the generator's threads and
// share only the conversion's guarded state.
class QuickGifConversion
{
public:
    static constexpr unsigned kDefaultFps = 10;
    static inline const QSizeF kSettingsVideoSize{1920, 1081};
    static constexpr int kTimeScale = 300;

    explicit QuickGifConversion(std::shared_ptr<QuickGifNeighbours> neighbours);

    // Runs one conversion; returns once it is under way (or was cancelled).
    void run();

    // The frames of a `duration`-second video at `fps` (the whole part of
    // fps × duration + 1).
    static unsigned frameCount(float duration, unsigned fps);
    // The size frames are sampled at for an export size and a source size.
    static QSize sampleSize(const QSizeF& exportVideoSize, const QSizeF& originalSize);
    // The GIF's path for a video in `folder`: its name with "gif", or the
    // next free name.
    static QString gifPath(const QString& videoPath, const QString& folder);

private:
    std::shared_ptr<QuickGifNeighbours> m_neighbours;
};

} // namespace app
