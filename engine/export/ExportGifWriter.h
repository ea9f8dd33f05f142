#pragma once

#include "engine/export/ExportWriter.h"

#include <QSizeF>
#include <QString>

namespace platform::media {
class GifWriter;
}

namespace engine {

// An animated GIF of a fixed number of frames, each one step long. Pictures
// beyond the number are left out; finish() pads a short run with blank ones.
class ExportGifWriter : public ExportWriter
{
public:
    ExportGifWriter(const QString& path, QSizeF size, float fps, std::int64_t frameCount);
    ~ExportGifWriter() override;

    Kind kind() const override { return Kind::Gif; }
    int audioFrameLength() const override { return 0; }
    // Images only.
    void writePicture(const ExportPicture& picture, float time) override;
    void addFrameWithImageRef(const QImage& image, float time, QSizeF size) override;
    void writeSound(const std::int16_t*, int, float) override {}
    void finish(FinishHandler done) override;
    void abandon() override;

private:
    void addFrame(const QImage& image);

    std::unique_ptr<platform::media::GifWriter> m_writer;
    QSizeF m_size;
    float m_fps = 0;
    std::int64_t m_frameCount = 0;
    std::int64_t m_frameIndex = 0;
    std::optional<platform::Error> m_error;
};

} // namespace engine
