#include "app/core/LiveMenuNeighbours.h"

#include "app/home/RateWindow.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/HelpWindow.h"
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

TEST_F(LiveMenuNeighboursTest, HelpOpensTheGuideWindowWithTheGuideInTheBrowser)
{
    QList<QUrl> browsed;
    HelpWindow::setBrowserOpener([&](const QUrl& url) {
        browsed << url;
        return true;
    });
    LiveMenuNeighbours().showHelp();
    HelpWindow* help = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<HelpWindow*>(widget); window && window->isVisible())
            help = window;
    }
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(browsed.size(), 1);
    EXPECT_TRUE(HelpWindow::staysInGuide(browsed.first()));
    EXPECT_EQ(help->currentAddress(), browsed.first());
}

TEST_F(LiveMenuNeighboursTest, MenuAnswersToTheRatingPromptCloseItsVersion)
{
    RateWindow* prompt = RateWindow::window();
    LiveMenuNeighbours neighbours;
    neighbours.rateDidTap();
    EXPECT_TRUE(prompt->info()->value(RateWindow::kPopDidTapKey).toBool());
    neighbours.rateCancel();
    EXPECT_FALSE(prompt->info()->value(RateWindow::kPopDidTapKey).toBool());
    EXPECT_TRUE(prompt->info()->value(RateWindow::kPopDidFeedbackKey).toBool());
    bool shown = true;
    prompt->checkAndShowWithResult([&](bool show, const QString&) { shown = show; });
    EXPECT_FALSE(shown);
}

} // namespace

} // namespace app
