#pragma once

#include <QString>

namespace platform {

// Global hot keys: key combinations that reach the application whichever
// window has the keyboard. On X11 each hot key is a passive key grab on the
// root window, made once for every state of Caps Lock and Num Lock so that
// neither stops the shortcut.
//
// The interface speaks in the classic desktop virtual key codes (0 "a", 18
// "1", 83 keypad "1", 122 "F1" ...) and modifier bits (cmdKey, shiftKey,
// optionKey, controlKey) that the stored shortcuts use; they are translated to
// X key codes and modifiers inside. The glyphs follow Qt's own mapping for
// that desktop: "⌘" (cmdKey) is the Control key, "⌃" (controlKey) the Super
// key, "⌥" (optionKey) Alt and "⇧" (shiftKey) Shift.
//
// Each press of a registered combination posts kHotKeyReceivedNotificationKey
// on the default notification centre, once per press (key repeat does not
// post again), with kHotKeyIDKey = the key code and kModifiersKey = the
// modifier bits, both as unsigned 32-bit numbers, and no sender.
//
// Main thread only: registration, removal and the notification.
class HotKeys
{
public:
    static constexpr quint32 cmdKey = 256;
    static constexpr quint32 shiftKey = 512;
    static constexpr quint32 optionKey = 2048;
    static constexpr quint32 controlKey = 4096;

    static inline const QString kHotKeyReceivedNotificationKey =
        QStringLiteral("kHotKeyReceivedNotificationKey");
    static inline const QString kHotKeyIDKey = QStringLiteral("kHotKeyIDKey");
    static inline const QString kModifiersKey = QStringLiteral("kModifiersKey");

    // A registration; 0 is no registration.
    using HotKeyRef = quint32;

    // Registers the combination and answers its reference, or 0 when it
    // cannot be registered: no X display, a key code this keyboard lacks, or
    // a combination another client holds.
    static HotKeyRef registGobleHotKey(quint32 keyCode, quint32 modifiers);
    // Removes a registration; 0 and unknown references are ignored.
    static void unregistHotKey(HotKeyRef ref);
};

} // namespace platform
