#include "app/recorders/ScreenRecorderWindow.h"

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/AudioRoutingDevices.h"
#include "app/audio/AutoAudioCenter.h"
#include "app/audio/VirtualAudioDriver.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/AudioLinsterWindow.h"
#include "app/recorders/AudioSettingGuideWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/recorders/VirtualAudioCheck.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/BasePopMenuCell.h"
#include "app/ui/PopMenu.h"
#include "app/ui/PopMenuEntry.h"
#include "app/ui/ProgressView.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/VolumeBtn.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/media/MediaAsset.h"
#include "support/SoundServerFixture.h"
#include "support/SyntheticInput.h"
#include "support/ToneAnalysis.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace app {

namespace {

using vdtest::ToneAnalysis;

const QString kSoundTestAutoGroup = QStringLiteral("Audio Sources (Auto)");
const QString kSoundTestMoreGroup = QStringLiteral("Audio Sources (More)");
const QString kSoundTestSystemSound = QStringLiteral("System Sound");
const QString kSoundTestBoth = QStringLiteral("System Sound & Microphone");

template <typename T> T* shownSoundTestWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* typed = qobject_cast<T*>(widget); typed && typed->isVisible())
            return typed;
    }
    return nullptr;
}

// The recorder window's sound choices against the test sound server: its
// microphone is a 440 Hz sine source, its speakers a null sink.
class RecorderSoundSourcesTest : public vdtest::SoundServerTest
{
protected:
    void SetUp() override
    {
        vdtest::SoundServerTest::SetUp();
        if (HasFatalFailure())
            return;
        SystemAlertWindow::setCanPopWindow(true);
        // The one-time tour of the source menu comes only where a case asks for it.
        AudioSettingGuideWindow::setDidShowAudioGuide(true);
        GeneralSettings::defaults().setShowTimerAnimated(false);
        GeneralSettings::defaults().setRecordAudioType(0);
        // The home folder's disk is no concern here.
        ScreenRecorderWindow::setFreeDiskSpaceSource([] { return qint64(-1); });
    }

    void TearDown() override
    {
        closeWindow();
        SystemAlertWindow::setCanPopWindow(false);
        ScreenRecorderWindow::setFreeDiskSpaceSource(nullptr);
        AutoAudioCenter::defaultCenter().resetAudioConfig();
        vdtest::SoundServerTest::TearDown();
        EXPECT_TRUE(vdtest::waitUntil([] { return !AutoAudioCenter::defaultCenter().hasVidlarkDriver(); }));
    }

    static void installVirtualDevice()
    {
        ASSERT_TRUE(VirtualAudioDriver::createDevice());
        ASSERT_TRUE(vdtest::waitUntil([] { return AutoAudioCenter::defaultCenter().hasVidlarkDriver(); }));
    }

    // Lets what the window put off for up to `seconds` come: a main-queue
    // delay a little longer, started after those, ends after them however
    // late this program gets to run.
    static void letDelaysPass(double seconds) { EXPECT_TRUE(vdtest::waitForMainQueueDelay(seconds + 0.1)); }

    // A new window as the home opens it: set up on the default microphone.
    void openWindow()
    {
        window.reset(ScreenRecorderWindow::window());
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setIsHaveAudioPrivity(true);
        window->setComplention(
            [this](const QUrl& video, const QUrl&, const std::optional<platform::Error>& error) {
                videos.append(video);
                if (error)
                    ADD_FAILURE() << error->message().toStdString();
            });
        window->start();
        // The area is picked: the panel with the source menu shows beside it.
        window->selectView()->selectCropRect(QRectF(100, 100, 320, 240));
        // The menu is filled again a moment after the window opens.
        letDelaysPass(0.3);
    }

    void closeWindow()
    {
        if (QPointer<SystemAlertWindow> prompt = shownSoundTestWindow<SystemAlertWindow>()) {
            prompt->hidden();
            EXPECT_TRUE(vdtest::waitDeleted(prompt));
        }
        if (auto* check = shownSoundTestWindow<AudioLinsterWindow>())
            check->hidden();
        delete shownSoundTestWindow<AudioSettingGuideWindow>();
        window.reset();
        vdtest::spin(50);
        videos.clear();
    }

    // Opens the source menu as its button does; the tour over it, when one comes.
    AudioSettingGuideWindow* openSourceMenuWithTour()
    {
        window->audiosSelect();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window->audioDeviceSelectPopMenu()));
        // A tour comes on the main queue's next turn, its text a moment later.
        EXPECT_TRUE(vdtest::waitForMainQueue());
        AudioSettingGuideWindow* tour = shownSoundTestWindow<AudioSettingGuideWindow>();
        if (tour) {
            EXPECT_TRUE(vdtest::waitUntil([&] { return tour->descContentView()->isVisible(); }, 10000));
        }
        return tour;
    }

    const PopMenuEntryList& menuGroups() const { return window->audioDeviceSelectPopMenu()->items(); }

    // The entries of the menu's group with that title.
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
    // The checked entry of that group; empty when none is.
    QString checkedTitle(const QString& group) const
    {
        for (const PopMenuEntryPtr& entry : menuGroups()) {
            if (entry->g_title() != group)
                continue;
            for (const PopMenuEntryPtr& item : entry->g_subItems().value_or(PopMenuEntryList())) {
                if (item->i_isCheck())
                    return item->i_title().value_or(QString());
            }
        }
        return QString();
    }

    // Opens the source menu as its button does and clicks the entry.
    void chooseSource(const QString& title)
    {
        PopMenu* menu = window->audioDeviceSelectPopMenu();
        // A menu closing after the last choice is opened anew.
        ASSERT_TRUE(vdtest::waitUntil([&] { return !menu->isVisible(); }));
        window->audiosSelect();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        for (int row = 0; row < menu->showItems().size(); ++row) {
            auto* cell = qobject_cast<BasePopMenuCell*>(menu->rowView(row));
            if (cell && cell->title() == title) {
                vdtest::click(cell);
                return;
            }
        }
        FAIL() << "no entry " << title.toStdString();
    }

    static float inputVolume()
    {
        const auto source = server().device(true, server().defaultSourceName());
        return source ? source->volume : NAN;
    }

    // Records the picked area for about two seconds; the movie.
    QString recordTwoSeconds()
    {
        window->recordAction();
        EXPECT_TRUE(window->isRecording());
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->recorder()->duration() >= 2.0f; }, 15000));
        window->recordAction();
        EXPECT_TRUE(vdtest::waitUntil([&] { return !videos.isEmpty(); }, 15000));
        return videos.value(0).toLocalFile();
    }

    std::unique_ptr<ScreenRecorderWindow> window;
    QList<QUrl> videos;
};

// The computer's sound is offered whatever the virtual device's state, the
// entries saying when it is missing; a choice makes the device without a
// word, and only a server that refuses it brings the alert, which names the
// module, while the choice stays as it was.
TEST_F(RecorderSoundSourcesTest, TheMenuOffersComputerSoundByTheVirtualDevicesState)
{
    struct Case
    {
        const char* state;
        bool virtualDevice;
        QString olderDriver; // the name of a source of the test's own
        QString suffix;
        bool serverRefuses;
    };
    const Case cases[] = {
        {"the virtual device", true, QString(), QString(), false},
        {"nothing", false, QString(), QStringLiteral("(No virtual device)"), false},
        {"an older driver", false, QStringLiteral("BlackHole 2ch"),
         QStringLiteral("(Need to update plug-in)"), false},
        {"a server that refuses the device", false, QString(), QStringLiteral("(No virtual device)"), true},
    };
    const auto restoreMaker = qScopeGuard([] { VirtualAudioCheck::setDeviceMaker(nullptr); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        if (c.virtualDevice) {
            ASSERT_NO_FATAL_FAILURE(installVirtualDevice());
        }
        VirtualAudioCheck::setDeviceMaker(c.serverRefuses ? +[] { return false; } : nullptr);
        std::unique_ptr<vdtest::NamedTestSource> older;
        if (!c.olderDriver.isEmpty())
            older = std::make_unique<vdtest::NamedTestSource>(c.olderDriver);
        openWindow();
        const std::optional<AudioCaptureDevice> microphone = AudioCaptureDevice::defaultDevice();
        ASSERT_TRUE(microphone);

        const QStringList automatic{QStringLiteral("Microphone"), kSoundTestSystemSound + c.suffix,
                                    kSoundTestBoth + c.suffix};
        ASSERT_TRUE(vdtest::waitUntil([&] { return menuTitles(kSoundTestAutoGroup) == automatic; }))
            << menuTitles(kSoundTestAutoGroup).join(',').toStdString();
        const QStringList more = menuTitles(kSoundTestMoreGroup);
        EXPECT_EQ(more.value(0), "None");
        EXPECT_TRUE(more.contains(microphone->localizedName)) << more.join(',').toStdString();
        EXPECT_EQ(more.contains("Vidlark Computer Audio"), c.virtualDevice) << more.join(',').toStdString();
        EXPECT_EQ(more.contains(c.olderDriver), !c.olderDriver.isEmpty());
        // Set up on the microphone itself.
        EXPECT_EQ(checkedTitle(kSoundTestMoreGroup), microphone->localizedName);
        EXPECT_EQ(window->audioDeviceSelectTitleTF()->text(), microphone->localizedName);
        EXPECT_EQ(window->systemAudioAlertBtn()->isHidden(), c.virtualDevice);

        ASSERT_NO_FATAL_FAILURE(chooseSource(kSoundTestSystemSound + c.suffix));
        // The choice takes effect a moment later; an alert, at once.
        letDelaysPass(0.5);
        const auto* alert = shownSoundTestWindow<SystemAlertWindow>();
        if (!c.serverRefuses) {
            EXPECT_EQ(alert, nullptr);
            EXPECT_TRUE(server().device(false, AudioRoutingDevices::kVirtualDeviceUID).has_value());
            EXPECT_EQ(window->recordType(), 2);
            EXPECT_EQ(window->audioDeviceSelectTitleTF()->text(), kSoundTestSystemSound);
            EXPECT_EQ(checkedTitle(kSoundTestAutoGroup), kSoundTestSystemSound);
            EXPECT_EQ(checkedTitle(kSoundTestMoreGroup), QString());
        } else {
            ASSERT_NE(alert, nullptr);
            EXPECT_TRUE(alert->alertString().contains(QStringLiteral("module-null-sink")))
                << alert->alertString().toStdString();
            EXPECT_EQ(window->recordType(), 4);
            EXPECT_EQ(window->audioDeviceSelectTitleTF()->text(), microphone->localizedName);
            EXPECT_EQ(checkedTitle(kSoundTestAutoGroup), QString());
            EXPECT_EQ(checkedTitle(kSoundTestMoreGroup), microphone->localizedName);
        }
        closeWindow();
        older.reset();
        restoreServer();
        ASSERT_TRUE(vdtest::waitUntil([] { return !AutoAudioCenter::defaultCenter().hasVidlarkDriver(); }));
    }
}

TEST_F(RecorderSoundSourcesTest, EachChoiceSetsTheInputVolume)
{
    ASSERT_NO_FATAL_FAILURE(installVirtualDevice());
    openWindow();
    // Each step changes the volume the step before left.
    struct Step
    {
        QString entry;
        int recordType;
        float volume;
    };
    const Step steps[] = {
        {kSoundTestSystemSound, 2, 0.15f}, {QStringLiteral("Microphone"), 1, 1.0f},
        {kSoundTestSystemSound, 2, 0.15f}, {QStringLiteral("None"), 0, 1.0f},
        {kSoundTestSystemSound, 2, 0.15f}, {kSoundTestBoth, 3, 1.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.entry.toStdString());
        ASSERT_NO_FATAL_FAILURE(chooseSource(step.entry));
        EXPECT_TRUE(vdtest::waitUntil([&] { return std::fabs(inputVolume() - step.volume) < 0.01f; }, 10000))
            << inputVolume();
        EXPECT_EQ(window->recordType(), step.recordType);
        EXPECT_TRUE(
            vdtest::waitUntil([&] { return window->audioDeviceSelectTitleTF()->text() == step.entry; }));
    }
}

// The computer's sound reaches the recording, at the volume the panel's
// button sets.
TEST_F(RecorderSoundSourcesTest, SystemSoundRecordsWhatTheComputerPlays)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    ASSERT_NO_FATAL_FAILURE(installVirtualDevice());
    for (const float volume : {1.0f, 0.0f}) {
        SCOPED_TRACE(volume);
        openWindow();
        ASSERT_NO_FATAL_FAILURE(chooseSource(kSoundTestSystemSound));
        ASSERT_TRUE(vdtest::waitUntil([&] { return server().defaultSinkName() != kSpeakers; }))
            << "the computer's sound is not sent to the virtual device";
        vdtest::spin(500);

        // The user slides the volume in the panel.
        ASSERT_TRUE(vdtest::showPassive(window->settingWindow()));
        VolumeBtn* button = window->volumeBtn();
        vdtest::click(button);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(button->sliderWindow()));
        ProgressView* slider = button->sliderView();
        const QPoint at(slider->width() / 2,
                        qRound(slider->height() - 10 - volume * (slider->height() - 20)));
        vdtest::press(slider, at);
        vdtest::release(slider, at);
        ASSERT_FLOAT_EQ(button->volume(), volume);
        button->hiddenMenu();

        // Played as any program plays: into the default output.
        vdtest::TonePlayer player{QString()};
        ASSERT_TRUE(player.start());
        const QString movie = recordTwoSeconds();
        player.stop();
        ASSERT_FALSE(movie.isEmpty());

        std::vector<float> samples;
        int rate = 0;
        ASSERT_TRUE(platform::media::MediaAsset::readAudioMono(movie, &samples, &rate));
        ASSERT_GT(samples.size(), size_t(rate));
        const std::vector<float> middle(samples.begin() + long(samples.size() / 4),
                                        samples.end() - long(samples.size() / 4));
        if (volume > 0) {
            EXPECT_GT(ToneAnalysis::rms(middle, 1), 0.05);
            EXPECT_NEAR(ToneAnalysis::frequency(middle, 1, rate), 1000.0, 15.0);
        } else {
            EXPECT_LT(ToneAnalysis::rms(samples, 1), 1e-3);
        }
        QFile::remove(movie);
        closeWindow();
    }
}

// The check window lists what the choice records, and each bar moves with
// its own source only.
TEST_F(RecorderSoundSourcesTest, TheCheckWindowsBarsFollowTheirSources)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    ASSERT_NO_FATAL_FAILURE(installVirtualDevice());
    openWindow();
    ASSERT_NO_FATAL_FAILURE(chooseSource(kSoundTestBoth));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recordType() == 3; }));
    // The routing and the levels follow the choice a moment later.
    letDelaysPass(0.4);

    window->audioCheckAction();
    auto* check = shownSoundTestWindow<AudioLinsterWindow>();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->typeNameLbl(0)->text(), "Microphone");
    EXPECT_EQ(check->typeNameLbl(1)->text(), kSoundTestSystemSound);
    EXPECT_EQ(check->titleLbl(1)->text(), "Vidlark Computer Audio");

    // The microphone's sine moves its bar; the computer is silent.
    ASSERT_TRUE(vdtest::waitUntil([&] { return check->progress(0)->width() > 0; }));
    vdtest::spin(500);
    EXPECT_EQ(check->progress(1)->width(), 0);

    vdtest::TonePlayer player{QString()};
    ASSERT_TRUE(player.start());
    EXPECT_TRUE(vdtest::waitUntil([&] { return check->progress(1)->width() > 0; }));
    player.stop();
    EXPECT_TRUE(vdtest::waitUntil([&] { return check->progress(1)->width() == 0; }));

    // A muted microphone takes its bar down.
    server().setMuted(true, kMicrophone, true);
    EXPECT_TRUE(vdtest::waitUntil([&] { return check->progress(0)->width() == 0; }));
    server().setMuted(true, kMicrophone, false);
}

TEST_F(RecorderSoundSourcesTest, TheFirstOpeningOfTheMenuToursItsRowsOnce)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    AudioSettingGuideWindow::setDidShowAudioGuide(false);
    openWindow();
    ASSERT_TRUE(vdtest::showPassive(window->settingWindow()));
    PopMenu* menu = window->audioDeviceSelectPopMenu();
    QPointer<AudioSettingGuideWindow> tour = openSourceMenuWithTour();
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(windowLevel(tour), kStatusWindowLevel);
    EXPECT_EQ(windowFrame(tour), windowFrame(window.get()));
    EXPECT_TRUE(menu->disableEvents());

    struct Step
    {
        QString text;
        QString button;
        qint64 group;
        qint64 cell;
    };
    const Step steps[] = {
        {"Record your own voice or surrounding sound", "Next", 0, 0},
        {"Record computer audio", "Next", 0, 1},
        {"Record your own voice (or surrounding sound) and computer audio", "Next", 0, 2},
        {"Click to learn more about audio sources", " OK ", 1, PopMenuWindow::kNotFound},
    };
    const QList<AudioGuideItem> items = tour->guideItems();
    ASSERT_EQ(items.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].description, steps[i].text);
        EXPECT_EQ(items[i].buttonTitle, steps[i].button);
        EXPECT_EQ(items[i].showRect, menu->frameWithGroupIndex(steps[i].group, steps[i].cell));
    }
    // The first step is the first entry's row on screen (row 0 is its group's header).
    const QWidget* firstEntry = menu->rowView(1);
    ASSERT_NE(firstEntry, nullptr);
    EXPECT_EQ(globalRectFromScreen(items[0].showRect),
              QRectF(firstEntry->mapToGlobal(QPoint()), firstEntry->size()));

    // The recorder gets no click while the tour shows, nor does the menu close.
    QSignalSpy recordClicks(window->recordBtn(), &QPushButton::clicked);
    if (vdtest::SyntheticInput::available())
        vdtest::SyntheticInput::click(window->recordBtn()->mapToGlobal(window->recordBtn()->rect().center()));
    vdtest::click(window->recordBtn());
    vdtest::spin(300);
    EXPECT_EQ(recordClicks.count(), 0);
    EXPECT_FALSE(window->isRecording());
    EXPECT_TRUE(menu->isVisible());

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The tour covers the screen, so its own terms are the screen's.
        ASSERT_TRUE(vdtest::waitUntil([&] {
            return tour->selectIndex() == i && tour->descLbl()->text() == steps[i].text &&
                   tour->cropRect() == items[i].showRect;
        }));
        EXPECT_EQ(tour->skipBtn()->isHidden(), i == 3);
        vdtest::click(tour->descBtn());
    }
    ASSERT_TRUE(vdtest::waitDeleted(tour));
    // A second later the menu closes on outside clicks again, and shows.
    EXPECT_TRUE(menu->disableEvents());
    EXPECT_TRUE(vdtest::waitUntil([&] { return !menu->disableEvents(); }, 10000));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(AudioSettingGuideWindow::didShowAudioGuide());

    // The next opening has no tour.
    menu->hidden();
    EXPECT_EQ(openSourceMenuWithTour(), nullptr);
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(RecorderSoundSourcesTest, WithoutDriverPromptsOnlyTheHelpIsToured)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    AudioSettingGuideWindow::setDidShowAudioGuide(false);
    SystemAlertWindow::setCanPopWindow(false);
    openWindow();
    PopMenu* menu = window->audioDeviceSelectPopMenu();
    const AudioSettingGuideWindow* tour = openSourceMenuWithTour();
    ASSERT_NE(tour, nullptr);
    ASSERT_EQ(tour->guideItems().size(), 1);
    const AudioGuideItem& only = tour->guideItems().first();
    EXPECT_EQ(only.description, QStringLiteral("Click to learn more about audio sources"));
    EXPECT_EQ(only.buttonTitle, QStringLiteral(" OK "));
    // The "More" group is the only one, so its header is group 0's.
    EXPECT_EQ(only.showRect, menu->frameWithGroupIndex(0, PopMenuWindow::kNotFound));
    EXPECT_FALSE(only.showRect.isEmpty());
    EXPECT_TRUE(tour->skipBtn()->isHidden());
}

} // namespace

} // namespace app
