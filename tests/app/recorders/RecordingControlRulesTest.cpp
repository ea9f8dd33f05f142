#include "app/recorders/RecordingControlRules.h"

#include "app/ui/HexColors.h"

#include <gtest/gtest.h>

namespace app {

namespace {

using Control = RecordingControlRules;

TEST(RecordingControlRules, ControlBarPlacement)
{
    const QSizeF display(1440, 900), bar(200, 40);
    struct Case
    {
        QRectF area;
        bool windowRecording;
        std::optional<QPointF> origin;
    };
    const Case cases[] = {
        {{100, 200, 800, 600}, true, QPointF(695, 155)}, // below
        {{100, 20, 800, 600}, true, QPointF(695, 625)},  // no room below: above
        {{300, 20, 800, 860}, true, QPointF(95, 25)},    // left
        {{0, 20, 800, 860}, true, QPointF(805, 25)},     // right
        {{0, 0, 1440, 900}, true, QPointF(1235, 5)},     // inside, window recording
        {{0, 0, 1440, 900}, false, std::nullopt},        // inside is only for window recording
        {{0, 0, 150, 900}, true, QPointF(155, 5)},
        {{1000, 100, 600, 300}, true, QPointF(1235, 55)}, // past the right edge: W stands for maxX
    };
    for (const Case& c : cases)
        EXPECT_EQ(Control::controlBarOrigin(c.area, display, bar, c.windowRecording), c.origin)
            << c.area.x() << "," << c.area.y() << " " << c.area.width() << "x" << c.area.height();
}

TEST(RecordingControlRules, TimeTextCountsUpOrDown)
{
    struct Case
    {
        float duration;
        qint64 limit;
        QString text;
    };
    const Case cases[] = {
        {100.7f, 3600, "00:58:20"}, {3700.f, 3600, "00:00:00"}, {3725.9f, -1, "01:02:05"},
        {3725.9f, 0, "01:02:05"},   {0.f, 60, "00:01:00"},      {360000.f, -1, "100:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Control::timeText(c.duration, c.limit), c.text) << c.duration << " " << c.limit;
}

TEST(RecordingControlRules, LengthLimitStopsWhenReached)
{
    EXPECT_FALSE(Control::lengthReached(59.99f, 60));
    EXPECT_TRUE(Control::lengthReached(60.0f, 60));
    EXPECT_TRUE(Control::lengthReached(61.5f, 60));
    EXPECT_FALSE(Control::lengthReached(5000.f, -1));
    EXPECT_FALSE(Control::lengthReached(5000.f, 0));
}

TEST(RecordingControlRules, HintLineColoursTheKeys)
{
    const QColor blue = HexColors::hex("#3B99FC");
    const AttributedString pause = Control::hintLine(QStringLiteral("Ctrl+Shift+P"), true);
    EXPECT_EQ(pause.string(), "Ctrl+Shift+P Pause/Resume Recording");
    EXPECT_EQ(pause.attributesAt(0).foregroundColor, blue);
    EXPECT_EQ(pause.attributesAt(11).foregroundColor, blue);
    EXPECT_EQ(pause.attributesAt(12).foregroundColor, QColor(Qt::white));
    EXPECT_EQ(pause.attributesAt(12).font->pixelSize(), 14);

    const AttributedString none = Control::hintLine(QString(), false);
    EXPECT_EQ(none.string(), " Start/Stop Recording");
    for (qsizetype i = 0; i < none.length(); ++i)
        EXPECT_EQ(none.attributesAt(i).foregroundColor, QColor(Qt::white));
}

TEST(RecordingControlRules, DisplayCropInPixelsFromTheTop)
{
    const QSizeF display(1440, 900);
    // A whole-display pick crops nothing, at any scale: every row is recorded.
    EXPECT_EQ(Control::displayCrop(QRectF(0, 0, 1440, 900), display, 1), QRectF());
    EXPECT_EQ(Control::displayCrop(QRectF(0, 0, 1440, 900), display, 2), QRectF());
    // One point short of it is an area like any other.
    EXPECT_EQ(Control::displayCrop(QRectF(0, 1, 1440, 899), display, 1), QRectF(0, 0, 1440, 899));
    // An area: y flipped to the top-left origin, then scaled to pixels.
    EXPECT_EQ(Control::displayCrop(QRectF(100, 200, 800, 600), display, 1), QRectF(100, 100, 800, 600));
    EXPECT_EQ(Control::displayCrop(QRectF(100, 200, 800, 600), display, 2), QRectF(200, 200, 1600, 1200));
}

} // namespace

} // namespace app
