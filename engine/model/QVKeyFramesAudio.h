#pragma once

#include <QVariantMap>

#include <memory>

namespace engine {

// The volume of one key frame; 0 when new.
// Main-thread model object, not thread-safe.
class QVKeyFramesAudio
{
public:
    QVKeyFramesAudio() = default;
    // Reads "volume"; missing reads as 0.
    explicit QVKeyFramesAudio(const QVariantMap& info);

    QVariantMap keyFramesAudioInfo() const;
    std::shared_ptr<QVKeyFramesAudio> copy() const;

    double volume() const { return m_volume; }
    void setVolume(double volume) { m_volume = volume; }

private:
    double m_volume = 0;
};

} // namespace engine
