#include "app/recorders/AudioSourceMenuRules.h"

#include <gtest/gtest.h>

namespace app {

namespace {

using Menu = AudioSourceMenuRules;
using Entry = AudioSourceMenuRules::Entry;

QStringList audioMenuTitles(const Menu::Group& group)
{
    QStringList titles;
    for (const Entry& entry : group.entries)
        titles << entry.title;
    return titles;
}

TEST(AudioSourceMenuRules, GroupsWithTheDriver)
{
    const Menu::Menu menu =
        Menu::menuFor({"Built-in Microphone", "Vidlark Computer Audio"}, -1, 2, true, true);
    ASSERT_EQ(menu.groups.size(), 2);
    EXPECT_TRUE(menu.driverPresent);
    EXPECT_EQ(menu.groups[0].title, "Audio Sources (Auto)");
    EXPECT_EQ(
        menu.groups[0].entries,
        (QList<Entry>{{"Microphone", false}, {"System Sound", true}, {"System Sound & Microphone", false}}));
    EXPECT_TRUE(menu.groups[0].btnImage.isEmpty());
    EXPECT_EQ(menu.groups[1].title, "Audio Sources (More)");
    EXPECT_EQ(menu.groups[1].btnImage, "record_help.pdf");
    // An automatic kind checks nothing in "More"; the older name is no prompt while the driver is there.
    EXPECT_EQ(
        menu.groups[1].entries,
        (QList<Entry>{{"None", false}, {"Built-in Microphone", false}, {"Vidlark Computer Audio", false}}));
    EXPECT_EQ(menu.shownTitle, "System Sound");
}

TEST(AudioSourceMenuRules, SuffixesWithoutTheDriver)
{
    struct Case
    {
        QStringList devices;
        bool hasDriver;
        QString suffix;
    };
    const Case cases[] = {
        {{"Built-in Microphone"}, false, "(No virtual device)"},
        {{"Built-in Microphone", "BlackHole 2ch"}, false, "(Need to update plug-in)"},
        {{"Soundflower (2ch)"}, false, "(Need to update plug-in)"},
        {{}, true, "(No virtual device)"}, // no device: the driver does not count
    };
    for (const Case& c : cases) {
        const Menu::Menu menu = Menu::menuFor(c.devices, -1, 1, c.hasDriver, true);
        EXPECT_EQ(audioMenuTitles(menu.groups[0]), (QStringList{"Microphone", "System Sound" + c.suffix,
                                                                "System Sound & Microphone" + c.suffix}))
            << c.devices.join(",").toStdString();
    }
}

TEST(AudioSourceMenuRules, ChosenDeviceAndNoPrompts)
{
    // Without prompts only "More" is offered.
    const Menu::Menu device = Menu::menuFor({"USB Mic", "Line In"}, 1, 4, false, false);
    ASSERT_EQ(device.groups.size(), 1);
    EXPECT_EQ(device.groups[0].entries,
              (QList<Entry>{{"None", false}, {"USB Mic", false}, {"Line In", true}}));
    EXPECT_EQ(device.shownTitle, "Line In");

    // Kind 4 whose device left the list: "None" is shown and checked.
    const Menu::Menu gone = Menu::menuFor({"USB Mic"}, -1, 4, false, true);
    EXPECT_EQ(gone.shownTitle, "None");
    EXPECT_TRUE(gone.groups[1].entries[0].check);
    EXPECT_FALSE(gone.groups[0].entries[0].check);
}

// The sound recorder window's menu: each source with and without prompts,
// the devices alone in "More", checked only in device mode.
TEST(AudioSourceMenuRules, TheSoundWindowsMenuForEachSource)
{
    const QStringList devices{"Built-in Microphone", "Vidlark Computer Audio", "USB Mic"};
    const QString more = "Audio Sources (More)";
    for (const int kind : {1, 2, 3, 4}) {
        for (const bool canPop : {true, false}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " prompts " << canPop);
            const Menu::Menu menu = Menu::soundWindowMenuFor(devices, 2, kind, true, canPop);
            ASSERT_EQ(menu.groups.size(), canPop ? 2 : 1);
            const Menu::Group& last = menu.groups.last();
            EXPECT_EQ(last.title, more);
            EXPECT_TRUE(last.btnImage.isEmpty());
            EXPECT_EQ(last.entries, (QList<Entry>{{"Built-in Microphone", false},
                                                  {"Vidlark Computer Audio", false},
                                                  {"USB Mic", kind == 4}}));
            if (canPop) {
                EXPECT_EQ(menu.groups[0].title, "Audio Sources (Auto)");
                EXPECT_EQ(menu.groups[0].entries, (QList<Entry>{{"Microphone", kind == 1},
                                                                {"System Sound", kind == 2},
                                                                {"System Sound & Microphone", kind == 3}}));
            }
        }
    }
    const Menu::Menu older = Menu::soundWindowMenuFor({"Mic", "Soundflower (64ch)"}, 0, 4, false, true);
    EXPECT_EQ(audioMenuTitles(older.groups[0]),
              (QStringList{"Microphone", "System Sound(Need to update plug-in)",
                           "System Sound & Microphone(Need to update plug-in)"}));
    EXPECT_TRUE(older.groups[1].entries[0].check);
    const Menu::Menu none = Menu::soundWindowMenuFor({"Mic"}, 0, 4, false, true);
    EXPECT_EQ(audioMenuTitles(none.groups[0]).value(1), "System Sound(No virtual device)");
}

TEST(AudioSourceMenuRules, KindsAndVolumes)
{
    EXPECT_FALSE(Menu::isAutomatic(0));
    EXPECT_TRUE(Menu::isAutomatic(1));
    EXPECT_TRUE(Menu::isAutomatic(3));
    EXPECT_FALSE(Menu::isAutomatic(4));
    EXPECT_EQ(Menu::defaultInputVolumeFor(2), 0.15f);
    EXPECT_EQ(Menu::defaultInputVolumeFor(1), 1.0f);
    EXPECT_EQ(Menu::defaultInputVolumeFor(3), 1.0f);
    EXPECT_EQ(Menu::defaultInputVolumeFor(0), 1.0f);
}

} // namespace

} // namespace app
