#include "app/converter/ConvertTranscoder.h"

#include "engine/export/QVConvert.h"

namespace app {

namespace {

// The engine's converter behind the job's view of a transcoder.
class EngineTranscoder final : public ConvertTranscoder
{
public:
    explicit EngineTranscoder(engine::QVConvertPtr convert) : m_convert(std::move(convert)) {}

    void fetchInputSourceEncodeInfo(EncodeInfoHandler handler) override
    {
        m_convert->fetchInputSourceEncodeInfo(std::move(handler));
    }
    void setMaxConvertTime(float seconds) override { m_convert->setMaxConvertTime(seconds); }
    float keyFrameInterval() const override { return m_convert->keyFrameInterval(); }
    void setKeyFrameInterval(float frames) override { m_convert->setKeyFrameInterval(frames); }
    void convertFileWithOutputPath(const Output& output, ProgressHandler progress,
                                   CompletionHandler completion) override
    {
        m_convert->convertFileWithOutputPath(output.outputPath, output.videoCodec, output.outputSize,
                                             output.frameRate, output.videoBitRate, output.audioCodec,
                                             output.sampleRate, output.channel, output.audioBitRate,
                                             std::move(progress), std::move(completion));
    }
    QString writingPath() const override { return m_convert->writingPath(); }
    void cancel() override { m_convert->cancel(); }

private:
    engine::QVConvertPtr m_convert;
};

} // namespace

ConvertTranscoderFactory engineTranscoderFactory()
{
    return
        [](const QString& path, std::optional<platform::Error>* error) -> std::shared_ptr<ConvertTranscoder> {
            std::optional<platform::Error> openError;
            engine::QVConvertPtr convert = engine::QVConvert::initWithInputPath(path, &openError);
            if (error)
                *error = openError;
            if (openError)
                return nullptr;
            return std::make_shared<EngineTranscoder>(std::move(convert));
        };
}

} // namespace app
