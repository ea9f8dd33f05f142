#include "engine/model/QVKeyFramesAudio.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

namespace {
const QString kVolumeKey = QStringLiteral("volume");
}

QVKeyFramesAudio::QVKeyFramesAudio(const QVariantMap& info)
    : m_volume(platform::storedDouble(info.value(kVolumeKey)))
{}

QVariantMap QVKeyFramesAudio::keyFramesAudioInfo() const
{
    return {{kVolumeKey, m_volume}};
}

std::shared_ptr<QVKeyFramesAudio> QVKeyFramesAudio::copy() const
{
    return std::make_shared<QVKeyFramesAudio>(*this);
}

} // namespace engine
