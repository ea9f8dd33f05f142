#pragma once

#include "engine/model/GifFrameDelays.h"
#include "engine/model/QVSource.h"

#include <QList>

namespace engine {

// A still picture or an animated GIF, used as a clip (sub-kind 1), a sticker
// (2) or a drawing or shape saved as a picture (3). It loads the picture,
// reads a GIF's frames and delays, makes thumbnails, and keeps the fill mode
// and drawing rectangle that the canvas and export use.
//
// Main-thread model object. Setting a file starts loading the picture on a
// background queue; the result is handed back to the main thread, which
// alone stores it.
class QVImageSource : public QVSource
{
public:
    static inline const QString kIsFillModeKey = QStringLiteral("isFillMode");

    // Kind 2, sub-kind 1 and 4 s long: a clip made without a file.
    static std::shared_ptr<QVImageSource> create();
    // The picture of the file; the sub-kind and length stay 0 for the caller
    // (and the project) to set.
    static std::shared_ptr<QVImageSource> sourceWithFilePath(const QString& path);

    void init() override;
    void initWithFilePath(const QString& path, bool isFetchData) override;
    void initWithDataInfo(const QVariantMap& info, const QString& projectPath, bool isFetchData) override;
    QVariantMap sourceInfo() const override;
    std::int32_t sourceType() const override { return ImageSource; }

    void setFilePath(const QString& path) override;
    void setUp(bool isFetchData) override;
    void resetData() { setUp(true); }
    void fetchSourceData() override;

    // The held picture; loaded at once when none is held yet.
    QImage image();
    void setImage(const QImage& image) { m_image = image; }
    // Loads the picture of `filePath` now and holds it.
    void generalImage();
    static QImage imageWithPath(const QString& path);

    // A picture whose shorter side is 100 (a GIF's last frame), made once.
    QImage thumbnailImage();
    void setThumbnailImage(const QImage& image) { m_thumbnailImage = image; }
    // The picture scaled to cover `width` x `height`.
    QImage thunbnailImageWithImageSize(double width, double height);

    // True for the extensions "gif" and "GIF".
    bool isGif() const;
    // The GIF's frame delays summed (as stored in the file); also sets
    // `gifcount`.
    double durationForGifPath(const QString& path);
    // Reads every frame of the GIF into `gifImageArray`.
    void gifImageArrayForGifPath(const QString& path);
    // One frame's delay as stored in the file; 0 for a frame without one.
    static double gifImageDeleyTime(const QList<GifFrameDelay>& frames, qsizetype index);

    std::int64_t gifcount() const { return m_gifcount; }
    void setGifcount(std::int64_t count) { m_gifcount = count; }
    double gifDuration() const { return m_gifDuration; }
    void setGifDuration(double duration) { m_gifDuration = duration; }
    QList<QImage> gifImageArray() const { return m_gifImageArray; }
    void setGifImageArray(const QList<QImage>& frames) { m_gifImageArray = frames; }
    QRectF trackRect() const { return m_trackRect; }
    void setTrackRect(const QRectF& rect) { m_trackRect = rect; }
    bool isTrack() const { return m_isTrack; }
    void setIsTrack(bool track) { m_isTrack = track; }
    bool isFillMode() const { return m_isFillMode; }
    void setIsFillMode(bool fill) { m_isFillMode = fill; }

    static QStringList supportedFileTypes();

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    void copyInto(QVSource& copy) override;

private:
    void loadInBackground();

    std::int64_t m_gifcount = 0;
    double m_gifDuration = 0;
    QList<QImage> m_gifImageArray;
    QImage m_image;
    QImage m_thumbnailImage;
    QRectF m_trackRect;
    bool m_isTrack = false;
    bool m_isFillMode = false;
};

} // namespace engine
