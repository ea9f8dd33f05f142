#pragma once

#include "engine/model/SourcePlayerItem.h"

#include <optional>

namespace engine {

// A player item that only reads: the media facts come from probing the file
// once (MediaProbe), pictures are decoded one at a time on a background
// queue. It plays nothing; the decoding module's items do.
class ProbedPlayerItem : public SourcePlayerItem
{
public:
    explicit ProbedPlayerItem(const QString& path);

    float originalDuration() const override { return m_duration; }
    float duration() const override { return m_duration; }
    QSizeF videoSize() const override { return m_videoSize; }
    float fps() const override { return m_fps; }
    QStringList subtitleTracks() const override { return {}; }
    void fetchFrameImageWithTime(float seconds, FrameHandler handler) override;
    float volume() const override { return m_volume; }
    void setVolume(float volume) override { m_volume = volume; }

private:
    QString m_path;
    float m_duration = 0;
    QSizeF m_videoSize;
    float m_fps = 0;
    float m_volume = 1;
};

} // namespace engine
