#pragma once

#include "app/home/SNStatusBar.h"

#include "support/QtApp.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <vector>

namespace app {

// The one status item with a recording command callback, idle before and
// after each test (the item lives as long as the test program, and other
// suites' recorders leave it as they leave it).
class StatusBarFixture : public ::testing::Test
{
protected:
    struct Command
    {
        int kind;
        int action;
        QVariant object;
    };

    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        bar = SNStatusBar::statusBar();
        putBackToIdle();
        bar->setHander([this](int kind, int action, const QVariant& object) {
            commands.push_back({kind, action, object});
        });
    }

    void TearDown() override
    {
        if (bar)
            putBackToIdle();
    }

    void putBackToIdle()
    {
        bar->setHander(nullptr);
        bar->setWindowHander(nullptr);
        bar->setMenuActions({});
        bar->setScreenPausing(false);
        bar->setRecordtype(0);
        bar->setEnabled(true);
        bar->setIsTimerView(false);
        bar->setIOSDevices({});
        bar->setIOSDeviceName({});
        bar->setProjects({});
        bar->setFiles({});
    }

    SNStatusBar* bar = nullptr;
    std::vector<Command> commands;
};

} // namespace app
