#include "EditorFixture.h"

#include "app/editor/EditWindowProcessWindow.h"

#include "app/ui/WindowLevel.h"
#include "engine/metal/QVMetalImageOutput.h"
#include "engine/model/QVVideoGeneral.h"
#include "platform/foundation/Dispatch.h"

#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace app {

namespace {

// A loader that keeps the callbacks for the test to call.
struct HeldLoader
{
    EditWindowProcessWindow::LoadingProgress progress;
    EditWindowProcessWindow::LoadingCompletion completion;
    int starts = 0;
};

class EditWindowProcessWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = EditWindowProcessWindow::window();
        window->setLoader([this](EditWindowProcessWindow::LoadingProgress progress,
                                 EditWindowProcessWindow::LoadingCompletion completion) {
            ++loader.starts;
            loader.progress = std::move(progress);
            loader.completion = std::move(completion);
        });
        window->setDismissBlock([this] { ++dismissals; });
    }
    void TearDown() override { delete window.data(); }

    QPointer<EditWindowProcessWindow> window;
    HeldLoader loader;
    int dismissals = 0;
};

TEST_F(EditWindowProcessWindowTest, EveryCallMakesANewWindowAboveOthersWithItsMessage)
{
    const std::unique_ptr<EditWindowProcessWindow> other(EditWindowProcessWindow::window());
    EXPECT_NE(other.get(), window);
    EXPECT_EQ(windowLevel(window), kMainMenuWindowLevel);
    EXPECT_EQ(window->processViewLabel()->text(), "The file is loading, please wait patiently...");
    EXPECT_EQ(window->processViewBGLineV()->width(), EditWindowProcessWindow::kFillSpan);
    EXPECT_EQ(window->processViewValueLineV()->width(), 0);
    EXPECT_EQ(window->timeIndex(), 0);
    EXPECT_FALSE(window->isClosed());
}

TEST_F(EditWindowProcessWindowTest, ProgressShowsAsAFillAndAPercentageOnTheMainQueue)
{
    struct Case
    {
        int done;
        int total;
        int fill;
        const char* text;
    };
    const Case cases[] = {{21, 63, 103, "33%"}, {1, 63, 4, "1%"}, {62, 63, 304, "98%"}, {63, 63, 309, "100%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        window->processVIewValueLabel()->setText("before");
        window->processing(c.done, c.total);
        EXPECT_EQ(window->processVIewValueLabel()->text(), "before") << "in a later turn";
        ASSERT_TRUE(vdtest::waitForMainQueue());
        EXPECT_EQ(window->processViewValueLineV()->geometry(), QRect(0, 0, c.fill, 10));
        EXPECT_EQ(window->processVIewValueLabel()->text(), c.text);
    }
    // A total of nothing leaves the bar as it was.
    window->processing(0, 0);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(window->processVIewValueLabel()->text(), "100%");
}

TEST_F(EditWindowProcessWindowTest, TheLoadersEndDismissesOnceOnTheMainThreadUnlessItDidNotFinish)
{
    window->startProcess();
    ASSERT_EQ(loader.starts, 1);
    // Not finished: nothing runs.
    loader.completion(false);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(dismissals, 0);

    // Progress and the end come from the loader's own queue.
    bool onMainThread = false;
    window->setDismissBlock([&] {
        ++dismissals;
        onMainThread = QThread::currentThread() == window->thread();
    });
    platform::Dispatch::createSerial("loader")->async([this] {
        for (int done = 1; done <= 63; ++done)
            loader.progress(done, 63, QStringLiteral("kernel"));
        loader.completion(true);
    });
    ASSERT_TRUE(vdtest::waitUntil([&] { return dismissals > 0; }));
    vdtest::spin(100);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(window->processVIewValueLabel()->text(), "100%") << "the bar is full before it goes";
    EXPECT_EQ(window->processViewValueLineV()->width(), 309);
}

TEST_F(EditWindowProcessWindowTest, ClosingRunsTheCloseBlockOnceAndNoDismissFollows)
{
    ASSERT_TRUE(vdtest::showPassive(window));
    window->startProcess();
    int closes = 0;
    window->setCloseBlock([&] {
        ++closes;
        window->hide();
    });
    EXPECT_FALSE(window->close()) << "the window itself stays; its host hides it";
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(window->isClosed());
    EXPECT_FALSE(window->isVisible());
    loader.completion(true);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(dismissals, 0);
}

TEST_F(EditWindowProcessWindowTest, ClosingWithoutACloseBlockLeavesItOnScreen)
{
    ASSERT_TRUE(vdtest::showPassive(window));
    window->startProcess();
    window->close();
    vdtest::spin(100);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isClosed());
    loader.completion(true);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(dismissals, 1) << "the loading goes on";
}

TEST_F(EditWindowProcessWindowTest, TimedStepsFillTheBarAndDismissAtTheHundredth)
{
    window->processTimeToPlay();
    EXPECT_EQ(window->timeIndex(), 1);
    EXPECT_EQ(window->processViewValueLineV()->geometry(), QRect(0, 0, 2, 10));
    EXPECT_EQ(window->processVIewValueLabel()->text(), "1%");
    for (int step = 2; step <= 50; ++step)
        window->processTimeToPlay();
    EXPECT_EQ(window->processViewValueLineV()->width(), 105) << "50 × 2.09";
    EXPECT_EQ(window->processVIewValueLabel()->text(), "50%");
    EXPECT_EQ(dismissals, 0);

    // The timer takes the rest and goes at the hundredth step.
    window->startTimedProcess(0.001);
    ASSERT_TRUE(window->timer());
    ASSERT_TRUE(vdtest::waitUntil([&] { return dismissals > 0; }));
    vdtest::spin(50);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(window->timeIndex(), 100);
    EXPECT_EQ(window->timer(), nullptr);
    EXPECT_EQ(window->processVIewValueLabel()->text(), "99%");
    EXPECT_EQ(window->processViewValueLineV()->width(), 207);
}

TEST_F(EditWindowProcessWindowTest, TheEnginesKernelsLoadToTheirTotalAndDismissOnce)
{
    if (!engine::QVVideoGeneral::metalDeviceExists())
        GTEST_SKIP() << "needs an X display with OpenGL 4.3 compute shaders";
    window->setLoader(&engine::QVMetalImageOutput::metalLibLoadingProgress);
    ASSERT_TRUE(vdtest::showPassive(window));
    window->startProcess();
    ASSERT_TRUE(vdtest::waitUntil([&] { return dismissals > 0; }, 120000));
    vdtest::spin(200);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(window->processVIewValueLabel()->text(), "100%");
    EXPECT_EQ(window->processViewValueLineV()->width(), 309);
}

// On the screen at a third: the white fill over 103 of the track's 309
// points, the bare track after it, and "33%" beside it.
TEST_F(EditWindowProcessWindowTest, ScreenshotOfTheWindowAtAThird)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    ASSERT_TRUE(vdtest::showPassive(window));
    window->processing(21, 63);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    const QImage picture = window->grab().toImage();
    const double scale = picture.devicePixelRatio();
    const QWidget* track = window->processViewBGLineV();
    const QPoint origin = track->mapTo(window, QPoint(0, track->height() / 2));
    const auto at = [&](int x) { return picture.pixelColor((origin + QPoint(x, 0)) * scale); };
    EXPECT_EQ(at(2).name(), "#ffffff");
    EXPECT_EQ(at(100).name(), "#ffffff");
    EXPECT_NE(at(106).name(), "#ffffff");
    EXPECT_NE(at(300).name(), "#ffffff");
    EXPECT_EQ(picture.pixelColor(QPoint(window->width() / 2, 4) * scale).name(), "#36353d");
    EXPECT_EQ(window->processVIewValueLabel()->text(), "33%");
    // The message and the percentage leave white text on the panel.
    const QRect label(window->processVIewValueLabel()->mapTo(window, QPoint(0, 0)),
                      window->processVIewValueLabel()->size());
    int light = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            light += qGray(picture.pixel(QPoint(x, y) * scale)) > 200;
    EXPECT_GT(light, 10);
}

// The loading window over a real editor, its loader held by the case.
class EditWindowLoadingTest : public vdtest::EditorTest
{
protected:
    QPointer<EditWindowProcessWindow> showLoading(EditWindow& editor)
    {
        editor.processViewConfig();
        EditWindowProcessWindow* shown = editor.processWindow();
        if (shown)
            shown->setLoader([this](EditWindowProcessWindow::LoadingProgress progress,
                                    EditWindowProcessWindow::LoadingCompletion completion) {
                ++loader.starts;
                loader.progress = std::move(progress);
                loader.completion = std::move(completion);
            });
        return shown;
    }

    HeldLoader loader;
};

TEST_F(EditWindowLoadingTest, TheEditorShowsItAboveItselfCentredAndItGoesOnceTheLoadingHasEnded)
{
    const QPointer<EditWindow> editor = openRecording();
    ASSERT_TRUE(editor);
    const QPointer<EditWindowProcessWindow> shown = showLoading(*editor);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isWindow());
    EXPECT_EQ(shown->parentWidget(), editor.data()) << "a window above the editor's, gone with it";
    EXPECT_EQ(windowLevel(shown), kMainMenuWindowLevel);
    EXPECT_EQ(shown->size(), QSize(400, 106)) << "room for the whole bar and the percentage";
    const QPoint screenCentre = shown->screen()->availableGeometry().center();
    EXPECT_TRUE(vdtest::waitUntil([&] {
        return (shown->frameGeometry().center() - screenCentre).manhattanLength() <= 4;
    })) << "centred on the screen";

    ASSERT_TRUE(vdtest::waitUntil([&] { return loader.starts == 1; })) << "the loading starts by itself";
    loader.progress(21, 63, {});
    ASSERT_TRUE(vdtest::waitUntil([&] { return shown->processVIewValueLabel()->text() == "33%"; }));
    loader.completion(true);
    ASSERT_TRUE(vdtest::waitDeleted(shown, 5000));
    EXPECT_EQ(editor->processWindow(), nullptr);
    EXPECT_TRUE(editor->isVisible()) << "the editor goes on";

    // A window shown again is a new one.
    const QPointer<EditWindowProcessWindow> again = showLoading(*editor);
    ASSERT_TRUE(again);
    EXPECT_NE(again.data(), shown.data());
}

TEST_F(EditWindowLoadingTest, ClosingItOrPressingItsCloseButtonAsksTheEditorToClose)
{
    for (const bool button : {false, true}) {
        SCOPED_TRACE(button ? "the close button's handler" : "the window closed");
        const QPointer<EditWindow> editor = openRecording();
        ASSERT_TRUE(editor);
        const QPointer<EditWindowProcessWindow> shown = showLoading(*editor);
        ASSERT_TRUE(shown);
        if (button)
            editor->processViewCloseBtnClick();
        else
            shown->close();
        ASSERT_TRUE(waitGone(editor)) << "an unchanged recording closes without a question";
        EXPECT_TRUE(alerts->shown.isEmpty());
        EXPECT_FALSE(shown) << "the window went with the editor";
        app::EditWindow::setCurrentWindow(nullptr);
    }
}

} // namespace

} // namespace app
