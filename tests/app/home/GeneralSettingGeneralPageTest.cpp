#include "app/home/GeneralSettingWindowFixture.h"

#include "app/base/SnapwellModel.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserFolders.h"
#include "support/ChildTestRun.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <functional>

#include <gtest/gtest.h>

namespace app {

namespace {

using platform::VolumeFacts;

const char* const kReadOnlyAlert = "This is a read-only disk and it doesn't support storing files.";
const char* const kFatAlert = "The maximum supported size of a single file on the disk is 4GB, and the file will "
                              "fail to be stored if its size exceeds 4GB. Do you want to continue using this disk?";
const char* const kExternalDiskAlert = "During recording and copying, if the external disk connection is unstable "
                                       "and the memory is insufficient, the file will not be stored. Please choose "
                                       "carefully.";

QMessageBox* shownDiskAlert(QWidget* window)
{
    for (QMessageBox* alert : window->findChildren<QMessageBox*>()) {
        if (alert->isVisible())
            return alert;
    }
    return nullptr;
}

QStringList buttonTitles(const QMessageBox* alert)
{
    QStringList titles;
    for (const QAbstractButton* button : alert->buttons())
        titles << button->text();
    titles.sort();
    return titles;
}

class GeneralSettingGeneralPage : public GeneralSettingWindowFixture
{
protected:
    void SetUp() override
    {
        GeneralSettingWindowFixture::SetUp();
        videoFolder = model().defaultRecordFilePath();
        audioFolder = model().defaultRecordAudioFilePath();
    }

    // The folders outlive the test, and the suite's home, where the tests
    // choose theirs, goes with the suite: what a test chose is chosen back
    // through its row, which then shows it again.
    void TearDown() override
    {
        if (window) {
            chooseBack("videoSavedBtn", videoFolder, [this] { return model().defaultRecordFilePath(); });
            chooseBack("audioSavedBtn", audioFolder, [this] { return model().defaultRecordAudioFilePath(); });
        }
        GeneralSettingWindowFixture::TearDown();
    }

    void chooseBack(const char* rowButton, const QString& folder, const std::function<QString()>& current)
    {
        if (current() == folder)
            return;
        ASSERT_TRUE(showWindow());
        platform::VolumeInfo::setFacts([](const QString&) { return VolumeFacts{true, false, "ext4"}; });
        window->setFolderChooser([folder](QWidget*, const QString&, auto chosen) { chosen(folder); });
        pickInFolderMenu(rowButton, 1);
        EXPECT_TRUE(vdtest::waitUntil([&] { return current() == folder; })) << rowButton;
    }

    SnapwellModel& model() { return SnapwellModel::shareModel(); }

    // Opens the row's folder menu and picks its item `row`.
    void pickInFolderMenu(const char* rowButton, int row)
    {
        part<QPushButton>(rowButton)->click();
        PopMenuWindow* menu = PopMenu::openMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(vdtest::waitUntil([&] { return menu->isVisible(); }));
        vdtest::click(menu->rowView(row));
    }

    // Picks "Other..." in the row's menu; the chooser answers `folder`.
    void chooseOther(const char* rowButton, const QString& folder)
    {
        QStringList startFolders;
        window->setFolderChooser([&](QWidget* sheetParent, const QString& start, auto chosen) {
            EXPECT_EQ(sheetParent, window);
            startFolders << start;
            chosen(folder);
        });
        const QString current = rowButton == QLatin1String("videoSavedBtn") ? model().defaultRecordFilePath()
                                                                              : model().defaultRecordAudioFilePath();
        pickInFolderMenu(rowButton, 1);
        EXPECT_TRUE(vdtest::waitUntil([&] { return !startFolders.isEmpty(); }));
        EXPECT_EQ(startFolders, QStringList{current});
    }

    QString newFolder(const QString& relative)
    {
        const QString path = suiteHome->filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    QString videoFolder;
    QString audioFolder;
};

TEST_F(GeneralSettingGeneralPage, SwitchesFlipTheirStoredKeys)
{
    ASSERT_TRUE(showWindow());
    const struct
    {
        const char* button;
        QString key;
        bool (GeneralSettings::*stored)() const;
    } switches[] = {
        {"showTimerEnabledBtn", GeneralSettings::kGeneralSettingsShowTimerAnimatedKey,
         &GeneralSettings::showTimerAnimated},
        {"captureMouseClickBtn", GeneralSettings::kGeneralSettingsCaptureMouseClickKey,
         &GeneralSettings::captureMouseClick},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.button);
        auto* toggle = part<QPushButton>(s.button);
        const bool initial = (GeneralSettings::defaults().*s.stored)();
        EXPECT_EQ(toggle->isChecked(), initial);
        for (const bool expected : {!initial, initial}) {
            vdtest::click(toggle);
            EXPECT_EQ((GeneralSettings::defaults().*s.stored)(), expected);
            EXPECT_EQ(toggle->isChecked(), expected);
            const QVariantMap saved = platform::UserDefaults::standardUserDefaults()
                                          .objectForKey(GeneralSettings::kGeneralSettingsInfoKey)
                                          .toMap();
            EXPECT_EQ(saved.value(s.key).toBool(), expected);
        }
    }
    // Each switch sits beside its label.
    for (const auto& [label, toggle] : {std::pair{"showTimerEnabledLbl", "showTimerEnabledBtn"},
                                        std::pair{"captureMouseClickLbl", "captureMouseClickBtn"}})
        EXPECT_EQ(part(toggle)->x(), part(label)->geometry().right() + 1 + 12) << toggle;
}

TEST_F(GeneralSettingGeneralPage, ChosenFoldersPassTheDiskCheck)
{
    ASSERT_TRUE(showWindow());
    const struct
    {
        const char* name;
        VolumeFacts facts;
        const char* alert; // none when the folder is taken at once
        const char* answer;
        bool applied;
    } cases[] = {
        {"plain", {true, false, "ext4"}, nullptr, nullptr, true},
        {"read-only", {false, false, "ext4"}, kReadOnlyAlert, "OK", false},
        {"read-only fat stick", {false, true, "vfat"}, kReadOnlyAlert, "OK", false},
        {"fat accepted", {true, false, "vfat"}, kFatAlert, "OK", true},
        {"fat cancelled", {true, false, "fat"}, kFatAlert, "Cancel", false},
        {"fat stick", {true, true, "msdos"}, kFatAlert, "OK", true},
        {"stick accepted", {true, true, "ext4"}, kExternalDiskAlert, "OK", true},
        {"stick cancelled", {true, true, "ext4"}, kExternalDiskAlert, "Cancel", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList checked;
        platform::VolumeInfo::setFacts([&](const QString& path) {
            checked << path;
            return c.facts;
        });
        const QString before = model().defaultRecordFilePath();
        const QString shownBefore = part<QLineEdit>("videoSavedField")->text();
        const QString chosen = newFolder(QStringLiteral("Disks/") + QString::fromLatin1(c.name));
        chooseOther("videoSavedBtn", chosen);
        EXPECT_EQ(checked, QStringList{chosen});
        if (c.alert) {
            EXPECT_EQ(model().defaultRecordFilePath(), before);
            QMessageBox* alert = nullptr;
            ASSERT_TRUE(vdtest::waitUntil([&] { return (alert = shownDiskAlert(window)) != nullptr; }));
            EXPECT_EQ(alert->text(), QString::fromLatin1(c.alert));
            EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
            const QStringList buttons =
                c.alert == kReadOnlyAlert ? QStringList{"OK"} : QStringList{"Cancel", "OK"};
            EXPECT_EQ(buttonTitles(alert), buttons);
            for (QAbstractButton* button : alert->buttons()) {
                if (button->text() == QLatin1String(c.answer))
                    button->click();
            }
            EXPECT_TRUE(vdtest::waitUntil([&] { return shownDiskAlert(window) == nullptr; }));
        }
        // One alert at most.
        vdtest::spin(400);
        EXPECT_EQ(shownDiskAlert(window), nullptr);
        EXPECT_EQ(model().defaultRecordFilePath(), c.applied ? chosen : before);
        // The row shows the folder in use; one outside the videos folder in full.
        EXPECT_EQ(part<QLineEdit>("videoSavedField")->text(), c.applied ? chosen : shownBefore);
    }
}

TEST_F(GeneralSettingGeneralPage, ALongFolderShowsBothEndsAndItsWholePathAsATip)
{
    ASSERT_TRUE(showWindow());
    platform::VolumeInfo::setFacts([](const QString&) { return VolumeFacts{true, false, "ext4"}; });
    const QString audio = newFolder(QStringLiteral("Sound/") + QString(30, QLatin1Char('a')) + QLatin1Char('/') +
                                    QString(30, QLatin1Char('b')) + QStringLiteral("/Takes"));
    chooseOther("audioSavedBtn", audio);
    ASSERT_TRUE(vdtest::waitUntil([&] { return model().defaultRecordAudioFilePath() == audio; }));
    const QLineEdit* field = part<QLineEdit>("audioSavedField");
    const QString shown = field->text();
    EXPECT_TRUE(shown.startsWith(audio.left(5))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/Takes"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(field->fontMetrics().horizontalAdvance(shown), field->contentsRect().width());
    EXPECT_EQ(field->toolTip(), audio);
}

TEST_F(GeneralSettingGeneralPage, EachRowSetsItsOwnFolderAndTheFoldersOutliveTheProcess)
{
    ASSERT_TRUE(showWindow());
    platform::VolumeInfo::setFacts([](const QString&) { return VolumeFacts{true, false, "ext4"}; });
    const QString movies = platform::userFolder(platform::UserFolder::Movies);
    const QString video = newFolder(QStringLiteral("Videos/Takes"));
    ASSERT_TRUE(video.startsWith(movies + QLatin1Char('/')));
    const QString audio = newFolder(QStringLiteral("Sound/Takes"));

    chooseOther("videoSavedBtn", video);
    EXPECT_TRUE(vdtest::waitUntil([&] { return model().defaultRecordFilePath() == video; }));
    chooseOther("audioSavedBtn", audio);
    EXPECT_TRUE(vdtest::waitUntil([&] { return model().defaultRecordAudioFilePath() == audio; }));
    EXPECT_EQ(model().defaultRecordFilePath(), video);
    EXPECT_EQ(part<QLineEdit>("videoSavedField")->text(), video.mid(1));
    EXPECT_EQ(part<QLineEdit>("audioSavedField")->text(), audio);

    vdtest::ChildTestRun child(QStringLiteral("GeneralSettingGeneralPageChild.ReportsTheSavedFolders"),
                               "VD_PREFS_FOLDERS_CHILD", QStringLiteral("report"));
    const auto report = child.waitForReport(QStringLiteral("folders"), 20000);
    ASSERT_TRUE(report.has_value()) << child.output();
    EXPECT_EQ(report->value(QStringLiteral("video")), video);
    EXPECT_EQ(report->value(QStringLiteral("audio")), audio);
}

TEST(GeneralSettingGeneralPageChild, ReportsTheSavedFolders)
{
    if (qEnvironmentVariableIsEmpty("VD_PREFS_FOLDERS_CHILD"))
        GTEST_SKIP() << "run by EachRowSetsItsOwnFolderAndTheFoldersOutliveTheProcess";
    const SnapwellModel& model = SnapwellModel::shareModel();
    vdtest::ChildTestRun::reportToParent(QStringLiteral("folders"),
                                         {QStringLiteral("video=") + model.defaultRecordFilePath(),
                                          QStringLiteral("audio=") + model.defaultRecordAudioFilePath()});
}

TEST_F(GeneralSettingGeneralPage, TheCurrentFolderItemShowsAnExistingFolder)
{
    ASSERT_TRUE(showWindow());
    QStringList shown;
    window->setFolderOpener([&](const QString& folder) { shown << folder; });
    const QString folder = model().defaultRecordAudioFilePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    pickInFolderMenu("audioSavedBtn", 0);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList{folder});

    ASSERT_TRUE(QDir(folder).removeRecursively());
    pickInFolderMenu("audioSavedBtn", 0);
    vdtest::spin(100);
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(GeneralSettingGeneralPage, AnOpenFolderMenuDimsItsRow)
{
    ASSERT_TRUE(showWindow());
    QWidget* row = part("videoSavedItemView");
    auto* button = part<QPushButton>("videoSavedBtn");

    button->click();
    PopMenuWindow* menu = PopMenu::openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_DOUBLE_EQ(alphaValue(row), 0.5);
    ASSERT_EQ(menu->items().size(), 2);
    EXPECT_EQ(menu->items()[0]->i_title(), part<QLineEdit>("videoSavedField")->text());
    EXPECT_TRUE(menu->items()[0]->i_isCheck());
    EXPECT_EQ(menu->items()[1]->i_title(), QStringLiteral("Other..."));

    menu->hidden();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_DOUBLE_EQ(alphaValue(row), 1.0);
}

TEST_F(GeneralSettingGeneralPage, TheLiveChooserAsksForOneExistingFolderAsASheet)
{
    ASSERT_TRUE(showWindow());
    platform::VolumeInfo::setFacts([](const QString&) { return VolumeFacts{true, false, "ext4"}; });
    const QString current = model().defaultRecordFilePath();
    ASSERT_TRUE(QDir().mkpath(current));
    const QString chosen = newFolder(QStringLiteral("Chooser/Picked"));
    pickInFolderMenu("videoSavedBtn", 1);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(vdtest::waitUntil([&] { return (dialog = window->findChild<QFileDialog*>()) != nullptr; }));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(current).absolutePath());

    // In the folder, as its Choose button takes it.
    dialog->setDirectory(chosen);
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_TRUE(vdtest::waitUntil([&] { return model().defaultRecordFilePath() == chosen; }));
}

} // namespace

} // namespace app
