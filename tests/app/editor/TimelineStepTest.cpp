#include "EditorFixture.h"

#include "app/editor/timeline/TimeLineView.h"

#include "support/EventCounter.h"

#include <QLabel>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using app::EditWindow;
using app::TimeLineView;

class RulerScrollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<vdtest::HostWindow>(QPoint(40, 40), QSize(1124, 200));
        ruler = new TimeLineView(host.get());
        ruler->setGeometry(0, 80, 1124, 30);
        ruler->setFrontOffset(76);
    }
    // The labels in sight by their text.
    std::map<QString, QLabel*> shownLabels() const
    {
        std::map<QString, QLabel*> shown;
        for (QLabel* label : ruler->timeLbls()) {
            if (!label->isHidden())
                shown[label->text()] = label;
        }
        return shown;
    }
    int shownMarks() const
    {
        return int(std::count_if(ruler->markViews().begin(), ruler->markViews().end(),
                                 [](const QWidget* mark) { return !mark->isHidden(); }));
    }

    std::unique_ptr<vdtest::HostWindow> host;
    TimeLineView* ruler = nullptr;
};

// Scrolled a couple of ticks at a time, as the scroll bar does: a labelled
// tick that stays in sight keeps its label, moved by the scroll, and only
// the marks and labels coming in are shown again (each show asks the display
// server where the pointer is).
TEST_F(RulerScrollTest, TicksInSightKeepTheirLabelsAndOnlyArrivingOnesAreShown)
{
    ruler->setDuration(100);
    ruler->setScale(1); // 480 pt/s: 0.1 s ticks, every second one labelled
    ASSERT_TRUE(vdtest::showPassive(host.get()));
    vdtest::EventCounter labelShows(QEvent::Show);
    vdtest::EventCounter markShows(QEvent::Show);
    for (QLabel* label : ruler->timeLbls())
        label->installEventFilter(&labelShows);
    for (QWidget* mark : ruler->markViews())
        mark->installEventFilter(&markShows);
    float progress = 0.3f;
    ruler->setProgress(progress);
    const double tickWidth = ruler->pixPerSeconds() * ruler->timeStamp();
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE(step);
        const std::map<QString, QLabel*> before = shownLabels();
        std::map<QLabel*, int> xBefore;
        for (const auto& [text, label] : before)
            xBefore[label] = label->x();
        const int marksBefore = shownMarks();
        const double originBefore = ruler->originTime();
        labelShows.count = markShows.count = 0;

        progress += step % 3 == 2 ? -0.001f : 0.002f; // about 2 ticks on, now and then 1 back
        ruler->setProgress(progress);
        const double moved = (ruler->originTime() - originBefore) * ruler->pixPerSeconds();
        ASSERT_GT(std::abs(moved), tickWidth / 2);
        ASSERT_LT(std::abs(moved), 4 * tickWidth);

        int arrived = 0;
        for (const auto& [text, label] : shownLabels()) {
            const auto kept = before.find(text);
            if (kept == before.end()) {
                ++arrived;
                continue;
            }
            EXPECT_EQ(kept->second, label) << qPrintable(text);
            EXPECT_NEAR(label->x(), xBefore[label] - moved, 1) << qPrintable(text);
        }
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(labelShows.count, arrived);
        // At most the ticks scrolled in, and one for rounding at the edge.
        EXPECT_LE(markShows.count, int(std::ceil(std::abs(moved) / tickWidth)) + 1);
        EXPECT_NEAR(shownMarks(), marksBefore, 1);
    }
}

// Jumped further than the ticks in sight, as a click into the scroll bar
// does: the labels take the new times, but each stays shown or hidden as
// it was but for a few at the ends, so hardly any is shown again.
TEST_F(RulerScrollTest, ALongJumpShowsHardlyAnyLabelAgain)
{
    ruler->setDuration(100);
    ruler->setScale(1); // 0.1 s ticks, every second one labelled
    ASSERT_TRUE(vdtest::showPassive(host.get()));
    ruler->setProgress(0.1f);
    vdtest::EventCounter labelShows(QEvent::Show);
    for (QLabel* label : ruler->timeLbls())
        label->installEventFilter(&labelShows);
    const qsizetype ticks = ruler->timeLbls().size();
    ASSERT_GT(ticks, 10);
    const double tickWidth = ruler->pixPerSeconds() * ruler->timeStamp();
    for (const float progress : {0.5f, 0.2113f, 0.7f, 0.4567f, 0.9f, 0.1f}) {
        SCOPED_TRACE(progress);
        const double originBefore = ruler->originTime();
        labelShows.count = 0;
        ruler->setProgress(progress);
        ASSERT_GT(std::abs(ruler->originTime() - originBefore) * ruler->pixPerSeconds(), double(ticks) * tickWidth);
        EXPECT_LE(labelShows.count, 3);
        EXPECT_FALSE(shownLabels().empty());
    }
}

using EditorMenuStateTest = vdtest::EditorTest;

// The menu state reaches every open editor, and an editor that has gone
// hears of nothing.
TEST_F(EditorMenuStateTest, EveryOpenEditorHearsOfAChangeAndAGoneOneDoesNot)
{
    const QPointer<EditWindow> first = EditWindow::window();
    QPointer<EditWindow> second = EditWindow::window();
    QSignalSpy firstHeard(first.data(), &EditWindow::menuStateChanged);
    QSignalSpy secondHeard(second.data(), &EditWindow::menuStateChanged);

    EditWindow::setCurrentWindow(first);
    EXPECT_EQ(firstHeard.count(), 1);
    EXPECT_EQ(secondHeard.count(), 1) << "not only the current editor";

    delete second.data();
    EditWindow::setCurrentWindow(first);
    EXPECT_EQ(firstHeard.count(), 2);
    EXPECT_EQ(secondHeard.count(), 1);
}
