#pragma once

#include "engine/model/QVSource.h"
#include "platform/media/PixelBuffer.h"

#include <memory>

namespace engine {

class ExportClipPictures;
class ExportSoundMix;
class ExportSourceStates;
class ExportWriter;
class QVProject;
struct ExportSettings;

// The direct path of an export with nothing to compose: the one clip's
// pictures are decoded and scaled on threads of their own and handed
// straight to the writer, and neither render path draws.
class ExportDirectPictures
{
public:
    ~ExportDirectPictures();

    // The project's one clip when every picture of the range is that clip's
    // picture alone, untouched but for its size: a forward movie clip at
    // speed 1 filling the canvas for the whole range, at rest (no filters,
    // colour changes, effects, crop, turn, mirror, key frames, transitions;
    // opacity 1), on a shown track, with no other source, overlay or
    // subtitle in the project. Null otherwise.
    static QVSourcePtr directPictureClip(const QVProject& project, double rangeStart, double rangeDuration);
    // Starts decoding the one clip's pictures when the export needs no
    // composition (a movie writer or the transcoder, no subtitles of any
    // kind, a clip of directPictureClip whose file the decoder takes); null
    // otherwise.
    static std::unique_ptr<ExportDirectPictures> open(std::shared_ptr<const ExportSettings> settings,
                                                      const ExportWriter& writer, bool hasSubtitles);

    // One step: the clip's sound as the composition mixes it, its picture
    // for the step to the writer (the background when the clip's pictures
    // ran out), then the sound up to the picture's time.
    void writeDirectPicture(float time, ExportSourceStates& states, ExportSoundMix& soundMix, ExportWriter& writer);

private:
    ExportDirectPictures() = default;

    std::shared_ptr<const ExportSettings> m_settings;
    QVSourcePtr m_clip;
    std::unique_ptr<ExportClipPictures> m_clipPictures;
    // The file time the clip's reading starts at.
    float m_clipReadStart = 0;
    platform::media::PixelBufferPtr m_backgroundPicture;
};

} // namespace engine
