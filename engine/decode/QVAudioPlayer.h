#pragma once

#include "engine/decode/QVPlayerItem.h"

#include <QString>

#include <memory>

namespace engine {

// A player item that plays a sound clip of the preview at the volume its
// source's key frames give, times the project's volume: every change of the
// play clock looks the volume up again and passes it on when it moved by
// more than a hundredth. The source is the item's `source()`.
//
// Threads: driven from the main thread. The clock also moves on the item's
// own threads; the lookup of the source's key frames and project then runs
// on the main thread afterwards, as the model belongs to it.
class QVAudioPlayer : public QVPlayerItem
{
public:
    // The player for the file; null when it cannot be loaded.
    static std::shared_ptr<QVAudioPlayer> create(const QString& filePath);

    void setCurrentTime(float time) override;

protected:
    QVAudioPlayer() = default;

private:
    void followVolumeAt(float time);
};

} // namespace engine
