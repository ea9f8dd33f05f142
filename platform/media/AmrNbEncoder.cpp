#include "platform/media/AmrNbEncoder.h"

#include <opencore-amrnb/interf_enc.h>

namespace platform::media {

void AmrNbEncoder::StateDeleter::operator()(void* state) const
{
    Encoder_Interface_exit(state);
}

AmrNbEncoder::AmrNbEncoder() : m_state(Encoder_Interface_init(0)) {}

AmrNbEncoder::~AmrNbEncoder() = default;

QByteArray AmrNbEncoder::encodeFrame(const int16_t* samples)
{
    if (!m_state)
        return {};
    // The largest storage frame (12.2 kbit/s) is 32 bytes.
    unsigned char frame[64];
    const int size = Encoder_Interface_Encode(m_state.get(), MR122, samples, frame, 0);
    if (size <= 0)
        return {};
    return QByteArray(reinterpret_cast<const char*>(frame), size);
}

} // namespace platform::media
