#pragma once

#include <QtGlobal>

namespace app {

// Which recorder controls of the home window and the main menu are live, and
// how opaque each recorder card is, for one state of the running recorders.
// A pure rule, so that every view that shows the recorders agrees.
struct RecorderControls
{
    // Cards are drawn at full strength, or at this while not available.
    static constexpr qreal kAvailableAlpha = 1.0;
    static constexpr qreal kUnavailableAlpha = 0.6;

    // What the rule reads: the running recorders (bits 1 screen, 2 camera,
    // 4 iOS device, 8 audio), whether a camera is attached, whether an iOS
    // device or sender is there, and which recorder kinds this build has
    // (a kind without its recorder is never available).
    struct State
    {
        int recodeType = 0;
        bool hasCamera = false;
        bool hasIOSDevices = false;
        int builtKinds = 0;
    };

    static RecorderControls forState(const State& state);
    // Display sleep is held off while a screen or iOS recording runs.
    static bool holdsDisplay(int recodeType);

    bool screenEnabled = false;
    bool cameraEnabled = false;
    bool iOSEnabled = false;     // the card's button and its device pop-up
    bool iOSMenuEnabled = false; // the main menu's item and the touch-bar button
    bool audioEnabled = false;
    qreal screenAlpha = kUnavailableAlpha;
    qreal cameraAlpha = kUnavailableAlpha;
    qreal iOSAlpha = kUnavailableAlpha;
    qreal audioAlpha = kUnavailableAlpha;
};

} // namespace app
