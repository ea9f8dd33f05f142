#include "app/airplay/AirSoundFormat.h"

#include "app/airplay/DeviceControl.h"

namespace app {

std::optional<AirSoundFormat> AirSoundFormat::ofSession(const DeviceControl& control)
{
    if (!control.audioDidConnect())
        return std::nullopt;
    const uint32_t bits = control.a_bits() > 0 ? uint32_t(control.a_bits()) : 16;
    return AirSoundFormat{control.a_samplerate(), uint32_t(control.a_channels()), bits,
                          uint32_t(control.a_frame_size())};
}

} // namespace app
