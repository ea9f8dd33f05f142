#pragma once

#include <QKeySequence>
#include <QString>

#include <optional>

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

    // The key code whose registration grabs this X key code (a key event's
    // native scan code), so that a combination read from a key press is
    // exactly one that registration grabs; none for a key no code names
    // (modifier keys among them) or without an X display. The keypad keys
    // give their own codes whatever the Num Lock state.
    static std::optional<quint32> keyCodeForNativeKey(quint32 nativeKeyCode);
    // The modifier bits of Qt's modifier flags, by the glyph mapping above.
    static quint32 modifiersForKeyboardModifiers(Qt::KeyboardModifiers modifiers);
    // The key sequence Qt reads for the combination (a menu item's
    // shortcut); empty for a code that names no key.
    static QKeySequence keySequence(quint32 keyCode, quint32 modifiers);
};

} // namespace platform
