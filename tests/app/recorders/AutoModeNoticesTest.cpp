#include "app/recorders/AutoModeHelpAlertWindow.h"
#include "app/recorders/AutoModePoints.h"
#include "app/recorders/RecommendationWindow.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/audio/VirtualAudioDriver.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/Images.h"
#include "support/QtPrinters.h"
#include "support/SoundServerFixture.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace app {

namespace {

const QString kAutoModeHelpPage = QStringLiteral("https://www.vidlark.com/en/vidlarkscreen/help");

// Takes what the program would open in the browser.
class AutoModeUrlCatcher : public QObject
{
    Q_OBJECT

public:
    AutoModeUrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~AutoModeUrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QStringList opened;

public slots:
    void open(const QUrl& url) { opened.append(url.toString()); }
};

// The row a shown point takes: its text or its mark, whichever is taller, and 16.
qreal autoModeRowsHeight(const AutoModePoints::Points& points)
{
    qreal rows = 0;
    for (const AutoModePoints::Point& point : points)
        rows += std::round(std::max(point.label->height(), point.mark->height()) + 16);
    return rows;
}

// Where the underline of the linked words runs in the label, in the
// window's coordinates (end exclusive): the longest run of light pixels in
// one row of the label's lower half, drawn over the dark window.
std::pair<int, int> autoModeUnderline(QWidget* window, const QLabel* label)
{
    const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
    const QImage image = window->grab(area).toImage();
    std::pair<int, int> longest(0, 0);
    for (int y = image.height() / 2; y < image.height(); ++y) {
        int start = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool light = x < image.width() && image.pixelColor(x, y).lightness() > 110;
            if (light && start < 0)
                start = x;
            if (!light && start >= 0) {
                if (x - start > longest.second - longest.first)
                    longest = {start, x};
                start = -1;
            }
        }
    }
    return {area.x() + longest.first, area.x() + longest.second};
}

TEST(AutoModePointsRules, ShownTextsAddTheirRoundedRowsAndAHiddenOneNothing)
{
    using Input = AutoModePoints::PointInput;
    const QRectF smallMark(0, 0, 8, 8);
    const QRectF text(18, 0, 300, 20);
    const std::vector<Input> points = {
        {smallMark, text, 17.4, false},                   // the text is taller: 33.4 rounds to 33
        {QRectF(0, 0, 8, 30), text, 17, false},           // the mark is taller: 46
        {smallMark, text, 40, true},                      // hidden: nothing
        {smallMark, QRectF(18, 0, 280, 20), 16.5, false}, // 32.5 rounds up to 33
    };
    const AutoModePoints::Stack stack = AutoModePoints::stackFor(200, points);
    EXPECT_EQ(stack.height, 33 + 46 + 33);
    ASSERT_EQ(stack.points.size(), 4u);
    // Marks 2 below, texts 3 above the offset so far, counted down from the top.
    EXPECT_EQ(stack.points[0].mark, QRectF(0, 190, 8, 8));
    EXPECT_EQ(stack.points[0].label, QRectF(18, 185.6, 300, 17.4));
    EXPECT_EQ(stack.points[1].mark, QRectF(0, 135, 8, 30));
    EXPECT_EQ(stack.points[1].label, QRectF(18, 153, 300, 17));
    // The point after the hidden one takes its place.
    EXPECT_EQ(stack.points[3].mark.y(), stack.points[2].mark.y());
    EXPECT_EQ(stack.points[3].label, QRectF(18, 200 - 79 + 3 - 16.5, 280, 16.5));
}

class AutoModeNoticeTest : public vdtest::TempHomeTest
{
protected:
    void TearDown() override
    {
        if (QPointer<AutoModeHelpAlertWindow> help = openHelp) {
            help->cancelAction();
            EXPECT_TRUE(vdtest::waitDeleted(help));
        }
        RecommendationWindow::window()->setHander(nullptr);
        RecommendationWindow::window()->hide();
    }

    // The shared help window, shown.
    AutoModeHelpAlertWindow* shownHelp()
    {
        openHelp = AutoModeHelpAlertWindow::window();
        EXPECT_TRUE(vdtest::showPassive(openHelp));
        return openHelp;
    }
    // The recommendation window, shown as its entry shows it.
    static RecommendationWindow* shownRecommendation()
    {
        RecommendationWindow* notice = RecommendationWindow::window();
        notice->setAttribute(Qt::WA_ShowWithoutActivating);
        notice->setIsVisible(true);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(notice));
        return notice;
    }

    QPointer<AutoModeHelpAlertWindow> openHelp;
};

TEST_F(AutoModeNoticeTest, TheHelpIsItsRowsPlus114HighWithThePointsBelowItsTop)
{
    AutoModeHelpAlertWindow* help = shownHelp();
    const qreal rows = autoModeRowsHeight(help->points());
    EXPECT_EQ(help->height(), rows + 114);
    EXPECT_EQ(help->descCV()->geometry(), QRect(28, 48, 384, int(rows)));
    EXPECT_EQ(help->height() - help->cancelBtn()->geometry().bottom() - 1, 17) << "OK keeps to the bottom";
    // The long points wrap; every point starts below the one before it.
    EXPECT_GT(help->points()[0].label->height(), 30);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_GE(help->points()[i].label->y(), help->points()[i - 1].label->geometry().bottom());
}

TEST_F(AutoModeNoticeTest, TheRecommendationIsAsHighAsItsTopPartRowsAnd100)
{
    RecommendationWindow* notice = shownRecommendation();
    const QRect title = notice->titleLbl()->geometry();
    const QRect detail = notice->detailIV()->geometry();
    EXPECT_EQ(detail.top(), title.bottom() + 1 + 16);
    EXPECT_NEAR(title.center().x(), notice->width() / 2, 1) << "the heading stays centred";
    const qreal rows = autoModeRowsHeight(notice->points());
    EXPECT_EQ(notice->descCV()->geometry().top(), detail.bottom() + 1 + 16);
    EXPECT_EQ(notice->descCV()->height(), rows);
    EXPECT_EQ(notice->height(), detail.bottom() + 1 + rows + 100);
    EXPECT_EQ(notice->height() - notice->installBtn()->geometry().bottom() - 1, 24);
    EXPECT_EQ(notice->cancelBtn()->y(), notice->installBtn()->y());
    EXPECT_FALSE(notice->progressID()->isVisible());
}

TEST_F(AutoModeNoticeTest, OnlyTheWordsGoFaqOpenTheHelpPages)
{
    struct Case
    {
        const char* notice;
        std::function<QWidget*()> show;
        std::function<AutoModePoints::Points()> points;
        std::function<QPushButton*()> faq;
    };
    const Case cases[] = {
        {"help", [&] { return shownHelp(); }, [&] { return openHelp->points(); },
         [&] {
             return openHelp->faqBtn();
         }},
        {"recommendation", [] { return shownRecommendation(); },
         [] { return RecommendationWindow::window()->points(); },
         [] {
             return RecommendationWindow::window()->faqBtn();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        QWidget* window = c.show();
        QList<bool> answers;
        RecommendationWindow::window()->setHander([&](bool openNow) { answers.append(openNow); });
        const QLabel* faqText = c.points()[3].label;
        const auto [start, end] = autoModeUnderline(window, faqText);
        ASSERT_GT(end - start, 20) << "the linked words are underlined";
        const QRect hitArea(c.faq()->mapTo(window, QPoint(0, 0)), c.faq()->size());
        EXPECT_NEAR(hitArea.left(), start, 1);
        EXPECT_NEAR(hitArea.right() + 1, end, 1);

        const int y = faqText->mapTo(window, faqText->rect().center()).y();
        const struct
        {
            int x;
            bool opens;
        } clicks[] = {{start + 2, true}, {end - 3, true}, {start - 3, false}, {end + 2, false}};
        for (const auto& click : clicks) {
            SCOPED_TRACE(click.x - start);
            const AutoModeUrlCatcher catcher;
            vdtest::click(window, QPoint(click.x, y));
            EXPECT_EQ(catcher.opened, click.opens ? QStringList{kAutoModeHelpPage} : QStringList{});
        }
        EXPECT_TRUE(window->isVisible()) << "the window stays";
        EXPECT_TRUE(answers.isEmpty());
    }
}

TEST_F(AutoModeNoticeTest, OkDetachesTheHelpAndTheNextOneIsFresh)
{
    vdtest::HostWindow preferences({300, 200}, {600, 400});
    ASSERT_TRUE(vdtest::showPassive(&preferences));
    QPointer<AutoModeHelpAlertWindow> help = AutoModeHelpAlertWindow::window();
    EXPECT_EQ(AutoModeHelpAlertWindow::window(), help.data()) << "one window is shared";
    ChildWindows::addChildWindow(&preferences, help);
    ASSERT_TRUE(vdtest::showPassive(help));

    vdtest::click(help->cancelBtn());
    EXPECT_TRUE(ChildWindows::childWindows(&preferences).isEmpty());
    EXPECT_TRUE(vdtest::waitDeleted(help));
    openHelp = AutoModeHelpAlertWindow::window();
    EXPECT_NE(openHelp.data(), nullptr);
    EXPECT_FALSE(openHelp->isVisible());
}

TEST_F(AutoModeNoticeTest, TheirLooks)
{
    const QColor accent = HexColors::accentColor();
    AutoModeHelpAlertWindow* help = shownHelp();
    QImage image = help->grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(6, 6), HexColors::hex("#36353D"), 3));
    const QRect ok = help->cancelBtn()->geometry();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(ok.left() + 6, ok.top() + 4), accent, 3));
    const QLabel* mark = help->points()[2].mark;
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(mark->mapTo(help, mark->rect().center())), accent, 8));

    RecommendationWindow* notice = shownRecommendation();
    image = notice->grab().toImage();
    const QColor background = HexColors::hex("#242329");
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(6, 6), background, 3));
    const QRect install = notice->installBtn()->geometry();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(install.left() + 6, install.top() + 4), accent, 3));
    // "Not Now" has the accent faintly over the background.
    const QRect cancel = notice->cancelBtn()->geometry();
    const QColor tinted = image.pixelColor(cancel.left() + 6, cancel.top() + 4);
    EXPECT_GT(tinted.blue(), background.blue() + 10);
    EXPECT_LT(tinted.blue(), accent.blue() - 100);
    // The illustration's base line.
    const QPoint baseLine = notice->detailIV()->mapTo(notice, QPoint(100, 104));
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(baseLine), accent, 8));
}

TEST_F(AutoModeNoticeTest, TheRecommendationIsNotedBeforeAnyAnswerAndOfferedOnce)
{
    using platform::UserDefaults;
    RecommendationWindow* notice = RecommendationWindow::window();
    notice->setAttribute(Qt::WA_ShowWithoutActivating);
    ASSERT_TRUE(RecommendationWindow::needShowRecommendationWindow());

    QList<bool> first, second;
    RecommendationWindow::showRecommendationWithComplention([&](bool openNow) { first.append(openNow); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notice));
    EXPECT_FALSE(RecommendationWindow::needShowRecommendationWindow());
    EXPECT_TRUE(UserDefaults(UserDefaults::standardFilePath())
                    .boolForKey(QStringLiteral("kShowRecommendationWindowKey")))
        << "written to disk before any answer";

    // A second request, while the first is still open, is answered at once.
    RecommendationWindow::showRecommendationWithComplention([&](bool openNow) { second.append(openNow); });
    EXPECT_EQ(second, QList<bool>{false});
    EXPECT_TRUE(first.isEmpty());
    EXPECT_TRUE(notice->isVisible());

    vdtest::click(notice->cancelBtn());
    EXPECT_EQ(first, QList<bool>{false});
    EXPECT_EQ(second.size(), 1);
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(AutoModeNoticeTest, TheDescriptionNoticeFromAWorkerLaysOutOnTheMainThread)
{
    RecommendationWindow* notice = RecommendationWindow::window();
    notice->hide();
    const QSize laidOut = notice->size();
    const QRect points = notice->descCV()->geometry();
    // Only the points are put out of place: the window is the program's,
    // and a layout puts them back.
    const QRect displaced = points.translated(0, 30);
    notice->descCV()->setGeometry(displaced);

    std::thread([] {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            RecommendationWindow::kUpdateRecommendationDescriptionKey);
    }).join();
    EXPECT_EQ(notice->descCV()->geometry(), displaced) << "nothing is laid out on the worker";

    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(notice->size(), laidOut);
    EXPECT_EQ(notice->descCV()->geometry(), points);
    EXPECT_FALSE(notice->isVisible()) << "laid out, not shown";
}

// "Open Now" against the test sound server, where the virtual device can be
// made for real.
class RecommendationInstallTest : public vdtest::SoundServerTest
{
protected:
    void TearDown() override
    {
        RecommendationWindow::setPlginsInstaller(nullptr);
        SystemAlertWindow::setCanPopWindow(false);
        RecommendationWindow::window()->setHander(nullptr);
        RecommendationWindow::window()->hide();
        vdtest::SoundServerTest::TearDown();
        EXPECT_TRUE(vdtest::waitUntil([] { return !AutoAudioCenter::defaultCenter().hasVidlarkDriver(); }));
    }
};

TEST_F(RecommendationInstallTest, OpenNowInstallsOnlyAMissingDeviceOnceTheDriverAlertMayShow)
{
    struct Case
    {
        const char* name;
        bool devicePresent;
        bool canPopWindow;
        bool installs;
    };
    const Case cases[] = {
        {"missing, alert allowed", false, true, true},
        {"missing, alert not yet allowed", false, false, false},
        {"present", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.devicePresent) {
            ASSERT_TRUE(VirtualAudioDriver::createDevice());
            ASSERT_TRUE(
                vdtest::waitUntil([] { return AutoAudioCenter::defaultCenter().hasVidlarkDriver(); }));
        }
        SystemAlertWindow::setCanPopWindow(c.canPopWindow);
        int installs = 0;
        RecommendationWindow::setPlginsInstaller([&](std::function<void()> block) {
            ++installs;
            block();
        });
        RecommendationWindow* notice = RecommendationWindow::window();
        notice->setAttribute(Qt::WA_ShowWithoutActivating);
        QList<bool> answers;
        notice->setHander([&](bool openNow) { answers.append(openNow); });
        notice->setIsVisible(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(notice));

        vdtest::click(notice->installBtn());
        EXPECT_EQ(installs, c.installs ? 1 : 0);
        EXPECT_EQ(answers, QList<bool>{true});
        EXPECT_FALSE(notice->isVisible());

        restoreServer();
        ASSERT_TRUE(vdtest::waitUntil([] { return !AutoAudioCenter::defaultCenter().hasVidlarkDriver(); }));
    }
}

} // namespace

} // namespace app

#include "AutoModeNoticesTest.moc"
