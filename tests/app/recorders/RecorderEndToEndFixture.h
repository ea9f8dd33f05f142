#pragma once

// What whole recordings driven through the recorder window's own controls
// share: the window as the home opens it, an area drawn by a drag, selector
// entries chosen by clicks (XTEST), and the files the recordings hand over.

#include "app/recorders/AudioSettingGuideWindow.h"
#include "app/recorders/ScreenRecorderWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/UserDefaults.h"

#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace app {

// The area every recording here draws, in X root pixels (y down).
inline const QRect kEndToEndArea(400, 200, 640, 480);

// X root pixels of the centre of a widget, for XTEST.
inline QPoint rootPixelOfCentre(const QWidget* widget)
{
    return (QPointF(widget->mapToGlobal(widget->rect().center())) * widget->devicePixelRatioF()).toPoint();
}
// X root pixels of the centre of a menu row (PopMenuWindow::frameWithGroupIndex).
inline QPoint rootPixelOfMenuRow(const PopMenuWindow* menu, qint64 group, qint64 cell)
{
    return (globalRectFromScreen(menu->frameWithGroupIndex(group, cell)).center() * menu->devicePixelRatioF())
        .toPoint();
}

struct EndToEndCompletion
{
    QString video;
    QString audio;
    std::optional<platform::Error> error;
};

class RecorderEndToEndFixture : public vdtest::SoundServerTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::SyntheticInput::available())
            GTEST_SKIP() << "needs the X display with XTEST";
        vdtest::SoundServerTest::SetUp();
        // The one-time audio advice after the first pick is not part of these recordings.
        platform::UserDefaults::standardUserDefaults().setBool(
            true, QStringLiteral("kScreenRecordAudioCheckAlertKey"));
        // Nor is the one-time tour of the audio-source menu.
        AudioSettingGuideWindow::setDidShowAudioGuide(true);
        // Start with the pointer away from everything the cases click.
        vdtest::SyntheticInput::moveTo(QPoint(1900, 1060));
    }

    void TearDown() override
    {
        window.reset();
        for (const EndToEndCompletion& done : completions) {
            QFile::remove(done.video);
            QFile::remove(done.audio);
        }
        vdtest::SoundServerTest::TearDown();
    }

    // The recorder window as the home opens it.
    void openRecorder()
    {
        window.reset(ScreenRecorderWindow::window());
        window->setIsHaveAudioPrivity(true);
        window->setComplention(
            [this](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
                completions.append({video.toLocalFile(), audio.toLocalFile(), error});
            });
        window->start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A drag over the display that draws `area` (X root pixels); the panel
    // shows beside it.
    void drawArea(const QRect& area = kEndToEndArea)
    {
        vdtest::SyntheticInput::drag(area.topLeft(), area.bottomRight() + QPoint(1, 1));
        ASSERT_TRUE(vdtest::waitUntil([&] { return window->selectView()->didFinishPicker(); }));
        const qreal ratio = window->devicePixelRatioF();
        const qreal displayHeight = window->height() * ratio;
        const QRectF expected(area.x() / ratio, (displayHeight - area.bottom() - 1) / ratio,
                              area.width() / ratio, area.height() / ratio);
        EXPECT_EQ(window->cropRect(), expected);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->settingWindow()));
    }

    // Clicks the panel's record button, which hides the panel; clicks again
    // while the panel stays shown, as when the click came before the window
    // manager had placed it. Whether a click was taken.
    bool clickRecordButton()
    {
        QWidget* panel = window->recordBtn()->window();
        for (int attempt = 0; attempt < 3 && panel->isVisible(); ++attempt) {
            vdtest::SyntheticInput::click(rootPixelOfCentre(window->recordBtn()));
            vdtest::waitUntil([&] { return !panel->isVisible(); }, 2000);
        }
        return !panel->isVisible();
    }

    // A click on the shown window at `place` picks it; "Window Recording" is
    // then chosen in the type menu (hovering set it to "Custom area").
    void pickWindowToRecord(const QRect& place, quint32 windowNumber)
    {
        vdtest::SyntheticInput::moveTo(place.center());
        ASSERT_TRUE(vdtest::waitUntil([&] { return window->cropRect().width() == place.width(); }));
        vdtest::SyntheticInput::click(place.center());
        ASSERT_TRUE(vdtest::waitUntil([&] { return window->selectView()->didFinishPicker(); }));
        EXPECT_EQ(window->selectView()->selectWindow(), windowNumber);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->settingWindow()));
        EXPECT_EQ(window->recordTypePop()->indexOfSelected(), 1u);
        chooseInSelector(window->recordTypePop(), QStringLiteral("Window Recording"));
    }

    // Opens a selector of the panel and clicks its entry `title`.
    void chooseInSelector(BasePopView* selector, const QString& title)
    {
        const qsizetype index = selector->items().indexOf(title);
        ASSERT_GE(index, 0) << selector->items().join(',').toStdString();
        // A press on a window just raised may reach the window manager
        // alone: click until the menu shows.
        const auto shown = [&] { return selector->popMenu() && selector->popMenu()->isVisible(); };
        for (int attempt = 0; attempt < 5 && !shown(); ++attempt) {
            vdtest::SyntheticInput::click(rootPixelOfCentre(selector->btn()));
            vdtest::waitUntil(shown, 2000);
        }
        ASSERT_TRUE(shown());
        PopMenu* menu = selector->popMenu();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // Clicked again only while the menu stays up without the choice.
        const auto chosen = [&] {
            return selector->indexOfSelected() == quint64(index);
        };
        for (int attempt = 0; attempt < 3 && !chosen() && menu->isVisible(); ++attempt) {
            vdtest::SyntheticInput::click(rootPixelOfMenuRow(menu, PopMenuWindow::kNotFound, index));
            vdtest::waitUntil(chosen, 2000);
        }
        ASSERT_TRUE(chosen());
        ASSERT_TRUE(vdtest::waitUntil([&] { return !menu->isVisible(); }));
    }

    bool waitForCompletion(int timeoutMs = 20000)
    {
        return vdtest::waitUntil([this] { return !completions.isEmpty(); }, timeoutMs);
    }

    std::unique_ptr<ScreenRecorderWindow> window;
    QList<EndToEndCompletion> completions;
};

} // namespace app
