#include "engine/decode/QVAudioPlayer.h"

#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVVideoGeneral.h"

#include <cmath>

namespace engine {

namespace {

// Volume changes this small are not worth passing to the sound output.
constexpr float kAudioPlayerVolumeTolerance = 0.01f;

} // namespace

std::shared_ptr<QVAudioPlayer> QVAudioPlayer::create(const QString& filePath)
{
    std::shared_ptr<QVAudioPlayer> player(new QVAudioPlayer);
    if (!player->loadWithFilePath(filePath, kDefaultSampleRate, kDefaultFrameSize))
        return nullptr;
    return player;
}

void QVAudioPlayer::setCurrentTime(float time)
{
    QVPlayerItem::setCurrentTime(time);
    const std::weak_ptr<QVPlayerItem> weak = weak_from_this();
    QVVideoGeneral::mainTheadHandler([weak, time] {
        if (const auto self = weak.lock())
            static_cast<QVAudioPlayer&>(*self).followVolumeAt(time);
    });
}

void QVAudioPlayer::followVolumeAt(float time)
{
    const auto clip = source();
    const auto project = clip ? clip->project() : nullptr;
    if (!project)
        return;
    const float target =
        float(KeyValuesModel::fetchKeyValue(clip, QVKeyFramesParameter::Volume, time) * project->volume());
    if (std::abs(volume() - target) > kAudioPlayerVolumeTolerance)
        setVolume(target);
}

} // namespace engine
