// Whole recordings made the way a user makes them: the recorder window's own
// controls, clicked through the X server (XTEST), over windows that paint
// known pictures; the finished files are then read back with FFmpeg.

#include "RecorderEndToEndFixture.h"

#include "app/capture/ScreenRecorder.h"
#include "app/recorders/TimerView.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ClosedAlertWindow.h"
#include "app/ui/PopMenu.h"
#include "platform/media/MediaAsset.h"

#include "support/ChildTestRun.h"
#include "support/PointerClicks.h"
#include "support/QtApp.h"
#include "support/QtPrinters.h"
#include "support/SoundServerFixture.h"
#include "support/SyntheticInput.h"
#include "support/TestPattern.h"
#include "support/ToneAnalysis.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace app {

namespace {

using vdtest::SyntheticInput::click;

// The child's order for the run at Qt scale factor 2.
constexpr const char* kScaledRecordingOrderVariable = "VD_RECORDER_END_TO_END_SCALED_CHILD";
// Width of the white bands painted just inside the area's edges.
constexpr int kEdgeBand = 8;

// A picture for area recordings, a little larger than the area, painted in
// device pixels so that it stands at the same root pixels at any Qt scale:
// dark grey around, a black ring around the area, white bands just inside
// its edges, mid grey inside them, and a green square that moves through the
// area's upper part so that successive frames differ. (Not the whole screen:
// the window manager would take an undecorated screen-sized window for a
// full-screen one and keep it above the recorder.)
class EdgeMarkedPattern : public QWidget
{
public:
    static inline const QColor kInside = QColor(128, 128, 128);
    static constexpr int kMargin = 100;

    explicit EdgeMarkedPattern(const QRect& area) : QWidget(nullptr, Qt::FramelessWindowHint), m_area(area)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        const QRect around = area.adjusted(-kMargin, -kMargin, kMargin, kMargin);
        setGeometry(QRectF(QPointF(around.topLeft()) / ratio, QSizeF(around.size()) / ratio).toRect());
        m_timer.setInterval(40);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 6) % (m_area.width() - 3 * kEdgeBand - 40);
            update();
        });
        m_timer.start();
    }

    // True once the screen shows the band and the inside where they belong.
    bool isShownOnScreen() const
    {
        const auto rootPixel = [](QPoint at) {
            const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
            const QPoint logical = (QPointF(at) / ratio).toPoint();
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, logical.x(), logical.y(), 1, 1)
                .toImage()
                .pixelColor(0, 0);
        };
        return isVisible() &&
               vdtest::closeColour(rootPixel(m_area.topLeft() + QPoint(2, m_area.height() / 2)), Qt::white,
                                   8) &&
               vdtest::closeColour(rootPixel(m_area.center() + QPoint(0, 60)), kInside, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.scale(1 / devicePixelRatioF(), 1 / devicePixelRatioF());
        painter.translate(-(QPointF(pos()) * devicePixelRatioF()));
        painter.fillRect(m_area.adjusted(-kMargin, -kMargin, kMargin, kMargin), QColor(60, 60, 60));
        painter.fillRect(m_area.adjusted(-kEdgeBand, -kEdgeBand, kEdgeBand, kEdgeBand), Qt::black);
        painter.fillRect(m_area, Qt::white);
        painter.fillRect(m_area.adjusted(kEdgeBand, kEdgeBand, -kEdgeBand, -kEdgeBand), kInside);
        painter.fillRect(QRect(m_area.left() + 2 * kEdgeBand + m_step, m_area.top() + 40, 40, 40), Qt::green);
    }

private:
    QRect m_area;
    QTimer m_timer;
    int m_step = 0;
};

// Where the white band of one edge ends in a frame: the first pixel of the
// inside, walking in from the frame's edge along `step`; -1 when there is
// none within three band widths.
int endToEndBandEnd(const QImage& frame, QPoint from, QPoint step)
{
    QPoint at = from;
    for (int walked = 0; walked < 3 * kEdgeBand && frame.rect().contains(at); ++walked, at += step) {
        const int grey = qGray(frame.pixel(at));
        if (grey > 70 && grey < 190)
            return walked;
    }
    return -1;
}

// The frame shows exactly the marked area: each band ends where it does on
// the screen, within a pixel.
void expectFrameShowsTheMarkedArea(const QImage& frame)
{
    ASSERT_EQ(frame.size(), kEndToEndArea.size());
    const int w = frame.width(), h = frame.height();
    // Away from the moving square (upper part) for the vertical walks.
    const struct
    {
        const char* edge;
        QPoint from, step;
    } walks[] = {{"left", {0, h / 2}, {1, 0}},
                 {"right", {w - 1, h / 2}, {-1, 0}},
                 {"top", {w / 2 + 100, 0}, {0, 1}},
                 {"bottom", {w / 2 + 100, h - 1}, {0, -1}}};
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.edge);
        EXPECT_NEAR(endToEndBandEnd(frame, walk.from, walk.step), kEdgeBand, 1);
    }
}

// The file's sound is the test microphone's 440 Hz tone.
void expectTheTestMicrophonesTone(const QString& path)
{
    std::vector<float> samples;
    int rate = 0;
    ASSERT_TRUE(platform::media::MediaAsset::readAudioMono(path, &samples, &rate)) << path.toStdString();
    const std::vector<float> tone = vdtest::ToneAnalysis::longestSoundingRun(samples, 1);
    ASSERT_GT(tone.size(), size_t(rate));
    // The encoder smears the edges of a gap into faint noise that crosses
    // zero often: the pitch is read away from them.
    const std::vector<float> steady(tone.begin() + rate / 10, tone.end() - rate / 10);
    EXPECT_GT(vdtest::ToneAnalysis::rms(steady, 1), 0.01);
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(steady, 1, rate), 440.0, 5.0);
}

class RecorderEndToEndTest : public RecorderEndToEndFixture
{
protected:
    // Opens the audio-source menu and clicks the test microphone in its device group.
    void chooseTheTestMicrophone()
    {
        const QList<AudioCaptureDevice> devices = window->audioDevices();
        const auto microphone = std::find_if(devices.begin(), devices.end(), [](const AudioCaptureDevice& d) {
            return d.sourceName == kMicrophone;
        });
        ASSERT_NE(microphone, devices.end());
        click(rootPixelOfCentre(window->audioDeviceSelectTitleTF()));
        PopMenu* menu = window->audioDeviceSelectPopMenu();
        ASSERT_TRUE(vdtest::waitUntil([&] { return menu->isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // The device group is the last; its entry 0 is "None".
        click(rootPixelOfMenuRow(menu, menu->items().size() - 1, 1 + (microphone - devices.begin())));
        ASSERT_TRUE(vdtest::waitUntil([&] {
            return window->recordType() == 4 && window->audioDevice() &&
                   window->audioDevice()->sourceName == kMicrophone;
        }));
        ASSERT_TRUE(vdtest::waitUntil([&] { return !menu->isVisible(); }));
    }

    // The counts a countdown view showed, from its appearance to its end.
    QStringList followCountdown()
    {
        QStringList counts;
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->timerView() != nullptr; }));
        vdtest::waitUntil(
            [&] {
                TimerView* view = window->timerView();
                if (!view || !view->isCounting())
                    return counts.size() >= 3 || !view;
                const QString shown = view->timeLbl()->text();
                if (counts.isEmpty() || counts.last() != shown)
                    counts.append(shown);
                return false;
            },
            8000);
        return counts;
    }
};

// The whole recording of an area: drawn, set to 25 frames a second and the
// test microphone, counted in, paused and resumed from the control bar, and
// stopped there. Its movie shows exactly the area at that rate, lasts as
// long as it was written, and holds the microphone's tone.
TEST_F(RecorderEndToEndTest, AreaRecordingThroughTheControls)
{
    GeneralSettings::defaults().setShowTimerAnimated(true);
    // Starts on the automatic microphone, so that the test microphone is a change.
    GeneralSettings::defaults().setRecordAudioType(1);
    EdgeMarkedPattern pattern(kEndToEndArea);
    ASSERT_TRUE(vdtest::showPassive(&pattern));
    ASSERT_TRUE(vdtest::waitUntil([&] { return pattern.isShownOnScreen(); }));

    openRecorder();
    drawArea();
    // Adjusting: a handle stands on the area's corner.
    const QColor handleBlue(0x3B, 0x99, 0xFC);
    const auto screenPixel = [](QPoint at) {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), 1, 1)
            .toImage()
            .pixelColor(0, 0);
    };
    EXPECT_TRUE(vdtest::waitUntil([&] { return screenPixel(kEndToEndArea.topLeft()) == handleBlue; }));

    chooseInSelector(window->fpsSelectPop(), QStringLiteral("25fps"));
    EXPECT_EQ(window->selectFPS(), "25fps");
    chooseTheTestMicrophone();

    ASSERT_TRUE(clickRecordButton());
    const QStringList counts = followCountdown();
    EXPECT_EQ(counts, (QStringList{"3", "2", "1"}));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->isRecording(); }, 8000));
    QElapsedTimer written;
    written.start();

    // Recording: the control bar beside the area, its stop button red.
    QWidget* bar = window->recordControlWindow();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->enableControl() && bar->isVisible(); }, 5000));
    EXPECT_FALSE(bar->geometry().intersects(kEndToEndArea));
    const QRect stop = window->rcStartBtn()->geometry().translated(
        window->rcStartBtn()->parentWidget()->mapTo(bar, QPoint(0, 0)));
    // The bar is mapped before the display shows its first picture.
    QImage barShot;
    EXPECT_TRUE(vdtest::waitUntil(
        [&] {
            barShot = QGuiApplication::primaryScreen()
                          ->grabWindow(0, bar->x(), bar->y(), bar->width(), bar->height())
                          .toImage();
            return vdtest::closeColour(barShot.pixelColor(stop.left() + 4, stop.center().y()),
                                       QColor(0xFF, 0x61, 0x57));
        },
        2000))
        << barShot.pixelColor(stop.left() + 4, stop.center().y()).name().toStdString();
    EXPECT_LT(qGray(barShot.pixel(2, bar->height() / 2)), 60) << "the dark bar";

    vdtest::spin(int(5000 - written.elapsed()));
    ASSERT_TRUE(vdtest::clickOnce(window->rcPauseBtn()));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->isPaused(); }));
    const qint64 pausedAt = written.elapsed();
    vdtest::spin(2000);

    // Resuming counts in again; the recording stays paused until the count ends.
    ASSERT_TRUE(vdtest::clickOnce(window->rcPauseBtn()));
    const QStringList resumeCounts = followCountdown();
    EXPECT_EQ(resumeCounts, (QStringList{"3", "2", "1"}));
    EXPECT_TRUE(window->recorder()->isPaused());
    ASSERT_TRUE(vdtest::waitUntil([&] { return !window->recorder()->isPaused(); }, 5000));
    const qint64 pause = written.elapsed() - pausedAt;

    vdtest::spin(3000);
    ASSERT_TRUE(vdtest::clickOnce(window->rcStartBtn()));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->isProcessing(); }));
    const double expectedSeconds = double(written.elapsed() - pause) / 1000.0;
    ASSERT_TRUE(waitForCompletion());
    ASSERT_EQ(completions.size(), 1);
    ASSERT_FALSE(completions[0].error.has_value()) << completions[0].error->message().toStdString();
    const QString movie = completions[0].video;
    EXPECT_TRUE(completions[0].audio.isEmpty()) << "a display recording keeps its sound in the movie";

    const auto asset = platform::media::MediaAsset::open(movie);
    ASSERT_TRUE(asset.has_value()) << movie.toStdString();
    // The engine ends a display recording's file 1 s after the stop.
    EXPECT_NEAR(asset->duration(), expectedSeconds + 1.0, 0.3);

    int frames = 0;
    double first = -1, last = 0;
    platform::media::MediaAsset::readVideoFrames(movie,
                                                 [&](const platform::media::PixelBufferPtr&, double t) {
                                                     if (first < 0)
                                                         first = t;
                                                     last = t;
                                                     ++frames;
                                                     return true;
                                                 });
    ASSERT_GT(frames, 2);
    EXPECT_NEAR((frames - 1) / (last - first), 25.0, 25.0 * 0.05);

    // Before the pause and after it.
    for (const double at : {1.0, expectedSeconds - 1.0}) {
        SCOPED_TRACE(at);
        expectFrameShowsTheMarkedArea(platform::media::MediaAsset::imageAt(movie, at));
    }

    expectTheTestMicrophonesTone(movie);
}

// A click on the bare desktop picks the whole display, and its movie holds
// every row and column of it: the corners show what stands in them.
TEST_F(RecorderEndToEndTest, AClickRecordsTheWholeDisplayAtItsFullSize)
{
    GeneralSettings::defaults().setShowTimerAnimated(false);
    GeneralSettings::defaults().setRecordAudioType(0);
    const QSize display = QGuiApplication::primaryScreen()->size();
    const QColor kTopLeft(255, 255, 0), kBottomRight(0, 255, 255);
    const auto cornerWindow = [](const QRect& place, const QColor& colour) {
        auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        window->setGeometry(place);
        window->setPalette(QPalette(colour));
        window->setAutoFillBackground(true);
        return window;
    };
    const auto topLeft = cornerWindow(QRect(QPoint(0, 0), QSize(120, 90)), kTopLeft);
    const auto bottomRight = cornerWindow(
        QRect(QPoint(display.width() - 120, display.height() - 90), QSize(120, 90)), kBottomRight);
    ASSERT_TRUE(vdtest::showPassive(topLeft.get()));
    ASSERT_TRUE(vdtest::showPassive(bottomRight.get()));

    openRecorder();
    const QPoint bare(display.width() / 4, display.height() / 2);
    vdtest::SyntheticInput::moveTo(bare);
    vdtest::SyntheticInput::click(bare);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->selectView()->didFinishPicker(); }));
    EXPECT_EQ(window->selectView()->selectWindow(), 0u);
    EXPECT_EQ(window->cropRect(), QRectF(QPointF(0, 0), QSizeF(window->size())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->settingWindow()));

    ASSERT_TRUE(clickRecordButton());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->isRecording(); }, 8000));
    vdtest::spin(1500);
    // The whole display leaves no room for the control bar: stopped as the
    // start/stop hot key stops it.
    window->recordAction();
    ASSERT_TRUE(waitForCompletion());
    ASSERT_FALSE(completions[0].error.has_value()) << completions[0].error->message().toStdString();

    const QImage frame = platform::media::MediaAsset::imageAt(completions[0].video, 0.5);
    ASSERT_EQ(frame.size(), display);
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(1, 1), kTopLeft))
        << frame.pixelColor(1, 1).name().toStdString();
    const QPoint last(display.width() - 2, display.height() - 2);
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(last), kBottomRight))
        << frame.pixelColor(last).name().toStdString();
}

// A window recording: a click on the window picks it, "Window Recording" is
// chosen in the type menu, and Record starts it. Minimising the window
// pauses with the closed alert and restoring it resumes; a pause the user
// made on the control bar outlasts the window's disappearance and return.
// The picture goes to a movie of the window alone, the sound to an M4A.
TEST_F(RecorderEndToEndTest, WindowRecordingThroughTheControls)
{
    GeneralSettings::defaults().setShowTimerAnimated(false);
    GeneralSettings::defaults().setRecordAudioType(0); // the default input: the test microphone
    const QRect place(300, 200, 480, 360);
    vdtest::TestPatternWindow recorded(place);
    ASSERT_TRUE(vdtest::showPassive(&recorded));
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorded.isShownOnScreen(); }));

    openRecorder();
    pickWindowToRecord(place, quint32(recorded.winId()));
    ASSERT_EQ(window->audioDevice().value_or(AudioCaptureDevice()).sourceName, kMicrophone);

    ASSERT_TRUE(clickRecordButton());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->isRecording(); }, 8000));
    QElapsedTimer written;
    written.start();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->enableControl(); }, 5000));
    qint64 paused = 0;
    const auto pausedFor = [&](const std::function<void()>& during) {
        const qint64 from = written.elapsed();
        during();
        paused += written.elapsed() - from;
    };

    // Minimised: paused, and the closed alert asks.
    const auto closedAlertShown = [] {
        const QList<QWidget*> shown = QApplication::topLevelWidgets();
        return std::any_of(shown.begin(), shown.end(), [](QWidget* widget) {
            return qobject_cast<ClosedAlertWindow*>(widget) && widget->isVisible();
        });
    };
    recorded.showMinimized();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->isPaused(); }));
    pausedFor([&] {
        EXPECT_TRUE(window->isPausing());
        EXPECT_TRUE(vdtest::waitUntil(closedAlertShown));
        // Restored: the recording goes on and the alert goes.
        recorded.showNormal();
        ASSERT_TRUE(vdtest::waitUntil([&] { return !window->recorder()->isPaused(); }));
    });
    EXPECT_FALSE(window->isPausing());
    EXPECT_FALSE(closedAlertShown());
    vdtest::spin(1000);

    // The user's own pause stays while the window goes and comes back.
    ASSERT_TRUE(vdtest::clickOnce(window->rcPauseBtn()));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->isPaused(); }));
    pausedFor([&] {
        recorded.hide();
        vdtest::spin(1000);
        recorded.show();
        ASSERT_TRUE(vdtest::waitUntil([&] { return recorded.isShownOnScreen(); }));
        vdtest::spin(1000);
        EXPECT_TRUE(window->isPausing());
        EXPECT_TRUE(window->recorder()->isPaused());
        ASSERT_TRUE(vdtest::clickOnce(window->rcPauseBtn()));
        ASSERT_TRUE(vdtest::waitUntil([&] { return !window->recorder()->isPaused(); }));
    });
    vdtest::spin(1000);

    ASSERT_TRUE(vdtest::clickOnce(window->rcStartBtn()));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->isProcessing(); }));
    const double expectedSeconds = double(written.elapsed() - paused) / 1000.0;
    ASSERT_TRUE(waitForCompletion());
    ASSERT_FALSE(completions[0].error.has_value()) << completions[0].error->message().toStdString();
    const QString movie = completions[0].video;
    const QString sound = completions[0].audio;
    EXPECT_EQ(QFileInfo(sound).suffix(), "m4a");

    const auto picture = platform::media::MediaAsset::open(movie);
    ASSERT_TRUE(picture.has_value()) << movie.toStdString();
    EXPECT_NEAR(picture->duration(), expectedSeconds, 0.3);
    const QImage frame = platform::media::MediaAsset::imageAt(movie, 1.0);
    ASSERT_EQ(frame.size(), place.size());
    // The window alone: its red half on the left, its blue half on the right.
    EXPECT_TRUE(vdtest::closeColour(frame.pixelColor(4, 4), vdtest::TestPatternWindow::kLeft));
    EXPECT_TRUE(
        vdtest::closeColour(frame.pixelColor(frame.width() - 5, 4), vdtest::TestPatternWindow::kRight));

    expectTheTestMicrophonesTone(sound);
}

// The child of the run at Qt scale factor 2: the same area by the same root
// pixels, recorded without a countdown for two seconds, stopped from the
// control bar; the movie's path goes to the parent.
TEST_F(RecorderEndToEndTest, ScaledChildRecordsTheDrawnArea)
{
    if (qEnvironmentVariableIsEmpty(kScaledRecordingOrderVariable))
        GTEST_SKIP() << "runs only as the child process of the scaled recording test";
    GeneralSettings::defaults().setShowTimerAnimated(false);
    EdgeMarkedPattern pattern(kEndToEndArea);
    ASSERT_TRUE(vdtest::showPassive(&pattern));
    ASSERT_TRUE(vdtest::waitUntil([&] { return pattern.isShownOnScreen(); }));
    openRecorder();
    ASSERT_EQ(window->devicePixelRatioF(), 2.0);
    drawArea();
    ASSERT_TRUE(clickRecordButton());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->isRecording(); }, 8000));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->enableControl(); }, 5000));
    vdtest::spin(1000);
    ASSERT_TRUE(vdtest::clickOnce(window->rcStartBtn()));
    ASSERT_TRUE(waitForCompletion());
    vdtest::ChildTestRun::reportToParent(QStringLiteral("finished"),
                                         {QStringLiteral("video=") + completions[0].video});
    // The parent reads the movie and removes it.
    completions.clear();
}

// At Qt scale factor 2 the window works in points of two pixels; the movie
// still shows exactly the root pixels that were dragged over.
TEST_F(RecorderEndToEndTest, AtScaleFactorTwoTheMovieShowsTheDraggedPixels)
{
    vdtest::ChildTestRun child(QStringLiteral("RecorderEndToEndTest.ScaledChildRecordsTheDrawnArea"),
                               kScaledRecordingOrderVariable, QStringLiteral("record"),
                               {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}});
    const auto finished = child.waitForReport(QStringLiteral("finished"), 60000);
    ASSERT_TRUE(finished) << child.output();
    const QString movie = finished->value(QStringLiteral("video"));
    completions.append({movie, QString(), std::nullopt});
    expectFrameShowsTheMarkedArea(platform::media::MediaAsset::imageAt(movie, 1.0));
}

} // namespace

} // namespace app
