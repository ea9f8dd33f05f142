#include "app/base/KeyNames.h"

#include "platform/display/HotKeys.h"

#include <QHash>

#include <array>

namespace app {

namespace {

using platform::HotKeys;

constexpr int kNamedCodes = 127;
const char* const kUnknownKey = "Unknown key";

// Names by key code (the US layout's keys; codes between them are modifiers
// and keys that a shortcut cannot use).
const std::array<const char*, kNamedCodes>& keyNameTable()
{
    static const std::array<const char*, kNamedCodes> table = [] {
        std::array<const char*, kNamedCodes> names;
        names.fill(kUnknownKey);
        const std::pair<int, const char*> named[] = {
            {0, "a"},      {1, "s"},      {2, "d"},     {3, "f"},       {4, "h"},      {5, "g"},
            {6, "z"},      {7, "x"},      {8, "c"},     {9, "v"},       {10, "§"},     {11, "b"},
            {12, "q"},     {13, "w"},     {14, "e"},    {15, "r"},      {16, "y"},     {17, "t"},
            {18, "1"},     {19, "2"},     {20, "3"},    {21, "4"},      {22, "6"},     {23, "5"},
            {24, "="},     {25, "9"},     {26, "7"},    {27, "-"},      {28, "8"},     {29, "0"},
            {30, "]"},     {31, "o"},     {32, "u"},    {33, "["},      {34, "i"},     {35, "p"},
            {36, "⏎"},     {37, "l"},     {38, "j"},    {39, "'"},      {40, "k"},     {41, ";"},
            {42, "\\"},    {43, ","},     {44, "/"},    {45, "n"},      {46, "m"},     {47, "."},
            {48, "⇥"},     {49, "␣"},     {50, "`"},    {51, "DELETE"}, {52, "ENTER"}, {53, "ESCAPE"},
            {64, "F17"},   {65, "."},     {67, "*"},    {69, "+"},      {71, "CLEAR"}, {75, "/"},
            {76, "ENTER"}, {78, "-"},     {79, "F18"},  {80, "F19"},    {81, "="},     {82, "0"},
            {83, "1"},     {84, "2"},     {85, "3"},    {86, "4"},      {87, "5"},     {88, "6"},
            {89, "7"},     {90, "F20"},   {91, "8"},    {92, "9"},      {96, "F5"},    {97, "F6"},
            {98, "F7"},    {99, "F3"},    {100, "F8"},  {101, "F9"},    {103, "F11"},  {105, "F13"},
            {106, "F16"},  {107, "F14"},  {109, "F10"}, {111, "F12"},   {113, "F15"},  {114, "?"},
            {115, "HOME"}, {116, "PGUP"}, {117, "⌫"},   {118, "F4"},    {119, "END"},  {120, "F2"},
            {121, "PGDN"}, {122, "F1"},   {123, "←"},   {124, "→"},     {125, "↓"},    {126, "↑"},
        };
        for (const auto& [code, name] : named)
            names[size_t(code)] = name;
        return names;
    }();
    return table;
}

const QHash<QString, QList<quint32>>& keyCodesByName()
{
    static const QHash<QString, QList<quint32>> codes = [] {
        QHash<QString, QList<quint32>> byName;
        // Every name of the table gives its first code ...
        const auto& table = keyNameTable();
        for (int code = 0; code < kNamedCodes; ++code) {
            const QString name = QString::fromUtf8(table[size_t(code)]);
            if (name != QLatin1String(kUnknownKey) && !byName.contains(name))
                byName.insert(name, {quint32(code)});
        }
        // ... except the names a main key shares with its keypad twin, which
        // give both, and the names that several keys or spellings share.
        const std::pair<const char*, QList<quint32>> shared[] = {
            {"1", {18, 83}},     {"2", {19, 84}},       {"3", {20, 85}},  {"4", {21, 86}}, {"5", {23, 87}},
            {"6", {22, 88}},     {"7", {26, 89}},       {"8", {28, 91}},  {"9", {25, 92}}, {"0", {29, 82}},
            {"=", {24, 81}},     {"-", {27, 78}},       {"/", {44, 75}},  {".", {47, 65}}, {"⏎", {36, 76}},
            {"ENTER", {36, 76}}, {"DELETE", {51, 117}}, {"⌫", {51, 117}}, {"SPACE", {49}}, {" ", {49}},
            {"⎋", {53}},
        };
        for (const auto& [name, list] : shared)
            byName.insert(QString::fromUtf8(name), list);
        return byName;
    }();
    return codes;
}

const QString kShifted = QStringLiteral("ASDFHGZXCV±BQWERYT!@#$^%+(&_*)}OU{IPLJ\"K:|<?NM>~");
const QString kUnshifted = QStringLiteral("asdfhgzxcv§bqweryt123465=97-80]ou[iplj'k;\\,/nm.`");

const std::pair<const QString*, quint32> kGlyphBits[] = {
    {&kControlGlyph, HotKeys::controlKey},
    {&kOptionGlyph, HotKeys::optionKey},
    {&kShiftGlyph, HotKeys::shiftKey},
    {&kCommandGlyph, HotKeys::cmdKey},
};

} // namespace

QString keyStringFormKeyCode(quint16 keyCode)
{
    if (keyCode >= kNamedCodes)
        return QString::fromLatin1(kUnknownKey);
    return QString::fromUtf8(keyNameTable()[keyCode]);
}

QList<quint32> keyCodesFormKeyString(const QString& name)
{
    return keyCodesByName().value(name);
}

bool isUppercaseKeyCodeString(const QString& text)
{
    return text.size() == 1 && kShifted.contains(text.at(0));
}

QString lowercaseKeyCodeString(const QString& text)
{
    if (isUppercaseKeyCodeString(text))
        return kUnshifted.at(kShifted.indexOf(text.at(0)));
    return text.toLower();
}

quint32 modifierMaskFromShortcut(const QStringList& shortcut)
{
    quint32 mask = 0;
    for (const auto& [glyph, bit] : kGlyphBits) {
        if (shortcut.contains(*glyph))
            mask |= bit;
    }
    return mask;
}

QStringList modifierGlyphs(quint32 modifiers)
{
    QStringList glyphs;
    for (const auto& [glyph, bit] : kGlyphBits) {
        if (modifiers & bit)
            glyphs.append(*glyph);
    }
    return glyphs;
}

QStringList shortcutWithoutModifiers(const QStringList& shortcut)
{
    QStringList keys = shortcut;
    for (const auto& [glyph, bit] : kGlyphBits)
        keys.removeAll(*glyph);
    return keys;
}

QKeySequence shortcutKeySequence(const QStringList& shortcut)
{
    const QStringList keys = shortcutWithoutModifiers(shortcut);
    if (keys.isEmpty())
        return {};
    const QList<quint32> codes = keyCodesFormKeyString(keys.first());
    if (codes.isEmpty())
        return {};
    return HotKeys::keySequence(codes.first(), modifierMaskFromShortcut(shortcut));
}

QString shortcutDisplayText(const QStringList& shortcut)
{
    const QKeySequence sequence = shortcutKeySequence(shortcut);
    if (!sequence.isEmpty())
        return sequence.toString(QKeySequence::NativeText);
    return shortcutWithoutModifiers(shortcut).join(QString()).toUpper();
}

} // namespace app
