#include "platform/media/Encoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace platform::media {

bool hasEncoderNamed(const QString& name)
{
    return !name.isEmpty() && avcodec_find_encoder_by_name(name.toLatin1().constData());
}

bool hasEncoderForCodec(const QString& codecName)
{
    if (codecName.isEmpty())
        return false;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codecName.toLatin1().constData());
    return descriptor && avcodec_find_encoder(descriptor->id);
}

} // namespace platform::media
