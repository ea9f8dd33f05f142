#include "app/recorders/ScreenRecordDiskAlertWindow.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/ViewGeometry.h"
#include "support/Images.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace app {

namespace {

using DiskAlert = std::unique_ptr<ScreenRecordDiskAlertWindow>;

const QString kDiskAlertEstimateText =
    QStringLiteral("The remaining disk space is xxGB. Under the current recording quality selection, you can "
                   "record for about xx hours. If you need to change the recording quality, please go to "
                   "Preferences to modify.");
const QString kDiskAlertPausedText =
    QStringLiteral("Recording has been paused due to insufficient storage space. You can go to Preferences "
                   "to change the storage location.");
const QString kDiskAlertCannotStartText =
    QStringLiteral("The current disk space is less than 700MB, and recording cannot be performed.");

// A kind's alert, shown alone and exposed, without taking activation from
// test programs running beside this one.
DiskAlert shownDiskAlert(qint64 kind)
{
    DiskAlert alert(ScreenRecordDiskAlertWindow::window());
    alert->setAttribute(Qt::WA_ShowWithoutActivating);
    alert->showAlert();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(alert.get()));
    alert->setAlertType(kind);
    return alert;
}

TEST(ScreenRecordDiskAlertWindow, EachKindShowsItsTextsAndButtons)
{
    struct Case
    {
        qint64 kind;
        QString message;
        QString sure;
        bool cancelShown;
    };
    const Case cases[] = {
        {1, kDiskAlertEstimateText, QStringLiteral("Continue Recording"), true},
        {2, kDiskAlertPausedText, QStringLiteral("OKey"), false},
        {3, kDiskAlertCannotStartText, QStringLiteral("OKey"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const DiskAlert alert = shownDiskAlert(c.kind);
        EXPECT_EQ(alert->alertType(), c.kind);
        EXPECT_EQ(alert->mainTextLabel()->text(), QStringLiteral("Note"));
        EXPECT_EQ(alert->subTextLabel()->text(), c.message);
        EXPECT_EQ(alert->sureBtn()->text(), c.sure);
        EXPECT_EQ(alert->cancelBtn()->isVisible(), c.cancelShown);
        EXPECT_EQ(alert->cancelBtn()->text(), QStringLiteral("Exit Recording"));
        EXPECT_TRUE(alert->sureBtn()->isVisible());
    }
}

TEST(ScreenRecordDiskAlertWindow, ButtonsHideTheAlertAndReportTheirCodes)
{
    struct Case
    {
        qint64 kind;
        QPushButton* (ScreenRecordDiskAlertWindow::*button)() const;
        QList<qint64> codes;
    };
    const Case cases[] = {
        {1, &ScreenRecordDiskAlertWindow::cancelBtn, {0}},
        {1, &ScreenRecordDiskAlertWindow::sureBtn, {1}},
        {2, &ScreenRecordDiskAlertWindow::sureBtn, {2}},
        {3, &ScreenRecordDiskAlertWindow::sureBtn, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const DiskAlert alert = shownDiskAlert(c.kind);
        QList<qint64> codes;
        alert->setBtnClickHandle([&](qint64 code) {
            EXPECT_FALSE(alert->isVisible()); // hidden before the caller hears of it
            codes.append(code);
        });
        vdtest::click((alert.get()->*c.button)());
        EXPECT_EQ(codes, c.codes);
        EXPECT_FALSE(alert->isVisible());
    }
}

TEST(ScreenRecordDiskAlertWindow, AnUnknownKindKeepsTheTextsAndReportsNothing)
{
    const DiskAlert alert = shownDiskAlert(3);
    alert->setAlertType(1);
    alert->setAlertType(9);
    EXPECT_EQ(alert->alertType(), 9);
    EXPECT_EQ(alert->subTextLabel()->text(), kDiskAlertEstimateText);
    EXPECT_EQ(alert->sureBtn()->text(), QStringLiteral("Continue Recording"));
    EXPECT_TRUE(alert->cancelBtn()->isVisible());

    QList<qint64> codes;
    alert->setBtnClickHandle([&](qint64 code) { codes.append(code); });
    vdtest::click(alert->sureBtn());
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_FALSE(alert->isVisible());
}

TEST(ScreenRecordDiskAlertWindow, WithoutAHandleAButtonOnlyHides)
{
    const DiskAlert alert = shownDiskAlert(1);
    vdtest::click(alert->cancelBtn());
    EXPECT_FALSE(alert->isVisible());
}

TEST(ScreenRecordDiskAlertWindow, TheCallerReplacesTheMessage)
{
    const DiskAlert alert = shownDiskAlert(1);
    alert->alertMemoryString(QStringLiteral("5.0 GB, about 21 mins"));
    EXPECT_EQ(alert->subTextLabel()->text(), QStringLiteral("5.0 GB, about 21 mins"));
}

TEST(ScreenRecordDiskAlertWindow, AloneItIsCentredOnTheMainDisplayInItsColours)
{
    const DiskAlert alert = shownDiskAlert(1);
    EXPECT_EQ(alert->size(), QSize(572, 248));
    const QRectF area = visibleFrameOfScreen(nullptr);
    EXPECT_TRUE(vdtest::waitUntil(
        [&] { return std::abs(windowFrame(alert.get()).center().x() - area.center().x()) <= 1; }));

    const QImage image = alert->grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(4, 4), HexColors::hex("#36353D"), 3));
    // Button faces are read above their titles.
    const QRect sure = alert->sureBtn()->geometry();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(sure.center().x(), sure.top() + 4),
                                    HexColors::accentColor(), 3));
    const QRect cancel = alert->cancelBtn()->geometry();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(cancel.center().x(), cancel.top() + 4),
                                    HexColors::hex("#36353D"), 3));
    // The separator: black at half opacity over the background.
    const QRect line = alert->lineView()->geometry();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(line.center()), QColor(0x1B, 0x1A, 0x1E), 3));
}

TEST(ScreenRecordDiskAlertWindow, OverAViewItIsCentredThereAsAChildOfItsWindow)
{
    vdtest::HostWindow host(QPoint(300, 200), QSize(900, 600));
    QPushButton* picker = host.addButton(QStringLiteral("picker"), QRect(100, 80, 700, 440));
    ASSERT_TRUE(vdtest::showPassive(&host));

    DiskAlert alert(ScreenRecordDiskAlertWindow::window());
    alert->setAttribute(Qt::WA_ShowWithoutActivating);
    alert->showForView(picker);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(ChildWindows::parentWindow(alert.get()), &host);
    const auto placed = [&] {
        const QRectF over = viewRectInScreen(picker);
        return windowFrame(alert.get()) == QRectF(over.center().x() - 286, over.center().y() - 104, 572, 248);
    };
    EXPECT_TRUE(vdtest::waitUntil(placed));
}

} // namespace

} // namespace app
