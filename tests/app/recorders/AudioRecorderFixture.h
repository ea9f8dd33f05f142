#pragma once

// What the sound recorder window's tests share: the test sound server (its
// microphone a 440 Hz sine source, its speakers a null sink), the program's
// virtual device made on request only (the window's own attempts meet a
// server that refuses it), the window as the home opens it, and the results
// it hands over.

#include "RecordedTimesStatusItem.h"
#include "app/audio/AutoAudioCenter.h"
#include "app/audio/VirtualAudioDriver.h"
#include "app/capture/QVAudioRecorder.h"
#include "app/recorders/AudioRecorderWindow.h"
#include "app/recorders/RecordTimerWindow.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/recorders/VirtualAudioCheck.h"
#include "app/ui/BasePopMenuCell.h"
#include "app/ui/PopMenu.h"
#include "app/ui/PopMenuEntry.h"
#include "platform/foundation/Error.h"

#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/Widgets.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace app {

struct AudioCompletion
{
    QUrl video;
    QUrl audio;
    std::optional<platform::Error> error;
};

class AudioRecorderFixture : public vdtest::SoundServerTest
{
protected:
    static inline const QString kAutoGroup = QStringLiteral("Audio Sources (Auto)");
    static inline const QString kMoreGroup = QStringLiteral("Audio Sources (More)");

    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        vdtest::SoundServerTest::SetUp();
        if (HasFatalFailure())
            return;
        SystemAlertWindow::setCanPopWindow(true);
        VirtualAudioCheck::setDeviceMaker(&refusingServer);
        RecorderSurroundings::setStatusItem(&statusItem);
    }

    // A sound server that loads no virtual device: one made on request
    // (installVirtualDevice) is there, none comes otherwise.
    static bool refusingServer()
    {
        return server().device(false, AudioRoutingDevices::kVirtualDeviceUID).has_value();
    }

    void TearDown() override
    {
        if (IsSkipped())
            return;
        closeDriverAlert();
        if (RecordTimerWindow* lengthWindow = RecordTimerWindow::loadedWindow())
            lengthWindow->hide();
        delete window.data();
        vdtest::spin(100);
        RecorderSurroundings::setStatusItem(nullptr);
        SystemAlertWindow::setCanPopWindow(false);
        VirtualAudioCheck::setDeviceMaker(nullptr);
        AutoAudioCenter::defaultCenter().resetAudioConfig();
        for (const AudioCompletion& done : completions)
            QFile::remove(done.audio.toLocalFile());
        vdtest::SoundServerTest::TearDown();
        EXPECT_TRUE(vdtest::waitUntil([] { return !AutoAudioCenter::defaultCenter().hasVidlarkDriver(); }));
    }

    static void installVirtualDevice()
    {
        ASSERT_TRUE(VirtualAudioDriver::createDevice());
        ASSERT_TRUE(vdtest::waitUntil([] { return AutoAudioCenter::defaultCenter().hasVidlarkDriver(); }));
    }

    static void closeDriverAlert()
    {
        if (QPointer<SystemAlertWindow> alert = vdtest::shownTopLevel<SystemAlertWindow>()) {
            alert->hidden();
            EXPECT_TRUE(vdtest::waitDeleted(alert));
        }
    }

    // The window as the home opens it, shown without taking activation;
    // waits for its first session. The move to the computer's sound comes
    // a second later (settle()).
    AudioRecorderWindow* openWindow()
    {
        window = AudioRecorderWindow::window();
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setComplention(
            [this](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
                completions.append({video, audio, error});
            });
        window->start();
        if (!vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 10000))
            return nullptr;
        return window;
    }

    // Lets the window's second after opening pass, and what it started.
    void settle()
    {
        EXPECT_TRUE(vdtest::waitForMainQueueDelay(AudioRecorderWindow::kChangeToSystemAndMicDelay + 0.1));
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 10000));
    }

    const PopMenuEntryList& menuGroups() const { return window->settingMenu()->items(); }

    QStringList groupTitles() const
    {
        QStringList titles;
        for (const PopMenuEntryPtr& group : menuGroups())
            titles << group->g_title().value_or(QString());
        return titles;
    }
    QStringList menuTitles(const QString& group) const
    {
        QStringList titles;
        for (const PopMenuEntryPtr& entry : menuGroups()) {
            if (entry->g_title() != group)
                continue;
            for (const PopMenuEntryPtr& item : entry->g_subItems().value_or(PopMenuEntryList()))
                titles << item->i_title().value_or(QString());
        }
        return titles;
    }
    // The checked entries of every group, in order.
    QStringList checkedTitles() const
    {
        QStringList checked;
        for (const PopMenuEntryPtr& entry : menuGroups()) {
            for (const PopMenuEntryPtr& item : entry->g_subItems().value_or(PopMenuEntryList())) {
                if (item->i_isCheck())
                    checked << item->i_title().value_or(QString());
            }
        }
        return checked;
    }

    // Opens the setting menu as its button does and clicks the entry.
    void chooseEntry(const QString& title)
    {
        PopMenu* menu = window->settingMenu();
        ASSERT_TRUE(menu);
        ASSERT_TRUE(vdtest::waitUntil([&] { return !menu->isVisible(); }));
        // A device change (the routing makes and removes devices) rebuilds
        // the menu and closes it: it is opened again then.
        bool open = false;
        for (int attempt = 0; attempt < 4 && !open; ++attempt) {
            if (!menu->isVisible())
                window->settingAction();
            open = QTest::qWaitForWindowExposed(menu, 2000) && menu->isVisible();
            vdtest::spin(AudioRecorderWindow::kDeviceChangeDelay * 1000 + 100);
            open = open && menu->isVisible();
        }
        ASSERT_TRUE(open);
        for (int row = 0; row < menu->showItems().size(); ++row) {
            auto* cell = qobject_cast<BasePopMenuCell*>(menu->rowView(row));
            if (cell && cell->title() == title) {
                vdtest::click(cell);
                return;
            }
        }
        FAIL() << "no entry " << title.toStdString();
    }

    QString recordedUID() const
    {
        const auto device = window->audioRecorder() ? window->audioRecorder()->device() : std::nullopt;
        return device ? device->uniqueID : QString();
    }

    // The sound server's record streams, by index: a session built anew
    // reads through a new one.
    static QStringList recordStreams()
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                              QStringLiteral("source-outputs")});
        pactl.waitForFinished(5000);
        QStringList indexes;
        for (const QString& line : QString::fromLocal8Bit(pactl.readAllStandardOutput()).split('\n'))
            if (!line.trimmed().isEmpty())
                indexes << line.section('\t', 0, 0);
        return indexes;
    }

    RecordedTimesStatusItem statusItem;
    QPointer<AudioRecorderWindow> window;
    QList<AudioCompletion> completions;
};

} // namespace app
