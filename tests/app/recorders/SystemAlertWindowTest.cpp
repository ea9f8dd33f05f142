#include "app/recorders/SystemAlertWindow.h"

#include "app/ui/HexColors.h"
#include "app/ui/ViewGeometry.h"
#include "support/Images.h"
#include "support/QtPrinters.h"
#include "support/SoundServerFixture.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace app {

namespace {

const QString kDriverUpdateText = QStringLiteral(
    "New audio driver detected. If not updated, the sound may \nnot be recorded normally. Update right now?");
const QString kDriverFixText = QStringLiteral(
    "No sound card detected. It will cause to sound\nrecording failure. Do you want to fix it?");

using vdtest::NamedTestSource;

class SystemAlertWindowTest : public vdtest::SoundServerTest
{
protected:
    void TearDown() override
    {
        QPointer<SystemAlertWindow> alert = SystemAlertWindow::window();
        alert->hidden();
        EXPECT_TRUE(vdtest::waitDeleted(alert));
        SoundServerTest::TearDown();
    }

    // The shared alert, shown without taking activation.
    static SystemAlertWindow* shownAlert()
    {
        SystemAlertWindow* alert = SystemAlertWindow::window();
        EXPECT_TRUE(vdtest::showPassive(alert));
        return alert;
    }
};

TEST(SystemAlertWindowRules, OnlyWholeExactNamesAreKnownDrivers)
{
    for (const char* name :
         {"Snap Well Computer Audio", "Vidlark Computer Audio", "BlackHole 2ch", "BlackHole 16ch",
          "Soundflower (64ch)", "Soundflower (2ch)", "Vidlark Audio Device"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SystemAlertWindow::hasKnownDriver(
            {QStringLiteral("Built-in Microphone"), QString::fromLatin1(name)}));
    }
    for (const char* name :
         {"BlackHole 2ch ", "blackhole 2ch", "BlackHole", "BlackHole 2ch (2)", " Vidlark Audio Device", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SystemAlertWindow::hasKnownDriver({QString::fromLatin1(name)}));
    }
    EXPECT_FALSE(SystemAlertWindow::hasKnownDriver({}));
}

TEST_F(SystemAlertWindowTest, TheSoundInputsPickTheVariant)
{
    struct Case
    {
        QString sourceName; // empty: no source of the test's own
        QString button;
        QString message;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("Fix Now"), kDriverFixText},
        {QStringLiteral("BlackHole 2ch"), QStringLiteral("Update Now"), kDriverUpdateText},
        {QStringLiteral("BlackHole 2ch "), QStringLiteral("Fix Now"), kDriverFixText},
        {QStringLiteral("blackhole 2ch"), QStringLiteral("Fix Now"), kDriverFixText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceName.toStdString());
        std::unique_ptr<NamedTestSource> source;
        if (!c.sourceName.isEmpty())
            source = std::make_unique<NamedTestSource>(c.sourceName);
        QPointer<SystemAlertWindow> alert = SystemAlertWindow::window();
        EXPECT_EQ(alert->installBtn()->text(), c.button);
        EXPECT_EQ(alert->cancelBtn()->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(alert->alertString(), c.message);
        EXPECT_EQ(alert->alertLbl()->text(), c.message);
        alert->hidden();
        EXPECT_TRUE(vdtest::waitDeleted(alert));
    }
}

TEST_F(SystemAlertWindowTest, ButtonsReportTheirCodesAndReleaseTheSharedAlert)
{
    struct Case
    {
        QPushButton* (SystemAlertWindow::*button)() const;
        int code;
    };
    const Case cases[] = {{&SystemAlertWindow::installBtn, 0},
                          {&SystemAlertWindow::cancelBtn, 1},
                          {&SystemAlertWindow::closeBtn, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QPointer<SystemAlertWindow> alert = shownAlert();
        EXPECT_EQ(SystemAlertWindow::window(), alert.data()) << "one alert is shared until it closes";
        QList<int> codes;
        alert->setHander([&](int code) { codes.append(code); });
        vdtest::click((alert.data()->*c.button)());
        EXPECT_EQ(codes, QList<int>{c.code});
        EXPECT_TRUE(vdtest::waitDeleted(alert));
    }
}

TEST_F(SystemAlertWindowTest, AfterCancelTheNextAlertIsNewAndLooksAgain)
{
    QPointer<SystemAlertWindow> first = shownAlert();
    EXPECT_EQ(first->installBtn()->text(), QStringLiteral("Fix Now"));
    vdtest::click(first->cancelBtn()); // no handler: it closes all the same
    EXPECT_TRUE(vdtest::waitDeleted(first));

    const NamedTestSource installed(QStringLiteral("BlackHole 2ch"));
    SystemAlertWindow* second = SystemAlertWindow::window();
    EXPECT_EQ(second->installBtn()->text(), QStringLiteral("Update Now"));

    QList<int> codes;
    second->setHander([&](int code) { codes.append(code); });
    QPointer<SystemAlertWindow> hidden = second;
    second->hidden();
    EXPECT_TRUE(vdtest::waitDeleted(hidden));
    EXPECT_TRUE(codes.isEmpty()) << "hidden reports nothing";
}

TEST_F(SystemAlertWindowTest, ALongMessageGrowsTheAlertAboutItsCentre)
{
    SystemAlertWindow* alert = shownAlert();
    const QRectF before = windowFrame(alert);
    const auto edgeDistances = [alert](QPushButton* button) {
        const QRect g = button->geometry();
        return QPoint(alert->width() - g.right(), alert->height() - g.bottom());
    };
    const QPoint install = edgeDistances(alert->installBtn());
    const QPoint cancel = edgeDistances(alert->cancelBtn());
    const QRect label = alert->alertLbl()->geometry();
    const QPoint labelFarEdges(alert->width() - label.right(), alert->height() - label.bottom());

    alert->setAlertString(
        QStringLiteral("A much longer translated message that needs far more room than the "
                       "English one did\non the first line and on the second\nand a third."));
    ASSERT_TRUE(vdtest::waitUntil([&] { return windowFrame(alert).width() > before.width() + 100; }));
    const QRectF after = windowFrame(alert);
    EXPECT_GT(after.height(), before.height());
    EXPECT_NEAR(after.center().x(), before.center().x(), 1);
    EXPECT_NEAR(after.center().y(), before.center().y(), 1);
    EXPECT_EQ(edgeDistances(alert->installBtn()), install);
    EXPECT_EQ(edgeDistances(alert->cancelBtn()), cancel);
    const QRect grown = alert->alertLbl()->geometry();
    EXPECT_EQ(grown.topLeft(), label.topLeft());
    EXPECT_EQ(QPoint(alert->width() - grown.right(), alert->height() - grown.bottom()), labelFarEdges);
}

TEST_F(SystemAlertWindowTest, ItsLook)
{
    SystemAlertWindow* alert = shownAlert();
    const QImage image = alert->grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(alert->width() / 2, 20), HexColors::hex("#29272E"), 3));
    const QRect install = alert->installBtn()->geometry();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(install.center().x(), install.top() + 4),
                                    HexColors::accentColor(), 3));
    const QRect cancel = alert->cancelBtn()->geometry();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(cancel.center().x(), cancel.top() + 4),
                                    HexColors::hex("#29272E"), 3));
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(alert->closeBtn()->geometry().center()),
                                    HexColors::hex("#FF6157"), 8));
    EXPECT_GE(install.width(), 96);
    EXPECT_EQ(cancel.right() + 1 + 12, install.left());
}

} // namespace

} // namespace app
