#include "app/ui/AttributedString.h"
#include "app/ui/ControlFitting.h"
#include "app/ui/ControlText.h"
#include "app/ui/ViewGeometry.h"

#include "UiTestSupport.h"
#include "app/ui/UiFonts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(ViewGeometryTest, ViewsMeasureInTheirParentWindowsOnTheScreenBottomUp)
{
    QWidget window;
    window.resize(400, 300);
    auto* view = new QWidget(&window);
    view->setGeometry(10, 20, 100, 50);
    // Bottom-left terms: 300 - 20 - 50 from the parent's bottom.
    EXPECT_EQ(ar_minX(view), 10);
    EXPECT_EQ(ar_minY(view), 230);
    EXPECT_EQ(ar_maxX(view), 110);
    EXPECT_EQ(ar_maxY(view), 280);
    EXPECT_EQ(ar_width(view), 100);
    EXPECT_EQ(ar_height(view), 50);
    EXPECT_EQ(ar_midX(view), 60);
    EXPECT_EQ(ar_midY(view), 255);
    setViewFrame(view, QRectF(5, 5, 20, 10));
    EXPECT_EQ(view->geometry(), QRect(5, 285, 20, 10));

    const qreal bottom = QGuiApplication::primaryScreen()->geometry().bottom() + 1;
    setWindowFrame(&window, QRectF(100, 200, 400, 300));
    EXPECT_EQ(window.geometry(), QRect(100, int(bottom) - 200 - 300, 400, 300));
    EXPECT_EQ(ar_minX(&window), 100);
    EXPECT_EQ(ar_minY(&window), 200);
    EXPECT_EQ(screenRectFromGlobal(globalRectFromScreen(QRectF(1, 2, 3, 4))), QRectF(1, 2, 3, 4));
}

TEST(ControlFittingTest, LimitsAndEdgesFollowTheMask)
{
    const QRectF frame(100, 100, 200, 40);
    const QSizeF fitted(120, 60);
    const qreal inf = std::numeric_limits<qreal>::infinity();
    struct Case
    {
        const char* name;
        int mask;
        QSizeF limits;
        QRectF result;
    };
    const Case cases[] = {
        {"width flexible, margins fixed: edges stay, height from the top",
         ViewWidthSizable,
         {200, inf},
         {100, 80, 200, 60}},
        {"nothing flexible: left and top stay", 0, {inf, inf}, {100, 80, 120, 60}},
        {"right margin flexible: left stays", ViewMaxXMargin, {inf, inf}, {100, 80, 120, 60}},
        {"left margin flexible: right stays", ViewMinXMargin, {inf, inf}, {180, 80, 120, 60}},
        {"both horizontal margins: centred", ViewMinXMargin | ViewMaxXMargin, {inf, inf}, {140, 80, 120, 60}},
        {"only the top margin: bottom stays, grows up", ViewMaxYMargin, {inf, inf}, {100, 100, 120, 60}},
        {"only the bottom margin: top stays", ViewMinYMargin, {inf, inf}, {100, 80, 120, 60}},
        {"both vertical margins: centred", ViewMinYMargin | ViewMaxYMargin, {inf, inf}, {100, 90, 120, 60}},
        {"height flexible: bottom and top stay", ViewHeightSizable, {inf, 40}, {100, 100, 120, 40}},
        {"width flexible with a margin: unbounded",
         ViewWidthSizable | ViewMinXMargin,
         {inf, inf},
         {180, 80, 120, 60}},
    };
    for (const auto& c : cases) {
        // Compared by member: fuzzy size comparison fails on infinities.
        EXPECT_EQ(fittingLimits(frame, c.mask).width(), c.limits.width()) << c.name;
        EXPECT_EQ(fittingLimits(frame, c.mask).height(), c.limits.height()) << c.name;
        EXPECT_EQ(autoSizeFitFrame(frame, c.mask, fitted), c.result) << c.name;
    }
}

TEST(ControlFittingTest, LabelsFitTheirText)
{
    QWidget window;
    window.resize(400, 300);
    auto* label = new QLabel(&window);
    label->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 13));
    label->setWordWrap(true);
    label->setText(QStringLiteral(
        "Install the audio driver to record the sound of the computer along with the screen."));
    label->setGeometry(20, 20, 200, 20);
    setAutoresizingMask(label, ViewWidthSizable | ViewMinYMargin);
    autoSizeFit(label);
    EXPECT_EQ(label->width(), 200);
    EXPECT_EQ(label->y(), 20);      // the top edge stays
    EXPECT_GT(label->height(), 30); // wrapped onto more lines
    EXPECT_EQ(aspectFitSizeInWidth(label, 200).height(), label->height());
}

TEST(AttributedTextTest, ExchangingStylesTheFirstOccurrenceOnly)
{
    const QFont regular = UiFonts::system(12);
    QFont bold = regular;
    bold.setBold(true);
    AttributedString text(QStringLiteral("Learn more about audio. Learn more later."),
                          TextAttributes{.font = regular, .foregroundColor = QColor(Qt::white)});
    const AttributedString original = text;
    text.exchangeString(QStringLiteral("missing"), bold);
    text.exchangeString(QStringLiteral("Learn more"), std::nullopt);
    EXPECT_EQ(text, original);

    text.exchangeString(QStringLiteral("Learn more"), bold);
    EXPECT_EQ(text.attributesAt(0).font, bold);
    EXPECT_EQ(text.attributesAt(0).foregroundColor, QColor(Qt::white)); // copied from its first character
    EXPECT_EQ(text.attributesAt(24).font, regular);

    text.exchangeStringLink(QStringLiteral("audio"), QUrl(QStringLiteral("https://www.vidlark.com/faq")));
    const TextAttributes link = text.attributesAt(text.string().indexOf(QStringLiteral("audio")));
    EXPECT_EQ(link.link, QUrl(QStringLiteral("https://www.vidlark.com/faq")));
    EXPECT_EQ(link.underlineStyle, 1);
    EXPECT_TRUE(text.toHtml().contains(QStringLiteral("href=\"https://www.vidlark.com/faq\"")));

    // An attribute the first character lacks is dropped over the occurrence.
    AttributedString mixed(QStringLiteral("ab"), TextAttributes{});
    mixed.setAttributes(1, 1, TextAttributes{.foregroundColor = QColor(Qt::red)});
    mixed.exchangeStringTextColor(QStringLiteral("ab"), QColor(Qt::blue));
    EXPECT_EQ(mixed.attributesAt(1).foregroundColor, QColor(Qt::blue));
    EXPECT_EQ(mixed.attributesAt(1).font, std::nullopt);
}

TEST(AttributedTextTest, ControlsStyleAndRestyleTheirOwnText)
{
    QPushButton button(QStringLiteral("Learn More"));
    const AttributedString styled = attributeStringWithString(&button, QStringLiteral("Go"));
    EXPECT_EQ(styled.attributesAt(0).foregroundColor, QColor(Qt::black)); // a plain control's colour
    EXPECT_EQ(styled.attributesAt(0).font->pixelSize(), 12);              // no font of its own

    QLabel label;
    label.setText(QStringLiteral("Plain"));
    EXPECT_EQ(defalutStringValue(&label), QStringLiteral("Plain"));
    convertToAttributeStringWithTextColor(&label, QColor(Qt::red));
    ASSERT_TRUE(attributedStringValue(&label));
    EXPECT_EQ(defalutStringValue(&label), QStringLiteral("Plain"));
    EXPECT_EQ(attributedStringValue(&label)->attributesAt(0).foregroundColor, QColor(Qt::red));

    button.setCheckable(true);
    button.setChecked(true);
    convertToAttributeStringWithTextColor(&button, QColor(Qt::green));
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(attributedTitle(&button)->string(), QStringLiteral("Learn More"));
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(Qt::green));
}

} // namespace

} // namespace app
