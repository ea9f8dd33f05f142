#pragma once

#include "engine/model/QVSource.h"

#include <QSizeF>

#include <cstdint>
#include <memory>

namespace engine {

class ExportFrameComposer;
class ExportSoundMix;
class ExportSourceStates;
class ExportSubtitles;
struct ExportSettings;

// The track pass of one export step: every track's clips shown at the
// step, in track order, then the overlays. It keeps each clip's reader (made
// on first use, let go after the clip's end), hands pictures to the frame
// composer, sound to the sound mix and the clips' embedded lines to the
// subtitles. An audio-only export has no composer: the pass serves its
// sound alone. Runs on the export queue.
class ExportComposition
{
public:
    // `composer` and `subtitles` may be null.
    ExportComposition(std::shared_ptr<const ExportSettings> settings, ExportSourceStates& states,
                      ExportSoundMix& soundMix, ExportFrameComposer* composer, ExportSubtitles* subtitles);

    // The step at `time` (seconds from the range start): the composer's
    // step begun, the tracks and overlays drawn into it.
    void composeStep(float time, QSizeF baseScale);
    void doExportTrackWithTime(float time, QSizeF baseScale);
    void interceptAnnotationAndDrawWithTime(float time, QSizeF baseScale);
    // True when no track drew a clip in the last step.
    bool isNoneTracks() const { return m_isNoneTracks; }

    // False when the clip must be drawn as an empty clip: an unusable
    // rectangle, a video without player item, an image without picture.
    static bool hasDrawableContent(const QVSourcePtr& source);

private:
    // Releases or stops what a source that is not shown at `time` holds.
    void tidyInactiveSource(const QVSourcePtr& source, float time);
    // Draws the clip and, for a video clip, gives its sound to the mix.
    void drawClipSource(const QVSourcePtr& source, float time, QSizeF scale);
    void drawAnnotationWithSource(const QVSourcePtr& source, float localTime, QSizeF scale);

    std::shared_ptr<const ExportSettings> m_settings;
    ExportSourceStates& m_states;
    ExportSoundMix& m_soundMix;
    ExportFrameComposer* m_composer = nullptr;
    ExportSubtitles* m_subtitles = nullptr;
    bool m_isNoneTracks = true;
};

} // namespace engine
