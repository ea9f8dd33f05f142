#include "app/ui/PromptAlertWindow.h"
#include "app/ui/VLAlertView.h"
#include "app/ui/WindowStyle.h"
#include "app/ui/ZTAlertWindow.h"

#include "UiTestSupport.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowPresentation.h"
#include "support/QtApp.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

class ParentWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(vdtest::showPassive(&parent)); }
    vdtest::HostWindow parent{{100, 100}, {800, 600}};
};

using PromptAlertWindowTest = ParentWindowTest;

TEST_F(PromptAlertWindowTest, SheetHangsFromTheParentsTopAndReportsEachButton)
{
    struct Case
    {
        const char* button;
        int code;
        bool onTouchBar;
    };
    for (const Case c : {Case{"ok", PromptAlertWindow::kOKReturnCode, false},
                         Case{"no prompt", PromptAlertWindow::kNoPromptReturnCode, false},
                         Case{"ok", PromptAlertWindow::kOKReturnCode, true},
                         Case{"no prompt", PromptAlertWindow::kNoPromptReturnCode, true}}) {
        SCOPED_TRACE(testing::Message() << c.button << (c.onTouchBar ? " on the touch bar" : ""));
        auto panel = PromptAlertWindow::window();
        QList<int> codes;
        panel->beginSheetModalForWindow(&parent, [&](int code) { codes.append(code); });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        EXPECT_TRUE(vdtest::waitForFrame(panel.get(), [&](const QRectF& frame) {
            const QRectF host = windowFrame(&parent);
            return frame == QRectF(host.center().x() - 210, host.y() + host.height() - 150, 420, 150);
        }));
        EXPECT_EQ(ChildWindows::parentWindow(panel.get()), &parent);
        // While the sheet is up the parent can neither close, minimise nor resize.
        EXPECT_EQ(styleMask(&parent), (StyleMask{false, false, false}));

        const bool ok = std::string_view(c.button) == "ok";
        if (c.onTouchBar) {
            // The bar's one item holds the same two buttons, in the panel's words.
            const QList<platform::TouchBarItem*> items = panel->touchBar().items();
            ASSERT_EQ(items.size(), 1);
            EXPECT_EQ(items[0]->identifier(), PromptAlertWindow::kTouchBarItemIdentifier);
            QPushButton* button = ok ? panel->tb_cancelBtn() : panel->tb_noPromptBtn();
            EXPECT_EQ(button->parentWidget(), items[0]->view());
            EXPECT_EQ(button->text(), (ok ? panel->cancelBtn() : panel->noPromptBtn())->text());
            EXPECT_EQ(panel->touchBar().itemForIdentifier(QStringLiteral("com.vidlark.other")), nullptr);
            button->click();
        } else {
            vdtest::click(ok ? panel->cancelBtn() : panel->noPromptBtn());
        }
        EXPECT_EQ(codes, QList<int>{c.code});
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(ChildWindows::parentWindow(panel.get()), nullptr);
        EXPECT_EQ(styleMask(&parent), (StyleMask{true, true, true}));
    }
}

TEST_F(PromptAlertWindowTest, EndingTheSheetGivesTheParentNoAbilityItLacked)
{
    setStyleMask(&parent, StyleMask{true, false, false});
    const QSize fixed = parent.size();
    auto panel = PromptAlertWindow::window();
    panel->beginSheetModalForWindow(&parent, {});
    panel->cancelAction();
    EXPECT_EQ(styleMask(&parent), (StyleMask{true, false, false}));
    EXPECT_EQ(parent.minimumSize(), fixed);
    EXPECT_EQ(parent.maximumSize(), fixed);
    // Made resizable again, it gets its own free limits back.
    setStyleMask(&parent, StyleMask{});
    EXPECT_EQ(parent.minimumSize(), QSize(0, 0));
    EXPECT_EQ(styleMask(&parent), StyleMask{});
}

TEST_F(PromptAlertWindowTest, DrawsButtonsRightAlignedOnItsPanel)
{
    auto panel = PromptAlertWindow::window();
    EXPECT_EQ(panel->cancelBtn()->geometry().right() + 1, panel->width() - 18);
    EXPECT_EQ(panel->noPromptBtn()->geometry().right() + 1, panel->cancelBtn()->x() - 5);
    EXPECT_TRUE(panel->alertLbl()->text().contains(QStringLiteral("Edit &gt; Open Recent Project")));
    // The menu path is left without the message's own colour.
    const AttributedString& message = panel->attributedMessageText();
    const qsizetype at = message.string().indexOf(QStringLiteral("Edit > Open Recent Project"));
    EXPECT_TRUE(message.attributesAt(0).foregroundColor.has_value());
    EXPECT_FALSE(message.attributesAt(at).foregroundColor.has_value());
    EXPECT_FALSE(message.attributesAt(at + 25).foregroundColor.has_value());
    EXPECT_TRUE(message.attributesAt(at + 26).foregroundColor.has_value());

    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    const QImage image = panel->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(panel->width() / 2, panel->height() - 6),
                                  HexColors::hex("#36353D")));
    const QRect ok = panel->cancelBtn()->geometry();
    EXPECT_TRUE(
        vdtest::sameColor(image.pixelColor(ok.left() + 3, ok.center().y()), HexColors::accentColor()));
}

using ZTAlertWindowTest = ParentWindowTest;

TEST(ZTAlertWindowRules, SizeFollowsTheText)
{
    EXPECT_EQ(ZTAlertWindow::sizeForTextSize(QSizeF(300, 17)), QSizeF(374, 49));
    EXPECT_EQ(ZTAlertWindow::frameCentredOver(QRectF(100, 200, 600, 400), QSizeF(374, 49)),
              QRectF(213, 375.5, 374, 49));
}

TEST_F(ZTAlertWindowTest, ShowsCentredOverItsParentThenGoesAway)
{
    QPointer<ZTAlertWindow> alert = ZTAlertWindow::showAlert(QStringLiteral("Saved"), &parent);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert.data()));
    EXPECT_EQ(alert->alertString(), QStringLiteral("Saved"));
    EXPECT_TRUE(vdtest::waitForFrame(alert, [&](const QRectF& frame) {
        const QPointF offset = frame.center() - windowFrame(&parent).center();
        return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
    }));
    EXPECT_EQ(ChildWindows::parentWindow(alert), &parent);
    const QImage image = alert->grab().toImage();
    EXPECT_LT(image.pixelColor(alert->width() / 2, 4).lightness(), 40);

    EXPECT_TRUE(vdtest::waitUntil([&] { return alert && !alert->isVisible(); }, 10000));
    EXPECT_TRUE(vdtest::waitDeleted(alert));
    EXPECT_TRUE(ChildWindows::childWindows(&parent).isEmpty());
}

TEST(VLAlertViewRules, FrameIsCentredAtLeast200WideAnd60High)
{
    EXPECT_EQ(VLAlertView::frameInHost(QSizeF(600, 400), 120), QRectF(200, 170, 200, 60));
    EXPECT_EQ(VLAlertView::frameInHost(QSizeF(600, 400), 260), QRectF(165, 170, 270, 60));
}

TEST_F(ZTAlertWindowTest, StripShowsInTheWindowAndRemovesItself)
{
    QWidget* inner = new QWidget(&parent);
    inner->setGeometry(10, 10, 50, 50);
    QPointer<VLAlertView> view = VLAlertView::alertView();
    view->showFromView(inner, QStringLiteral("Rename failed. Please do not include special characters."));
    EXPECT_EQ(view->parentWidget(), &parent);
    EXPECT_EQ(view->height(), 60);
    EXPECT_GE(view->width(), 200);
    EXPECT_NEAR(view->geometry().center().x(), parent.rect().center().x(), 1);
    const QImage image = parent.grab().toImage();
    const QPoint corner = view->geometry().topLeft() + QPoint(view->width() / 2, 3);
    EXPECT_LT(image.pixelColor(corner).lightness(), 60);
    EXPECT_TRUE(vdtest::waitDeleted(view));
}

} // namespace

} // namespace app
