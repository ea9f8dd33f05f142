#include "app/ui/FileNotFoundWindow.h"

#include "UiTestSupport.h"
#include "app/ui/HexColors.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowPresentation.h"
#include "support/QtApp.h"

#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

using Input = FileNotFoundWindow::ButtonInput;

struct LayoutCase
{
    const char* name;
    qreal titleHeight, subtitleHeight;
    Input open, cancel, other;
    qreal height;
    QRectF title, subtitle, openFrame;
    std::optional<QRectF> cancelFrame, otherFrame;
};

TEST(FileNotFoundWindowLayout, HeightTextsAndButtonRow)
{
    const LayoutCase cases[] = {
        {"empty dictionary: lowest window, confirm alone",
         0,
         0,
         {true, 16, 32},
         {false, 16, 32},
         {false, 16, 32},
         186,
         QRectF(122, 162, 398, 0),
         QRectF(122, 154, 380, 0),
         QRectF(399, 28, 111, 32),
         std::nullopt,
         std::nullopt},
        {"a long subtitle grows the window",
         20,
         100,
         {true, 40, 32},
         {false, 0, 32},
         {false, 0, 32},
         238,
         QRectF(122, 194, 398, 20),
         QRectF(122, 86, 380, 100),
         QRectF(399, 28, 111, 32),
         std::nullopt,
         std::nullopt},
        {"three buttons from the right, five apart, at least 111 wide",
         18,
         18,
         {true, 50, 30},
         {true, 150, 30},
         {true, 60, 30},
         186,
         QRectF(122, 144, 398, 18),
         QRectF(122, 118, 380, 18),
         QRectF(399, 28, 111, 30),
         QRectF(239, 28, 155, 30),
         QRectF(123, 28, 111, 30)},
        {"other without cancel takes the cancel's place",
         18,
         18,
         {true, 50, 30},
         {false, 150, 30},
         {true, 60, 30},
         186,
         QRectF(122, 144, 398, 18),
         QRectF(122, 118, 380, 18),
         QRectF(399, 28, 111, 30),
         std::nullopt,
         QRectF(283, 28, 111, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout =
            FileNotFoundWindow::layoutFor(c.titleHeight, c.subtitleHeight, 510, c.open, c.cancel, c.other);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(layout.title, c.title);
        EXPECT_EQ(layout.subtitle, c.subtitle);
        EXPECT_EQ(layout.open, c.openFrame);
        EXPECT_EQ(layout.cancel, c.cancelFrame);
        EXPECT_EQ(layout.other, c.otherFrame);
    }
}

QVariantMap allThree()
{
    // The editor's close question: texts that do not match their positions.
    return {{kAlertWindowTitleKey, QStringLiteral("Save changes?")},
            {kAlertWindowSubTitleKey, QStringLiteral("Your edits will be lost if you do not save them.")},
            {kAlertWindowCancelBtnKey, QStringLiteral("Save")},
            {kAlertWindowConfirmBtnKey, QStringLiteral("Cancel")},
            {kAlertWindowOtherBtnKey, QStringLiteral("Don't Save")}};
}

class FileNotFoundWindowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (auto& alert : alerts) {
            if (alert) {
                alert->close();
                delete alert.data();
            }
        }
    }
    FileNotFoundWindow* make()
    {
        FileNotFoundWindow* alert = FileNotFoundWindow::window();
        alerts.append(alert);
        return alert;
    }
    QList<QPointer<FileNotFoundWindow>> alerts;
};

TEST_F(FileNotFoundWindowTest, ButtonsReportPositionalCodesAndNeverClose)
{
    FileNotFoundWindow* alert = make();
    alert->updateInfoDict(allThree());
    QList<qint64> codes;
    alert->setOperationHandle([&](FileNotFoundWindow* sender, qint64 code) {
        EXPECT_EQ(sender, alert);
        codes.append(code);
    });
    ASSERT_TRUE(vdtest::showPassive(alert));

    vdtest::click(alert->cancelBtn());
    vdtest::click(alert->openBtn());
    vdtest::click(alert->otherBtn());
    EXPECT_EQ(codes, (QList<qint64>{0, 1, 2}));
    EXPECT_TRUE(alert->isVisible());
}

TEST_F(FileNotFoundWindowTest, MissingTextsHideCancelAndOtherButKeepConfirm)
{
    FileNotFoundWindow* alert = make();
    alert->updateInfoDict({{kAlertWindowTitleKey, QStringLiteral("Note")},
                           {kAlertWindowSubTitleKey, QStringLiteral("The file is missing.")},
                           {kAlertWindowCancelBtnKey, QString()}});
    EXPECT_TRUE(alert->cancelBtn()->isHidden());
    EXPECT_TRUE(alert->otherBtn()->isHidden());
    EXPECT_FALSE(alert->openBtn()->isHidden());
    EXPECT_EQ(alert->openBtn()->text(), QString());
    EXPECT_EQ(alert->width(), 530);
    EXPECT_EQ(alert->height(), 186);
    // The confirm button stands alone at the right end of the row.
    EXPECT_EQ(viewFrame(alert->openBtn()).right(), 510);
    EXPECT_EQ(viewFrame(alert->openBtn()).y(), 28);

    alert->updateInfoDict(allThree());
    EXPECT_FALSE(alert->cancelBtn()->isHidden());
    EXPECT_FALSE(alert->otherBtn()->isHidden());
    const QRectF open = viewFrame(alert->openBtn());
    const QRectF cancel = viewFrame(alert->cancelBtn());
    const QRectF other = viewFrame(alert->otherBtn());
    EXPECT_EQ(cancel.right(), open.left() - 5);
    EXPECT_EQ(other.right(), cancel.left() - 5);
    EXPECT_GE(other.width(), 111);
}

TEST_F(FileNotFoundWindowTest, PressWithoutHandlerDoesNothing)
{
    FileNotFoundWindow* alert = make();
    ASSERT_TRUE(vdtest::showPassive(alert));
    vdtest::click(alert->openBtn());
    EXPECT_TRUE(alert->isVisible());
}

TEST_F(FileNotFoundWindowTest, DeleteFileNotificationConfirmsOnlyTheAlertItNames)
{
    FileNotFoundWindow* first = make();
    FileNotFoundWindow* second = make();
    using Reports = QList<std::pair<FileNotFoundWindow*, qint64>>;
    Reports reports;
    for (FileNotFoundWindow* alert : {first, second}) {
        alert->setAttribute(Qt::WA_DeleteOnClose, false);
        alert->setOperationHandle([&](FileNotFoundWindow* sender, qint64 code) {
            reports.append({sender, code});
        });
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    center.postNotificationName(kNotificationDeleteFile, second);
    EXPECT_EQ(reports, (Reports{{second, 1}}));

    // A post that names no alert, or something else, confirms none.
    reports.clear();
    center.postNotificationName(kNotificationDeleteFile);
    center.postNotificationName(kNotificationDeleteFile, &reports);
    EXPECT_TRUE(reports.isEmpty());

    // A closed alert no longer listens, even when shown again.
    first->close();
    first->show();
    center.postNotificationName(kNotificationDeleteFile, first);
    center.postNotificationName(kNotificationDeleteFile, second);
    EXPECT_EQ(reports, (Reports{{second, 1}}));
}

TEST_F(FileNotFoundWindowTest, HandlerEndsASheetAndTheAlertGoesAway)
{
    QWidget parent;
    parent.resize(800, 600);
    ASSERT_TRUE(vdtest::showPassive(&parent));
    QPointer<FileNotFoundWindow> alert = FileNotFoundWindow::window();
    alert->updateInfoDict(allThree());
    qint64 got = -1;
    alert->setOperationHandle([&](FileNotFoundWindow* sender, qint64 code) {
        got = code;
        WindowPresentation::endSheet(&parent, sender);
        sender->close();
    });
    WindowPresentation::beginSheet(&parent, alert);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert.data()));
    EXPECT_EQ(WindowPresentation::attachedSheet(&parent), alert.data());
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    // Centred on the parent, hanging from its top edge.
    EXPECT_TRUE(vdtest::waitForFrame(alert, [&](const QRectF& sheet) {
        const QRectF host = windowFrame(&parent);
        return std::abs(sheet.center().x() - host.center().x()) <= 1 &&
               std::abs(sheet.y() + sheet.height() - (host.y() + host.height())) <= 1;
    }));

    vdtest::click(alert->otherBtn());
    EXPECT_EQ(got, 2);
    EXPECT_EQ(WindowPresentation::attachedSheet(&parent), nullptr);
    EXPECT_TRUE(vdtest::waitDeleted(alert));
}

TEST_F(FileNotFoundWindowTest, DrawsItsDarkPanelAndAccentConfirmButton)
{
    FileNotFoundWindow* alert = make();
    alert->updateInfoDict(allThree());
    ASSERT_TRUE(vdtest::showPassive(alert));
    const QImage image = alert->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(5, 5), HexColors::hex("#36353D")));
    const QPoint openCentre = alert->openBtn()->geometry().center();
    // Sample beside the title text, inside the filled button.
    const QPoint sample(alert->openBtn()->geometry().left() + 4, openCentre.y());
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(sample), HexColors::accentColor()));
    const QPoint cancelSample(alert->cancelBtn()->geometry().left() + 6,
                              alert->cancelBtn()->geometry().center().y());
    // The cancel button is a faint accent wash over the dark panel.
    const QColor wash = image.pixelColor(cancelSample);
    EXPECT_GT(wash.blue(), HexColors::hex("#36353D").blue());
    EXPECT_FALSE(vdtest::sameColor(wash, HexColors::accentColor()));
}

} // namespace

namespace {

TEST(FileNotFoundWindowPresentation, FreeStandingAndModalPresentations)
{
    FileNotFoundWindow* alert = FileNotFoundWindow::window();
    QPointer<FileNotFoundWindow> guard(alert);
    alert->updateInfoDict(
        {{kAlertWindowTitleKey, QStringLiteral("Note")}, {kAlertWindowConfirmBtnKey, QStringLiteral("OK")}});
    setWindowLevel(alert, kMainMenuWindowLevel);
    alert->show();
    centerWindow(alert);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    EXPECT_TRUE(alert->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(vdtest::waitForFrame(alert, [&](const QRectF& frame) {
        return std::abs(frame.center().x() - visibleFrameOfScreen(alert).center().x()) <= 1;
    }));

    // Run application-modal, the handler stops the run with its code.
    alert->setOperationHandle([](FileNotFoundWindow* sender, qint64 code) {
        WindowPresentation::stopModal(int(code));
        setWindowLevel(sender, kNormalWindowLevel);
        sender->close();
    });
    QTimer::singleShot(50, alert, [alert] { vdtest::click(alert->openBtn()); });
    EXPECT_EQ(WindowPresentation::runModalForWindow(alert), 1);
    EXPECT_FALSE(WindowPresentation::isRunningModal());
    EXPECT_TRUE(vdtest::waitDeleted(guard));
}

} // namespace

} // namespace app
