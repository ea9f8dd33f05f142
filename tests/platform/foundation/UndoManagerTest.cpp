#include "platform/foundation/UndoManager.h"

#include "support/QtApp.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::UndoManager;

namespace {

// Lets the event loop turn, which closes the group of the turn before.
void endUndoTurn()
{
    QCoreApplication::processEvents();
}

// A step that writes its name into the log when replayed and, when asked,
// registers itself again as its own inverse.
struct UndoStepRecorder
{
    UndoManager& manager;
    std::vector<std::string> log;

    void step(const std::string& name, bool selfInverting)
    {
        manager.registerUndo([this, name, selfInverting] {
            log.push_back(name);
            if (selfInverting)
                step(name, true);
        });
    }
};

TEST(UndoManagerTest, FilesEachRegistrationByWhatRunsWhenItIsMade)
{
    struct Case
    {
        const char* name;
        // What runs when the registration under test is made.
        enum { Plain, DuringUndo, DuringRedo } when;
        bool canUndo;
        bool canRedo;
    };
    const Case cases[] = {
        {"plain", Case::Plain, true, false},
        {"during undo", Case::DuringUndo, false, true},
        {"during redo", Case::DuringRedo, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoManager manager;
        bool filed = false;
        const auto fileOne = [&] {
            manager.registerUndo([&] { filed = true; });
        };
        switch (c.when) {
        case Case::Plain:
            fileOne();
            break;
        case Case::DuringUndo:
            manager.registerUndo(fileOne);
            endUndoTurn();
            manager.undo();
            EXPECT_FALSE(manager.isUndoing());
            break;
        case Case::DuringRedo:
            manager.registerUndo([&] { manager.registerUndo([&] { fileOne(); }); });
            endUndoTurn();
            manager.undo();
            manager.redo();
            break;
        }
        endUndoTurn();
        EXPECT_EQ(manager.canUndo(), c.canUndo);
        EXPECT_EQ(manager.canRedo(), c.canRedo);
        EXPECT_FALSE(filed);
        // The filed step is the one a replay now reaches.
        if (c.canUndo)
            manager.undo();
        else
            manager.redo();
        EXPECT_TRUE(filed);
    }
}

TEST(UndoManagerTest, APlainRegistrationForgetsRedoButOneDuringAReplayKeepsIt)
{
    UndoManager manager;
    UndoStepRecorder recorder{manager, {}};
    recorder.step("a", true);
    endUndoTurn();
    recorder.step("b", true);
    endUndoTurn();
    manager.undo();
    manager.undo();
    ASSERT_TRUE(manager.canRedo());
    manager.redo();
    // The redo filed its inverse as an undo step and left the other redo.
    EXPECT_TRUE(manager.canRedo());
    EXPECT_TRUE(manager.canUndo());

    recorder.step("c", false);
    EXPECT_FALSE(manager.canRedo());
    manager.redo();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"b", "a", "a"}));
}

TEST(UndoManagerTest, OneTurnMakesOneGroupReplayedNewestFirst)
{
    UndoManager manager;
    UndoStepRecorder recorder{manager, {}};
    recorder.step("first", true);
    recorder.step("second", true);
    endUndoTurn();
    recorder.step("third", true);
    endUndoTurn();

    manager.undo();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"third"}));
    manager.undo();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_FALSE(manager.canUndo());
    // The redo group holds the inverses the undo filed, replayed newest first too.
    manager.redo();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"third", "second", "first", "first", "second"}));
}

TEST(UndoManagerTest, UndoClosesTheGroupOfTheTurnBeforeReplaying)
{
    UndoManager manager;
    UndoStepRecorder recorder{manager, {}};
    recorder.step("open", true);
    ASSERT_TRUE(manager.canUndo());
    manager.undo();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"open"}));
    // A registration right after the undo starts a group of its own.
    recorder.step("next", false);
    endUndoTurn();
    manager.undo();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"open", "next"}));
}

TEST(UndoManagerTest, ThirtyLevelsKeepTheNewestThirtyOfThirtyOneSteps)
{
    UndoManager manager;
    manager.setLevelsOfUndo(30);
    std::vector<int> undone;
    for (int step = 1; step <= 31; ++step) {
        manager.registerUndo([&undone, step] { undone.push_back(step); });
        endUndoTurn();
    }
    for (int i = 0; i < 31; ++i)
        manager.undo();
    ASSERT_EQ(undone.size(), 30u);
    EXPECT_EQ(undone.front(), 31);
    EXPECT_EQ(undone.back(), 2);
    EXPECT_FALSE(manager.canUndo());
}

TEST(UndoManagerTest, LoweringTheLevelsDropsTheOldestSteps)
{
    UndoManager manager;
    std::vector<int> undone;
    for (int step = 1; step <= 5; ++step) {
        manager.registerUndo([&undone, step] { undone.push_back(step); });
        endUndoTurn();
    }
    manager.setLevelsOfUndo(2);
    while (manager.canUndo())
        manager.undo();
    EXPECT_EQ(undone, (std::vector<int>{5, 4}));
}

TEST(UndoManagerTest, NothingToReplayAndNestedReplaysDoNothing)
{
    UndoManager manager;
    manager.undo();
    manager.redo();
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());

    int runs = 0;
    manager.registerUndo([&] {
        ++runs;
        // An undo asked for from inside a replay would replay out of order.
        manager.undo();
    });
    endUndoTurn();
    manager.registerUndo([&] { ++runs; });
    endUndoTurn();
    manager.undo();
    manager.undo();
    EXPECT_EQ(runs, 2);
}

TEST(UndoManagerTest, RemoveAllActionsForgetsBothStacksAndTheOpenGroup)
{
    UndoManager manager;
    UndoStepRecorder recorder{manager, {}};
    recorder.step("kept for redo", true);
    endUndoTurn();
    manager.undo();
    recorder.step("open", false);
    manager.removeAllActions();
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());
    endUndoTurn();
    manager.undo();
    manager.redo();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"kept for redo"}));
}

} // namespace
