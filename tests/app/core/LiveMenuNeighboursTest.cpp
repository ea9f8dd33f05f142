#include "app/core/LiveMenuNeighbours.h"

#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/WindowLevel.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

FileNotFoundWindow* shownAlert()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* alert = qobject_cast<FileNotFoundWindow*>(widget); alert && alert->isVisible())
            return alert;
    }
    return nullptr;
}

class LiveMenuNeighboursTest : public vdtest::TempHomeTest
{
};

TEST_F(LiveMenuNeighboursTest, TheGeneralAlertAsksInFrontAndReportsTheButtonOnce)
{
    LiveMenuNeighbours neighbours;
    for (const qint64 button : {FileNotFoundWindow::CancelCode, FileNotFoundWindow::ConfirmCode}) {
        SCOPED_TRACE(button);
        QList<qint64> answers;
        neighbours.showAlert({{kAlertWindowTitleKey, "Clear Menu"},
                              {kAlertWindowSubTitleKey, "Delete all recent projects?"},
                              {kAlertWindowCancelBtnKey, "Cancel"},
                              {kAlertWindowConfirmBtnKey, "Delete"}},
                             [&](qint64 code) { answers << code; });
        QPointer<FileNotFoundWindow> alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(windowLevel(alert), kMainMenuWindowLevel);
        EXPECT_EQ(alert->titleLbl()->text(), "Clear Menu");
        EXPECT_TRUE(answers.isEmpty());

        (button == FileNotFoundWindow::ConfirmCode ? alert->openBtn() : alert->cancelBtn())->click();
        EXPECT_EQ(answers, QList<qint64>{button});
        // The alert closes itself away once answered.
        EXPECT_TRUE(vdtest::waitUntil([&] { return alert.isNull() || !alert->isVisible(); }));
    }
}

} // namespace

} // namespace app
