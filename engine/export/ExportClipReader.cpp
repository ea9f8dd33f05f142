#include "engine/export/ExportClipReader.h"

#include "engine/decode/QVAssetDecode.h"
#include "engine/decode/QVAVPlayer.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSourceTimes.h"

namespace engine {

ExportClipReader::Reader ExportClipReader::open(const QVSourcePtr& source, const ExportSettings& settings)
{
    namespace et = export_times;
    if (!source || source->filePath().isEmpty())
        return {};
    const QSizeF exportSize = settings.exportSize;
    const QSizeF frameSize = source->frameWithContainerSize(exportSize.width(), exportSize.height()).size();
    const float seek = et::readStartOf(*source, settings.rangeStart);
    const float end = float(source->trimLocation() + et::mediaDurationOf(*source));
    const QVKeyFramesPointList speeds = et::speedListOf(*source);
    const QString path = source->filePath();

    if (et::isRewound(*source)) {
        if (auto player = QVAVPlayer::create(path)) {
            player->setOutputSize(frameSize);
            return player;
        }
        auto item = QVPlayerItem::create(path, settings.sampleRate, settings.audioFrameLength);
        if (!item)
            return {};
        item->setIsOnlyDecode(true);
        item->setTrimTime(float(source->trimLocation()));
        item->setPlayFPS(settings.fps);
        item->setOutputSize(frameSize);
        item->setDuration(float(source->duration()));
        item->beginReverse();
        return item;
    }

    if (std::shared_ptr<QVAssetDecode> decoder = QVAssetDecode::initWithFilePath(
            path, source->originalSize(), settings.sampleRate, settings.audioFrameLength)) {
        decoder->setOutoutFPS(settings.fps);
        decoder->setSeekTime(seek);
        decoder->setSpeeds(speeds);
        decoder->setAudioLastPosition(end);
        decoder->start();
        return decoder;
    }
    auto item = QVPlayerItem::create(path, settings.sampleRate, settings.audioFrameLength);
    if (!item)
        return {};
    item->setIsOnlyDecode(true);
    item->setTrimTime(seek);
    item->setPlayFPS(settings.fps);
    item->setSpeeds(speeds);
    item->setOutputSize(frameSize);
    item->setStopDecodeFrameTime(end);
    item->syncSeekToTime(0);
    return item;
}

bool ExportClipReader::ensureOpen(ExportSourceState& state, const QVSourcePtr& source, const ExportSettings& settings)
{
    if (hasReader(state.exportObj))
        return false;
    state.exportObj = open(source, settings);
    return hasReader(state.exportObj);
}

QVFramePtr ExportClipReader::frameAt(const Reader& reader, const QVSourcePtr& source, double rangeStart,
                                     float clipTime)
{
    namespace et = export_times;
    if (!source)
        return {};
    const double offset = et::sourceTimesAt(*source, rangeStart, 0).offset;
    if (const auto* asset = std::get_if<std::shared_ptr<QVAssetDecode>>(&reader); asset && *asset) {
        (*asset)->setCurrentTime(clipTime);
        bool finished = false;
        return (*asset)->readNextVideoDataAndIsFinished(&finished);
    }
    if (const auto* player = std::get_if<std::shared_ptr<QVAVPlayer>>(&reader); player && *player) {
        // Backwards from the end of the trimmed media.
        return (*player)->fetchImageFrameAtTime(source->trimLocation() + source->duration() - clipTime - offset);
    }
    if (const auto* item = std::get_if<std::shared_ptr<QVPlayerItem>>(&reader); item && *item) {
        if (et::isRewound(*source))
            return (*item)->reverseFrameAtTime(float(offset + clipTime));
        return (*item)->readNextYUVImageAtEncodeFrameTime(clipTime);
    }
    return {};
}

} // namespace engine
