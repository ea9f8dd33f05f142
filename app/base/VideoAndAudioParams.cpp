#include "app/base/VideoAndAudioParams.h"

#include "platform/foundation/GeometryText.h"

namespace app {

const VideoAndAudioParams::TextField VideoAndAudioParams::kTextFields[] = {
    {kVideoParamsIDKey, &VideoAndAudioParams::m_paramsID},
    {kVideoParamsVideoFormartKey, &VideoAndAudioParams::m_videoFormart},
    {kVideoParamsVideoCodesKey, &VideoAndAudioParams::m_video_codes},
    {kVideoParamsResolutionsKey, &VideoAndAudioParams::m_resolutions},
    {kVideoParamsFrameRatesKey, &VideoAndAudioParams::m_frame_rates},
    {kVideoParamsVideoBitRatesKey, &VideoAndAudioParams::m_video_bitrates},
    {kVideoParamsAudioCodesKey, &VideoAndAudioParams::m_audio_codes},
    {kVideoParamsSampleRatesKey, &VideoAndAudioParams::m_sample_rates},
    {kVideoParamsAudioChannelKey, &VideoAndAudioParams::m_channels},
    {kVideoParamsAudioBitRatesKey, &VideoAndAudioParams::m_audio_bitrates},
};

VideoAndAudioParams::VideoAndAudioParams(const QVariantMap& info)
{
    initWithInfo(info);
}

std::shared_ptr<VideoAndAudioParams> VideoAndAudioParams::defaultParams()
{
    return std::make_shared<VideoAndAudioParams>();
}

void VideoAndAudioParams::initWithInfo(const QVariantMap& info)
{
    for (const TextField& text : kTextFields) {
        const auto found = info.constFind(text.key);
        this->*text.field = found == info.constEnd() ? QString() : found->toString();
    }
    m_videoSize = platform::sizeFromString(info.value(kVideoParamsVideoSizeKey).toString());
}

QVariantMap VideoAndAudioParams::info() const
{
    QVariantMap info;
    for (const TextField& text : kTextFields) {
        if (!(this->*text.field).isNull())
            info.insert(text.key, this->*text.field);
    }
    info.insert(kVideoParamsVideoSizeKey, platform::stringFromSize(m_videoSize));
    return info;
}

std::shared_ptr<VideoAndAudioParams> VideoAndAudioParams::copy() const
{
    return std::make_shared<VideoAndAudioParams>(info());
}

} // namespace app
