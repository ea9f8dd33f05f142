#pragma once

#include "HomePromptsAnswered.h"
#include "app/base/SnapwellModel.h"
#include "app/capture/XRAccessableTool.h"
#include "app/home/SNStatusBar.h"
#include "app/home/ViewController.h"
#include "app/recorders/VSAccessableGuideModel.h"
#include "app/recorders/VirtualAudioCheck.h"
#include "app/settings/GeneralSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/CaptureDevice.h"

#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QDir>
#include <QMainWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace app {

// A home controller on the test display in a fresh home: permissions
// granted, the driver alert answered, the virtual sound device taken as
// made (nothing is loaded on the shared sound server), a fixed clock, and a
// folder opener that only notes what it was asked to show.
class HomeControllerTest : public vdtest::TempHomeTest
{
protected:
    // 2026-12-14 10:15:00 local time.
    static QDateTime fixedNow() { return QDateTime(QDate(2026, 12, 14), QTime(10, 15, 0)); }
    static inline const QString kFixedName = QStringLiteral("Vidlark 2026-12-14_101500");

    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        vdtest::answerHomePrompts();
        // The desktop's sound server is shared with later tests: it keeps
        // no virtual device of these.
        VirtualAudioCheck::setDeviceMaker([] { return true; });
        GeneralSettings::defaults().setShowTimerAnimated(false);
        GeneralSettings::defaults().setRecordAudioType(0);
        SNStatusBar::statusBar()->setIsTimerView(false);
        recordings = home.filePath(QStringLiteral("Recordings"));
        QDir().mkpath(recordings);
        // The recording folders are the program's, made in the home of the
        // test that first asked for them: this test's recordings go to
        // folders in its own home.
        SnapwellModel& model = SnapwellModel::shareModel();
        programFolders = {model.defaultRecordFilePath(), model.defaultRecordAudioFilePath()};
        model.setDefaultRecordFilePath(home.filePath(QStringLiteral("Record/Video")));
        model.setDefaultRecordAudioFilePath(home.filePath(QStringLiteral("Record/Audio")));
        QDir().mkpath(model.defaultRecordFilePath());
        QDir().mkpath(model.defaultRecordAudioFilePath());
        controller = std::make_unique<ViewController>();
        controller->setClock(&fixedNow);
        controller->setFolderOpener([this](const QString& folder) { shownFolders.append(folder); });
        finished = std::make_unique<QSignalSpy>(controller.get(), &ViewController::recordingFinished);
    }

    void TearDown() override
    {
        finished.reset();
        controller.reset();
        VirtualAudioCheck::setDeviceMaker(nullptr);
        vdtest::spin(150); // closes what the controller left to close later
        if (!programFolders.isEmpty()) {
            SnapwellModel::shareModel().setDefaultRecordFilePath(programFolders[0]);
            SnapwellModel::shareModel().setDefaultRecordAudioFilePath(programFolders[1]);
        }
    }

    QStringList programFolders;
    QString recordings;
    QStringList shownFolders;
    std::unique_ptr<ViewController> controller;
    std::unique_ptr<QSignalSpy> finished;
};

// A home controller whose view is the content of a home window on the test
// display, for real clicks through the X server on its cards and menus, and
// the status item's commands.
class HomeWindowTest : public HomeControllerTest
{
protected:
    void SetUp() override
    {
        HomeControllerTest::SetUp();
        if (IsSkipped())
            return;
        if (!vdtest::SyntheticInput::available())
            GTEST_SKIP() << "needs XTEST";
        prepare();
        controller->setRecodeType(0);
        home.setCentralWidget(controller->view());
        home.resize(controller->view()->size());
        home.move(100, 100);
        controller->setHomeWindow(&home);
        ASSERT_TRUE(vdtest::showPassive(&home));
    }

    // What a case needs before the home window shows.
    virtual void prepare() {}

    static void command(int kind, int action) { SNStatusBar::statusBar()->hander()(kind, action, {}); }

    QMainWindow home;
};

// A home controller that test muxed devices can be plugged into; they are
// unplugged at the end.
class PluggedDevicesTest : public HomeControllerTest
{
protected:
    void TearDown() override
    {
        for (const QString& id : plugged)
            platform::media::CaptureDeviceRegistry::removeDevice(id);
        HomeControllerTest::TearDown();
    }

    void plug(const QString& id, const QString& name)
    {
        using platform::media::CaptureDeviceRegistry;
        CaptureDeviceRegistry::addDevice(
            CaptureDeviceRegistry::makeTestDevice(id, name, platform::media::MediaType::Muxed));
        plugged.append(id);
    }

    QString selectedName() const
    {
        return controller->iOSDevice() ? controller->iOSDevice()->localizedName() : QString();
    }

    QStringList plugged;
};

} // namespace app
