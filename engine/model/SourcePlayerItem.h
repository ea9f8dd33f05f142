#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace engine {

class QVSource;

// What a video or audio source asks of the item that decodes and plays its
// media file. The decoding module supplies the real player through
// setFactory() and its quick file look-up through setBaseInfoProvider() at
// start-up; until then (and in programs without them, such as tools and
// tests) a probing item answers the media facts and single pictures from the
// file.
//
// Items are made and used on the main thread; fetchFrameImageWithTime may
// call back on another thread.
class SourcePlayerItem
{
public:
    using Factory = std::function<std::shared_ptr<SourcePlayerItem>(const QString& path)>;
    using BaseInfoProvider = std::function<QVariantMap(const QString& path)>;
    using FrameHandler = std::function<void(const QImage& image)>;

    static inline const QString kDurationKey = QStringLiteral("duration");
    static inline const QString kSizeKey = QStringLiteral("size");

    virtual ~SourcePlayerItem() = default;

    // A new item for the file, made by the installed factory; null when the
    // factory cannot load the file.
    static std::shared_ptr<SourcePlayerItem> itemWithFilePath(const QString& path);
    // Installs the factory of real player items; an empty one restores the
    // probing item. Call on the main thread before sources are made.
    static void setFactory(Factory factory);
    // A quick look at the file without opening it for playback: "duration"
    // (seconds) and "size" (QSizeF); empty for a file that cannot be read.
    // Answered by the installed provider, else by probing the file.
    static QVariantMap baseInfoWithFilePath(const QString& path);
    // Installs the provider of base information; an empty one restores the
    // probe. Call on the main thread before sources are made.
    static void setBaseInfoProvider(BaseInfoProvider provider);

    // Length of the media, and length as the item plays it, in seconds.
    virtual float originalDuration() const = 0;
    virtual float duration() const = 0;
    // Picture size in pixels; zero for sound.
    virtual QSizeF videoSize() const = 0;
    virtual float fps() const = 0;
    // Names of the embedded subtitle tracks.
    virtual QStringList subtitleTracks() const = 0;
    // Decodes the picture at `seconds` and calls back, possibly on another
    // thread, with it or with a null image.
    virtual void fetchFrameImageWithTime(float seconds, FrameHandler handler) = 0;
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;

    // The source that made the item; not owned (the source owns its item).
    std::shared_ptr<QVSource> source() const { return m_source.lock(); }
    void setSource(const std::shared_ptr<QVSource>& source) { m_source = source; }

private:
    std::weak_ptr<QVSource> m_source;
};

using SourcePlayerItemPtr = std::shared_ptr<SourcePlayerItem>;

} // namespace engine
