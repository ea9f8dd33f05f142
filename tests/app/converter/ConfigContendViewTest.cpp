#include "app/converter/ConfigContendView.h"
#include "app/converter/CreateConvertWindow.h"
#include "app/base/VideoParams.h"
#include "app/base/VideoParamsManager.h"
#include "app/converter/DeviceConfigView.h"
#include "app/converter/RecentConfigView.h"
#include "app/converter/VideoConfigView.h"
#include "app/editor/VideoTypeItemView.h"
#include "platform/foundation/PropertyList.h"

#include "PaneLists.h"
#include "support/Images.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

using ParamsList = QList<std::shared_ptr<VideoParams>>;

VideoParamsManager& store()
{
    return VideoParamsManager::defaultManager();
}

QStringList typeNames(const QList<VideoTypeItemView*>& cells)
{
    QStringList names;
    for (const VideoTypeItemView* cell : cells)
        names << cell->videoType();
    return names;
}

// The store's lists as the preset file holds them now.
QVariantMap presetFile()
{
    return platform::PropertyList::read(VideoParamsManager::videoParamsSavePath()).toMap();
}

// How many pixels of the picture are within a few steps of `colour`.
int pixelsOf(const QImage& image, const QColor& colour, int tolerance = 6)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += vdtest::closeColour(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    }
    return count;
}

} // namespace

// A pane over a plain window as the converter window lays it: each case
// starts from the store's own presets and restores them afterwards.
class ConfigPane : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        host.resize(980, 632);
        vdtest::moveClearOfPointer(&host);
        ASSERT_TRUE(vdtest::showPassive(&host));
    }
    void TearDown() override
    {
        CreateConvertWindow* sheet = CreateConvertWindow::window();
        sheet->setSavehandle({});
        sheet->setDisapperHandle({});
        sheet->hide();
        delete pane.data();
    }

    // A pane opened on `params` as the window opens it, recording what it
    // hands back.
    ConfigContendView* open(const std::shared_ptr<VideoParams>& params, std::uint64_t type = 1)
    {
        pane = new ConfigContendView(&host);
        pane->setOriginVideoSize(QSizeF(1280, 720));
        pane->selectVideoParams(params);
        pane->setSettingConfigType(type);
        pane->setDisapperHandle([this](const std::shared_ptr<VideoParams>& chosen) {
            handedBack << chosen;
        });
        pane->show();
        return pane;
    }
    bool paneGone() { return vdtest::waitDeleted(pane); }

    QWidget host;
    QPointer<ConfigContendView> pane;
    ParamsList handedBack;
    StoredPresets saved;
};

TEST_F(ConfigPane, TheVideoTabSelectsTheSetsFormatAndMarksThePresetInUse)
{
    const ParamsList mkv = store().videoParamsWithParamsType("MKV");
    ASSERT_GE(mkv.size(), 2);
    const std::shared_ptr<VideoParams> current = mkv.at(1)->copy();
    const QString before = current->allValuesInfoString();
    open(current);

    VideoConfigView* list = pane->videoConfigView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(pane->settingConfigType(), 1u);
    EXPECT_EQ(list->selectType(), "MKV");
    const QStringList formats = typeNames(list->typeCells());
    EXPECT_EQ(formats.first(), "MP4");
    EXPECT_EQ(formats.last(), "MTS");
    for (VideoTypeItemView* cell : list->typeCells())
        EXPECT_EQ(cell->isSelected(), cell->videoType() == "MKV") << cell->videoType().toStdString();

    // The MKV presets, the one the set came from selected and not removable.
    const QList<VideoConfigItem*> items = list->presetItems();
    ASSERT_EQ(items.size(), mkv.size());
    for (qsizetype row = 0; row < items.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(items.at(row)->videoParams(), mkv.at(row));
        EXPECT_EQ(items.at(row)->isSelected(), row == 1);
        EXPECT_EQ(items.at(row)->showCloseBtn(), row != 1);
        EXPECT_EQ(items.at(row)->rowIndex(), row);
    }
    // Hovering the preset in use offers no removal; another preset does.
    ASSERT_TRUE(laidOut(list->configTableView()));
    hover(items.at(1));
    EXPECT_TRUE(items.at(1)->isHovered());
    EXPECT_FALSE(items.at(1)->closeBtn()->isVisible());
    unhover(items.at(1));
    hover(items.at(0));
    EXPECT_TRUE(items.at(0)->closeBtn()->isVisible());
    unhover(items.at(0));
    EXPECT_FALSE(items.at(0)->closeBtn()->isVisible());

    // Picking a preset hands the store's own object back, once, and the
    // pane goes; the set it started from is untouched.
    vdtest::click(items.at(2), QPoint(30, 30));
    ASSERT_TRUE(paneGone());
    EXPECT_EQ(handedBack, ParamsList({mkv.at(2)}));
    EXPECT_EQ(current->allValuesInfoString(), before);
}

TEST_F(ConfigPane, TabsBuildTheirListsAfreshAndADevicePresetOpensOnTheDeviceTab)
{
    open(store().allVideoParams().first());
    VideoConfigView* video = pane->videoConfigView();
    // The Video tab clicked again changes nothing; asked for directly, the
    // list is built again.
    vdtest::click(pane->videoField());
    EXPECT_EQ(pane->videoConfigView(), video);
    pane->setSettingConfigType(1);
    EXPECT_NE(pane->videoConfigView(), video);
    EXPECT_NE(pane->videoConfigView(), nullptr);

    vdtest::click(pane->recentField());
    EXPECT_EQ(pane->settingConfigType(), 0u);
    EXPECT_NE(pane->recentConfigView(), nullptr);
    EXPECT_EQ(pane->videoConfigView(), nullptr);
    vdtest::click(pane->deviceField());
    EXPECT_EQ(pane->settingConfigType(), 3u);
    ASSERT_NE(pane->deviceConfigView(), nullptr);
    EXPECT_EQ(pane->recentConfigView(), nullptr);
    // The marker goes under the selected title.
    const QPoint titleMiddle = pane->deviceField()->mapTo(pane->typeInfoView(), pane->deviceField()->rect().center());
    ASSERT_TRUE(vdtest::waitUntil(
        [&] { return std::abs(pane->markView()->geometry().center().x() - titleMiddle.x()) <= 1; }));
    delete pane.data();

    // A device preset: the Device tab, its type and the preset itself
    // selected, without removal.
    const std::shared_ptr<VideoParams> ipad = [] {
        for (const std::shared_ptr<VideoParams>& preset : store().deviceParams()) {
            if (preset->paramsType() == "iPad")
                return preset;
        }
        return std::shared_ptr<VideoParams>();
    }();
    ASSERT_NE(ipad, nullptr);
    open(ipad, 1);
    pane->setSettingConfigType(3);
    DeviceConfigView* device = pane->deviceConfigView();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(pane->videoConfigView(), nullptr);
    EXPECT_EQ(device->selectDeviceType(), "iPad");
    EXPECT_EQ(typeNames(device->typeCells()), VideoParamsManager::supportDevicelist());
    bool shown = false;
    for (VideoConfigItem* item : device->presetItems()) {
        EXPECT_EQ(item->videoParams()->paramsType(), "iPad");
        EXPECT_FALSE(item->showCloseBtn());
        EXPECT_EQ(item->isSelected(), item->videoParams() == ipad);
        shown = shown || item->videoParams() == ipad;
    }
    EXPECT_TRUE(shown);
    // A copy is not the preset: nothing is selected for it.
    device->setVideoParams(ipad->copy());
    device->reloadData();
    for (VideoConfigItem* item : device->presetItems())
        EXPECT_FALSE(item->isSelected());

    // Another type lists its presets; a type without any lists none.
    ASSERT_TRUE(laidOut(device->typeTableView()));
    // (A click rebuilds the list: its cells go once the click has ended.)
    ASSERT_NE(typeCell(device, "Huawei"), nullptr);
    vdtest::click(typeCell(device, "Huawei"));
    EXPECT_EQ(device->selectDeviceType(), "Huawei");
    EXPECT_FALSE(device->presetItems().isEmpty());
    for (VideoConfigItem* item : device->presetItems())
        EXPECT_EQ(item->videoParams()->paramsType(), "Huawei");
    store().deviceParams().clear();
    device->reloadData();
    EXPECT_TRUE(device->presetItems().isEmpty());

    // A click on a device preset closes the pane with it.
    store().deviceParams() = saved.devices();
    device->reloadData();
    ASSERT_FALSE(device->presetItems().isEmpty());
    ASSERT_TRUE(laidOut(device->configTableView()));
    const std::shared_ptr<VideoParams> picked = device->presetItems().first()->videoParams();
    vdtest::click(device->presetItems().first(), QPoint(30, 30));
    ASSERT_TRUE(paneGone());
    EXPECT_EQ(handedBack, ParamsList({picked}));
}

TEST_F(ConfigPane, ASetWithoutADeviceTypeOrWithAnUnknownContainerGetsEmptyListsAndKeepsItsValues)
{
    auto unknown = std::make_shared<VideoParams>("Odd", "XYZ");
    unknown->setParamsType("Toaster");
    unknown->setVideoBitRate(4321);
    const QVariantMap before = unknown->info();
    open(unknown);
    VideoConfigView* video = pane->videoConfigView();
    EXPECT_EQ(video->selectType(), "XYZ");
    EXPECT_TRUE(video->presetItems().isEmpty());
    for (VideoTypeItemView* cell : video->typeCells())
        EXPECT_FALSE(cell->isSelected());
    pane->setSettingConfigType(3);
    // An unknown device type falls back to the first.
    EXPECT_EQ(pane->deviceConfigView()->selectDeviceType(), "iPhone");
    EXPECT_FALSE(pane->deviceConfigView()->presetItems().isEmpty());
    EXPECT_EQ(unknown->info(), before);
}

TEST_F(ConfigPane, OutsideClicksCloseThePaneWithNothingOnceAndInsideClicksKeepIt)
{
    open(store().allVideoParams().first());
    EXPECT_TRUE(ConfigContendView::closesOnOutsideClick());
    EXPECT_EQ(pane->geometry(), host.rect());
    // Inside the panel, where no control takes the click.
    vdtest::click(pane->typeInfoView(), QPoint(10, 10));
    vdtest::spin(100);
    EXPECT_FALSE(pane.isNull());
    EXPECT_TRUE(handedBack.isEmpty());
    // Outside it.
    vdtest::click(pane, QPoint(5, 5));
    ASSERT_TRUE(paneGone());
    EXPECT_EQ(handedBack, ParamsList({nullptr}));
}

TEST_F(ConfigPane, RecentSetsArePickedAndForgottenAtOnce)
{
    const auto recent = [](const char* type, std::uint64_t kbps) {
        auto params = std::make_shared<VideoParams>("Done", type);
        params->setVideoBitRate(kbps);
        return params;
    };
    const auto twice = recent("MOV", 5000);
    const auto automatic = recent("MKV", 0);
    const auto original = recent("MP4", VideoParams::kSourceVideoBitRate);
    store().recentParamsArrM() = {twice, automatic, twice, original};
    open(nullptr, 0);
    RecentConfigView* list = pane->recentConfigView();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->emptyView()->isVisible());
    QList<RecentItemView*> rows = list->rows();
    ASSERT_EQ(rows.size(), 4);
    ASSERT_TRUE(laidOut(list->tableView()));
    QStringList shown;
    for (RecentItemView* row : rows) {
        shown << row->nameField()->text() + "|" + row->qualityField()->text() + "|" + row->kbpsField()->text() +
                     "|" + row->StereoField()->text();
        EXPECT_FALSE(row->isSelected());
    }
    EXPECT_EQ(shown, QStringList({"MOV|Done|5000kbps|AAC,Stereo", "MKV|Done|Auto|AAC,Stereo",
                                  "MOV|Done|5000kbps|AAC,Stereo", "MP4|Done|Original KBPS|AAC,Stereo"}));

    // Forgetting a set listed twice takes both rows, and the file follows.
    hover(rows.at(2));
    ASSERT_TRUE(rows.at(2)->removeBtn()->isVisible());
    rows.at(2)->removeBtn()->click();
    EXPECT_EQ(store().recentParamsArrM(), ParamsList({automatic, original}));
    EXPECT_EQ(list->rows().size(), 2);
    EXPECT_EQ(presetFile().value(VideoParamsManager::kRecentParamsKey).toList().size(), 2);

    // Forgetting the rest leaves the note.
    list->recentItemViewDidDelete(list->rows().first());
    list->recentItemViewDidDelete(list->rows().first());
    EXPECT_TRUE(store().recentParamsArrM().isEmpty());
    EXPECT_TRUE(list->emptyView()->isVisible());
    EXPECT_FALSE(list->tableView()->isVisible());
    EXPECT_EQ(list->emptyLabel()->text(), "No conversion record yet");
    EXPECT_TRUE(presetFile().value(VideoParamsManager::kRecentParamsKey).toList().isEmpty());

    // A click on a row picks its set.
    store().recentParamsArrM() = {automatic};
    list->reloadData();
    ASSERT_TRUE(laidOut(list->tableView()));
    vdtest::click(list->rows().first(), QPoint(40, 30));
    ASSERT_TRUE(paneGone());
    EXPECT_EQ(handedBack, ParamsList({automatic}));
}

TEST_F(ConfigPane, ARemovedPresetLeavesTheStoreAndItsFileAtOnce)
{
    const ParamsList mp4 = store().videoParamsWithParamsType("MP4");
    ASSERT_GE(mp4.size(), 2);
    open(mp4.first());
    VideoConfigItem* last = pane->videoConfigView()->presetItems().last();
    const std::shared_ptr<VideoParams> removed = last->videoParams();
    last->removeBtnClick();
    EXPECT_FALSE(store().allVideoParams().contains(removed));
    EXPECT_EQ(pane->videoConfigView()->presetItems().size(), mp4.size() - 1);
    EXPECT_EQ(presetFile().value(VideoParamsManager::kAllVideoParamsKey).toList().size(),
              store().allVideoParams().size());
}

// What the pane looks like on each tab, and its cells hovered and selected.
TEST_F(ConfigPane, ThePaneDrawsEachTabWithItsSelectionAndHover)
{
    store().recentParamsArrM() = {std::make_shared<VideoParams>("Done", "MOV")};
    const ParamsList mov = store().videoParamsWithParamsType("MOV");
    ASSERT_GE(mov.size(), 2);
    open(mov.first(), 0);
    const QColor panel(43, 42, 48);
    const QColor chosenTitle("#5DC8FF");
    for (const std::uint64_t tab : {0u, 1u, 3u}) {
        SCOPED_TRACE(tab);
        pane->setSettingConfigType(tab);
        QCoreApplication::sendPostedEvents(); // the new list's layout
        const QImage shot = pane->grab().toImage();
        // The panel over a dimmed window, the tab strip in the panel's colour.
        const QPoint strip = pane->typeInfoView()->mapTo(pane, QPoint(8, 8));
        EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(strip), panel, 2)) << shot.pixelColor(strip).name().toStdString();
        EXPECT_FALSE(vdtest::closeColour(shot.pixelColor(2, 2), panel, 2));
        // The line under the strip.
        const QPoint line = pane->typeSeplineView()->mapTo(pane, QPoint(4, 0));
        EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(line), QColor("#1A71CE"), 2));
        // Only the chosen tab's title is in the selection colour.
        QLabel* chosen = tab == 0 ? pane->recentField() : tab == 1 ? pane->videoField() : pane->deviceField();
        for (QLabel* title : {pane->recentField(), pane->videoField(), pane->deviceField()}) {
            const QRect area(title->mapTo(pane, QPoint(0, 0)), title->size());
            EXPECT_EQ(pixelsOf(shot.copy(area), chosenTitle, 40) > 5, title == chosen) << title->text().toStdString();
        }
    }

    // The Video tab: the selected format cell in its colour, a hovered
    // preset lighter, the preset in use tinted.
    pane->setSettingConfigType(1);
    VideoConfigView* list = pane->videoConfigView();
    VideoTypeItemView* movCell = typeCell(list, "MOV");
    ASSERT_NE(movCell, nullptr);
    const QImage cellShot = movCell->grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(cellShot.pixelColor(4, cellShot.height() / 2), QColor("#3B83FC"), 2));
    const QList<VideoConfigItem*> items = list->presetItems();
    ASSERT_TRUE(laidOut(list->configTableView()));
    VideoConfigItem* inUse = items.first();
    VideoConfigItem* other = items.at(1);
    ASSERT_TRUE(inUse->isSelected());
    const QColor idle("#36343D");
    const QColor lighter("#484652");
    const auto background = [](QWidget* item) { return item->grab().toImage().pixelColor(3, 3); };
    EXPECT_TRUE(vdtest::closeColour(background(other), idle, 2)) << background(other).name().toStdString();
    // The tint: the accent colour at 0.15 over the panel.
    const QColor tinted = background(inUse);
    EXPECT_FALSE(vdtest::closeColour(tinted, idle, 2));
    EXPECT_GT(tinted.blue(), tinted.red() + 10);
    hover(other);
    EXPECT_TRUE(vdtest::closeColour(background(other), lighter, 2)) << background(other).name().toStdString();
    unhover(other);
    hover(inUse);
    EXPECT_TRUE(vdtest::closeColour(background(other), idle, 2));
    EXPECT_TRUE(vdtest::closeColour(background(inUse), tinted, 2));
}

CreateConvertWindow* shownSheet()
{
    CreateConvertWindow* sheet = CreateConvertWindow::window();
    return sheet->isVisible() ? sheet : nullptr;
}

TEST_F(ConfigPane, AnEditedPresetStaysTheSameObjectAndIsInTheFileAtOnce)
{
    const ParamsList mp4 = store().videoParamsWithParamsType("MP4");
    ASSERT_GE(mp4.size(), 2);
    open(mp4.first());
    VideoConfigView* list = pane->videoConfigView();
    ASSERT_TRUE(laidOut(list->configTableView()));
    VideoConfigItem* item = list->presetItems().at(1);
    const std::shared_ptr<VideoParams> preset = item->videoParams();
    vdtest::click(item->editBtn());
    CreateConvertWindow* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isCreateMode());
    EXPECT_EQ(sheet->size(), QSize(658, preset->supportAudio() ? 641 : 481));
    EXPECT_NE(sheet->videoParams(), preset);
    EXPECT_EQ(list->editingWindow(), sheet);
    EXPECT_FALSE(ConfigContendView::closesOnOutsideClick());

    // While the editor is open, an outside click keeps the pane and a format
    // click changes nothing.
    vdtest::click(pane, QPoint(4, 4));
    EXPECT_FALSE(pane.isNull());
    EXPECT_TRUE(handedBack.isEmpty());
    ASSERT_TRUE(laidOut(list->typeTableView()));
    ASSERT_NE(typeCell(list, "MOV"), nullptr);
    vdtest::click(typeCell(list, "MOV"));
    EXPECT_EQ(list->selectType(), "MP4");

    sheet->nameField()->setText("Renamed");
    vdtest::click(sheet->createButton());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(ConfigContendView::closesOnOutsideClick());
    EXPECT_EQ(list->editingWindow(), nullptr);
    EXPECT_EQ(preset->title(), "Renamed");
    EXPECT_TRUE(store().allVideoParams().contains(preset));
    QStringList titles;
    for (const QVariant& info : presetFile().value(VideoParamsManager::kAllVideoParamsKey).toList())
        titles << info.toMap().value(VideoParams::kVideoParamsTitleKey).toString();
    EXPECT_TRUE(titles.contains("Renamed"));
    EXPECT_EQ(list->presetItems().at(1)->typeField()->text(), "Renamed");

    // Closed again, the pane goes on an outside click.
    vdtest::click(pane, QPoint(4, 4));
    ASSERT_TRUE(paneGone());
    EXPECT_EQ(handedBack, ParamsList({nullptr}));
}

// A list's editor reports its opening and, once, its closing; what it
// creates joins the store's list of that tab.
TEST_F(ConfigPane, CreatedPresetsJoinTheirTabsListAndCancelEndsEditingOnce)
{
    std::vector<bool> editing;
    const auto record = [&editing](bool open) { editing.push_back(open); };

    VideoConfigView video;
    video.setVideoParams(store().videoParamsWithParamsType("MKV").first());
    video.setEditingHandle(record);
    video.reloadData();
    const qsizetype formats = store().allVideoParams().size();
    video.createVideoParams();
    CreateConvertWindow* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isCreateMode());
    EXPECT_EQ(sheet->size(), QSize(658, 677));
    EXPECT_EQ(sheet->videoParams()->fileType(), "MKV");
    EXPECT_TRUE(sheet->videoParams()->title().startsWith("MKV-custom"));
    vdtest::click(sheet->cancelCreateButton());
    EXPECT_EQ(editing, std::vector<bool>({true, false}));
    EXPECT_EQ(store().allVideoParams().size(), formats);

    video.createVideoParams();
    vdtest::click(sheet->createButton());
    EXPECT_EQ(editing, std::vector<bool>({true, false, true, false}));
    ASSERT_EQ(store().allVideoParams().size(), formats + 1);
    const std::shared_ptr<VideoParams> created = store().allVideoParams().last();
    EXPECT_EQ(created->fileType(), "MKV");
    EXPECT_TRUE(video.videoParamsArrM().contains(created));
    EXPECT_EQ(video.presetItems().size(), video.videoParamsArrM().size());
    EXPECT_EQ(presetFile().value(VideoParamsManager::kAllVideoParamsKey).toList().size(), formats + 1);

    // The Device tab: a new preset of the selected device joins the device
    // presets; an edit opens in create mode and keeps the object.
    editing.clear();
    DeviceConfigView device;
    device.setSelectDeviceType("iPod");
    device.setEditingHandle(record);
    device.reloadData();
    const qsizetype devices = store().deviceParams().size();
    device.createVideoParams();
    sheet->nameField()->setText("Pocket");
    vdtest::click(sheet->createButton());
    ASSERT_EQ(store().deviceParams().size(), devices + 1);
    EXPECT_EQ(store().deviceParams().last()->paramsType(), "iPod");
    EXPECT_EQ(store().deviceParams().last()->title(), "Pocket");
    EXPECT_EQ(store().allVideoParams().size(), formats + 1);
    EXPECT_EQ(device.presetItems().last()->videoParams(), store().deviceParams().last());

    VideoConfigItem* item = device.presetItems().first();
    const std::shared_ptr<VideoParams> preset = item->videoParams();
    device.videoConfigItemDidEdit(item);
    EXPECT_TRUE(sheet->isCreateMode());
    EXPECT_EQ(sheet->size(), QSize(658, 677));
    sheet->close();
    device.videoConfigItemDidEdit(device.presetItems().first());
    sheet->nameField()->setText("Pocket edited");
    vdtest::click(sheet->createButton());
    EXPECT_EQ(preset->title(), "Pocket edited");
    EXPECT_EQ(device.presetItems().first()->videoParams(), preset);
    EXPECT_EQ(store().deviceParams().size(), devices + 1);
    EXPECT_EQ(editing, std::vector<bool>({true, false, true, false, true, false}));
}

TEST_F(ConfigPane, APaneDroppedWithTheVideoEditorOpenClosesItButTheDeviceEditorStays)
{
    open(store().videoParamsWithParamsType("MP4").first());
    pane->videoConfigView()->createVideoParams();
    ASSERT_NE(shownSheet(), nullptr);
    EXPECT_FALSE(ConfigContendView::closesOnOutsideClick());
    // Picking a preset drops the pane and, with its Video list, the editor.
    VideoConfigItem* item = presetItem(pane, 5000);
    ASSERT_NE(item, nullptr);
    vdtest::click(item, QPoint(30, 30));
    ASSERT_TRUE(paneGone());
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_TRUE(ConfigContendView::closesOnOutsideClick());

    // The next pane closes on an outside click.
    handedBack.clear();
    open(nullptr, 3);
    vdtest::click(pane, QPoint(4, 4));
    ASSERT_TRUE(paneGone());
    EXPECT_EQ(handedBack, ParamsList({nullptr}));

    // Leaving the Device tab leaves its editor open; it still saves and
    // still ends the editing.
    open(nullptr, 3);
    const qsizetype devices = store().deviceParams().size();
    pane->deviceConfigView()->createVideoParams();
    CreateConvertWindow* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    vdtest::click(pane->recentField());
    EXPECT_EQ(pane->deviceConfigView(), nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(ConfigContendView::closesOnOutsideClick());
    vdtest::click(pane, QPoint(4, 4));
    EXPECT_FALSE(pane.isNull());
    vdtest::click(sheet->createButton());
    EXPECT_EQ(store().deviceParams().size(), devices + 1);
    EXPECT_TRUE(ConfigContendView::closesOnOutsideClick());
}

} // namespace app
