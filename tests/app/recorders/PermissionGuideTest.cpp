#include "app/recorders/VSAccessableGuideWindow.h"

#include "app/capture/ScreenRecordAccessable.h"
#include "app/capture/XRAccessableTool.h"
#include "app/recorders/VSAccessableGuideModel.h"
#include "app/recorders/VSAccessableGuideView.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/HexColors.h"
#include "app/ui/WNPageIndicator.h"
#include "platform/display/Displays.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/ChildTestRun.h"
#include "support/Images.h"
#include "support/SoundServerFixture.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <optional>

namespace app {

namespace {

const QString kGuideAllow = QStringLiteral("Allow");
const QString kGuideNextStep = QStringLiteral("Next Step");
const QString kGuidePreferences = QStringLiteral("Open Settings");
const QString kGuideDone = QStringLiteral("Done");

// The child's order for the translated hint.
constexpr const char* kGuideHintOrderVariable = "VD_PERMISSION_GUIDE_HINT_CHILD";

platform::UserDefaults& guideTestDefaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// Marks the user as new in the version the permission tool knows, or not.
void setGuideTestNewUser(bool isNew)
{
    guideTestDefaults().setObject(QStringLiteral("2.0"), XRAccessableTool::kCurrentVersionKey);
    guideTestDefaults().setBool(isNew, XRAccessableTool::kIsNewUserKey);
}

qint64 storedScreenStatus()
{
    return guideTestDefaults().integerForKey(XRAccessableTool::kScreenStatusKey);
}

void storeScreenStatus(qint64 status)
{
    guideTestDefaults().setInteger(status, XRAccessableTool::kScreenStatusKey);
}

// An environment variable changed for the life of the object.
class GuideTestEnvironment
{
public:
    GuideTestEnvironment(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~GuideTestEnvironment() { qputenv(m_name, m_old); }

private:
    const char* m_name;
    QByteArray m_old;
};

// Counts "kProjectUpdateNotification" posts.
class ProjectUpdateCounter
{
public:
    ProjectUpdateCounter()
        : m_token(platform::NotificationCenter::defaultCenter().addObserverForName(
              VSAccessableGuideWindow::kProjectUpdateNotification, nullptr,
              [this](const platform::Notification&) { ++m_posts; }))
    {}
    int posts() const { return m_posts; }
    void reset() { m_posts = 0; }

private:
    std::atomic<int> m_posts{0};
    platform::ObserverToken m_token;
};

// The shared guide; each case leaves it closed.
class PermissionGuideTest : public vdtest::SoundServerTest
{
protected:
    void TearDown() override
    {
        guide()->close();
        if (QPointer<FileNotFoundWindow> alert = vdtest::shownTopLevel<FileNotFoundWindow>()) {
            alert->openFolder();
            EXPECT_TRUE(vdtest::waitDeleted(alert));
        }
        vdtest::SoundServerTest::TearDown();
    }

    static VSAccessableGuideWindow* guide() { return VSAccessableGuideWindow::window(); }

    // Waits until a screen probe an earlier test started has answered, as
    // it does by its time-out at the latest: a timer a tenth longer (a
    // coarse timer may run a twentieth late) started now runs out after it.
    static bool letProbesUnderWayAnswer()
    {
        bool passed = false;
        QTimer::singleShot(ScreenRecordAccessable::kTimeoutMs * 11 / 10, Qt::PreciseTimer,
                           [&passed] { passed = true; });
        return vdtest::waitUntil([&] { return passed; }, ScreenRecordAccessable::kTimeoutMs + 10000) &&
               vdtest::waitForMainQueue();
    }

    static bool mainButtonReads(const QString& title, int timeoutMs = 5000)
    {
        return vdtest::waitUntil([&] { return guide()->nextBtn()->text() == title; }, timeoutMs);
    }
};

TEST_F(PermissionGuideTest, TheMainButtonFollowsThePermissionStatus)
{
    struct Case
    {
        quint64 page;
        quint64 status;
        quint64 btnType;
        QString title;
    };
    const Case cases[] = {
        {0, XRAccessableTool::NotDetermined, VSAccessableGuideModel::AllowBtn, kGuideAllow},
        {1, XRAccessableTool::Restricted, VSAccessableGuideModel::PreferencesBtn, kGuidePreferences},
        {1, XRAccessableTool::Denied, VSAccessableGuideModel::PreferencesBtn, kGuidePreferences},
        {2, XRAccessableTool::Authorized, VSAccessableGuideModel::NextStepBtn, kGuideNextStep},
        {2, 7, VSAccessableGuideModel::PreferencesBtn, kGuidePreferences},
        // The last page has no permission: it always ends the guide.
        {3, XRAccessableTool::Authorized, VSAccessableGuideModel::DoneBtn, kGuideDone},
        {3, XRAccessableTool::NotDetermined, VSAccessableGuideModel::DoneBtn, kGuideDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " status " << c.status);
        const auto model = VSAccessableGuideModel::modelWithId(c.page);
        model->setStatus(c.status);
        EXPECT_EQ(model->status(), c.status);
        EXPECT_EQ(model->btnType(), c.btnType);
        EXPECT_EQ(model->btnText(), c.title);
    }
    const auto model = VSAccessableGuideModel::modelWithId(0);
    model->setBtnType(9);
    EXPECT_EQ(model->btnText(), std::nullopt);

    // The pages the window shows read the same rules: the microphone answers
    // through the test sound server, the camera has nothing to deny.
    for (const quint64 page : {0, 1}) {
        SCOPED_TRACE(page);
        guide()->showWithGuide(3);
        guide()->setCurrentPage(page);
        EXPECT_TRUE(mainButtonReads(kGuideNextStep)) << guide()->nextBtn()->text().toStdString();
    }
    guide()->showWithGuide(3);
    EXPECT_TRUE(mainButtonReads(kGuideDone));
}

// This system asks nobody for these permissions: the guide, from the Help
// menu or from a recording, walks only the pages whose check fails, and
// where every check passes it is the sound page alone, whose Done closes it.
TEST_F(PermissionGuideTest, TheGuideWalksOnlyThePagesWhoseCheckFails)
{
    ASSERT_TRUE(letProbesUnderWayAnswer());
    struct Case
    {
        const char* state;
        qint64 screenStatus;
        const char* soundServer; // an address that answers nothing, or none
        QList<quint64> walk;
    };
    const Case cases[] = {
        {"a new user", XRAccessableTool::NotDetermined, nullptr, {3}},
        {"a screen that was read", XRAccessableTool::Authorized, nullptr, {3}},
        {"a screen that could not be read", XRAccessableTool::Denied, nullptr, {2, 3}},
        {"no sound server either", XRAccessableTool::Denied, "unix:/nonexistent/vd-test-pulse", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        storeScreenStatus(c.screenStatus);
        {
            std::optional<GuideTestEnvironment> server;
            if (c.soundServer)
                server.emplace("PULSE_SERVER", c.soundServer);
            // As the Help menu's entry opens it.
            guide()->showWithGuide(0, false);
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(guide()));
        QList<quint64> walked{guide()->currentPage()};
        EXPECT_TRUE(guide()->preBtn()->isHidden());
        EXPECT_EQ(guide()->pageIndicatorView()->isHidden(), c.walk.size() == 1);
        EXPECT_EQ(guide()->pageIndicatorView()->numberOfPages(), quint64(c.walk.size()));
        // Forward by the walk (the permission pages' buttons may open the
        // settings, so their Next Step is taken as its button would).
        while (guide()->currentPage() != 3) {
            const quint64 before = guide()->currentPage();
            auto model = guide()->fetchModelFromSourceDataWithGid(before);
            model->setBtnType(VSAccessableGuideModel::NextStepBtn);
            guide()->nextBtnAction();
            ASSERT_NE(guide()->currentPage(), before);
            walked.append(guide()->currentPage());
            EXPECT_FALSE(guide()->preBtn()->isHidden());
            EXPECT_EQ(guide()->pageIndicatorView()->currentPage(), quint64(walked.size() - 1));
        }
        EXPECT_EQ(walked, c.walk);
        ASSERT_TRUE(mainButtonReads(kGuideDone));
        // And back by the same pages.
        for (qsizetype i = walked.size() - 1; i > 0; --i) {
            guide()->preBtnAction();
            EXPECT_EQ(guide()->currentPage(), walked.at(i - 1));
        }
        guide()->setCurrentPage(3);
        vdtest::click(guide()->nextBtn());
        EXPECT_FALSE(guide()->isVisible());
    }
}

TEST_F(PermissionGuideTest, PagesAndPermissionKindsMapBothWays)
{
    const std::pair<quint64, quint64> table[] = {{0, 1}, {1, 0}, {2, 2},
                                                 {3, 3}, {4, 3}, {std::numeric_limits<quint64>::max(), 3}};
    for (const auto& [id, kind] : table) {
        SCOPED_TRACE(id);
        EXPECT_EQ(VSGuideAccessKindForId(id), kind);
    }
    for (quint64 page = 0; page < 3; ++page) {
        EXPECT_EQ(VSGuideAccessKindForId(VSGuideAccessKindForId(page)), page);
        EXPECT_EQ(VSAccessableGuideModel::modelWithId(page)->type(), VSGuideAccessKindForId(page));
    }
    EXPECT_EQ(VSAccessableGuideModel::modelWithId(3)->type(), VSAccessableGuideModel::kNoKind);
}

// A screen status never probed is no page, nor probed: nobody was asked.
TEST_F(PermissionGuideTest, ANeverProbedScreenIsNoPage)
{
    ASSERT_TRUE(letProbesUnderWayAnswer());
    ProjectUpdateCounter updates;
    for (const bool newUser : {true, false}) {
        SCOPED_TRACE(newUser);
        storeScreenStatus(0);
        setGuideTestNewUser(newUser);
        guide()->showWithGuide(2);
        EXPECT_EQ(guide()->currentPage(), 3u);
        EXPECT_TRUE(mainButtonReads(kGuideDone)) << guide()->nextBtn()->text().toStdString();
        vdtest::spin(VSAccessableGuideWindow::kScreenPollIntervalMs + 500);
        EXPECT_EQ(storedScreenStatus(), 0);
        EXPECT_EQ(updates.posts(), 0);
        guide()->close();
    }
}

TEST_F(PermissionGuideTest, AStoredScreenStatusIsProbedAgain)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    ASSERT_NE(platform::Displays::mainDisplayID(), 0u);
    // Denied before, but this display can be read now.
    storeScreenStatus(XRAccessableTool::Denied);
    guide()->showWithGuide(2);
    // The button may read so from an earlier showing already: the probe's
    // answer is waited for first.
    EXPECT_TRUE(vdtest::waitUntil([] { return storedScreenStatus() == XRAccessableTool::Authorized; }));
    EXPECT_TRUE(mainButtonReads(kGuideNextStep)) << guide()->nextBtn()->text().toStdString();
    guide()->close();

    // Granted before, but the screen grabber meets a display that is not
    // there when the page shows again, and says so at once. (The page's
    // poll, due next, meets the real display again.)
    guide()->showWithGuide(3);
    {
        const GuideTestEnvironment display("DISPLAY", ":9999");
        guide()->setCurrentPage(2);
        EXPECT_EQ(storedScreenStatus(), XRAccessableTool::Denied);
    }
    EXPECT_TRUE(mainButtonReads(kGuidePreferences)) << guide()->nextBtn()->text().toStdString();
}

TEST_F(PermissionGuideTest, TheScreenIsPolledOnlyWhileItsPageShows)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    ProjectUpdateCounter updates;
    // A screen that could not be read before, and can now.
    storeScreenStatus(XRAccessableTool::Denied);
    // Started before the page shows, a delay of the poll's interval ends no
    // sooner than the page's second poll is due, however late the test runs.
    const auto intervalPassed = std::make_shared<bool>(false);
    platform::Dispatch::main()->after(VSAccessableGuideWindow::kScreenPollIntervalMs / 1000.0,
                                      [intervalPassed] { *intervalPassed = true; });
    guide()->showWithGuide(2);
    ASSERT_TRUE(mainButtonReads(kGuideNextStep));

    // The system allows the screen while the stored status says no: the
    // next poll finds out and tells the menus.
    ASSERT_TRUE(vdtest::waitUntil([&] { return updates.posts() > 0 || *intervalPassed; }, 10000));
    EXPECT_GT(updates.posts(), 0) << "the first poll is due at once";
    storeScreenStatus(XRAccessableTool::Denied);
    updates.reset();
    EXPECT_TRUE(vdtest::waitUntil([] { return storedScreenStatus() == XRAccessableTool::Authorized; },
                                  VSAccessableGuideWindow::kScreenPollIntervalMs + 10000));
    EXPECT_GE(updates.posts(), 1);
    // The poll changes nothing the guide shows.
    EXPECT_EQ(guide()->nextBtn()->text(), kGuideNextStep);

    struct Case
    {
        const char* state;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"on another page",
         [] {
             vdtest::click(guide()->nextBtn());
         }},
        {"closed",
         [] {
             guide()->close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        updates.reset();
        storeScreenStatus(XRAccessableTool::Denied);
        guide()->showWithGuide(2);
        ASSERT_EQ(guide()->currentPage(), 2u);
        ASSERT_TRUE(vdtest::waitUntil([&] { return updates.posts() > 0; }))
            << "the page polls while it shows";
        ASSERT_TRUE(mainButtonReads(kGuideNextStep));
        c.leave();
        vdtest::spin(1000); // probes already under way answer
        storeScreenStatus(XRAccessableTool::Denied);
        updates.reset();
        vdtest::spin(2 * VSAccessableGuideWindow::kScreenPollIntervalMs + 500);
        EXPECT_EQ(storedScreenStatus(), XRAccessableTool::Denied);
        EXPECT_EQ(updates.posts(), 0);
    }
}

TEST_F(PermissionGuideTest, TheFlagsRecordHowTheGuideWasShown)
{
    EXPECT_TRUE(XRHasNoInvalidClick());
    EXPECT_FALSE(XRAudioSettingPageShown());

    // A page past the last is nothing at all.
    guide()->showWithGuide(4);
    EXPECT_FALSE(guide()->isVisible());
    EXPECT_TRUE(XRHasNoInvalidClick());

    // The menu's entry: every check passes, so the sound page shows.
    guide()->showWithGuide(0, false);
    EXPECT_TRUE(guide()->isVisible());
    EXPECT_TRUE(XRHasNoInvalidClick());
    EXPECT_TRUE(XRAudioSettingPageShown());
    guide()->close();

    // From a failed check, closed at once.
    guide()->showWithGuide(3);
    guide()->close();
    EXPECT_FALSE(XRHasNoInvalidClick());
    // Both are written through to the store's file.
    platform::UserDefaults stored(platform::UserDefaults::standardFilePath());
    EXPECT_TRUE(stored.boolForKey(kHasInvalidClickedKey));
    EXPECT_TRUE(stored.boolForKey(kAudioSettingPageShowFlagKey));
}

TEST_F(PermissionGuideTest, OnePageButtonIsCentredAndTwoAreCentredAsAPair)
{
    // Every page in the walk: the camera page with the rest, by hand.
    storeScreenStatus(XRAccessableTool::Denied);
    {
        const GuideTestEnvironment server("PULSE_SERVER", "unix:/nonexistent/vd-test-pulse");
        guide()->showWithGuide(1, false);
    }
    for (quint64 page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        guide()->setCurrentPage(page);
        const int width = guide()->myContentView()->width();
        const QRect next = guide()->nextBtn()->geometry();
        const QRect previous = guide()->preBtn()->geometry();
        EXPECT_EQ(guide()->sview()->currentWidget(), guide()->guideViews().value(qsizetype(page)));
        EXPECT_EQ(next.height(), 32);
        if (page <= 1) {
            EXPECT_TRUE(guide()->preBtn()->isHidden());
            EXPECT_EQ(next.width(), 300);
            EXPECT_EQ(next.left(), width - 1 - next.right());
        } else {
            EXPECT_FALSE(guide()->preBtn()->isHidden());
            EXPECT_EQ(next.width(), 175);
            EXPECT_EQ(previous.width(), 175);
            EXPECT_EQ(previous.y(), next.y());
            EXPECT_EQ(next.left() - previous.right() - 1, 16);
            EXPECT_EQ(previous.left(), width - 1 - next.right());
        }
    }
    // "Previous Step" on the walk's first page leads nowhere.
    guide()->setCurrentPage(1);
    guide()->preBtnAction();
    EXPECT_EQ(guide()->currentPage(), 1u);
}

// "Access Guide Allow" asks, tells the menus, and then reads "Next Step"
// whatever the answer was.
TEST_F(PermissionGuideTest, AnAnsweredRequestLeadsOnWhateverItsAnswer)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    ASSERT_NE(platform::Displays::mainDisplayID(), 0u);
    ASSERT_TRUE(letProbesUnderWayAnswer());
    ProjectUpdateCounter updates;
    storeScreenStatus(0);
    setGuideTestNewUser(true);
    guide()->showWithGuide(3);
    guide()->setCurrentPage(2);
    ASSERT_TRUE(mainButtonReads(kGuideAllow));
    {
        // The probe that stands in for the request is refused at once.
        const GuideTestEnvironment display("DISPLAY", ":9999");
        vdtest::click(guide()->nextBtn());
        EXPECT_EQ(storedScreenStatus(), XRAccessableTool::Denied);
    }
    EXPECT_TRUE(vdtest::waitUntil([&] { return updates.posts() > 0; }));
    EXPECT_TRUE(mainButtonReads(kGuideNextStep));

    vdtest::click(guide()->nextBtn());
    EXPECT_EQ(guide()->currentPage(), 3u);
    EXPECT_TRUE(mainButtonReads(kGuideDone));
    vdtest::click(guide()->nextBtn());
    EXPECT_FALSE(guide()->isVisible());
}

// Without a settings program of a known desktop, the general alert says what
// to check instead.
TEST_F(PermissionGuideTest, WithoutASettingsProgramTheAlertSaysWhatToCheck)
{
    QTemporaryDir noPrograms;
    const GuideTestEnvironment path("PATH", noPrograms.path().toLocal8Bit());
    struct Case
    {
        quint64 page;
        const char* variable; // what makes the check fail
        const char* value;
        QString advice;
    };
    const Case cases[] = {
        {1, "PULSE_SERVER", "unix:/nonexistent/vd-test-pulse", QStringLiteral("sound server")},
        {2, "DISPLAY", ":9999", QStringLiteral("display server")},
    };
    ASSERT_TRUE(letProbesUnderWayAnswer());
    storeScreenStatus(XRAccessableTool::Denied);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ProjectUpdateCounter updates;
        {
            const GuideTestEnvironment failing(c.variable, c.value);
            guide()->showWithGuide(c.page);
            ASSERT_EQ(guide()->currentPage(), c.page);
            ASSERT_TRUE(mainButtonReads(kGuidePreferences)) << guide()->nextBtn()->text().toStdString();
            // The screen page's polls tell the menus too.
            updates.reset();
            vdtest::click(guide()->nextBtn());
        }
        EXPECT_GE(updates.posts(), 1);
        QPointer<FileNotFoundWindow> alert = vdtest::shownTopLevel<FileNotFoundWindow>();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->subtitleLbl()->text().contains(c.advice))
            << alert->subtitleLbl()->text().toStdString();
        EXPECT_TRUE(mainButtonReads(kGuideNextStep));
        vdtest::click(alert->openBtn());
        EXPECT_TRUE(vdtest::waitDeleted(alert));
        guide()->close();
    }
}

// A translation that names the menu entry: its %1 is filled, and anything
// else that looks like a placeholder stays as it is.
class GuideHintTranslator : public QTranslator
{
public:
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(sourceText, "Check it at \"Help\" -> \"param1\"") == 0)
            return QStringLiteral("Siehe \"Hilfe\" -> \"%1\" (100%s sicher)");
        if (qstrcmp(sourceText, "Dedudo Recording Guide") == 0)
            return QStringLiteral("Aufnahme-Leitfaden");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

TEST(PermissionGuideHintChild, ShowsTheHint)
{
    if (qEnvironmentVariableIsEmpty(kGuideHintOrderVariable))
        GTEST_SKIP() << "runs only as the child process of the hint test";
    GuideHintTranslator translator;
    QCoreApplication::installTranslator(&translator);
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("hint"),
        {QStringLiteral("text=") + VSAccessableGuideWindow::window()->descLbl()->text()});
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(PermissionGuideTest, TheHintNamesTheGuidesMenuEntry)
{
    // The guide is made once per run: a run of its own gets the translation first.
    vdtest::ChildTestRun child(QStringLiteral("PermissionGuideHintChild.ShowsTheHint"),
                               kGuideHintOrderVariable, QStringLiteral("translated"));
    const auto report = child.waitForReport(QStringLiteral("hint"), 20000);
    ASSERT_TRUE(report) << child.output();
    EXPECT_EQ(report->value(QStringLiteral("text")),
              QStringLiteral("Siehe \"Hilfe\" -> \"Aufnahme-Leitfaden\" (100%s sicher)"));
    // Without a translation the program's English text names it.
    EXPECT_EQ(guide()->descLbl()->text(),
              QStringLiteral("Check it at \"Help\" -> \"Dedudo Recording Guide\""));
}

TEST_F(PermissionGuideTest, ItsLook)
{
    // Without a sound server and a readable screen: the microphone's page
    // leads the walk.
    storeScreenStatus(XRAccessableTool::Denied);
    {
        const GuideTestEnvironment server("PULSE_SERVER", "unix:/nonexistent/vd-test-pulse");
        guide()->showWithGuide(0, false);
    }
    ASSERT_EQ(guide()->currentPage(), 1u);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(guide()));
    auto* page = qobject_cast<VSAccessableGuideView*>(guide()->guideViews().value(1));
    ASSERT_NE(page, nullptr);
    // The picture arrives on the next pass of the main queue.
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_TRUE(mainButtonReads(kGuidePreferences));
    const QImage image = guide()->grab().toImage();
    const auto at = [&](const QWidget* view, QPoint local) {
        return image.pixelColor(view->mapTo(guide(), local));
    };
    const QColor background = HexColors::hex("#36353D");
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(4, image.height() - 4), background, 2));
    EXPECT_TRUE(vdtest::closeColour(at(guide()->sview(), QPoint(4, 4)), background, 2));

    // The microphone of the picture, in the accent colour.
    const QLabel* picture = page->iv();
    EXPECT_EQ(picture->size(), QSize(328, 318));
    EXPECT_TRUE(vdtest::closeColour(at(picture, QPoint(164, 100)), HexColors::accentColor(), 12));

    // The first dot is the current page's: the microphone's, then the
    // screen's and the sound's.
    WNPageIndicator* dots = guide()->pageIndicatorView();
    ASSERT_EQ(dots->indicatorRects().size(), 3);
    const QRectF first = dots->indicatorRects().first();
    const QPoint dot(qRound(first.center().x()), qRound(dots->height() - first.center().y()));
    EXPECT_TRUE(vdtest::closeColour(at(dots, dot), HexColors::hex("#fe764c"), 12));
    const QRectF second = dots->indicatorRects().value(1);
    const QPoint other(qRound(second.center().x()), qRound(dots->height() - second.center().y()));
    EXPECT_TRUE(vdtest::closeColour(at(dots, other), HexColors::hex("#d8d8d8"), 12));

    // The main button's blue background, beside its title.
    EXPECT_TRUE(vdtest::closeColour(at(guide()->nextBtn(), QPoint(8, 16)), HexColors::accentColor(), 24));
}

} // namespace

} // namespace app
