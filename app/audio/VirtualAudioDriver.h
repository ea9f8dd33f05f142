#pragma once

#include <functional>

namespace app {

// The virtual audio device the routing relies on: a null sink named
// "VidlarkAudioDevice_UID" at 44100 Hz, described as "Vidlark Computer Audio"
// (a name the recorder windows recognise), whose monitor is its input side.
// "Installing the driver" makes that sink on the sound server; nothing is
// downloaded or run. It stays on the server until the server stops.
class VirtualAudioDriver
{
public:
    // Makes the device unless it exists; true when it exists afterwards.
    // Thread-safe.
    static bool createDevice();
    // True while an installation waits for its first device check.
    static bool isInstalling();

    // The installation flow: makes the device on a background queue, then
    // checks for its capture device at once and every second on the main
    // queue, at most 31 more times; calls `block` once when it is there or
    // the checks are spent (on the background queue when found at once, else
    // on the main queue). A request while another waits for its first check
    // is dropped and its block never called.
    static void install(std::function<void()> block);
};

} // namespace app
