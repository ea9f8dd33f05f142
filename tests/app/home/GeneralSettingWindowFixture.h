#pragma once

#include "SettledSettingWindow.h"

#include "app/home/GeneralSettingWindow.h"

#include "platform/foundation/VolumeInfo.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace app {

// The one preferences window, shown without taking activation, in a home of
// its own for the whole suite (the window and the stores it writes live as
// long as the test program). Each test starts on the general page with the
// window hidden and nothing substituted.
class GeneralSettingWindowFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { suiteHome = std::make_unique<vdtest::TempHome>(); }
    static void TearDownTestSuite() { suiteHome.reset(); }

    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        window = settledSettingWindow();
        ASSERT_TRUE(window);
        window->setType(GeneralSettingWindow::GeneralPage);
    }

    void TearDown() override
    {
        if (!window)
            return;
        window->hide();
        window->setDisapperHander(nullptr);
        window->setFolderChooser(&GeneralSettingWindow::chooseFolderInDialog);
        window->setFolderOpener(&GeneralSettingWindow::showFolderInBrowser);
        platform::VolumeInfo::setFacts({});
    }

    bool showWindow() { return vdtest::showPassive(window); }

    template <typename T = QWidget> T* part(const char* name) const
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static inline std::unique_ptr<vdtest::TempHome> suiteHome;
    GeneralSettingWindow* window = nullptr;
};

} // namespace app
