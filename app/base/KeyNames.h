#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

// The names of keys as the recording shortcuts store and show them, by the
// virtual key codes of the hot-key layer (platform::HotKeys), and the
// modifier glyphs of a shortcut. Stateless and thread-safe.
namespace app {

// The modifier glyphs in their stored order, and their modifier bits.
inline const QString kControlGlyph = QStringLiteral("⌃");
inline const QString kOptionGlyph = QStringLiteral("⌥");
inline const QString kShiftGlyph = QStringLiteral("⇧");
inline const QString kCommandGlyph = QStringLiteral("⌘");

// The name of a key code (0-126), "Unknown key" above 126 and for codes that
// have no name (modifier keys among them).
QString keyStringFormKeyCode(quint16 keyCode);

// The key codes a name stands for: the main key and its keypad twin for
// digits and a few symbols ("1" gives 18 and 83), one code for other names.
// Several names share a code ("SPACE", "␣" and " " give 49). A name that is
// not a key gives no code at all, so it can never be registered by mistake.
QList<quint32> keyCodesFormKeyString(const QString& name);

// Whether the text is one character that a US keyboard types with Shift
// ("!", "Q", "±").
bool isUppercaseKeyCodeString(const QString& text);
// The unshifted character of the same key for such a character ("!" gives
// "1"); any other text in lower case.
QString lowercaseKeyCodeString(const QString& text);

// The modifier bits of the glyphs found anywhere in a shortcut array.
quint32 modifierMaskFromShortcut(const QStringList& shortcut);
// The glyphs of a modifier mask in their stored order ("⌃", "⌥", "⇧", "⌘").
QStringList modifierGlyphs(quint32 modifiers);
// The shortcut array without its modifier glyphs: the key name comes first.
QStringList shortcutWithoutModifiers(const QStringList& shortcut);

// The key sequence a stored shortcut stands for on this keyboard (the
// hot-key layer's mapping: "⌘" is Ctrl); empty when it names no key.
QKeySequence shortcutKeySequence(const QStringList& shortcut);
// A stored shortcut as the user reads it, in this system's key names
// ("Ctrl+1"); the glyphs stay the stored form only. A shortcut that names
// no key shows its key text as it is.
QString shortcutDisplayText(const QStringList& shortcut);

} // namespace app
