#pragma once

#include "platform/audio/AudioDeviceInfo.h"

#include <QString>

#include <cstdint>

namespace app {

// Four-character codes for device transports and data sources, the way the
// device lists, usage reports and descriptions show them.
namespace AudioDeviceCodes {

constexpr uint32_t fourCC(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

inline constexpr uint32_t kTransportBuiltIn = fourCC("bltn");
inline constexpr uint32_t kTransportBluetooth = fourCC("blue");
inline constexpr uint32_t kTransportUSB = fourCC("usb ");
inline constexpr uint32_t kTransportHDMI = fourCC("hdmi");
inline constexpr uint32_t kTransportAirPlay = fourCC("airp");
inline constexpr uint32_t kTransportVirtual = fourCC("virt");

uint32_t transportCode(platform::audio::Transport transport);

// A port's data-source code: a stable 32-bit code of its name, never 0 (0
// means "no data source").
uint32_t sourceCodeForPort(const QString& portName);

// "'bltn'": the code as quoted text, or the number when it is not printable.
QString fourCCText(uint32_t code);

} // namespace AudioDeviceCodes

} // namespace app
