#include "app/home/RateWindow.h"
#include "app/base/VersionInfo.h"
#include "platform/foundation/UserDefaults.h"

#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

constexpr qint64 kDay = 86400;

class RateWindowTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        prompt = RateWindow::window();
        prompt->loadData();
        prompt->setCurrentVersion(QStringLiteral("1.9.0"));
        prompt->setClock([this] { return now; });
        prompt->setLinks({QUrl(QStringLiteral("https://example.test/review")),
                          QUrl(QStringLiteral("mailto:help@example.test?subject=Hi")),
                          [this](const QUrl& url) { opened << url; }});
    }
    void TearDown() override
    {
        if (prompt)
            prompt->hide();
    }

    // Runs the schedule at `at`; the reason when it says no, empty when shown.
    QString checkAt(const QDateTime& at)
    {
        now = at;
        prompt->hide();
        QString answer = QStringLiteral("no answer");
        prompt->checkAndShowWithResult([&](bool show, const QString& reason) {
            answer = show ? QString() : reason;
            EXPECT_EQ(show, reason.isEmpty());
        });
        EXPECT_EQ(prompt->isVisible(), answer.isEmpty());
        return answer;
    }

    RateWindow* prompt = nullptr;
    const QDateTime start = QDateTime::currentDateTime().addSecs(3600);
    QDateTime now = start;
    QList<QUrl> opened;
};

TEST_F(RateWindowTest, PromptsAtOnceThenAfterThreeAndSevenDaysAndNeverAfterThree)
{
    const QString notYet = QStringLiteral("还未到弹跳时间");
    EXPECT_EQ(checkAt(start), QString());
    EXPECT_EQ(prompt->popCount(), 1);
    EXPECT_EQ(checkAt(start.addSecs(2 * kDay)), notYet);
    EXPECT_EQ(checkAt(start.addSecs(4 * kDay)), QString());
    EXPECT_EQ(checkAt(start.addSecs(10 * kDay)), notYet);
    EXPECT_EQ(checkAt(start.addSecs(12 * kDay)), QString());
    EXPECT_EQ(checkAt(start.addSecs(400 * kDay)), QStringLiteral("当前版本已经弹跳过3次！"));
    EXPECT_EQ(prompt->popCount(), 3);

    // The record is kept in the user defaults.
    const QVariantMap stored =
        platform::UserDefaults::standardUserDefaults().dictionaryForKey(RateWindow::kInfoKey);
    EXPECT_EQ(stored.value(RateWindow::kPopCountKey).toInt(), 3);
    EXPECT_EQ(stored.value(RateWindow::kVersionKey).toString(), QStringLiteral("1.9.0"));

    // A newer minor version by number (though "1.10" sorts before "1.9" as
    // text) starts the version afresh; the total goes on. A patch does not.
    prompt->setCurrentVersion(QStringLiteral("1.9.4"));
    EXPECT_FALSE(prompt->isBigVersion());
    EXPECT_EQ(checkAt(start.addSecs(401 * kDay)), QStringLiteral("当前版本已经弹跳过3次！"));
    prompt->setCurrentVersion(QStringLiteral("1.10.0"));
    EXPECT_TRUE(prompt->isBigVersionUpdate());
    EXPECT_EQ(checkAt(start.addSecs(402 * kDay)), QString());
    EXPECT_EQ(prompt->popCount(), 1);
    EXPECT_EQ(prompt->info()->value(RateWindow::kPopCountKey).toInt(), 4);
}

TEST_F(RateWindowTest, AnAnswerEndsThePromptsOfTheVersionButClosingDoesNot)
{
    struct Case
    {
        const char* name;
        void (RateWindow::*action)();
        QList<QUrl> opens;
        QString reasonAfter;
    };
    const QList<Case> cases{
        {"rate", &RateWindow::rateAction, {QUrl(QStringLiteral("https://example.test/review"))},
         QStringLiteral("当前版本已经评分过！")},
        {"feedback", &RateWindow::feedbackAction,
         {QUrl(QStringLiteral("mailto:help@example.test?subject=Hi"))},
         QStringLiteral("当前版本已经反馈过！")},
        {"close", &RateWindow::closeAction, {}, QString()},
    };
    qint64 day = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh version with its first prompt showing.
        prompt->clearAllStatus();
        opened.clear();
        ASSERT_EQ(checkAt(start.addSecs(day * kDay)), QString());
        (prompt->*c.action)();
        EXPECT_FALSE(prompt->isVisible());
        EXPECT_EQ(opened, c.opens);
        day += 5;
        EXPECT_EQ(checkAt(start.addSecs(day * kDay)), c.reasonAfter);
    }
}

TEST_F(RateWindowTest, VersionsCompareByTheirFirstTwoNumbers)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool bigger;
    };
    const Case cases[] = {
        {"1.10", "1.9", true},    {"1.9", "1.10", false}, {"1.9", "2.0", false}, {"2.0", "1.9", true},
        {"1.9.5", "1.9.1", false}, {"2", "1.9", true},    {"1.9", "1.9", false}, {"0.1", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RateWindow::isBiggerVersion(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.bigger)
            << c.a << " vs " << c.b;

    // Without a record the program's version history decides.
    EXPECT_FALSE(prompt->info().has_value());
    VersionInfo::recordVersion(QStringLiteral("1.9.0"));
    EXPECT_FALSE(prompt->isBigVersionUpdate());
    VersionInfo::recordVersion(QStringLiteral("1.10.0"));
    EXPECT_TRUE(prompt->isBigVersionUpdate());
}

TEST_F(RateWindowTest, ShowsTheRequestWithItsButtonsAndTouchBar)
{
    ASSERT_EQ(checkAt(start), QString());
    const QImage shot = prompt->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() - 4, 4), QColor(0x29, 0x27, 0x2E));
    const QPoint rate = prompt->rateusBtn()->geometry().topLeft() + QPoint(4, 4);
    EXPECT_EQ(shot.pixelColor(rate), QColor(0x3B, 0x99, 0xFC));
    EXPECT_FALSE(prompt->descTF()->text().isEmpty());
    EXPECT_FALSE(prompt->headIV()->pixmap().isNull());

    // Closing the window only hides it.
    prompt->close();
    EXPECT_FALSE(prompt->isVisible());

    const QList<platform::TouchBarItem*> items = prompt->touchBar().items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->identifier(), QStringLiteral("com.vidlark.rate"));
    const QList<QPushButton*> buttons = items[0]->view()->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    buttons[0]->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/review"))});
    EXPECT_NE(prompt->touchBar().itemForIdentifier(prompt->escapeKeyReplacementItemIdentifier()), nullptr);
}

} // namespace

} // namespace app
