#include "app/ui/PopMenuEntry.h"

#include <gtest/gtest.h>

namespace app {

namespace {

using P = PopMenuItems;

PopMenuEntryPtr item(const char* title, bool check = false)
{
    return P::itemForTitle(QString::fromLatin1(title), check, false);
}

TEST(PopMenuEntryFormat, ConstructorsWriteEveryKey)
{
    const auto bare = P::itemForTitle(QString(), false, false);
    for (const QString& key : {kMenuItemTitleKey, kMenuItemSubTitleKey, kMenuItemImageKey}) {
        ASSERT_TRUE(bare->contains(key)) << key.toStdString();
        EXPECT_EQ(bare->value(key).toString(), QString()) << key.toStdString();
        EXPECT_FALSE(bare->value(key).toString().isNull()) << key.toStdString();
    }
    EXPECT_TRUE(bare->contains(kMenuItemIsCheckKey));
    EXPECT_FALSE(bare->isGroup());
    EXPECT_TRUE(bare->contains(kMenuIsGroupKey));
    EXPECT_TRUE(bare->value(kMenuItemEnabledKey).toBool());

    const auto full = P::itemForTitle(QStringLiteral("Mic"), QStringLiteral("USB"), true, false, false,
                                      QStringLiteral("ic_mic.png"));
    EXPECT_EQ(full->i_title(), QStringLiteral("Mic"));
    EXPECT_EQ(full->i_subTitle(), QStringLiteral("USB"));
    EXPECT_EQ(full->i_image(), QStringLiteral("ic_mic.png"));
    EXPECT_TRUE(full->i_isCheck());
    EXPECT_FALSE(full->value(kMenuItemEnabledKey).toBool());

    const auto group = P::groupForGroupTitle(QString(), {});
    EXPECT_TRUE(group->isGroup());
    EXPECT_EQ(group->g_title(), QString());
    ASSERT_TRUE(group->g_subItems());
    EXPECT_TRUE(group->g_subItems()->isEmpty());
    EXPECT_FALSE(group->contains(kMenuGroupBtnImageKey));
    EXPECT_TRUE(P::groupForGroupTitle(QStringLiteral("Audio"), {}, QString())
                    ->contentEquals(*P::groupForGroupTitle(QStringLiteral("Audio"), {})));
    EXPECT_EQ(P::groupForGroupTitle(QStringLiteral("Audio"), {}, QStringLiteral("add"))->g_btnImage(),
              QStringLiteral("add"));

    // Object setters remove the key when given none.
    full->setI_image(std::nullopt);
    EXPECT_FALSE(full->contains(kMenuItemImageKey));
    EXPECT_EQ(full->i_image(), std::nullopt);
}

TEST(PopMenuEntryFormat, GroupIndexOfAnEntry)
{
    const auto a = item("A");
    const auto b = item("B");
    const auto both = item("Both");
    const PopMenuEntryList list = {both, P::groupForGroupTitle(QStringLiteral("G1"), {a}),
                                   P::groupForGroupTitle(QStringLiteral("G2"), {b, item("Both")})};
    EXPECT_EQ(P::groupIndexForItem(list, *a), 1);
    EXPECT_EQ(P::groupIndexForItem(list, *item("B")), 2);     // by content
    EXPECT_EQ(P::groupIndexForItem(list, *list[2]), 2);       // a group itself
    EXPECT_EQ(P::groupIndexForItem(list, *item("Both")), -1); // the top-level one wins
    EXPECT_EQ(P::groupIndexForItem(list, *item("Nowhere")), -1);
}

TEST(PopMenuEntryFormat, ReadingTheChoiceBack)
{
    const PopMenuEntryList flat = {item("720p"), item("1080p", true), item("4K")};
    EXPECT_EQ(P::indexOfSelectedForGroup(flat, 0), 1u);
    EXPECT_EQ(P::indexOfSelectedForGroup(flat, quint64(-1)), 0u); // a flat list's reported group
    EXPECT_EQ(P::indexOfSelectedForGroup(flat, 3), 0u);
    EXPECT_EQ(P::indexOfSelectedForGroup({item("a"), item("b")}, 0), 0u); // nothing marked

    const PopMenuEntryList grouped = {
        P::groupForGroupTitle(QStringLiteral("Video"), {item("Cam"), item("Screen", true)}),
        P::groupForGroupTitle(QStringLiteral("Audio"), {item("Mic", true)}), item("Loose", true)};
    EXPECT_EQ(P::indexOfSelectedForGroup(grouped, 0), 1u); // group 0 reads the first group
    EXPECT_EQ(P::indexOfSelectedForGroup(grouped, 1), 0u);
    EXPECT_EQ(P::indexOfSelectedForGroup(grouped, 2), 0u); // an item has no list

    // Identical entries: both marked, the first reported.
    const PopMenuEntryList twins = {item("x"), item("Same"), item("Same")};
    P::markChosen(twins, *twins[2], -1);
    EXPECT_FALSE(twins[0]->i_isCheck());
    EXPECT_TRUE(twins[1]->i_isCheck());
    EXPECT_TRUE(twins[2]->i_isCheck());
    EXPECT_EQ(P::indexOfSelectedForGroup(twins, 0), 1u);
}

TEST(PopMenuEntryFormat, ChoosingMarksTheListThatHoldsTheEntry)
{
    const auto mic = item("Mic");
    const auto line = item("Line", true);
    const auto audio = P::groupForGroupTitle(QStringLiteral("Audio"), {mic, line});
    const auto top = item("Top", true);
    const PopMenuEntryList list = {top, audio};
    P::markChosen(list, *mic, 1);
    EXPECT_TRUE(mic->i_isCheck());
    EXPECT_FALSE(line->i_isCheck());
    EXPECT_TRUE(top->i_isCheck()); // another list is left alone

    P::markChosen(list, *top, -1);
    EXPECT_TRUE(top->i_isCheck());
    EXPECT_FALSE(audio->i_isCheck()); // groups in the chosen list get the key too
    EXPECT_TRUE(audio->contains(kMenuItemIsCheckKey));
}

} // namespace

} // namespace app
