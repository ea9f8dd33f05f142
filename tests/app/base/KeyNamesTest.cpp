#include "app/base/KeyNames.h"

#include <QSet>

#include <gtest/gtest.h>

namespace app {

using namespace app;

TEST(KeyNames, NamesOfCodes)
{
    const struct
    {
        quint16 code;
        const char* name;
    } cases[] = {
        {0, "a"},
        {10, "§"},
        {18, "1"},
        {36, "⏎"},
        {42, "\\"},
        {49, "␣"},
        {51, "DELETE"},
        {52, "ENTER"},
        {53, "ESCAPE"},
        {55, "Unknown key"},
        {63, "Unknown key"},
        {64, "F17"},
        {65, "."},
        {71, "CLEAR"},
        {76, "ENTER"},
        {83, "1"},
        {96, "F5"},
        {114, "?"},
        {116, "PGUP"},
        {117, "⌫"},
        {122, "F1"},
        {126, "↑"},
        {127, "Unknown key"},
        {500, "Unknown key"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyStringFormKeyCode(c.code), QString::fromUtf8(c.name)) << c.code;
}

TEST(KeyNames, CodesOfNames)
{
    const struct
    {
        const char* name;
        QList<quint32> codes;
    } cases[] = {
        {"1", {18, 83}},
        {"5", {23, 87}},
        {"0", {29, 82}},
        {"=", {24, 81}},
        {"-", {27, 78}},
        {"/", {44, 75}},
        {".", {47, 65}},
        {"ENTER", {36, 76}},
        {"⏎", {36, 76}},
        {"DELETE", {51, 117}},
        {"⌫", {51, 117}},
        {"SPACE", {49}},
        {"␣", {49}},
        {" ", {49}},
        {"ESCAPE", {53}},
        {"⎋", {53}},
        {"*", {67}},
        {"+", {69}},
        {"CLEAR", {71}},
        {"?", {114}},
        {"HOME", {115}},
        {"PGUP", {116}},
        {"PGDN", {121}},
        {"F1", {122}},
        {"F5", {96}},
        {"§", {10}},
        {"a", {0}},
        {"↑", {126}},
        // Names of no key give no code: they must never register the "a" key.
        {"Unknown key", {}},
        {"", {}},
        {"A", {}},
        {"F21", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyCodesFormKeyString(QString::fromUtf8(c.name)), c.codes) << c.name;
}

TEST(KeyNames, EveryUniquelyNamedCodeRoundTrips)
{
    QHash<QString, int> uses;
    for (quint16 code = 0; code < 127; ++code)
        ++uses[keyStringFormKeyCode(code)];
    int checked = 0;
    for (quint16 code = 0; code < 127; ++code) {
        const QString name = keyStringFormKeyCode(code);
        if (uses.value(name) != 1)
            continue;
        EXPECT_TRUE(keyCodesFormKeyString(name).contains(code)) << code;
        ++checked;
    }
    EXPECT_EQ(checked, 72); // 127 codes less 25 without a name and 30 sharing one
}

TEST(KeyNames, ShiftedCharacters)
{
    const struct
    {
        const char* text;
        bool uppercase;
        const char* lowercase;
    } cases[] = {
        {"!", true, "1"},  {"±", true, "§"},  {"Q", true, "q"}, {"\"", true, "'"},
        {"|", true, "\\"}, {"~", true, "`"},  {"?", true, "/"}, {"AB", false, "ab"},
        {"q", false, "q"}, {"1", false, "1"}, {"", false, ""},  {"É", false, "é"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUppercaseKeyCodeString(QString::fromUtf8(c.text)), c.uppercase) << c.text;
        EXPECT_EQ(lowercaseKeyCodeString(QString::fromUtf8(c.text)), QString::fromUtf8(c.lowercase))
            << c.text;
    }
}

TEST(KeyNames, ModifierGlyphsAndMasks)
{
    EXPECT_EQ(modifierMaskFromShortcut({"⌘", "1"}), 256u);
    EXPECT_EQ(modifierMaskFromShortcut({"⌃", "⇧", "F5"}), 4608u);
    EXPECT_EQ(modifierMaskFromShortcut({"F5", "⌥", "⌃", "⇧", "⌘"}), 4096u | 2048u | 512u | 256u);
    EXPECT_EQ(modifierMaskFromShortcut({"1"}), 0u);
    EXPECT_EQ(modifierGlyphs(256 | 512 | 2048 | 4096), (QStringList{"⌃", "⌥", "⇧", "⌘"}));
    EXPECT_EQ(modifierGlyphs(4608), (QStringList{"⌃", "⇧"}));
    EXPECT_EQ(shortcutWithoutModifiers({"⌃", "⇧", "F5"}), QStringList{"F5"});
    EXPECT_EQ(shortcutWithoutModifiers({"⌘"}), QStringList{});
}

} // namespace app
