#include "undo/UndoManager.h"
#include "undo/UndoContainer.h"

#include <gtest/gtest.h>

#include <vector>

using inkpane::UndoContainer;
using inkpane::UndoManager;

namespace {

enum class UndoManagerTestOp { Add, Undo, Redo };

struct UndoManagerTestStep
{
    UndoManagerTestOp op;
    const char* name; // for Add
    bool result;
    const char* current;
    bool canUndo;
    bool canRedo;
};

bool undoManagerTestApply(UndoManager& manager, const UndoManagerTestStep& step)
{
    switch (step.op) {
    case UndoManagerTestOp::Add:
        return manager.addItemWithString(QString::fromLatin1(step.name));
    case UndoManagerTestOp::Undo:
        return manager.undo();
    case UndoManagerTestOp::Redo:
        return manager.redo();
    }
    return false;
}

} // namespace

TEST(UndoManagerTest, StepsBackAndForthThroughTheHistory)
{
    using Op = UndoManagerTestOp;
    const std::vector<UndoManagerTestStep> script = {
        {Op::Undo, nullptr, false, "InitString", false, false},
        {Op::Add, "a", true, "a", true, false},
        {Op::Add, "b", true, "b", true, false},
        {Op::Add, "c", true, "c", true, false},
        {Op::Undo, nullptr, true, "b", true, true},
        {Op::Undo, nullptr, true, "a", true, true},
        {Op::Redo, nullptr, true, "b", true, true},
        // A new state after an undo drops what lay ahead.
        {Op::Add, "d", true, "d", true, false},
        {Op::Redo, nullptr, false, "d", true, false},
        {Op::Undo, nullptr, true, "b", true, true},
        {Op::Undo, nullptr, true, "a", true, true},
        {Op::Undo, nullptr, true, "InitString", false, true},
        {Op::Undo, nullptr, false, "InitString", false, true},
        {Op::Redo, nullptr, true, "a", true, true},
        {Op::Redo, nullptr, true, "b", true, true},
        {Op::Redo, nullptr, true, "d", true, false},
    };
    UndoManager manager;
    manager.setUndoStepCount(10);
    for (size_t i = 0; i < script.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        const UndoManagerTestStep& step = script[i];
        EXPECT_EQ(undoManagerTestApply(manager, step), step.result);
        EXPECT_EQ(manager.currentStringItem(), QString::fromLatin1(step.current));
        EXPECT_EQ(manager.canUndo(), step.canUndo);
        EXPECT_EQ(manager.canRedo(), step.canRedo);
    }
}

TEST(UndoManagerTest, StepLimitDropsTheOldestStates)
{
    struct Case
    {
        uint64_t stepCount;
        int adds;
        QStringList backwards; // the states undo reaches, in order
    };
    const Case cases[] = {
        {0, 3, {"2"}}, // 0 keeps the one step just made
        {1, 3, {"2"}},
        {2, 5, {"4", "3"}},
        {5, 3, {"2", "1", "InitString"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step count " << c.stepCount);
        UndoManager manager;
        manager.setUndoStepCount(c.stepCount);
        for (int n = 1; n <= c.adds; ++n)
            ASSERT_TRUE(manager.addItemWithString(QString::number(n)));
        QStringList reached;
        while (manager.undo())
            reached.append(manager.currentStringItem());
        EXPECT_EQ(reached, c.backwards);
        // Redo is not limited: it climbs back to the newest state.
        while (manager.redo()) {
        }
        EXPECT_EQ(manager.currentStringItem(), QString::number(c.adds));
    }
}

TEST(UndoManagerTest, MissingNamesAreRefusedButEmptyNamesAreNames)
{
    UndoManager manager;
    EXPECT_FALSE(manager.addItemWithString(QString()));
    EXPECT_FALSE(manager.canUndo());
    manager.setCurrentItem(QString());
    EXPECT_EQ(manager.currentStringItem(), QStringLiteral("InitString"));
    EXPECT_TRUE(manager.addItemWithString(QStringLiteral("")));
    EXPECT_TRUE(manager.canUndo());
    EXPECT_EQ(manager.currentStringItem(), QStringLiteral(""));

    EXPECT_EQ(UndoManager(QString()).currentStringItem(), QStringLiteral("InitString"));
    EXPECT_EQ(UndoManager(QStringLiteral("start")).currentStringItem(), QStringLiteral("start"));
}

TEST(UndoManagerTest, ResetsEmptyTheHistoryAndKeepOrReplaceTheCurrentName)
{
    UndoManager manager(QStringLiteral("start"));
    manager.setUndoStepCount(10);
    manager.addItemWithString(QStringLiteral("a"));
    manager.addItemWithString(QStringLiteral("b"));
    manager.undo();
    manager.reset();
    EXPECT_EQ(manager.currentStringItem(), QStringLiteral("a"));
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());

    manager.addItemWithString(QStringLiteral("c"));
    manager.undo();
    manager.resetWithCurrentItem(QStringLiteral("fresh"));
    EXPECT_EQ(manager.currentStringItem(), QStringLiteral("fresh"));
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());
}

TEST(UndoContainerTest, KeepsFindsAndRemovesManagersByKey)
{
    UndoContainer& container = UndoContainer::defaultContainer();
    EXPECT_EQ(&container, &UndoContainer::defaultContainer());
    EXPECT_EQ(container.undoManagerForKey(QStringLiteral("never set")), nullptr);

    auto manager = std::make_shared<UndoManager>();
    container.setUndoManager(manager, QStringLiteral("sketch"));
    EXPECT_EQ(container.undoManagerForKey(QStringLiteral("sketch")), manager);
    container.setUndoManager(nullptr, QStringLiteral("sketch"));
    EXPECT_EQ(container.undoManagerForKey(QStringLiteral("sketch")), nullptr);
}
