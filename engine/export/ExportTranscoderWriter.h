#pragma once

#include "engine/export/ExportWriter.h"

namespace engine {

class VideoEncode;

// The export's file through the transcoder, for the formats the movie
// writer does not take.
class ExportTranscoderWriter : public ExportWriter
{
public:
    // An open transcoder for the settings' file; null when it failed, after
    // the failure handler had the transcoder's error.
    static std::unique_ptr<ExportTranscoderWriter> open(const ExportSettings& settings,
                                                        const ExportRequest& request, float keyFrameInterval,
                                                        FailureHandler onFailure);
    ~ExportTranscoderWriter() override;

    Kind kind() const override { return Kind::Transcoder; }
    int audioFrameLength() const override;
    void writePicture(const ExportPicture& picture, float time) override;
    void addFrameWithImageRef(const QImage& image, float time, QSizeF size) override;
    void writeSound(const std::int16_t* samples, int count, float time) override;
    void finish(FinishHandler done) override;
    void abandon() override;

private:
    ExportTranscoderWriter(FailureHandler onFailure, int sampleRate);
    // The transcoder's report function; `owner` is the writer.
    static void transcoderReport(void* owner, bool finished, bool failed, const QString& message, float progress);

    FailureHandler m_onFailure;
    int m_sampleRate = 0;
    std::shared_ptr<VideoEncode> m_encoder;
};

} // namespace engine
