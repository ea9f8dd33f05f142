#include "app/library/ExportProgressPanel.h"
#include "app/library/FileListHeaderView.h"
#include "app/library/GIFSettingView.h"
#include "app/library/RecordFileMenuBuilder.h"
#include "app/library/RecordFileMenuItems.h"
#include "app/library/RecordFileWindow.h"
#include "app/ui/FileNotFoundWindow.h"
#include "platform/foundation/StoredValues.h"
#include "platform/media/MediaAsset.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "tests/app/library/RecordListBusy.h"
#include "tests/app/library/RecordRowSelection.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace app {

namespace {

QString itemText(const QVariant& item)
{
    return platform::storedString(item.toMap().value(kFileRightMenuTextKey));
}

bool itemEnabled(const QVariant& item)
{
    return platform::storedBool(item.toMap().value(kFileRightMenuEnabledKey));
}

QVariantList subItems(const QVariant& item)
{
    return item.toMap().value(kFileRightMenuSubMenuInfoKey).toList();
}

// "Title" for an enabled entry, "-Title" for a disabled one.
QStringList describe(const QVariantList& items)
{
    QStringList described;
    for (const QVariant& item : items)
        described << (itemEnabled(item) ? QString() : QStringLiteral("-")) + itemText(item);
    return described;
}

TEST(RecordFileMenuItemsTest, TheContextMenuFollowsTheSelection)
{
    struct Case
    {
        const char* what;
        RecordMenuSelection selection;
        QStringList top;
        QStringList compress;
        QStringList saveAs;
        QStringList sites;
    };
    const QStringList allSites{"Tencent Video", "iQIYI", "YouTube", "Vimeo", "Others"};
    const QStringList videoSitesOff{"-Tencent Video", "-iQIYI", "YouTube", "-Vimeo", "Others"};
    const Case cases[] = {
        {"a.mkv",
         {SelectVideo, "a.mkv", {"/r/a.mkv"}},
         {"Play", "Edit", "Delete", "-Compress", "Save As", "Share", "Show in Folder"},
         {},
         {"-GIF", "MP4", "MKV", "Others"},
         allSites},
        {"a.mp4",
         {SelectVideo, "a.mp4", {"/r/a.mp4"}},
         {"Play", "Edit", "Delete", "Compress", "Save As", "Share", "Show in Folder"},
         {"Medium Quality", "Low Quality"},
         {"GIF", "MOV", "MKV", "Others"},
         allSites},
        {"A.MOV",
         {SelectVideo, "A.MOV", {"/r/A.MOV"}},
         {"Play", "Edit", "Delete", "Compress", "Save As", "Share", "Show in Folder"},
         {"Medium Quality", "Low Quality"},
         {"GIF", "MP4", "MKV", "Others"},
         allSites},
        {"audio",
         {SelectAudio, "a.mp3", {"/r/a.mp3"}},
         {"Play", "-Edit", "Delete", "-Compress", "-Save As", "Share", "Show in Folder"},
         {},
         {},
         videoSitesOff},
        {"several, no video",
         {SelectSeveral, "a.mp3", {"/r/a.mp3", "/r/b.txt"}},
         {"-Play", "-Edit", "Delete", "-Compress", "-Save As", "Share", "Show in Folder"},
         {},
         {},
         videoSitesOff},
        {"several, one video",
         {SelectSeveral, "a.mp3", {"/r/a.mp3", "/r/CLIP.MP4"}},
         {"-Play", "-Edit", "Delete", "-Compress", "-Save As", "Share", "Show in Folder"},
         {},
         {},
         allSites},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariantList items = contextMenuItems(c.selection);
        EXPECT_EQ(describe(items), c.top);
        EXPECT_EQ(describe(subItems(items.at(3))), c.compress);
        EXPECT_EQ(describe(subItems(items.at(4))), c.saveAs);
        const QVariantList share = subItems(items.at(5));
        EXPECT_EQ(describe(share), QStringList({"Email", "-Message", "-Airdrop", "Website"}));
        EXPECT_EQ(describe(subItems(share.at(3))), c.sites);
    }
}

TEST(RecordFileMenuItemsTest, TheShareMenuSitesLeadWithTheLocalisationsOwn)
{
    auto titles = [](const QVariantList& items) {
        QStringList texts;
        for (const QVariant& item : items)
            texts << itemText(item);
        return texts;
    };
    EXPECT_EQ(titles(uploadSiteItems(true, false)),
              QStringList({"YouTube", "Vimeo", "Tencent Video", "iQIYI", "Others"}));
    EXPECT_EQ(titles(uploadSiteItems(true, true)),
              QStringList({"Tencent Video", "iQIYI", "YouTube", "Vimeo", "Others"}));
    EXPECT_FALSE(prefersChineseSites());
    // Every site entry carries a web page of its own.
    QStringList addresses;
    for (const QVariant& item : uploadSiteItems(true, false)) {
        const QUrl url(platform::storedString(item.toMap().value(kFileRightMenuURLKey)));
        EXPECT_EQ(url.scheme(), "https") << itemText(item).toStdString();
        addresses << url.toString();
    }
    addresses.removeDuplicates();
    EXPECT_EQ(addresses.size(), 5);
}

class RecordFileMenuWindowTest : public vdtest::TempHomeTest
{
protected:
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        // The busy flags run out before the next test.
        EXPECT_TRUE(waitUntilRecordListIsNotBusy());
    }

    QString makeFile(const QString& name)
    {
        const QString path = home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content of " + name.toUtf8());
        return path;
    }

    QString makeMovie(const QString& name, double seconds = 1.2)
    {
        const QString path = home.filePath(name);
        vdtest::MediaSpec spec;
        spec.seconds = seconds;
        spec.width = 160;
        spec.height = 120;
        QString log;
        EXPECT_TRUE(vdtest::makeMedia(path, spec, &log)) << log.toStdString();
        return path;
    }

    std::unique_ptr<RecordFileWindow> openWindow(const QStringList& newestFirst)
    {
        for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it)
            EXPECT_TRUE(RecordFileManager::manager().addFileWithPath(*it));
        auto window = std::make_unique<RecordFileWindow>();
        window->setPlayerOpener([this](const QString& path) {
            played << path;
            return true;
        });
        window->setFileRevealer([this](const QStringList& paths) { revealed << paths; });
        window->setURLOpener([this](const QUrl& url) { browsed << url; });
        window->setMailComposer([this](const QList<QUrl>& files) {
            mailed << files;
            return true;
        });
        window->setConverterOpener(
            [this](const QString& path, const QString& format) { converted << path + " -> " + format; });
        window->resize(780, 420);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    static FileRightMenuView* entry(QMenu* menu, int action)
    {
        for (QAction* item : menu->actions()) {
            FileRightMenuView* view = RecordFileMenuBuilder::entryView(item);
            if (view && platform::storedInteger(view->dict().value(kFileRightMenuActionKey)) == action)
                return view;
        }
        return nullptr;
    }

    static QMenu* subMenuOf(QMenu* menu, int action)
    {
        for (QAction* item : menu->actions()) {
            FileRightMenuView* view = RecordFileMenuBuilder::entryView(item);
            if (view && platform::storedInteger(view->dict().value(kFileRightMenuActionKey)) == action)
                return item->menu();
        }
        return nullptr;
    }

    static QMenu* rightClick(RecordFileWindow* window, int row)
    {
        window->activateWindow();
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->isActiveWindow(); }));
        RecordFileCell* cell = window->cellAtRow(row);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), cell->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(cell, &event);
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->fileRightMenu() && window->fileRightMenu()->isVisible(); }));
        return window->fileRightMenu();
    }

    static QString alertTitle(RecordFileWindow* window)
    {
        FileNotFoundWindow* alert = window->shownAlert();
        return alert ? alert->titleLbl()->text() : QString();
    }

    QStringList played;
    QList<QStringList> revealed;
    QList<QUrl> browsed;
    QList<QList<QUrl>> mailed;
    QStringList converted;
};

TEST_F(RecordFileMenuWindowTest, ARightClickPopsUpTheMenuWithSeparatorsAtTheLanguagesWidth)
{
    const QString clip = makeMovie("clip.mp4");
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french);
        QLocale::setDefault(french ? QLocale(QLocale::French, QLocale::France) : QLocale::c());
        auto window = openWindow(french ? QStringList() : QStringList{clip});
        QMenu* menu = rightClick(window.get(), 0);
        ASSERT_NE(menu, nullptr);
        // Spacer, entries with separators after Edit, Delete, Save As and Share, spacer.
        QStringList layout;
        QList<int> fillerWidths;
        for (QAction* action : menu->actions()) {
            if (FileRightMenuView* view = RecordFileMenuBuilder::entryView(action)) {
                layout << platform::storedString(view->dict().value(kFileRightMenuTextKey));
            } else {
                const QWidget* filler = static_cast<QWidgetAction*>(action)->defaultWidget();
                layout << (filler->height() == RecordFileMenuBuilder::kSpacerHeight ? "spacer" : "|");
                fillerWidths << filler->width();
                EXPECT_FALSE(action->isEnabled());
            }
        }
        EXPECT_EQ(layout, QStringList({"spacer", "Play", "Edit", "|", "Delete", "|", "Compress", "Save As", "|",
                                       "Share", "|", "Show in Folder", "spacer"}));
        for (int width : fillerWidths)
            EXPECT_EQ(width, french ? 185 : 153);
        // The sub-menus keep the narrow spacers.
        QMenu* saveAs = subMenuOf(menu, FileMenuSaveAs);
        ASSERT_NE(saveAs, nullptr);
        EXPECT_EQ(static_cast<QWidgetAction*>(saveAs->actions().first())->defaultWidget()->width(), 153);
        EXPECT_EQ(RecordFileMenuBuilder::entryItems(saveAs).size(), 4);

        // A disabled entry does nothing; a parent entry only closes the menu.
        selectRecordRows(window.get(), {0});
        menu = rightClick(window.get(), 0);
        FileRightMenuView* share = entry(menu, FileMenuShare);
        share->selectBtn()->click();
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(window->shownAlert(), nullptr);
        window->close();
    }
    EXPECT_TRUE(played.isEmpty());
}

TEST_F(RecordFileMenuWindowTest, EntriesReachTheirActionsAndGoneFilesShowTheSheet)
{
    const QString clip = makeMovie("clip.mp4");
    const QString other = makeFile("b.mov");
    auto window = openWindow({clip, other});

    QMenu* menu = rightClick(window.get(), 0);
    entry(menu, FileMenuPlay)->selectBtn()->click();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(played, QStringList{clip});

    menu = rightClick(window.get(), 0);
    entry(subMenuOf(menu, FileMenuSaveAs), FileMenuConvertMovOrMp4)->selectBtn()->click();
    window->fileRightMenuViewDidClick(FileMenuConvertMkv);
    window->fileRightMenuViewDidClick(FileMenuConvertOthers);
    EXPECT_EQ(converted, QStringList({clip + " -> MOV", clip + " -> MKV", clip + " -> "}));

    // The site entries open their pages.
    menu = rightClick(window.get(), 0);
    QMenu* website = subMenuOf(subMenuOf(menu, FileMenuShare), FileMenuWebsite);
    ASSERT_NE(website, nullptr);
    entry(website, FileMenuVimeo)->selectBtn()->click();
    EXPECT_EQ(browsed, QList<QUrl>{uploadSiteURL(FileMenuVimeo)});

    // A recording gone behind the list's back: every file action shows the
    // missing-file sheet and changes nothing.
    selectRecordRows(window.get(), {1});
    ASSERT_TRUE(QFile::remove(other));
    const int fileActions[] = {FileMenuPlay,          FileMenuEdit,          FileMenuSaveAs,
                               FileMenuGif,           FileMenuConvertOthers, FileMenuMediumQuality,
                               FileMenuLowQuality,    FileMenuConvertMovOrMp4, FileMenuConvertMkv,
                               FileMenuShowInFinder};
    for (int action : fileActions) {
        SCOPED_TRACE(action);
        window->fileRightMenuViewDidClick(action);
        ASSERT_EQ(alertTitle(window.get()), "The File Cannot Be Found");
        window->shownAlert()->cancelBtnClicked();
    }
    window->listHeaderView()->uploadBtn()->click();
    ASSERT_EQ(alertTitle(window.get()), "The File Cannot Be Found");
    window->shownAlert()->cancelBtnClicked();
    vdtest::spin(400);
    EXPECT_EQ(window->savePanel(), nullptr);
    EXPECT_EQ(played.size(), 1);
    EXPECT_EQ(converted.size(), 3);
    EXPECT_TRUE(revealed.isEmpty());
}

TEST_F(RecordFileMenuWindowTest, TheShareButtonOffersMailAndTheSitesInTheirOrder)
{
    const QString clip = makeMovie("clip.mp4");
    auto window = openWindow({clip});
    window->listHeaderView()->uploadBtn()->click();
    QMenu* menu = window->fileRightMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(vdtest::waitUntil([&] { return menu->isVisible(); }));
    EXPECT_EQ(describe(RecordFileMenuBuilder::entryItems(menu)),
              QStringList({"Email", "-Message", "-Airdrop", "Website"}));
    EXPECT_EQ(subMenuOf(menu, FileMenuWebsite), window->fileRightSubMenu());
    QStringList sites;
    for (const QVariant& item : RecordFileMenuBuilder::entryItems(window->fileRightSubMenu()))
        sites << itemText(item);
    EXPECT_EQ(sites, QStringList({"YouTube", "Vimeo", "Tencent Video", "iQIYI", "Others"}));

    // A press on a disabled entry passes nothing on.
    QTest::mouseClick(entry(menu, FileMenuMessage), Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    QTest::mouseClick(entry(menu, FileMenuEmail)->selectBtn(), Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(mailed, QList<QList<QUrl>>{{QUrl::fromLocalFile(clip)}});
}

TEST_F(RecordFileMenuWindowTest, ShowInFolderRevealsTheSelectedFilesThatExistOnceASecond)
{
    const QString a = makeFile("a.mp4");
    const QString gone = makeFile("gone.mp4");
    const QString c = makeFile("c.mp4");
    auto window = openWindow({a, gone, c});
    selectRecordRows(window.get(), {0, 1, 2});
    ASSERT_TRUE(QFile::remove(gone));
    window->listHeaderView()->folderBtn()->click();
    window->fileRightMenuViewDidClick(FileMenuShowInFinder);
    ASSERT_EQ(revealed.size(), 1);
    EXPECT_EQ(revealed.first(), QStringList({a, c}));
    EXPECT_EQ(window->shownAlert(), nullptr);

    ASSERT_TRUE(waitUntilRecordListIsNotBusy());
    window->fileRightMenuViewDidClick(FileMenuShowInFinder);
    EXPECT_EQ(revealed.size(), 2);

    // None of them there: the sheet, and no reveal.
    ASSERT_TRUE(waitUntilRecordListIsNotBusy());
    ASSERT_TRUE(QFile::remove(a));
    ASSERT_TRUE(QFile::remove(c));
    window->fileRightMenuViewDidClick(FileMenuShowInFinder);
    EXPECT_EQ(revealed.size(), 2);
    EXPECT_EQ(alertTitle(window.get()), "The File Cannot Be Found");
}

TEST_F(RecordFileMenuWindowTest, SaveAsCopiesTheRecordingAndListsTheCopyOnlyWhenItWasMade)
{
    const QString clip = makeFile("clip.mp4");
    auto window = openWindow({clip});
    auto openPanel = [&] {
        window->fileRightMenuViewDidClick(FileMenuSaveAs);
        EXPECT_EQ(window->savePanel(), nullptr);
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->savePanel() != nullptr; }, 10000));
        return window->savePanel();
    };

    QFileDialog* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    QDir().mkpath(home.filePath("elsewhere"));
    const QString copy = home.filePath("elsewhere/kept.mp4");
    panel->selectFile(copy);
    QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(QFile::exists(clip));
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "content of clip.mp4");
    ASSERT_EQ(RecordFileManager::manager().recordFiles().size(), 2);
    EXPECT_EQ(RecordFileManager::manager().recordFiles().first()->filePath(), copy);

    // A copy that cannot be made lists nothing.
    selectRecordRows(window.get(), {1});
    panel = openPanel();
    ASSERT_NE(panel, nullptr);
    emit panel->fileSelected(home.filePath("no-such-folder/lost.mp4"));
    panel->reject();
    EXPECT_EQ(RecordFileManager::manager().recordFiles().size(), 2);
    EXPECT_FALSE(QFile::exists(home.filePath("no-such-folder/lost.mp4")));

    // Cancelling copies nothing.
    panel = openPanel();
    ASSERT_NE(panel, nullptr);
    panel->reject();
    EXPECT_EQ(RecordFileManager::manager().recordFiles().size(), 2);
}

// The frames a GIF holds, as FFmpeg's prober counts them.
int gifFrameCount(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                            "stream=nb_read_frames", "-of", "csv=p=0", path});
    probe.waitForFinished(20000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toInt();
}

TEST_F(RecordFileMenuWindowTest, AGifOfTheRecordingIsMadeWithItsOptionsListedAndShown)
{
    const QString clip = makeMovie("Demo 01.mp4", 2.0);
    auto window = openWindow({clip});
    QMenu* menu = rightClick(window.get(), 0);
    entry(subMenuOf(menu, FileMenuSaveAs), FileMenuGif)->selectBtn()->click();
    QFileDialog* panel = window->savePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), "Export to GIF");
    EXPECT_EQ(panel->findChild<QLineEdit*>("fileNameEdit")->text(), "Demo 01.gif");
    GIFSettingView* options = panel->findChild<GIFSettingView*>();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->fps(), 11u);
    EXPECT_EQ(options->exportVideoSize(), QSizeF(160, 120));
    EXPECT_EQ(options->sizeAlertLbl()->text(), "About 140KB");

    const QString gif = home.filePath("made.gif");
    panel->selectFile(gif);
    QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->progressPanel() != nullptr; }, 10000));
    EXPECT_EQ(window->progressPanel()->sheetParent(), window.get());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->progressPanel() == nullptr; }, 30000));

    ASSERT_TRUE(QFile::exists(gif));
    // Two seconds at 11 frames a second: the whole part of 23, the last
    // one at the very end of the movie.
    EXPECT_EQ(gifFrameCount(gif), 23);
    EXPECT_EQ(RecordFileManager::manager().recordFiles().first()->filePath(), gif);
    EXPECT_EQ(revealed, QList<QStringList>{{gif}});
    EXPECT_EQ(window->shownAlert(), nullptr);
}

TEST_F(RecordFileMenuWindowTest, NoGifOfLessThanASecondAndAFailedOneIsReportedNotListed)
{
    const QString shortClip = makeMovie("short.mp4", 0.9);
    const QString clip = makeMovie("clip.mp4", 1.2);
    auto window = openWindow({shortClip, clip});
    window->fileRightMenuViewDidClick(FileMenuGif);
    vdtest::spin(300);
    EXPECT_EQ(window->savePanel(), nullptr);

    selectRecordRows(window.get(), {1});
    window->processWithGIFUrl(home.filePath("no-such-folder/lost.gif"), 5, QSizeF(160, 120));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->progressPanel() == nullptr; }, 30000));
    EXPECT_EQ(alertTitle(window.get()), "Note");
    EXPECT_EQ(RecordFileManager::manager().recordFiles().size(), 2);
    EXPECT_TRUE(revealed.isEmpty());
}

TEST(RecordCompressionNameTest, TheSuffixFollowsTheQualityAndTheExtensionStays)
{
    EXPECT_EQ(RecordFileWindow::compressedFileName("clip.mov", FileMenuLowQuality), "clip_LowQuality.mov");
    EXPECT_EQ(RecordFileWindow::compressedFileName("clip.mov", FileMenuMediumQuality),
              "clip_MediumQuality.mov");
    EXPECT_EQ(RecordFileWindow::compressedFileName("Rec 1.v2.MP4", FileMenuLowQuality),
              "Rec 1.v2_LowQuality.MP4");
}

TEST_F(RecordFileMenuWindowTest, ACompressedCopyIsMadeListedAndShownAndACancelledOneIsNot)
{
    const QString clip = makeMovie("clip.mov", 1.0);
    auto window = openWindow({clip});
    entry(subMenuOf(rightClick(window.get(), 0), FileMenuCompress), FileMenuLowQuality)->selectBtn()->click();
    QFileDialog* panel = window->savePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), "Export to MP4");
    EXPECT_EQ(panel->findChild<QLineEdit*>("fileNameEdit")->text(), "clip_LowQuality.mov");
    panel->reject();
    vdtest::spin(300);
    EXPECT_FALSE(window->isCompressing());
    EXPECT_EQ(window->progressPanel(), nullptr);

    window->fileRightMenuViewDidClick(FileMenuMediumQuality);
    panel = window->savePanel();
    ASSERT_NE(panel, nullptr);
    const QString small = home.filePath("small.mov");
    panel->selectFile(small);
    QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->progressPanel() != nullptr; }, 10000));
    EXPECT_TRUE(window->isCompressing());
    EXPECT_EQ(window->progressPanel()->sheetParent(), window.get());
    EXPECT_EQ(window->progressPanel()->titleString(), "Export to MP4");
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->progressPanel() == nullptr; }, 30000));
    EXPECT_FALSE(window->isCompressing());

    const auto asset = platform::media::MediaAsset::open(small);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->tracksWithMediaType(platform::media::MediaType::Video).value(0).codecName, "hevc");
    EXPECT_EQ(asset->tracksWithMediaType(platform::media::MediaType::Video).value(0).size, QSize(160, 120));
    EXPECT_EQ(RecordFileManager::manager().recordFiles().first()->filePath(), small);
    // Shown in the file manager a moment after it is listed.
    EXPECT_TRUE(revealed.isEmpty());
    ASSERT_TRUE(vdtest::waitUntil([&] { return !revealed.isEmpty(); }, 10000));
    EXPECT_EQ(revealed, QList<QStringList>{{small}});
    EXPECT_EQ(window->shownAlert(), nullptr);
}

TEST_F(RecordFileMenuWindowTest, AFailedCompressionIsReportedAndNeitherListedNorShown)
{
    const QString clip = makeMovie("clip.mp4", 1.0);
    auto window = openWindow({clip});
    window->fileRightMenuViewDidClick(FileMenuLowQuality);
    QFileDialog* panel = window->savePanel();
    ASSERT_NE(panel, nullptr);
    // The folder is gone by the time the file is written.
    const QString folder = home.filePath("gone");
    ASSERT_TRUE(QDir().mkpath(folder));
    panel->selectFile(folder + "/small.mp4");
    QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(vdtest::waitUntil([&] { return alertTitle(window.get()) == "Note"; }, 30000));
    EXPECT_EQ(window->progressPanel(), nullptr);
    EXPECT_FALSE(window->isCompressing());
    EXPECT_EQ(RecordFileManager::manager().recordFiles().size(), 1);
    vdtest::spin(500);
    EXPECT_TRUE(revealed.isEmpty());
}

TEST_F(RecordFileMenuWindowTest, RealClicksOpenTheMenuAndChooseInItsSubMenus)
{
    if (!vdtest::SyntheticInput::available())
        GTEST_SKIP() << "needs an X display with XTEST";
    const QString clip = makeMovie("clip.mp4");
    auto window = openWindow({clip});
    window->activateWindow();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->isActiveWindow(); }));
    auto centreOf = [](QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); };
    auto openMenu = [&] {
        vdtest::SyntheticInput::click(centreOf(window->cellAtRow(0)), 3);
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->fileRightMenu() && window->fileRightMenu()->isVisible(); }));
        return window->fileRightMenu();
    };

    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    vdtest::SyntheticInput::click(centreOf(entry(menu, FileMenuShowInFinder)));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !revealed.isEmpty(); }));
    EXPECT_EQ(revealed.first(), QStringList{clip});
    EXPECT_FALSE(menu->isVisible());

    // Through Share to its mail entry, as the pointer goes.
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    vdtest::SyntheticInput::moveTo(centreOf(entry(menu, FileMenuShare)));
    QMenu* share = subMenuOf(menu, FileMenuShare);
    ASSERT_TRUE(vdtest::waitUntil([&] { return share->isVisible(); }));
    FileRightMenuView* email = entry(share, FileMenuEmail);
    vdtest::SyntheticInput::moveTo(centreOf(email) - QPoint(email->width() / 3, 0));
    vdtest::SyntheticInput::click(centreOf(email));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !mailed.isEmpty(); }));
    EXPECT_EQ(mailed.first(), QList<QUrl>{QUrl::fromLocalFile(clip)});
    EXPECT_FALSE(share->isVisible());
}

} // namespace

} // namespace app
