#include "app/home/RecorderControls.h"

namespace app {

namespace {

constexpr int kScreenKind = 1;
constexpr int kCameraKind = 2;
constexpr int kIOSKind = 4;
constexpr int kAudioKind = 8;

qreal cardAlpha(bool available)
{
    return available ? RecorderControls::kAvailableAlpha : RecorderControls::kUnavailableAlpha;
}

} // namespace

RecorderControls RecorderControls::forState(const State& state)
{
    const auto idle = [&](int kind) { return (state.builtKinds & kind) && !(state.recodeType & kind); };
    RecorderControls controls;
    controls.screenEnabled = idle(kScreenKind);
    controls.cameraEnabled = idle(kCameraKind) && state.hasCamera;
    controls.iOSEnabled = idle(kIOSKind);
    controls.iOSMenuEnabled = controls.iOSEnabled && state.hasIOSDevices;
    controls.audioEnabled = idle(kAudioKind);
    controls.screenAlpha = cardAlpha(controls.screenEnabled);
    controls.cameraAlpha = cardAlpha(controls.cameraEnabled);
    controls.iOSAlpha = cardAlpha(controls.iOSEnabled);
    controls.audioAlpha = cardAlpha(controls.audioEnabled);
    return controls;
}

bool RecorderControls::holdsDisplay(int recodeType)
{
    return recodeType & (kScreenKind | kIOSKind);
}

} // namespace app
