#include "EditorModelState.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoPayload.h"
#include "app/editor/panels/DrawingFiles.h"
#include "app/editor/panels/QVDrawContendView.h"
#include "app/ui/FileNotFoundWindow.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVSourceParameter.h"
#include "platform/foundation/Bundle.h"

#include "inkpane/Inkpane.h"
#include "inkpane/QVDrawView.h"

#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "support/TmpfsMount.h"
#include "support/Widgets.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/mount.h>

using app::QVDrawContendView;
using app::QVUndoManager;
using app::SnapwellModel;
namespace SyntheticInput = vdtest::SyntheticInput;

namespace {

// Alerts kept for the test to read.
class DrawOverlayAlerts : public app::EditorAlerts
{
public:
    void showSheet(QWidget*, const QVariantMap& info, Answer) override { shown << info; }
    void runModal(const QVariantMap& info, Answer) override { shown << info; }
    QList<QVariantMap> shown;
};

// The overlay in a window of its own over an open project, painted with the
// real drawing view through XTEST strokes.
class QVDrawContendViewTest : public ::testing::Test
{
protected:
    // The model's editing defaults as the case found them, put back after it.
    vdtest::EditorModelState modelState;

    void SetUp() override
    {
        inkpane::InkpaneSetResourceFolder(platform::Bundle::mainBundle().resourcePath());
        SnapwellModel::shareModel().setIsDrawAreaSelected(false);
        project->setProjectPath(home.filePath("project"));
        QDir().mkpath(project->projectPath());
        engine::QVProjectManager::defaultManager().setCurrentProject(project);
        app::EditorAlerts::setShared(alerts);
        undo().clearActions();

        window.setGeometry(40, 40, 600, 400);
        overlay = new QVDrawContendView(QRect(0, 0, 600, 400), &window);
        overlay->setProjectScale(0.5);
        overlay->setBrushDict({{"brushType", "0"}, {"radius", "10"}, {"opacity", "1"}});
        overlay->setCreateHandle([this](const engine::QVSourcePtr& source) { created << source; });
        overlay->setRefreshHandle([this](const engine::QVSourcePtr& source) { refreshed << source; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
    }

    void TearDown() override
    {
        app::EditorAlerts::setShared(nullptr);
        engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
        undo().clearActions();
    }

    static QVUndoManager& undo() { return QVUndoManager::defaultManager(); }
    QString sketchFolder() const { return QDir(project->projectPath()).filePath("SketchImg"); }
    QStringList sketchFiles() const { return QDir(sketchFolder()).entryList(QDir::Files, QDir::Name); }

    // A stroke through XTEST between two points of the overlay.
    void stroke(QPoint from, QPoint to)
    {
        const int begins = strokesBegun;
        SyntheticInput::drag(overlay->mapToGlobal(from), overlay->mapToGlobal(to), 8);
        ASSERT_TRUE(vdtest::waitUntil([&] { return strokesBegun > begins; }, 5000)) << "the stroke began";
        // The end reaches the drawing view with the release, read with the rest.
        vdtest::waitForMainQueueDelay(0.05);
    }

    // Undoes every step, counting the strokes among them.
    int undoAllCountingStrokes()
    {
        int strokes = 0;
        platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserverForName(
            QVUndoManager::kUndoManagerNotification, nullptr, [&](const platform::Notification& notification) {
                const auto payload = app::UndoPayload::fromNotification(notification);
                if (payload && payload->type == app::UndoPayload::kDrawViewType)
                    ++strokes;
            });
        while (undo().canUndo())
            undo().undo();
        return strokes;
    }

    // Opaque pixels of the canvas.
    int paintedPixels() const
    {
        const QImage canvas = overlay->qvDrawView()->image().convertToFormat(QImage::Format_ARGB32);
        int count = 0;
        for (int y = 0; y < canvas.height(); y += 2) {
            for (int x = 0; x < canvas.width(); x += 2)
                count += qAlpha(canvas.pixel(x, y)) > 0;
        }
        return count;
    }

    vdtest::TempHome home;
    engine::QVProjectPtr project = std::make_shared<engine::QVProject>();
    std::shared_ptr<DrawOverlayAlerts> alerts = std::make_shared<DrawOverlayAlerts>();
    QWidget window;
    QVDrawContendView* overlay = nullptr;
    QList<engine::QVSourcePtr> created;
    QList<engine::QVSourcePtr> refreshed;
    int strokesBegun = 0;
};

#define REQUIRE_DRAWING_VIEW()                                                                                 \
    if (!SyntheticInput::available() || !overlay->qvDrawView())                                               \
    GTEST_SKIP() << "no XTEST or no OpenGL drawing view here"

} // namespace

TEST_F(QVDrawContendViewTest, TheFirstStrokeMakesOneDrawingWithOnePictureFileForTheCreateHandler)
{
    REQUIRE_DRAWING_VIEW();
    overlay->setBeginInputHandle([this] { ++strokesBegun; });
    EXPECT_FALSE(overlay->needSaveData()) << "saved right after set-up";
    EXPECT_TRUE(QFileInfo(sketchFolder()).isDir()) << "made up front";

    stroke({100, 100}, {200, 150});
    ASSERT_TRUE(vdtest::waitUntil([&] { return created.size() == 1; }));
    vdtest::waitForMainQueueDelay(0.2);
    EXPECT_EQ(created.size(), 1);
    EXPECT_FALSE(overlay->needSaveData());
    ASSERT_EQ(sketchFiles().size(), 1);
    EXPECT_TRUE(sketchFiles().first().endsWith(".jpg"));

    auto drawing = std::dynamic_pointer_cast<engine::QVImageSource>(created.first());
    ASSERT_TRUE(drawing);
    EXPECT_EQ(overlay->imageSource(), drawing);
    EXPECT_EQ(drawing->subType(), engine::QVSource::DrawingSubType);
    EXPECT_TRUE(drawing->isTrack() && drawing->isFillMode());
    EXPECT_EQ(drawing->parameter()->customParameter().toMap(),
              (QVariantMap{{app::EditorSourceKinds::kImageCustomTypeKey, app::EditorSourceKinds::kImageDrawType},
                           {app::EditorSourceKinds::kImageSavePathKey, QDir(sketchFolder()).filePath(sketchFiles().first())}}));
    // The stroke lies around (100, 100)-(200, 150) points from the top left:
    // in project pixels at scale 0.5 that is about x 200-400, y (400-150)*2 = 500 up.
    const QRectF frame = drawing->baseFrame();
    EXPECT_NEAR(frame.x(), 200, 40);
    EXPECT_NEAR(frame.right(), 400, 40);
    EXPECT_NEAR(frame.y(), 500, 40);
    EXPECT_EQ(drawing->trackRect(), frame);
    const QImage file = engine::QVImageSource::imageWithPath(drawing->filePath());
    EXPECT_EQ(file.size(), drawing->image().size()) << "the file holds the crop";
    EXPECT_TRUE(file.hasAlphaChannel());
    EXPECT_TRUE(undo().canUndo()) << "the new drawing is one undo step";
}

TEST_F(QVDrawContendViewTest, StrokesWithinASecondSaveOnceAndEachIsAStepThatUndoesAndRedoesTheCanvas)
{
    REQUIRE_DRAWING_VIEW();
    overlay->setBeginInputHandle([this] { ++strokesBegun; });
    stroke({100, 100}, {200, 120});
    ASSERT_TRUE(vdtest::waitUntil([&] { return created.size() == 1; }));
    const int afterFirst = paintedPixels();

    QElapsedTimer sinceLast;
    for (int row = 0; row < 3; ++row) {
        stroke({100, 180 + 40 * row}, {300, 190 + 40 * row});
        sinceLast.start();
        EXPECT_TRUE(overlay->needSaveData());
    }
    EXPECT_TRUE(refreshed.isEmpty()) << "not yet";
    ASSERT_TRUE(vdtest::waitUntil([&] { return !refreshed.isEmpty(); }, 3000));
    EXPECT_GE(sinceLast.elapsed(), 900) << "a second after the last stroke";
    vdtest::waitForMainQueueDelay(0.3);
    EXPECT_EQ(refreshed.size(), 1) << "saved once";
    EXPECT_FALSE(overlay->needSaveData());
    const QRectF grown = created.first()->baseFrame();
    EXPECT_GT(grown.height(), 100) << "the drawing takes in the new strokes";
    const int afterFour = paintedPixels();
    EXPECT_GT(afterFour, afterFirst);

    // Undo one stroke: the canvas steps back and the drawing is saved at once.
    undo().undo();
    EXPECT_EQ(refreshed.size(), 2);
    EXPECT_LT(paintedPixels(), afterFour);
    undo().redo();
    EXPECT_EQ(refreshed.size(), 3);
    EXPECT_EQ(paintedPixels(), afterFour);

    EXPECT_EQ(undoAllCountingStrokes(), 3) << "three stroke steps, then the new drawing";
}

TEST_F(QVDrawContendViewTest, TwoDrawingsInOneSecondKeepTwoFiles)
{
    REQUIRE_DRAWING_VIEW();
    overlay->setBeginInputHandle([this] { ++strokesBegun; });
    QElapsedTimer both;
    both.start();
    stroke({100, 100}, {200, 150});
    ASSERT_TRUE(vdtest::waitUntil([&] { return created.size() == 1; }));
    overlay->clearQVDrawViewData();
    stroke({300, 200}, {400, 250});
    ASSERT_TRUE(vdtest::waitUntil([&] { return created.size() == 2; }));
    if (sketchFiles().size() == 2 && both.elapsed() > 1000)
        GTEST_LOG_(INFO) << "the two drawings took more than a second";
    ASSERT_EQ(sketchFiles().size(), 2);
    EXPECT_NE(created[0]->filePath(), created[1]->filePath());
}

TEST_F(QVDrawContendViewTest, BrushesSetTheDrawingViewAndLoadEachPresetOnce)
{
    REQUIRE_DRAWING_VIEW();
    inkpane::QVDrawView* view = overlay->qvDrawView();
    overlay->setBrushDict({{"brushType", "0"}, {"radius", "44"}, {"opacity", "0.5"}});
    EXPECT_FLOAT_EQ(view->radius(), 88);
    EXPECT_EQ(view->renderColor().name(), "#17e6bc");
    EXPECT_FLOAT_EQ(view->opacity(), 0.5f);
    overlay->setBrushDict({{"brushType", "0"}, {"radius", "0"}, {"color", "#3497FF"}});
    EXPECT_FLOAT_EQ(view->radius(), 2);
    EXPECT_EQ(view->renderColor().name(), "#3497ff");

    EXPECT_EQ(overlay->originalBrushName(), "pen");
    overlay->setBrushDict({{"brushType", "1"}, {"radius", "10"}});
    EXPECT_EQ(overlay->originalBrushName(), "eraser");
    // A setting the preset holds: a reload would put it back.
    const float eraserHardness = view->hardness();
    view->setHardness(eraserHardness / 2 + 0.01f);
    overlay->setBrushDict({{"brushType", "1"}, {"radius", "12"}});
    EXPECT_FLOAT_EQ(view->hardness(), eraserHardness / 2 + 0.01f) << "the eraser is not loaded again";
    overlay->setBrushDict({{"brushType", "0"}});
    EXPECT_EQ(overlay->originalBrushName(), "pen");
    EXPECT_NE(view->hardness(), eraserHardness / 2 + 0.01f) << "the pen is";
}

TEST_F(QVDrawContendViewTest, AreaSelectionShowsThePickedDrawingAndASecondChangeWaits)
{
    REQUIRE_DRAWING_VIEW();
    overlay->setBeginInputHandle([this] { ++strokesBegun; });
    stroke({100, 100}, {250, 200});
    ASSERT_TRUE(vdtest::waitUntil([&] { return created.size() == 1; }));
    const QImage painting = window.grab().toImage();

    QList<QPair<bool, qint64>> changes;
    QElapsedTimer clock;
    clock.start();
    overlay->setAreaSelChangehandle([&](bool on) { changes << qMakePair(on, clock.elapsed()); });
    SnapwellModel::shareModel().setIsDrawAreaSelected(true);
    platform::NotificationCenter::defaultCenter().postNotificationName(QVDrawContendView::kDrawStickerSelectChangeNoti);
    ASSERT_TRUE(vdtest::waitUntil([&] { return changes.size() == 1; }));
    EXPECT_TRUE(changes[0].first);
    EXPECT_TRUE(overlay->drawContendView()->isHidden());
    ASSERT_TRUE(overlay->stickerView());
    EXPECT_FALSE(overlay->stickerView()->isHidden());
    EXPECT_TRUE(overlay->stickerView()->isSelected());
    EXPECT_EQ(paintedPixels(), 0) << "the drawing view is cleared";

    // In area selection the sticker shows the drawing where the stroke was.
    const QImage selecting = window.grab().toImage();
    const QPoint middle(175, 150);
    EXPECT_EQ(painting.pixelColor(middle).name(), selecting.pixelColor(middle).name());
    EXPECT_EQ(selecting.pixelColor(middle).name(), "#17e6bc") << "the stroke's default colour";

    // A change that arrives while one is being carried out (its handler
    // runs the event loop) waits 0.3 s.
    SnapwellModel::shareModel().setIsDrawAreaSelected(false);
    overlay->setAreaSelChangehandle([&](bool on) {
        changes << qMakePair(on, clock.elapsed());
        if (changes.size() == 2) {
            platform::NotificationCenter::defaultCenter().postNotificationName(
                QVDrawContendView::kDrawStickerSelectChangeNoti);
            vdtest::waitForMainQueueDelay(0.05);
        }
    });
    platform::NotificationCenter::defaultCenter().postNotificationName(QVDrawContendView::kDrawStickerSelectChangeNoti);
    ASSERT_TRUE(vdtest::waitUntil([&] { return changes.size() == 3; }));
    EXPECT_FALSE(changes[1].first);
    EXPECT_GE(changes[2].second - changes[1].second, 300) << "0.3 s later";
    EXPECT_FALSE(overlay->drawContendView()->isHidden());
    EXPECT_GT(paintedPixels(), 0) << "the drawing is back in the drawing view";
    EXPECT_TRUE(overlay->stickerView()->isHidden());
}

TEST_F(QVDrawContendViewTest, DeleteTakesOnlyAPickedStickerSpaceNothingAndErasingKeepsThePlace)
{
    REQUIRE_DRAWING_VIEW();
    overlay->setBeginInputHandle([this] { ++strokesBegun; });
    QList<engine::QVSourcePtr> deleted;
    overlay->setDeleteHandle([&](const engine::QVSourcePtr& source) { deleted << source; });
    stroke({100, 100}, {250, 200});
    ASSERT_TRUE(vdtest::waitUntil([&] { return created.size() == 1; }));
    const engine::QVSourcePtr drawing = created.first();
    const QRectF frame = drawing->baseFrame();

    overlay->clickKeyboardWithType(QVDrawContendView::SpaceKey);
    overlay->clickKeyboardWithType(QVDrawContendView::DeleteKey);
    EXPECT_TRUE(deleted.isEmpty()) << "its sticker is not picked while painting";

    // Erase it all with a wide eraser.
    overlay->setBrushDict({{"brushType", "1"}, {"radius", "200"}, {"opacity", "1"}});
    for (int y = 60; y <= 240; y += 60)
        stroke({40, y}, {320, y});
    overlay->saveDrawViewData();
    ASSERT_FALSE(refreshed.isEmpty());
    EXPECT_EQ(paintedPixels(), 0);
    EXPECT_EQ(drawing->baseFrame(), frame) << "keeps its place";
    const QString path = std::static_pointer_cast<engine::QVImageSource>(drawing)->filePath();
    ASSERT_TRUE(vdtest::waitUntil([&] {
        return engine::QVImageSource::imageWithPath(path).size() == overlay->qvDrawView()->image().size();
    })) << "the whole clear canvas is written over the file";

    overlay->stickerView()->setIsSelected(true);
    overlay->clickKeyboardWithType(QVDrawContendView::DeleteKey);
    EXPECT_EQ(deleted, QList<engine::QVSourcePtr>{drawing});
    EXPECT_FALSE(overlay->imageSource());
}

TEST_F(QVDrawContendViewTest, AnUnwritableSketchFolderGivesTheAlertAndLeavesTheSavedDrawings)
{
    REQUIRE_DRAWING_VIEW();
    overlay->setBeginInputHandle([this] { ++strokesBegun; });
    vdtest::TmpfsMount disk(sketchFolder(), 1);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    stroke({100, 100}, {200, 150});
    ASSERT_TRUE(vdtest::waitUntil([&] { return created.size() == 1; }));
    const QString saved = created.first()->filePath();
    const QByteArray savedBytes = [&] {
        QFile file(saved);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(savedBytes.isEmpty());
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(sketchFolder()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                      nullptr),
              0);

    overlay->clearQVDrawViewData();
    stroke({300, 200}, {400, 250});
    ASSERT_TRUE(vdtest::waitUntil([&] { return !alerts->shown.isEmpty(); }));
    EXPECT_EQ(created.size(), 1) << "no drawing without its file";
    EXPECT_EQ(alerts->shown.first().value(app::kAlertWindowTitleKey), "The drawing could not be saved");
    EXPECT_FALSE(alerts->shown.first().value(app::kAlertWindowSubTitleKey).toString().isEmpty());

    // An update of the saved drawing fails too and keeps its file.
    overlay->selectSource(created.first());
    overlay->drawImageSource(created.first());
    stroke({120, 120}, {220, 170});
    overlay->saveDrawViewData();
    ASSERT_TRUE(vdtest::waitUntil([&] { return alerts->shown.size() == 2; }));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), savedBytes);
    EXPECT_EQ(sketchFiles(), QStringList{QFileInfo(saved).fileName()});
}
