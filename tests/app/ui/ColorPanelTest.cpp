#include "app/ui/ColorPanel.h"
#include "app/ui/ColorSwatchButton.h"
#include "app/ui/HexColorField.h"

#include "UiTestSupport.h"
#include "app/ui/LayerStyle.h"
#include "platform/foundation/Localized.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(HexColorFieldRules, EntriesAreSixHexDigitsOrTheLocalisedNone)
{
    struct Case
    {
        const char* text;
        std::optional<QColor> color;
    };
    const Case cases[] = {
        {"ff4d49", QColor(0xFF, 0x4D, 0x49)},  {"##ff4d49", QColor(0xFF, 0x4D, 0x49)},
        {"#FF4D49", QColor(0xFF, 0x4D, 0x49)}, {"fff", std::nullopt},
        {"12ab3", std::nullopt},               {"ff4d4", std::nullopt},
        {"ff4d49aa", std::nullopt},            {"gg4d49", std::nullopt},
        {"", std::nullopt},                    {"none", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexColorField::colorForEntry(QString::fromLatin1(c.text)), c.color);
    }
    EXPECT_EQ(HexColorField::colorForEntry(platform::localized("None")), QColor(Qt::transparent));

    QColor half(0x12, 0xAB, 0x34);
    half.setAlphaF(0.5);
    EXPECT_EQ(HexColorField::stringForColor(half), QStringLiteral("#12AB34")) << "alpha dropped";
    EXPECT_EQ(HexColorField::stringForColor(QColor(0, 0, 0, 0)), platform::localized("None"));
    EXPECT_EQ(HexColorField::stringForColor(QColor()), platform::localized("None"));
    EXPECT_EQ(HexColorField::colorString(QColor(0, 0, 0, 0)), QStringLiteral("None"));
    EXPECT_EQ(HexColorField::colorString(QColor(0x3B, 0x99, 0xFC)), QStringLiteral("#3B99FC"));
}

TEST(HexColorFieldTest, AFinishedEntryTakesEffectOrPutsTheFieldBack)
{
    vdtest::HostWindow host(QPoint(100, 100), QSize(300, 100));
    auto* field = new QLineEdit(&host);
    field->setGeometry(10, 10, 120, 24);
    auto* other = new QLineEdit(&host);
    other->setGeometry(10, 50, 120, 24);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QList<QColor> entered;
    HexColorField::watch(field, [] { return QStringLiteral("#3B99FC"); },
                         [&](const QColor& color) { entered << color; });

    const auto type = [&](const QString& text) {
        field->setFocus();
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    type(QStringLiteral("##ff4d49"));
    ASSERT_EQ(entered.size(), 1);
    EXPECT_EQ(entered[0], QColor(0xFF, 0x4D, 0x49));
    EXPECT_TRUE(HexColorField::isEditing({other, field}));

    type(QStringLiteral("12ab3"));
    EXPECT_EQ(entered.size(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("#3B99FC"));

    field->setFocus();
    field->setText(QStringLiteral("00ff00"));
    HexColorField::abortEditing(field);
    EXPECT_EQ(entered.size(), 1) << "an aborted entry is not taken";
    EXPECT_EQ(field->text(), QStringLiteral("#3B99FC"));
    EXPECT_FALSE(HexColorField::isEditing({other, field}));

    field->setFocus();
    field->setText(QStringLiteral("00FF00"));
    HexColorField::endEditing(field);
    ASSERT_EQ(entered.size(), 2);
    EXPECT_EQ(entered[1], QColor(0, 255, 0));
}

TEST(ColorSwatchButtonTest, AClearColourShowsThePictureAndOthersTheirFill)
{
    QPushButton button;
    button.resize(40, 26);
    QColor half(0x12, 0xAB, 0x34);
    half.setAlphaF(0.5);
    ColorSwatchButton::setColor(&button, half);
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_EQ(ColorSwatchButton::color(&button), half) << "a swatch keeps its alpha";
    ColorSwatchButton::setColor(&button, QColor(Qt::transparent));
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(ColorSwatchButton::color(&button).alpha(), 0);
}

class ColorPanelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        panel.releaseTarget(&target);
        panel.close();
    }

    ColorPanel& panel = ColorPanel::sharedColorPanel();
    QObject target;
    QList<QColor> picked;
};

TEST_F(ColorPanelTest, TheTargetHearsPickedColoursWithOrWithoutAlpha)
{
    EXPECT_EQ(&ColorPanel::sharedColorPanel(), &panel);
    panel.setTarget(&target, [&](const QColor& color) { picked << color; });
    panel.setColor(QColor(10, 20, 30));
    EXPECT_TRUE(picked.isEmpty()) << "setting the colour reports nothing";
    EXPECT_EQ(panel.color(), QColor(10, 20, 30));

    QColor half(200, 100, 50);
    half.setAlpha(128);
    panel.setShowsAlpha(true);
    panel.window()->setCurrentColor(half);
    panel.setShowsAlpha(false);
    panel.window()->setCurrentColor(QColor(1, 2, 3, 128));
    // The dialog may pass through the opaque colour on its way to one with
    // alpha; the last report is the pick.
    ASSERT_GE(picked.size(), 2);
    EXPECT_EQ(picked[picked.size() - 2], half);
    EXPECT_EQ(picked.last(), QColor(1, 2, 3)) << "opaque without the opacity control";

    {
        QObject other;
        panel.setTarget(&other, [&](const QColor& color) { picked << color; });
        panel.releaseTarget(&target);
        EXPECT_EQ(panel.target(), &other) << "only the target lets itself go";
    }
    const qsizetype heard = picked.size();
    panel.window()->setCurrentColor(Qt::red);
    EXPECT_EQ(picked.size(), heard) << "a gone target hears nothing";
}

TEST_F(ColorPanelTest, ClosingReportsWillCloseOnceForEachWayOut)
{
    int closes = 0;
    QObject::connect(&panel, &ColorPanel::willClose, &target, [&] { ++closes; });
    panel.orderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isColorPanel(panel.window()));
    EXPECT_FALSE(panel.window()->isModal());
    panel.close();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(panel.isVisible());

    panel.orderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
    QTest::keyClick(panel.window(), Qt::Key_Escape);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !panel.isVisible(); }));
    EXPECT_EQ(closes, 2);
}

} // namespace

} // namespace app
