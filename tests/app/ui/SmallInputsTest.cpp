#include "app/ui/ProgressView.h"
#include "app/ui/SizeInputView.h"
#include "app/ui/WNPageIndicator.h"

#include "UiTestSupport.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ViewGeometry.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(ProgressViewLayout, PartsFollowTheValue)
{
    struct Case
    {
        const char* name;
        QSizeF view;
        bool vertical;
        float value;
        QRectF left, right, bar;
    };
    const QSizeF track(4, 4);
    const QSizeF knob(12, 12);
    const Case cases[] = {
        {"half of a 220 slider", {220, 20}, false, 0.5f, {5, 8, 105, 4}, {110, 8, 105, 4}, {104, 4, 12, 12}},
        {"empty", {220, 20}, false, 0.0f, {5, 8, 5, 4}, {10, 8, 205, 4}, {4, 4, 12, 12}},
        {"full", {220, 20}, false, 1.0f, {5, 8, 205, 4}, {210, 8, 5, 4}, {204, 4, 12, 12}},
        {"ties round to even", {221, 20}, false, 0.5f, {5, 8, 105, 4}, {110, 8, 106, 4}, {104, 4, 12, 12}},
        {"vertical fills from the bottom",
         {30, 120},
         true,
         0.25f,
         {13, 5, 4, 30},
         {13, 35, 4, 80},
         {9, 29, 12, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = ProgressView::layoutFor(c.view, c.vertical, c.value, track, track, knob);
        EXPECT_EQ(layout.left, c.left);
        EXPECT_EQ(layout.right, c.right);
        EXPECT_EQ(layout.bar, c.bar);
    }
}

TEST(ProgressViewLayout, PointerMapsToTheValueAlongTheTrack)
{
    const std::pair<qreal, float> cases[] = {{5, 0},   {10, 0},  {110, 0.5f}, {210, 1},
                                             {215, 1}, {400, 1}, {-20, 0}};
    for (const auto& [x, value] : cases)
        EXPECT_FLOAT_EQ(ProgressView::valueForLocation({220, 20}, false, {x, 10}), value) << x;
    EXPECT_FLOAT_EQ(ProgressView::valueForLocation({20, 220}, true, {10, 60}), 0.25f);
}

TEST(ProgressViewWidget, ClampsReportsPhasesAndIgnoresTheMouseWhenDisabled)
{
    QWidget window;
    window.resize(300, 80);
    auto* slider = new ProgressView(&window);
    slider->setGeometry(10, 10, 220, 20);
    ASSERT_TRUE(vdtest::showPassive(&window));
    EXPECT_FALSE(slider->isVertical());
    EXPECT_FLOAT_EQ(slider->currentValue(), 1.0f);
    slider->setCurrentValue(-1);
    EXPECT_FLOAT_EQ(slider->currentValue(), 0.0f);
    slider->setCurrentValue(3);
    EXPECT_FLOAT_EQ(slider->currentValue(), 1.0f);

    QList<std::pair<int, float>> reports;
    slider->setValueHander([&](int state, float value) { reports.append({state, value}); });
    vdtest::press(slider, QPoint(110, 10));
    vdtest::move(slider, QPoint(60, 10));
    vdtest::release(slider, QPoint(60, 10));
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[0], (std::pair<int, float>{ProgressView::Pressed, 0.5f}));
    EXPECT_EQ(reports[1], (std::pair<int, float>{ProgressView::Dragged, 0.25f}));
    EXPECT_EQ(reports[2], (std::pair<int, float>{ProgressView::Released, 0.25f}));
    EXPECT_EQ(viewFrame(slider->barView()).center().x(), 60);

    slider->setEnabled(false);
    EXPECT_DOUBLE_EQ(alphaValue(slider), 0.5);
    vdtest::click(slider, QPoint(200, 10));
    EXPECT_EQ(reports.size(), 3);
    EXPECT_FLOAT_EQ(slider->currentValue(), 0.25f);

    // The filled part is drawn in light paint over the window.
    slider->setEnabled(true);
    const QImage image = slider->grab().toImage();
    EXPECT_GT(image.pixelColor(30, 10).lightness(), 180);
}

TEST(SizeInputViewRules, DecreaseStopsAtTwentyTimesTheScale)
{
    struct Case
    {
        qint32 size;
        float scale;
        qint32 result;
    };
    for (const auto c :
         {Case{25, 1, 24}, Case{20, 1, 20}, Case{41, 2, 40}, Case{10, 1, 20}, Case{30, 1.5f, 30}})
        EXPECT_EQ(SizeInputView::decreasedSize(c.size, c.scale), c.result) << c.size << " " << c.scale;
}

TEST(SizeInputViewRules, TypedTextKeepsItsLeadingNumber)
{
    const std::pair<const char*, qint32> cases[] = {
        {"abc", 0}, {"12abc", 12}, {"  7", 7}, {"-3", -3}, {"", 0}, {"1920", 1920}, {"+5x", 5},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(SizeInputView::intValueOf(QString::fromLatin1(text)), value) << text;
}

TEST(SizeInputViewWidget, ButtonsAndTypingReportThroughTheHandler)
{
    // Declared before the window: a field that still has the focus when its
    // window closes finishes editing and reports once more.
    QList<qint32> reports;
    QWidget window;
    window.resize(200, 60);
    auto* input = new SizeInputView(&window);
    input->setGeometry(10, 10, 90, 28);
    input->setSize(25);
    ASSERT_TRUE(vdtest::showPassive(&window));
    EXPECT_EQ(input->inputTF()->text(), QStringLiteral("25"));

    input->setHander([&reports, input](SizeInputView* view, qint32 size) {
        EXPECT_EQ(view, input);
        reports.append(size);
    });
    vdtest::click(input->ascBtn());
    vdtest::click(input->decBtn());
    EXPECT_EQ(reports, (QList<qint32>{26, 24}));

    input->inputTF()->setFocus();
    input->inputTF()->selectAll();
    QTest::keyClicks(input->inputTF(), QStringLiteral("640px"));
    QTest::keyClick(input->inputTF(), Qt::Key_Return);
    EXPECT_EQ(reports.last(), 640);
    EXPECT_EQ(input->size(), 640);

    input->setDecEnable(false);
    EXPECT_FALSE(input->decBtn()->isEnabled());
    EXPECT_DOUBLE_EQ(alphaValue(input->decBtn()), 0.5);

    const QImage image = input->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(3, input->height() / 2), QColor(0x29, 0x27, 0x2E)));
}

TEST(WNPageIndicatorRules, RowIsCentredAndClicksReachTwoPointsOut)
{
    const auto rects = WNPageIndicator::dotRects({100, 20}, 4, {8, 8}, 10);
    ASSERT_EQ(rects.size(), 4);
    EXPECT_EQ(rects.first(), QRectF(19, 6, 8, 8));
    EXPECT_EQ(rects.last().right() - rects.first().left(), 62);
    EXPECT_EQ(WNPageIndicator::pageAt(rects, {19 + 18 + 8 + 2, 10}), 1u);      // 2 points right of dot 1
    EXPECT_EQ(WNPageIndicator::pageAt(rects, {19 + 8 + 4, 10}), std::nullopt); // 4 from each neighbour
    EXPECT_EQ(WNPageIndicator::pageAt(rects, {19 + 18 * 3 + 4, 10}), 3u);
    EXPECT_TRUE(WNPageIndicator::dotRects({100, 20}, 0, {8, 8}, 10).isEmpty());
}

TEST(WNPageIndicatorWidget, DrawsTheCurrentPageAndSelectsByClick)
{
    QWidget window;
    window.resize(200, 60);
    auto* dots = new WNPageIndicator(&window);
    dots->setGeometry(0, 0, 100, 20);
    dots->setNumberOfPages(4);
    dots->setPageIndicatorSize({8, 8});
    dots->setIndicatorMargin(10);
    dots->setSelectedColor(Qt::red);
    ASSERT_TRUE(vdtest::showPassive(&window));
    const QImage image = dots->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(23, 10), Qt::red, 10));
    EXPECT_FALSE(vdtest::sameColor(image.pixelColor(41, 10), Qt::red, 60));

    vdtest::click(dots, QPoint(19 + 18 * 2 + 4, 10));
    EXPECT_EQ(dots->currentPage(), 2u);
    dots->setCanClick(false);
    vdtest::click(dots, QPoint(23, 10));
    EXPECT_EQ(dots->currentPage(), 2u);
}

} // namespace

} // namespace app
