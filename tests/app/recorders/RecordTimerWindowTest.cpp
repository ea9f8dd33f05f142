#include "app/recorders/RecordTimerWindow.h"

#include "app/capture/TimerInputView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/HexColors.h"
#include "app/ui/WindowMenuEntries.h"

#include "support/Images.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace app {

namespace {

bool listedInWindowsMenu(const QWidget* window)
{
    const QList<WindowMenuEntries::Entry> entries = WindowMenuEntries::shared().entries();
    return std::any_of(entries.begin(), entries.end(),
                       [window](const WindowMenuEntries::Entry& entry) { return entry.window == window; });
}

// Each case gets the shared window fresh, as the first caller finds it,
// whatever window an earlier suite's recorder left loaded.
class RecordTimerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        delete RecordTimerWindow::loadedWindow();
        window = RecordTimerWindow::window();
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setHander([this](qint64 start, qint64 length) { handed.emplace_back(start, length); });
    }
    void TearDown() override { delete RecordTimerWindow::loadedWindow(); }

    RecordTimerWindow* window = nullptr;
    std::vector<std::pair<qint64, qint64>> handed;
};

TEST_F(RecordTimerWindowTest, OneWindowServesTheProcessUntilItIsGone)
{
    EXPECT_EQ(RecordTimerWindow::window(), window);
    EXPECT_EQ(RecordTimerWindow::loadedWindow(), window);
    EXPECT_FALSE(window->isVisible());
    delete window;
    EXPECT_EQ(RecordTimerWindow::loadedWindow(), nullptr);
    window = RecordTimerWindow::window();
    EXPECT_NE(window, nullptr);
    EXPECT_EQ(RecordTimerWindow::loadedWindow(), window);
}

// "Done" hands the values the switches and kinds stand for: -1 for a section
// switched off or not offered, the kinds' own lengths, and a custom length
// from the lists as setDuration selected them (hours at most 23).
TEST_F(RecordTimerWindowTest, DoneHandsWhatTheSectionsShow)
{
    const struct
    {
        const char* what;
        bool startOffered, startOn, lengthOn;
        qint64 startTI, setDuration;
        void (RecordTimerWindow::*kind)();
        qint64 start, length;
    } cases[] = {
        {"both off", true, false, false, 3600, 600, &RecordTimerWindow::customAction, -1, -1},
        {"midnight start", true, true, false, 0, 0, &RecordTimerWindow::min30Action, 0, -1},
        {"start not offered", false, true, true, 3600, 0, &RecordTimerWindow::min60Action, -1, 3600},
        {"thirty minutes", true, true, true, 45296, 5400, &RecordTimerWindow::min30Action, 45296, 1800},
        {"sixty minutes", true, false, true, 0, 5400, &RecordTimerWindow::min60Action, -1, 3600},
        {"custom", true, false, true, 0, 5400, &RecordTimerWindow::customAction, -1, 5400},
        {"custom, over a day", true, false, true, 0, 90000, &RecordTimerWindow::customAction, -1, 82800},
        {"custom, zero", true, false, true, 0, 0, &RecordTimerWindow::customAction, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handed.clear();
        window->setStartControlEnabed(c.startOffered);
        window->setStartTI(c.startTI);
        window->setDuration(c.setDuration);
        window->setStartControlOpened(c.startOn);
        window->setDurationControlOpened(c.lengthOn);
        (window->*c.kind)();
        window->show();
        window->doneBtn()->click();
        EXPECT_FALSE(window->isVisible());
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0], std::make_pair(c.start, c.length));
    }
}

// The lists are read only for a custom length; setDuration leaves the kind.
TEST_F(RecordTimerWindowTest, ListsCountOnlyForACustomLength)
{
    window->setDurationControlOpened(true);
    window->min30Btn()->click();
    window->setDuration(5400);
    EXPECT_EQ(window->controlType(), RecordTimerWindow::kThirtyMinutesControl);
    EXPECT_EQ(window->duration(), 1800);
    window->customBtn()->click();
    EXPECT_EQ(window->duration(), 5400);
    EXPECT_EQ(window->hourPopView()->items().value(qsizetype(window->hourPopView()->indexOfSelected())),
              "1 Hour");
    EXPECT_EQ(window->minPopView()->items().value(qsizetype(window->minPopView()->indexOfSelected())),
              "30 Mins");
    EXPECT_EQ(window->hourPopView()->items().size(), 24);
    EXPECT_EQ(window->secPopView()->items().last(), "59 Seconds");
}

// The close button hides the window and tells only the disappear handler;
// the window lives on for the next caller and leaves the Windows menu.
TEST_F(RecordTimerWindowTest, CloseButtonCallsOnlyTheDisappearHandler)
{
    int disappeared = 0;
    window->setDisapperHander([&] { ++disappeared; });
    WindowMenuEntries::shared().addWindowsItem(window, QStringLiteral("Schedule Recording"));
    ASSERT_TRUE(vdtest::showPassive(window));
    QToolButton* close = nullptr;
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (button->isVisible() && button->toolTip() == "Close")
            close = button;
    }
    ASSERT_NE(close, nullptr);
    close->click();

    EXPECT_EQ(disappeared, 1);
    EXPECT_TRUE(handed.empty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(RecordTimerWindow::loadedWindow(), window);
    EXPECT_FALSE(listedInWindowsMenu(window));
}

// The switches and kinds show and hide the sections' parts; the window fits
// its height to them and keeps its top edge, the start section above the
// length section above Done.
TEST_F(RecordTimerWindowTest, SectionsStackAndTheWindowFitsThem)
{
    window->setStartControlEnabed(true);
    window->move(300, 200);
    QWidget* startTimer = window->startTIInputView()->parentWidget();
    QWidget* startSection = startTimer->parentWidget();
    QWidget* lengthSection = window->customTimeView()->parentWidget();

    const int closed = window->height();
    window->startCTSwitch()->click();
    EXPECT_TRUE(window->startControlOpened());
    EXPECT_FALSE(startTimer->isHidden());
    EXPECT_EQ(window->height(), closed + startTimer->height());

    window->durationCrontrolSwitch()->click();
    window->customBtn()->click();
    EXPECT_FALSE(window->customTimeView()->isHidden());
    const int custom = window->height();
    window->min60Btn()->click();
    EXPECT_TRUE(window->customTimeView()->isHidden());
    EXPECT_EQ(window->height(), custom - window->customTimeView()->height());

    EXPECT_EQ(window->pos(), QPoint(300, 200));
    EXPECT_EQ(startSection->geometry().bottom() + 1, lengthSection->y());
    EXPECT_EQ(lengthSection->geometry().bottom() + 1, window->doneBtn()->parentWidget()->parentWidget()->y());
    EXPECT_EQ(startSection->parentWidget()->geometry().bottom() + 1, window->height());

    // Offered alone, the length section carries the window's subject, with
    // its switch after the text.
    window->setStartControlEnabed(false);
    EXPECT_TRUE(startSection->isHidden());
    EXPECT_EQ(window->durationCrontrolTitleLbl()->text(), "Schedule Recording");
    window->setStartControlEnabed(true);
    EXPECT_EQ(window->durationCrontrolTitleLbl()->text(), "Dedudo Recording Length");
    const QLabel* title = window->durationCrontrolTitleLbl();
    EXPECT_NEAR(window->durationCrontrolSwitch()->x(),
                title->x() + title->fontMetrics().horizontalAdvance(title->text()) + 10, 2);
}

// On the screen: the dark window, the title in its bar, the switch that is
// on drawn blue and the one that is off not, the chosen kind framed in the
// accent colour and the others not, and the accent Done button.
TEST_F(RecordTimerWindowTest, ScreenshotShowsTheChoices)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    window->setStartControlEnabed(true);
    window->setStartControlOpened(false);
    window->setDurationControlOpened(true);
    window->min60Btn()->click();
    ASSERT_TRUE(vdtest::showPassive(window));
    const QImage shot = window->grab().toImage();
    const auto at = [&](const QWidget* part, QPoint offset) {
        return shot.pixelColor(part->mapTo(window, QPoint(0, 0)) + offset);
    };
    const QColor accent = HexColors::accentColor();
    const QColor background = HexColors::hex("#36353D");

    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(4, shot.height() - 4), background, 3));
    int titlePixels = 0;
    const QLabel* title = window->titleLbl();
    for (int x = 0; x < title->width(); ++x)
        titlePixels += at(title, QPoint(x, title->height() / 2)).lightness() > 110 ? 1 : 0;
    EXPECT_GT(titlePixels, 10);

    const QPushButton* on = window->durationCrontrolSwitch();
    const QPushButton* off = window->startCTSwitch();
    EXPECT_TRUE(vdtest::closeColour(at(on, QPoint(4, on->height() / 2)), accent, 12));
    EXPECT_FALSE(vdtest::closeColour(at(off, QPoint(4, off->height() / 2)), accent, 60));

    const QPushButton* chosen = window->min60Btn();
    const QPushButton* other = window->min30Btn();
    EXPECT_TRUE(vdtest::closeColour(at(chosen, QPoint(chosen->width() / 2, 0)), accent, 30));
    EXPECT_FALSE(vdtest::closeColour(at(other, QPoint(other->width() / 2, 0)), accent, 60));
    EXPECT_TRUE(
        vdtest::closeColour(at(window->doneBtn(), QPoint(3, window->doneBtn()->height() / 2)), accent, 6));
}

} // namespace

} // namespace app
