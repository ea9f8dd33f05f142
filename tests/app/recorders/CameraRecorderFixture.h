#pragma once

// What the camera recorder window's tests share: a test camera of 1920 x
// 1080 at 30 frames per second and the test server's 440 Hz microphone, the
// window as the home opens it, and the results it hands over.

#include "TestCameras.h"
#include "app/capture/CapturePreviewView.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/CameraRecorderWindow.h"
#include "app/recorders/RecorderDiskCheck.h"
#include "app/recorders/RecorderSurroundings.h"
#include "platform/foundation/Error.h"

#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/Widgets.h"

#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace app {

struct CameraCompletion
{
    QString video;
    QString audio;
    std::optional<platform::Error> error;
};

// Stands in for the home's status item: keeps what the camera entry shows.
class CameraStatusItem : public RecordingStatusItem
{
public:
    QPointF mainItemOrigin() const override { return mainDisplayCorner(); }
    QRectF moveViewFrame() const override { return {}; }
    void setEnabled(bool) override {}
    void setScreenRecording(bool) override {}
    void setScreenPausing(bool) override {}
    void setIsTimerView(bool) override {}
    bool isTimerView() const override { return false; }
    void updateRecordTime(quint64 seconds, int type) override { times.append({seconds, type}); }

    QList<std::pair<quint64, int>> times;
};

class CameraRecorderFixture : public vdtest::SoundServerTest
{
protected:
    static inline const QColor kLeft = test_cameras::TwoColourCamera::kMagenta;
    static inline const QColor kRight = test_cameras::TwoColourCamera::kYellow;

    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        vdtest::SoundServerTest::SetUp();
        camera = std::make_unique<test_cameras::TwoColourCamera>(QStringLiteral("camera-window-cam"),
                                                                 QStringLiteral("Test Camera"), kLeft, kRight,
                                                                 QSize(1920, 1080), 30);
        RecorderSurroundings::setStatusItem(&statusItem);
        RecorderDiskCheck::setFreeDiskSpaceSource([] { return qint64(20'000'000'000); });
    }

    void TearDown() override
    {
        delete window.data();
        vdtest::spin(100);
        RecorderDiskCheck::setFreeDiskSpaceSource(nullptr);
        RecorderSurroundings::setStatusItem(nullptr);
        for (const CameraCompletion& done : completions)
            QFile::remove(done.video);
        camera.reset();
        vdtest::SoundServerTest::TearDown();
    }

    // The window as the home opens it, with the test camera chosen; waits
    // for the session's answer.
    CameraRecorderWindow* openWindow(bool waitReady = true)
    {
        window = CameraRecorderWindow::window();
        window->setComplention(
            [this](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
                completions.append({video.toLocalFile(), audio.toLocalFile(), error});
            });
        window->setVideoDevice(camera->device);
        window->start();
        if (waitReady && !vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 15000))
            return nullptr;
        return window;
    }

    bool waitForPicture()
    {
        return vdtest::waitUntil([&] { return !window->preview()->picture().isNull(); }, 15000);
    }

    std::unique_ptr<test_cameras::TwoColourCamera> camera;
    CameraStatusItem statusItem;
    QPointer<CameraRecorderWindow> window;
    QList<CameraCompletion> completions;
};

} // namespace app
