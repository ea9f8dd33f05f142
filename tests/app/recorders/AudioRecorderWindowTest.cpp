// The sound recorder window's controls on the test sound server: the source
// menu and the routing each choice leaves on the server, the offer of the
// virtual device, device changes, volume and mute, the length limit, the
// touch bar, the save panel, and how each state looks.

#include "AudioRecorderFixture.h"

#include "app/audio/AudioRoutingDevices.h"
#include "app/ui/BasePopMenuCell.h"
#include "app/recorders/RecorderMenuGroups.h"
#include "app/recorders/AudioSourceMenuRules.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/ProgressView.h"
#include "app/ui/RollingLevelPlot.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/UserDefaults.h"

#include "support/Files.h"
#include "support/UnprivilegedFileAccess.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <sys/stat.h>

namespace app {

namespace {

using namespace AudioRoutingDevices;

bool showsImage(const QPushButton* button, const QString& name)
{
    const QSize size = button->iconSize();
    return button->icon().pixmap(size).toImage() == UiImages::icon(name).pixmap(size).toImage();
}

class AudioRecorderWindowTest : public AudioRecorderFixture
{
};

} // namespace

// Opening moves to the computer's sound and the microphone a second later;
// each source then records its own device and routes the server for it,
// and without prompts allowed the window falls back to the device it
// shows checked.
TEST_F(AudioRecorderWindowTest, EachSourceRecordsItsDeviceAndRoutesTheServer)
{
    ASSERT_NO_FATAL_FAILURE(installVirtualDevice());
    ASSERT_TRUE(openWindow());
    const std::optional<AudioCaptureDevice> microphone = AudioCaptureDevice::defaultMicDevice();
    ASSERT_TRUE(microphone);
    EXPECT_EQ(window->recordType(), AudioRecorderWindow::DeviceMode);
    EXPECT_EQ(recordedUID(), microphone->uniqueID);
    settle();
    EXPECT_EQ(window->recordType(), AudioRecorderWindow::SystemSoundAndMicrophone);
    EXPECT_TRUE(vdtest::waitUntil([&] { return recordedUID() == kAggregateUID; }));
    EXPECT_EQ(groupTitles(), (QStringList{kAutoGroup, kMoreGroup}));
    EXPECT_EQ(menuTitles(kAutoGroup),
              (QStringList{"Microphone", "System Sound", "System Sound & Microphone"}));
    EXPECT_EQ(checkedTitles(), QStringList{"System Sound & Microphone"});

    struct Step
    {
        QString entry;
        int recordType;
        QString uid;
        std::function<bool()> routed;
    };
    const Step steps[] = {
        {"Microphone", 1, microphone->uniqueID,
         [] {
             return server().defaultSourceName() == kMicrophone;
         }},
        {"System Sound", 2, kVirtualDeviceUID,
         [] {
             return server().defaultSinkName() == kStackedOutputServerName;
         }},
        {"System Sound & Microphone", 3, kAggregateUID,
         [] {
             return server().device(false, kAggregateServerName).has_value();
         }},
        {microphone->localizedName, 4, microphone->uniqueID,
         [] {
             return true;
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.entry.toStdString());
        ASSERT_NO_FATAL_FAILURE(chooseEntry(step.entry));
        EXPECT_EQ(window->recordType(), step.recordType);
        EXPECT_TRUE(vdtest::waitUntil([&] { return recordedUID() == step.uid; }))
            << recordedUID().toStdString();
        EXPECT_TRUE(vdtest::waitUntil(step.routed, 10000)) << moduleList();
        EXPECT_EQ(checkedTitles(), QStringList{step.entry});
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }));
    }

    // Until the start-up allows prompts only the devices are offered, and
    // the capture follows the device the menu shows.
    ASSERT_NO_FATAL_FAILURE(chooseEntry("System Sound"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return recordedUID() == kVirtualDeviceUID; }));
    SystemAlertWindow::setCanPopWindow(false);
    window->updateAudioDevicesMenu();
    EXPECT_EQ(window->recordType(), AudioRecorderWindow::DeviceMode);
    EXPECT_EQ(groupTitles(), QStringList{kMoreGroup});
    EXPECT_EQ(checkedTitles(), QStringList{microphone->localizedName});
    EXPECT_TRUE(vdtest::waitUntil([&] { return recordedUID() == microphone->uniqueID; }));
}

// A second after opening, the window takes the computer's sound and the
// microphone, the virtual device made on the sound server without a word.
TEST_F(AudioRecorderWindowTest, OpeningMakesTheVirtualDeviceWithoutAnAlert)
{
    VirtualAudioCheck::setDeviceMaker(nullptr);
    ASSERT_TRUE(openWindow());
    ASSERT_TRUE(vdtest::waitForMainQueueDelay(1.1));
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->recordType() == AudioRecorderWindow::SystemSoundAndMicrophone; }));
    EXPECT_EQ(vdtest::shownTopLevel<SystemAlertWindow>(), nullptr);
    EXPECT_TRUE(vdtest::waitUntil([] { return AutoAudioCenter::defaultCenter().hasVidlarkDriver(); }, 10000));
}

// Only a server that refuses the virtual device brings the alert, a second
// after opening, naming the refused module, while the window stays on the
// microphone; every answer is remembered. Choosing the computer's sound
// asks again and keeps the source.
TEST_F(AudioRecorderWindowTest, ARefusedVirtualDeviceIsToldAndEveryAnswerRemembered)
{
    struct Case
    {
        const char* answer;
        void (SystemAlertWindow::*press)();
    };
    const Case cases[] = {
        {"fix now", &SystemAlertWindow::installAction},
        {"cancel", &SystemAlertWindow::hiddenAction},
        {"close", &SystemAlertWindow::closeAction},
    };
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        defaults.removeObjectForKey(AudioRecorderWindow::kSoundGuideAlertKey);
        ASSERT_TRUE(openWindow());
        const std::optional<AudioCaptureDevice> microphone = AudioCaptureDevice::defaultMicDevice();
        ASSERT_TRUE(microphone);
        vdtest::spin(400);
        EXPECT_EQ(vdtest::shownTopLevel<SystemAlertWindow>(), nullptr) << "not before the second is over";
        ASSERT_TRUE(vdtest::waitForMainQueueDelay(0.7));
        QPointer<SystemAlertWindow> alert = vdtest::shownTopLevel<SystemAlertWindow>();
        ASSERT_TRUE(alert);
        EXPECT_TRUE(alert->alertString().contains(QStringLiteral("module-null-sink")));
        EXPECT_EQ(window->recordType(), AudioRecorderWindow::DeviceMode);
        EXPECT_EQ(recordedUID(), microphone->uniqueID);
        EXPECT_EQ(menuTitles(kAutoGroup).value(1), QStringLiteral("System Sound(No virtual device)"));

        ((*alert).*(c.press))();
        EXPECT_TRUE(vdtest::waitDeleted(alert));
        EXPECT_EQ(defaults.integerForKey(AudioRecorderWindow::kSoundGuideAlertKey), 1);
        EXPECT_EQ(window->recordType(), AudioRecorderWindow::DeviceMode) << "still refused";

        ASSERT_NO_FATAL_FAILURE(chooseEntry("System Sound(No virtual device)"));
        EXPECT_TRUE(vdtest::waitUntil([] { return vdtest::shownTopLevel<SystemAlertWindow>() != nullptr; }));
        EXPECT_EQ(window->recordType(), AudioRecorderWindow::DeviceMode);
        EXPECT_EQ(checkedTitles(), QStringList{microphone->localizedName});
        closeDriverAlert();
        delete window.data();
    }
}

// The window is all controls, with no picture under them: they show from
// the moment it opens, and the pointer leaving does not take them away.
TEST_F(AudioRecorderWindowTest, ItsControlsShowWhereverThePointerIs)
{
    ASSERT_TRUE(openWindow());
    ASSERT_TRUE(vdtest::showPassive(window));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window, &leave);
    EXPECT_TRUE(window->audioCV()->isVisible());
    EXPECT_TRUE(window->audioRecordBtn()->isVisible());
    const QImage picture = window->grab().toImage();
    const QPoint record = window->audioRecordBtn()->mapTo(window.data(), window->audioRecordBtn()->rect().center());
    EXPECT_NE(picture.pixelColor(record), picture.pixelColor(QPoint(2, picture.height() - 2)))
        << "the record button is drawn on the window's background";
}

// Every entry of the sound window's source menu shows whole in its row,
// those that say the virtual device is missing or old among them.
TEST(AudioSourceMenuLook, EveryEntryFitsItsRow)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    vdtest::HostWindow anchor{{100, 100}, {300, 60}};
    ASSERT_TRUE(vdtest::showPassive(&anchor));
    for (const QStringList& devices : {QStringList{"Built-in Microphone"}, QStringList{"Mic", "Soundflower (64ch)"}}) {
        const AudioSourceMenuRules::Menu rules =
            AudioSourceMenuRules::soundWindowMenuFor(devices, 0, AudioRecorderWindow::DeviceMode, false, true);
        QList<RecorderMenuGroups::Group> groups;
        for (const AudioSourceMenuRules::Group& group : rules.groups) {
            RecorderMenuGroups::Group entries{group.title, {}, std::nullopt};
            for (const AudioSourceMenuRules::Entry& entry : group.entries)
                entries.items.append(entry.title);
            groups.append(entries);
        }
        auto menu = PopMenu::menu();
        menu->setItems(RecorderMenuGroups::entries(groups));
        menu->showInView(&anchor);
        ASSERT_TRUE(vdtest::waitUntil([&] { return menu->isVisible(); }));
        const QList<BasePopMenuCell*> cells = menu->findChildren<BasePopMenuCell*>();
        ASSERT_FALSE(cells.isEmpty());
        for (const BasePopMenuCell* cell : cells) {
            const QLabel* title = cell->titleLbl();
            if (!cell->isVisible() || title->text().isEmpty())
                continue;
            EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width())
                << title->text().toStdString();
        }
        menu->setVisible(false);
    }
}

// The device already recorded is not opened again; while recording no
// choice reaches the capture; an input that goes away gives way to the
// default microphone.
TEST_F(AudioRecorderWindowTest, DeviceChoicesWhileRunningAndRecording)
{
    ASSERT_TRUE(openWindow());
    settle();
    closeDriverAlert();
    const std::optional<AudioCaptureDevice> microphone = AudioCaptureDevice::defaultMicDevice();
    ASSERT_TRUE(microphone);
    auto second = std::make_unique<vdtest::NamedTestSource>(QStringLiteral("Second Microphone"));
    const auto listedSecond = [&]() -> std::optional<AudioCaptureDevice> {
        for (const AudioCaptureDevice& device : window->audioDevices())
            if (device.localizedName == QLatin1String("Second Microphone"))
                return device;
        return std::nullopt;
    };
    ASSERT_TRUE(vdtest::waitUntil([&] { return listedSecond().has_value(); }, 10000));

    const QStringList streams = recordStreams();
    ASSERT_FALSE(streams.isEmpty());
    const PopMenuEntryList before = menuGroups();
    window->setAudioDevice(window->audioDevice());
    EXPECT_NE(menuGroups().first(), before.first()) << "the menu is rebuilt";
    vdtest::spin(300);
    EXPECT_EQ(recordStreams(), streams) << "the capture is not opened again";

    window->audioRecord();
    ASSERT_TRUE(window->isRecording());
    window->setAudioDevice(listedSecond());
    EXPECT_EQ(recordedUID(), microphone->uniqueID);
    EXPECT_TRUE(window->audioRecorder()->isRecording());
    EXPECT_EQ(checkedTitles(), QStringList{microphone->localizedName});
    EXPECT_FALSE(window->settingMenu()->editEnable()) << "no choices while recording";
    window->audioRecord();
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 10000));
    EXPECT_TRUE(window->settingMenu()->editEnable());

    ASSERT_NO_FATAL_FAILURE(chooseEntry(QStringLiteral("Second Microphone")));
    EXPECT_TRUE(vdtest::waitUntil([&] { return recordedUID() == listedSecond()->uniqueID; }));
    EXPECT_EQ(checkedTitles(), QStringList{"Second Microphone"});
    second.reset();
    EXPECT_TRUE(vdtest::waitUntil([&] { return recordedUID() == microphone->uniqueID; }, 10000));
    EXPECT_EQ(window->audioDevice(), microphone);
    EXPECT_EQ(checkedTitles(), QStringList{microphone->localizedName});
}

// The slider mutes at 0.001 and below and sounds above it; the button
// mutes and brings back the level it left, and the recorder follows.
TEST_F(AudioRecorderWindowTest, SliderAndMuteButton)
{
    ASSERT_TRUE(openWindow());
    ASSERT_TRUE(vdtest::showPassive(window));
    ProgressView* slider = window->volumePV();
    ASSERT_TRUE(vdtest::waitUntil([&] { return slider->isEnabled(); }));
    const QVAudioRecorder* recorder = window->audioRecorder();
    const auto slideTo = [&](int x) {
        vdtest::press(slider, QPoint(x, slider->height() / 2));
        vdtest::release(slider, QPoint(x, slider->height() / 2));
    };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool soundOn;
        std::optional<float> value; // else: the remembered level
    };
    float middle = 0;
    const Step steps[] = {
        {"slide to the middle", [&] { slideTo(slider->width() / 2); }, true, std::nullopt},
        {"mute", [&] { vdtest::click(window->volumeBtn()); }, false, 0.0f},
        {"unmute", [&] { vdtest::click(window->volumeBtn()); }, true, std::nullopt},
        {"slide to the left end", [&] { slideTo(0); }, false, 0.0f},
        {"a little up", [&] { slideTo(slider->width() / 10); }, true, std::nullopt},
        {"slide to the left end again", [&] { slideTo(0); }, false, 0.0f},
        {"unmute with the button", [&] { vdtest::click(window->volumeBtn()); }, true, std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        if (std::string(step.what) == "slide to the middle")
            middle = slider->currentValue();
        EXPECT_EQ(window->audioEnable(), step.soundOn);
        EXPECT_EQ(window->volumeBtn()->isChecked(), step.soundOn);
        EXPECT_TRUE(showsImage(window->volumeBtn(),
                               step.soundOn ? "record_ic_sound.pdf" : "record_ic_sound_none.pdf"));
        if (step.value) {
            EXPECT_FLOAT_EQ(slider->currentValue(), *step.value);
        } else if (std::string(step.what) != "a little up") {
            EXPECT_FLOAT_EQ(slider->currentValue(), middle);
        }
        EXPECT_FLOAT_EQ(recorder->volumeForChannel(0), slider->currentValue());
    }
    EXPECT_GT(middle, 0.3f);
    EXPECT_FLOAT_EQ(window->latestVolume(), middle);
}

// The length window offers only the length; what it gives is saved at once
// and shown on the button, which keeps its right edge with the list button
// beside it; 0 and "off" show no limit.
TEST_F(AudioRecorderWindowTest, TheLengthWindowAndTheLengthButton)
{
    ASSERT_TRUE(openWindow());
    QPushButton* lengthButton = window->timeSettingBtn();
    const int rightEdge = lengthButton->geometry().right();
    struct Case
    {
        bool switchedOn;
        qint64 chosen;
        qint64 stored; // the setting afterwards
        QString title;
        const char* image;
    };
    const Case cases[] = {
        {true, 3725, 3725, "01:02:05", "record_ic_timing_blue_18"},
        {false, 3725, 3725, "", "record_ic_timing"},
        {true, 0, 0, "", "record_ic_timing"},
        {true, 59, 59, "00:00:59", "record_ic_timing_blue_18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chosen << (c.switchedOn ? " on" : " off"));
        window->durationControlAction();
        RecordTimerWindow* lengthWindow = RecordTimerWindow::loadedWindow();
        ASSERT_TRUE(lengthWindow && lengthWindow->isVisible());
        EXPECT_FALSE(lengthWindow->startControlEnabed());
        EXPECT_EQ(lengthWindow->durationControlOpened(), window->recordDuration() > 0);
        lengthWindow->setDurationControlOpened(c.switchedOn);
        lengthWindow->customAction();
        lengthWindow->setDuration(c.chosen);
        lengthWindow->doneAction();
        EXPECT_FALSE(lengthWindow->isVisible());
        EXPECT_EQ(GeneralSettings::defaults().audioRecordDuration(), c.stored);
        EXPECT_EQ(window->recordDuration(), c.switchedOn ? c.chosen : -1);
        EXPECT_EQ(lengthButton->text(), c.title);
        EXPECT_TRUE(showsImage(lengthButton, c.image));
        EXPECT_EQ(lengthButton->geometry().right(), rightEdge);
        EXPECT_EQ(window->filelistBtn()->geometry(),
                  QRect(lengthButton->x() - 30, lengthButton->geometry().bottom() + 1 - 3 - 18, 18, 18));
        EXPECT_EQ(window->audioRecordTimeLbl()->text(), "00:00:00");
        EXPECT_EQ(window->timeLbl()->text(), "00:00:00");
    }
    // The button opens and hides the window.
    window->durationControlAction();
    EXPECT_TRUE(RecordTimerWindow::loadedWindow()->isVisible());
    window->durationControlAction();
    EXPECT_FALSE(RecordTimerWindow::loadedWindow()->isVisible());
}

// The touch bar holds the record strip: 152 wide, 214 while recording, its
// pause button showing what the window's shows.
TEST_F(AudioRecorderWindowTest, TouchBarStripAndPauseImages)
{
    ASSERT_TRUE(openWindow());
    platform::TouchBar* bar = window->touchBar();
    EXPECT_EQ(bar->defaultItemIdentifiers(), QStringList{"com.vidlark.audioRecord.recording"});
    platform::TouchBar other;
    EXPECT_EQ(window->makeItemForIdentifier(other, QStringLiteral("another")), nullptr);
    const std::unique_ptr<platform::TouchBarItem> item =
        window->makeItemForIdentifier(other, AudioRecorderWindow::kTouchBarItemIdentifier);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->view(), window->recordTouchBar());
    EXPECT_EQ(window->recordTouchBar()->width(), 152);
    EXPECT_TRUE(window->tbRecordPauseBtn()->isHidden());

    window->audioRecord();
    ASSERT_TRUE(window->isRecording());
    EXPECT_EQ(window->recordTouchBar()->width(), 214);
    EXPECT_FALSE(window->tbRecordPauseBtn()->isHidden());
    EXPECT_TRUE(showsImage(window->audioRecordBtn(), "record_btn_sound_stop.pdf"));
    EXPECT_TRUE(showsImage(window->tbRecordBtn(), "record_btn_sound_stop.pdf"));
    for (const bool paused : {true, false}) {
        window->pauseAction();
        EXPECT_EQ(window->isPausing(), paused);
        const char* image = paused ? "record_btn_sound_resume.pdf" : "record_btn_sound_pause.pdf";
        EXPECT_TRUE(showsImage(window->audioRecordPauseBtn(), image));
        EXPECT_TRUE(showsImage(window->tbRecordPauseBtn(), image));
    }
    // The level plot starts 12 points right of the moved record button.
    EXPECT_EQ(window->audioPlotTime()->x(), window->audioRecordBtn()->geometry().right() + 1 + 12);
    window->audioRecord();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !window->isRecording(); }, 10000));
    EXPECT_EQ(window->recordTouchBar()->width(), 152);
    EXPECT_TRUE(showsImage(window->audioRecordBtn(), "record_btn_start.pdf"));
    EXPECT_EQ(window->audioPlotTime()->x(), window->audioRecordBtn()->geometry().right() + 1 + 12);
}

// The save panel: OK moves the file and shows it in the file manager; a
// cancel, and a move the system refuses, leave the file where it was.
TEST_F(AudioRecorderWindowTest, SavePanelMovesOnlyWhatItMay)
{
    ASSERT_TRUE(openWindow());
    ASSERT_TRUE(vdtest::showPassive(window));
    QStringList revealed;
    window->setFileRevealer([&](const QStringList& paths) { revealed << paths; });
    const QString folder = home.filePath(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(folder));

    enum Answer { Ok, Cancel, Refused };
    for (const Answer answer : {Cancel, Refused, Ok}) {
        SCOPED_TRACE(int(answer));
        const QString file = home.filePath(QStringLiteral("take.m4a"));
        ASSERT_TRUE(vdtest::writeFile(file, "recorded sound"));
        const QString target = folder + QStringLiteral("/kept.m4a");
        std::optional<std::pair<std::optional<QUrl>, bool>> result;
        window->saveVideo(QUrl::fromLocalFile(file), window, [&](const std::optional<QUrl>& url, bool saved) {
            result = {url, saved};
        });
        ASSERT_TRUE(
            vdtest::waitUntil([&] { return window->savePanel() && window->savePanel()->isVisible(); }));
        QFileDialog* panel = window->savePanel();
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        EXPECT_EQ(panel->nameFilters(), QStringList{"*.m4a"});
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(\\.m4a)?$")
                        .match(QFileInfo(panel->selectedFiles().value(0)).fileName())
                        .hasMatch())
            << panel->selectedFiles().value(0).toStdString();
        // The user types the place; the panel takes it in as it reads the folder.
        // (Typed into the name field itself: the panel's selectFile leaves a
        // focused field as it is.)
        panel->setDirectory(folder);
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("kept.m4a"));
        ASSERT_TRUE(vdtest::waitUntil([&] { return panel->selectedFiles().value(0) == target; }))
            << panel->selectedFiles().value(0).toStdString();
        if (answer == Cancel) {
            panel->reject();
        } else if (answer == Refused) {
            ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0555), 0);
            vdtest::UnprivilegedFileAccess nobody;
            if (!nobody.refusesNewFilesIn(folder))
                GTEST_SKIP() << "this container lets the test write anywhere";
            static_cast<QDialog*>(panel)->accept();
        } else {
            static_cast<QDialog*>(panel)->accept();
        }
        ::chmod(folder.toLocal8Bit().constData(), 0755);
        ASSERT_TRUE(vdtest::waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(window->savePanel(), nullptr);
        if (answer == Ok) {
            EXPECT_EQ(result->first, QUrl::fromLocalFile(target));
            EXPECT_TRUE(result->second);
            EXPECT_FALSE(QFileInfo::exists(file));
            EXPECT_EQ(vdtest::readFile(target), QByteArray("recorded sound"));
            EXPECT_TRUE(vdtest::waitUntil([&] { return revealed == QStringList{target}; }));
        } else {
            EXPECT_EQ(result->first, std::nullopt);
            EXPECT_FALSE(result->second);
            EXPECT_EQ(vdtest::readFile(file), QByteArray("recorded sound"));
            EXPECT_FALSE(QFileInfo::exists(target));
            vdtest::spin(300);
            EXPECT_TRUE(revealed.isEmpty());
        }
    }
}

// Every opening makes a new window: the first stands in the middle of the
// screen, and a later one where the user left the one before.
TEST_F(AudioRecorderWindowTest, ANewWindowOpensWhereTheLastOneWasLeft)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    ASSERT_TRUE(openWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_TRUE(vdtest::waitUntil([&] {
        return (window->geometry().center() - screen.center()).manhattanLength() <= 4;
    })) << "the first window is centred";

    const QPoint moved = screen.topLeft() + QPoint(37, 53);
    window->move(moved);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->pos() == moved; }));
    ASSERT_TRUE(window->windowShouldClose());
    window->close();
    delete window.data();

    ASSERT_TRUE(openWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->pos() == moved; }))
        << "it opened at " << window->pos().x() << "," << window->pos().y();
}

} // namespace app
