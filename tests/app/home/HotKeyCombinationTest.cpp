#include "app/home/HotKeyCombination.h"

#include "platform/display/HotKeys.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace app {

namespace {

using platform::HotKeys;

TEST(HotKeyCombination, PressBecomesGlyphsInStoredOrderThenTheKey)
{
    EXPECT_EQ(pressedCombination(19, HotKeys::cmdKey), (QStringList{"⌘", "2"}));
    EXPECT_EQ(pressedCombination(0, HotKeys::cmdKey | HotKeys::controlKey | HotKeys::shiftKey | HotKeys::optionKey),
              (QStringList{"⌃", "⌥", "⇧", "⌘", "a"}));
    // Only the low 16 bits name the key.
    EXPECT_EQ(pressedCombination(0x10000 + 18, 0), (QStringList{"1"}));
}

TEST(HotKeyCombination, MatchesIgnoringOrderButNotLength)
{
    struct Case
    {
        QStringList combination;
        QStringList shortcut;
        bool matches;
    };
    const Case cases[] = {
        {{"⌘", "2"}, {"⌘", "2"}, true},
        {{"⇧", "⌘", "2"}, {"2", "⌘", "⇧"}, true},
        {{"⇧", "⌘", "2"}, {"⌘", "2"}, false},
        {{"⌘", "2"}, {"⇧", "⌘", "2"}, false},
        {{"⌘", "2"}, {"⌘", "1"}, false},
        {{"⌘", "2"}, {}, false},
        {{"⌥", "2"}, {"⌘", "2"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(combinationMatches(c.combination, c.shortcut), c.matches) << c.combination.join(' ').toStdString()
                                                                              << " / " << c.shortcut.join(' ').toStdString();
}

TEST(HotKeyCombination, ActionFollowsRecordingStateAndPreference)
{
    const RecordingShortcuts shortcuts{{"⌘", "1"}, {"⌘", "2"}, true};
    const RecordingShortcuts disabled{{"⌘", "1"}, {"⌘", "2"}, false};
    const RecordingShortcuts same{{"⌘", "1"}, {"1", "⌘"}, true};
    const QStringList pause{"⌘", "1"};
    const QStringList stop{"⌘", "2"};
    const QStringList other{"⌘", "3"};
    struct Case
    {
        QStringList combination;
        bool recording;
        RecordingShortcuts shortcuts;
        std::optional<int> action;
    };
    const Case cases[] = {
        {pause, true, shortcuts, 1},       {stop, true, shortcuts, 2},
        {other, true, shortcuts, std::nullopt},
        {pause, true, disabled, std::nullopt}, {stop, true, disabled, std::nullopt},
        {stop, false, shortcuts, 5},       {stop, false, disabled, 5},
        {pause, false, shortcuts, std::nullopt},
        // One combination for both: pause wins while recording.
        {pause, true, same, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hotKeyAction(c.combination, c.recording, c.shortcuts), c.action)
            << c.combination.join(' ').toStdString() << " recording " << c.recording;
}

} // namespace

} // namespace app
