#include "app/ui/HelpWindow.h"

#include "UiTestSupport.h"
#include "app/ui/HexColors.h"
#include "app/ui/WindowMenuEntries.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

class HelpWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HelpWindow::setBrowserOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    void TearDown() override
    {
        HelpWindow::setBrowserOpener([](const QUrl&) { return true; });
        for (auto& window : made) {
            if (window)
                window->close();
        }
        for (auto& window : made)
            vdtest::waitDeleted(window);
    }
    HelpWindow* make()
    {
        HelpWindow* window = HelpWindow::window();
        made.append(window);
        return window;
    }
    QList<QUrl> opened;
    QList<QPointer<HelpWindow>> made;
};

TEST(HelpWindowRules, AddressesInsideTheGuideStay)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://www.vidlark.com/faq", true},
        {"https://www.vidlark.com/faq/recording#audio", true},
        {"https://www.vidlark.com/download", false},
        {"https://example.org/?from=https://www.vidlark.com/faq",
         true}, // the rule looks for the text anywhere
        {"mailto:support@vidlark.com", false},
    };
    for (const auto& [address, stays] : cases)
        EXPECT_EQ(HelpWindow::staysInGuide(QUrl(QString::fromLatin1(address))), stays) << address;
}

TEST_F(HelpWindowTest, OpensTheGuideAndKeepsOneWindowAndOneMenuEntry)
{
    QPointer<HelpWindow> first = make();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromLatin1(HelpWindow::kGuideAddressKey))});
    EXPECT_EQ(first->titleLbl()->text(), QStringLiteral("Vidlark Dedudo User Guide"));
    first->show();
    QPointer<HelpWindow> second = make();
    EXPECT_TRUE(vdtest::waitDeleted(first));
    int entries = 0;
    for (const auto& entry : WindowMenuEntries::shared().entries()) {
        if (qobject_cast<HelpWindow*>(entry.window.data())) {
            ++entries;
            EXPECT_EQ(entry.title, QStringLiteral("Vidlark Dedudo User Guide"));
        }
    }
    EXPECT_EQ(entries, 1);
    second->close();
    EXPECT_TRUE(WindowMenuEntries::shared().entries().isEmpty());
}

TEST_F(HelpWindowTest, LinksOutsideTheGuideLeaveThePageAsItWas)
{
    HelpWindow* window = make();
    const QUrl guide(QString::fromLatin1(HelpWindow::kGuideAddressKey));
    window->openAddress(QUrl(QStringLiteral("https://example.org/")));
    EXPECT_EQ(window->currentAddress(), guide);
    const QUrl page(QStringLiteral("https://www.vidlark.com/faq/export"));
    window->openAddress(page);
    EXPECT_EQ(window->currentAddress(), page);
    EXPECT_EQ(opened.size(), 3);

    ASSERT_TRUE(vdtest::showPassive(window));
    vdtest::click(window->openBtn());
    EXPECT_EQ(opened.last(), page);
}

TEST_F(HelpWindowTest, DrawsDarkContentUnderABlackTitleBar)
{
    HelpWindow* window = make();
    ASSERT_TRUE(vdtest::showPassive(window));
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(10, 10), Qt::black));
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(10, window->height() - 10), HexColors::hex("#29272E")));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace

} // namespace app
