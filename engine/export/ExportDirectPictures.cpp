#include "engine/export/ExportDirectPictures.h"

#include "engine/export/ExportClipPictures.h"
#include "engine/export/ExportClipReader.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSoundMix.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/export/ExportSourceTimes.h"
#include "engine/export/ExportWriter.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVTransition.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/SourcePlayerItem.h"

#include <QImage>
#include <QLoggingCategory>

#include <cmath>
#include <cstdint>
#include <limits>

Q_DECLARE_LOGGING_CATEGORY(lcExport)

namespace engine {

namespace export_direct {

// The clip must cover the canvas to within this many project pixels, and the
// range the clip to within this many seconds.
constexpr double kFillSlack = 0.5;
constexpr double kRangeSlack = 1e-6;

bool isNeutralSpeed(double speed)
{
    return std::abs(speed - 1.0) < 1e-6;
}

// No key frame moves, turns, scales, fades or crops the picture, and the
// speed stays 1 throughout. (Volume key frames shape the sound only, which
// the sound mix serves alike on every path.)
bool hasRestingKeyFrames(const QVKeyFramesParameter& keyFrames)
{
    for (const QVKeyFramesPointList* list :
         {&keyFrames.keyframePoints(), &keyFrames.anchorPointArray(), &keyFrames.positionArray(),
          &keyFrames.scaleArray(), &keyFrames.rotateArray(), &keyFrames.opacityArray(),
          &keyFrames.tailorArray()}) {
        if (!list->isEmpty())
            return false;
    }
    for (const QVKeyFramesPointPtr& point : keyFrames.speedArray()) {
        if (point && !isNeutralSpeed(point->value()))
            return false;
    }
    return true;
}

// The clip's own picture settings change nothing of its picture.
bool hasRestingPicture(const QVSource& clip)
{
    const QVSourceParameterPtr& parameter = clip.parameter();
    if (!parameter)
        return true;
    if (!isNeutralSpeed(parameter->speed()) || parameter->opacity() != 1.0f || parameter->rotate() != 0.0f)
        return false;
    if (parameter->keyFramesParameter() && !hasRestingKeyFrames(*parameter->keyFramesParameter()))
        return false;
    // Colour changes, filters, effects, mirror, crop and background all
    // live in the render record: it must read as a new one does.
    return !parameter->renderParameter() ||
           parameter->renderParameter()->parameterInfo() == QVRenderParameter().parameterInfo();
}

bool hasTransition(const QVSource& clip)
{
    for (const QVTransitionPtr& transition : {clip.headTransition(), clip.tailTransition()}) {
        if (transition && transition->transitionType() != 0)
            return true;
    }
    return false;
}

// The export size in whole pixels when both sides are even, as 4:2:0
// pictures need them; else empty.
QSize evenExportSize(QSizeF size)
{
    const QSize whole(int(std::lround(size.width())), int(std::lround(size.height())));
    return whole == size.toSize() && whole.width() % 2 == 0 && whole.height() % 2 == 0 ? whole : QSize();
}

} // namespace export_direct

QVSourcePtr ExportDirectPictures::directPictureClip(const QVProject& project, double rangeStart, double rangeDuration)
{
    namespace ed = export_direct;
    if (project.assetClips().size() != 1 || !project.annotations().isEmpty() ||
        !project.filterSources().isEmpty() || project.subtitle())
        return nullptr;
    const QVSourcePtr clip = project.assetClips().front();
    const auto* video = dynamic_cast<const QVVideoSource*>(clip.get());
    if (!video || clip->sourceType() != QVSource::VideoSource || video->isRewind() || clip->hidden() ||
        clip->filePath().isEmpty())
        return nullptr;
    // Nothing else on any track (filter clips included), and the clip's own
    // track shown.
    for (qsizetype track = 0; track < project.tracks().size(); ++track) {
        for (const QVSourcePtr& source : project.fetchSourcesAtTrackIndex(track)) {
            if (source != clip)
                return nullptr;
        }
    }
    const QVTrackItemPtr track = project.trackAtIndex(clip->trackIndex());
    if (!track || !track->isVisible())
        return nullptr;
    if (rangeStart < clip->startTime() - ed::kRangeSlack ||
        rangeStart + rangeDuration > clip->endTime() + ed::kRangeSlack)
        return nullptr;
    const QRectF frame = clip->baseFrame();
    const QSizeF canvas = project.videoSize();
    if (std::abs(frame.left()) > ed::kFillSlack || std::abs(frame.top()) > ed::kFillSlack ||
        std::abs(frame.width() - canvas.width()) > ed::kFillSlack ||
        std::abs(frame.height() - canvas.height()) > ed::kFillSlack)
        return nullptr;
    if (ed::hasTransition(*clip) || !ed::hasRestingPicture(*clip))
        return nullptr;
    // Embedded subtitles are drawn or collected by the composition.
    const SourcePlayerItemPtr item = clip->playerItem();
    if (!item || !item->subtitleTracks().isEmpty())
        return nullptr;
    return clip;
}

ExportDirectPictures::~ExportDirectPictures() = default;

std::unique_ptr<ExportDirectPictures> ExportDirectPictures::open(std::shared_ptr<const ExportSettings> settings,
                                                                 const ExportWriter& writer, bool hasSubtitles)
{
    namespace et = export_times;
    const ExportSettings& s = *settings;
    if (s.onlyAudio || writer.kind() == ExportWriter::Kind::Gif || hasSubtitles || !s.project)
        return nullptr;
    const QVSourcePtr clip = directPictureClip(*s.project, s.rangeStart, s.rangeDuration);
    const QSize size = export_direct::evenExportSize(s.exportSize);
    if (!clip || size.isEmpty())
        return nullptr;
    // The clip's pictures are read from where its asset decoder would read
    // them, which counts in whole milliseconds.
    const float start = et::readStartOf(*clip, s.rangeStart);
    ExportClipPictures::Options options;
    options.path = clip->filePath();
    options.size = size;
    options.start = double(std::int64_t(double(start) * 1000)) / 1000;
    options.duration = std::numeric_limits<double>::infinity();
    // Each writer scales with its own filter when it must scale a picture.
    options.filter = writer.kind() == ExportWriter::Kind::Movie ? ExportClipPictures::Filter::Bicubic
                                                                : ExportClipPictures::Filter::FastBilinear;
    platform::Error error;
    std::unique_ptr<ExportClipPictures> pictures = ExportClipPictures::open(options, &error);
    if (!pictures) {
        qCInfo(lcExport).noquote() << "the clip's pictures are drawn:" << error.message();
        return nullptr;
    }
    std::unique_ptr<ExportDirectPictures> direct(new ExportDirectPictures);
    direct->m_settings = std::move(settings);
    direct->m_clip = clip;
    direct->m_clipPictures = std::move(pictures);
    direct->m_clipReadStart = float(options.start);
    QImage background(size, QImage::Format_ARGB32);
    const QColor colour = s.project->backgroundColor();
    background.fill(colour.isValid() && colour.alpha() > 0 ? colour : QColor(Qt::black));
    direct->m_backgroundPicture = platform::media::PixelBuffer::fromImage(background);
    return direct;
}

void ExportDirectPictures::writeDirectPicture(float time, ExportSourceStates& states, ExportSoundMix& soundMix,
                                              ExportWriter& writer)
{
    namespace et = export_times;
    const ExportSettings& settings = *m_settings;
    platform::media::PixelBufferPtr picture;
    // At its very end the clip is no longer shown: the background is.
    if (et::isShownAt(*m_clip, settings.rangeStart, time)) {
        soundMix.mixClipSound(m_clip, ExportClipReader::ensureOpen(states.stateOf(m_clip.get()), m_clip, settings));
        const et::SourceTimes times = et::sourceTimesAt(*m_clip, settings.rangeStart, time);
        picture = m_clipPictures->pictureForVideoTime(m_clipReadStart + float(times.clipTime));
    }
    if (!picture)
        picture = m_backgroundPicture;
    writer.writePicture(picture, time);
    // The sound keeps up with the pictures, so that it is mixed and encoded
    // while the picture encoder works, not all after it; the blocks are the
    // ones the audio tail would write, in the same order.
    while (soundMix.merge().location() < double(time) && soundMix.writeNextSoundBlock()) {
    }
}

} // namespace engine
