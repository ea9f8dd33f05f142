#include "app/base/SnapwellModel.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/ShapeInfoDict.h"
#include "app/editor/panels/ShapeAreaSelectView.h"
#include "app/editor/panels/ShapeGeometry.h"
#include "app/editor/panels/ShapeRenderThrottle.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVSourceParameter.h"

#include "EditorModelState.h"
#include "PanelHostFixture.h"
#include "support/Eventually.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/UnprivilegedFileAccess.h"
#include "support/Widgets.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using app::ShapeAreaSelectView;
using app::ShapeGeometry;
using app::ShapeInfoDict;
using vdtest::waitForMainQueue;
using vdtest::waitUntil;

namespace {

class ShapeAlerts : public app::EditorAlerts
{
public:
    void showSheet(QWidget*, const QVariantMap& info, Answer) override { shown << info; }
    void runModal(const QVariantMap& info, Answer) override { shown << info; }
    QList<QVariantMap> shown;
};

TEST(ShapeGeometry, QuadrantOfTheDragCountsAnUnchangedCoordinateAsGrowing)
{
    const QPointF b(50, 50);
    const struct
    {
        const char* name;
        QPointF p;
        int type;
    } points[] = {{"up right", {80, 90}, 0},  {"down left", {20, 10}, 2}, {"down right", {80, 10}, 1},
                  {"up left", {20, 90}, 3},   {"right", {80, 50}, 0},     {"left", {20, 50}, 2},
                  {"up", {50, 90}, 0},        {"down", {50, 10}, 2},      {"on the point", {50, 50}, 0}};
    for (const auto& c : points)
        EXPECT_EQ(ShapeGeometry::typeForLastPoint(c.p, b), c.type) << "point " << c.name;
    // A drag moves both ends off the pointer first, so a coordinate that did
    // not change counts as growing.
    const struct
    {
        const char* name;
        QPointF to;
        int type;
    } drags[] = {{"down left", {20, 10}, 2}, {"right", {80, 50}, 0}, {"left", {20, 50}, 3},
                 {"up", {50, 90}, 0},        {"down", {50, 10}, 1},  {"nowhere", {50, 50}, 0}};
    for (const auto& c : drags) {
        for (int style = 0; style < 4; ++style)
            EXPECT_EQ(ShapeGeometry::fromDrag(b, c.to, style, 4).typeIndex, c.type) << "drag " << c.name << " " << style;
    }
}

TEST(ShapeGeometry, LeastSizeAndEndOffsetFollowTheStrokeOfEachStyle)
{
    const struct
    {
        int style;
        double least;
        double offset;
    } cases[] = {{0, 10, 1}, {1, 10, 1}, {2, 14, 7}, {3, 1.4142135623730951 * 4 + 2, 0.7071067811865476 * 4 + 1},
                 {7, 10, 1}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ShapeGeometry::minSizeForLineWidth(4, c.style).width(), c.least) << c.style;
        EXPECT_DOUBLE_EQ(ShapeGeometry::offsetForStyle(c.style, 4), c.offset) << c.style;
    }
}

TEST(ShapeRenderThrottle, ABurstRendersAtOnceAndOnceMoreAfterItsLastChange)
{
    auto owned = std::make_unique<vdtest::FakeDelay>();
    vdtest::FakeDelay* delay = owned.get();
    app::ShapeRenderThrottle throttle([delay] { return delay->now; }, std::move(owned));
    QList<double> renders;
    const auto render = [&] { renders << delay->now; };
    throttle.request(render);
    delay->advance(0.010);
    throttle.request(render);
    delay->advance(0.010);
    throttle.request(render);
    delay->advance(0.2);
    ASSERT_EQ(renders.size(), 2) << "the second change's trailing render gave way to the third's";
    EXPECT_DOUBLE_EQ(renders[0], 0);
    EXPECT_NEAR(delay->runs[0], 0.020 + 1.0 / 15, 1e-9);
}

// The overlay in a window of its own over an open project.
class ShapeAreaSelectViewTest : public ::testing::Test
{
protected:
    // The model's editing defaults as the case found them, put back after it.
    vdtest::EditorModelState modelState;

    void SetUp() override
    {
        project->setProjectPath(home.filePath("project"));
        QDir().mkpath(project->projectPath());
        engine::QVProjectManager::defaultManager().setCurrentProject(project);
        app::EditorAlerts::setShared(alerts);
        app::QVUndoManager::defaultManager().clearActions();
        window.setGeometry(40, 40, 600, 400);
        overlay = new ShapeAreaSelectView(&window);
        overlay->setGeometry(0, 0, 600, 400);
        overlay->setProjectScale(0.5);
        overlay->setShapeSaveHandle([this](const engine::QVSourcePtr& source) { saved << source; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        app::EditorAlerts::setShared(nullptr);
        engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
        app::QVUndoManager::defaultManager().clearActions();
    }

    void useStyle(int style, const QString& lineColor, double width)
    {
        overlay->setSourceDict(ShapeInfoDict(QVariantMap{{ShapeInfoDict::kShapeStyleKey, QString::number(style)},
                                                          {ShapeInfoDict::kShapeLineWidthKey, width},
                                                          {ShapeInfoDict::kShapeOcapityKey, 1},
                                                          {ShapeInfoDict::kShapeLineColorKey, lineColor},
                                                          {ShapeInfoDict::kShapeFillColorKey, "None"}}));
    }

    // A drag in widget coordinates (y down), then the save the release
    // defers; true once it made a shape or raised an alert (a drag that
    // makes nothing is given two seconds to show it made nothing).
    bool drag(QPoint from, QPoint to)
    {
        const qsizetype savedBefore = saved.size();
        const qsizetype alertsBefore = alerts->shown.size();
        QTest::mousePress(overlay, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), overlay->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(overlay, &move);
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, to);
        return waitUntil([&] { return saved.size() > savedBefore || alerts->shown.size() > alertsBefore; },
                         2000);
    }

    QString shapeFolder() const { return QDir(project->projectPath()).filePath("ShapeImg"); }

    // Draws one shape, which stays selected, and lets its selection settle.
    engine::QVSourcePtr drawSelected(const QString& lineColor)
    {
        useStyle(0, lineColor, 4);
        const qsizetype before = saved.size();
        drag(QPoint(100, 300), QPoint(220, 200));
        if (saved.size() != before + 1)
            return nullptr;
        overlay->selectSource(saved.last());
        // The selection is taken on the main queue.
        if (!waitForMainQueue())
            return nullptr;
        return saved.last();
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QString savePath(const engine::QVSourcePtr& source)
    {
        return source->parameter()->customParameter().toMap().value(app::EditorSourceKinds::kImageSavePathKey).toString();
    }

    vdtest::TempHome home;
    engine::QVProjectPtr project = std::make_shared<engine::QVProject>();
    std::shared_ptr<ShapeAlerts> alerts = std::make_shared<ShapeAlerts>();
    QWidget window;
    ShapeAreaSelectView* overlay = nullptr;
    QList<engine::QVSourcePtr> saved;
};

TEST_F(ShapeAreaSelectViewTest, EachStyleSavesAPngOfTheAreasSizeInItsStrokeColour)
{
    for (int style = 0; style < 4; ++style) {
        useStyle(style, "#FFFF0000", 8);
        overlay->clickKeyboardWithType(ShapeAreaSelectView::CancelKey);
        const qsizetype before = saved.size();
        drag(QPoint(100, 300), QPoint(200, 200));
        ASSERT_EQ(saved.size(), before + 1) << style;
        const engine::QVSourcePtr source = saved.last();
        const QRectF area = overlay->finalViewRect();
        QFile file(savePath(source));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << style;
        EXPECT_TRUE(file.fileName().endsWith(".jpg"));
        QImage png;
        ASSERT_TRUE(png.loadFromData(file.readAll(), "PNG")) << "read by content";
        EXPECT_EQ(png.size(), area.size().toSize()) << style;
        int red = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                red += png.pixelColor(x, y) == QColor(255, 0, 0);
        EXPECT_GT(red, 0) << "style " << style << " draws in its stroke colour";
        EXPECT_EQ(source->baseFrame(), QRectF(area.x() / 0.5, area.y() / 0.5, area.width() / 0.5, area.height() / 0.5));
        EXPECT_EQ(source->subType(), engine::QVSource::DrawingSubType);
    }
    EXPECT_EQ(QDir(shapeFolder()).entryList(QDir::Files).size(), 4) << "shapes in one second keep their own files";
}

TEST_F(ShapeAreaSelectViewTest, ATooSmallDragMakesNothingAndANarrowOneIsWidened)
{
    useStyle(0, "#FF00FF00", 8); // 4 points on the canvas: least side 10
    drag(QPoint(100, 100), QPoint(100, 100));
    EXPECT_TRUE(saved.isEmpty()) << "a click makes no rectangle";
    drag(QPoint(100, 100), QPoint(102, 126));
    ASSERT_EQ(saved.size(), 1) << "one side reaching the threshold is enough";
    EXPECT_DOUBLE_EQ(overlay->finalViewRect().width(), 10);
}

TEST_F(ShapeAreaSelectViewTest, AShapeAfterASelectionLeavesThatSourcesDictionaryAndFile)
{
    useStyle(0, "#FF0000FF", 4);
    drag(QPoint(100, 300), QPoint(200, 200));
    ASSERT_EQ(saved.size(), 1);
    const engine::QVSourcePtr first = saved.first();
    const QVariantMap firstDict = first->parameter()->customParameter().toMap();
    QFile firstFile(savePath(first));
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = firstFile.readAll();
    overlay->setSourceDict(ShapeInfoDict::ofSource(first), false);

    drag(QPoint(300, 300), QPoint(500, 100)); // the press ends the selection
    drag(QPoint(300, 300), QPoint(500, 100));
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(first->parameter()->customParameter().toMap(), firstDict);
    QFile again(savePath(first));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), firstBytes);
    EXPECT_NE(savePath(saved[1]), savePath(first));
}

TEST_F(ShapeAreaSelectViewTest, AnUnwritableShapeFolderRaisesTheAlertAndMakesNoSource)
{
    QDir().mkpath(shapeFolder());
    ASSERT_EQ(::chmod(QFile::encodeName(shapeFolder()).constData(), 0555), 0);
    useStyle(1, "#FF00FF00", 4);
    {
        vdtest::UnprivilegedFileAccess nobody;
        drag(QPoint(100, 300), QPoint(200, 200));
    }
    EXPECT_TRUE(saved.isEmpty());
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_FALSE(alerts->shown[0].value("AlertWindowSubTitleKey").toString().isEmpty());
    EXPECT_FALSE(overlay->imageSource());
}

TEST_F(ShapeAreaSelectViewTest, AStyleBurstRendersAtOnceAndOnceMoreAfterItsLastChange)
{
    auto owned = std::make_unique<vdtest::FakeDelay>();
    vdtest::FakeDelay* clock = owned.get();
    clock->now = 500;
    overlay->setRenderClock([clock] { return clock->now; }, std::move(owned));
    const engine::QVSourcePtr source = drawSelected("#FFFF0000");
    ASSERT_TRUE(source);
    QList<double> renders;
    overlay->setRefreshHandle([&](const engine::QVSourcePtr&) { renders << clock->now - 500; });

    // The panel edits the selected shape's own dictionary.
    ShapeInfoDict own = ShapeInfoDict::ofSource(source);
    const QStringList colours{"#FF00FF00", "#FF0000FF", "#FFFFFF00"};
    for (const QString& colour : colours) {
        own.insert(ShapeInfoDict::kShapeLineColorKey, colour);
        overlay->setSourceDict(own);
        if (colour != colours.last())
            clock->advance(0.010);
    }
    clock->advance(0.5);
    ASSERT_EQ(renders.size(), 2) << "the second change's render gave way to the third's";
    EXPECT_DOUBLE_EQ(renders[0], 0);
    ASSERT_EQ(clock->runs.size(), 1);
    EXPECT_NEAR(clock->runs[0] - 500, 0.020 + 1.0 / 15, 1e-6) << "about 87 ms after the first change";
    QImage png;
    ASSERT_TRUE(png.loadFromData(bytesOf(savePath(source)), "PNG"));
    bool yellow = false;
    for (int x = 0; x < png.width() && !yellow; ++x)
        yellow = png.pixelColor(x, png.height() / 2) == QColor(255, 255, 0);
    EXPECT_TRUE(yellow) << "the file holds the last change";
    EXPECT_TRUE(app::SnapwellModel::shareModel().tempDict().isEmpty());
}

// The canvas rebuilds its stickers whenever the timeline's selection
// settles, which can come while the user already holds the new shape: the
// shape keeps the sticker under the pointer, and its selection.
TEST_F(ShapeAreaSelectViewTest, ARebuildKeepsTheStickersOfShapesStillShownAndDropsTheOthers)
{
    const engine::QVSourcePtr gone = drawSelected("#FFFF0000");
    overlay->clickKeyboardWithType(ShapeAreaSelectView::CancelKey);
    const engine::QVSourcePtr kept = drawSelected("#FF0000FF");
    ASSERT_TRUE(gone && kept);
    const QPointer<engine::QVStickerView> sticker = overlay->stickViewWithSource(kept);
    ASSERT_TRUE(sticker && sticker->isSelected());

    overlay->keepStickerViewsOf({kept}, kept);
    EXPECT_EQ(overlay->stickViewWithSource(kept), sticker.data()) << "the same sticker";
    EXPECT_TRUE(sticker->isSelected());
    EXPECT_EQ(overlay->stickerView(), sticker.data()) << "still the one edited";
    EXPECT_EQ(overlay->imageSource(), kept);
    EXPECT_EQ(overlay->stickViewWithSource(gone), nullptr) << "a shape not shown loses its sticker";

    overlay->keepStickerViewsOf({kept}, nullptr);
    EXPECT_EQ(overlay->stickViewWithSource(kept), sticker.data());
    EXPECT_FALSE(sticker->isSelected()) << "nothing selected: the sticker stays, unselected";
    EXPECT_EQ(overlay->imageSource(), nullptr);
}

TEST_F(ShapeAreaSelectViewTest, UndoRestoresDictionaryPictureAndFrameAndRedoTakesThemBack)
{
    const engine::QVSourcePtr source = drawSelected("#FFFF0000");
    ASSERT_TRUE(source);
    const QString path = savePath(source);
    const QVariantMap redDict = source->parameter()->customParameter().toMap();
    const QByteArray redBytes = bytesOf(path);
    const QRectF redFrame = source->baseFrame();
    QList<engine::QVSourcePtr> refreshed;
    overlay->setRefreshHandle([&](const engine::QVSourcePtr& s) { refreshed << s; });

    // As the shape panel does: it keeps the style before its change in the
    // model and edits the selected shape's own dictionary.
    app::SnapwellModel::shareModel().setTempDict(redDict);
    ShapeInfoDict own = ShapeInfoDict::ofSource(source);
    own.insert(ShapeInfoDict::kShapeLineColorKey, "#FF0000FF");
    overlay->setSourceDict(own);
    ASSERT_EQ(refreshed.size(), 1);
    const QVariantMap blueDict = source->parameter()->customParameter().toMap();
    const QByteArray blueBytes = bytesOf(path);
    ASSERT_NE(blueBytes, redBytes);
    EXPECT_EQ(blueDict.value(ShapeInfoDict::kShapeLineColorKey).toString(), "#FF0000FF");
    EXPECT_TRUE(app::SnapwellModel::shareModel().tempDict().isEmpty()) << "a re-render uses it once";

    app::QVUndoManager& history = app::QVUndoManager::defaultManager();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(history.canUndo());
        history.undo();
        vdtest::eventually([&] {
            EXPECT_EQ(source->parameter()->customParameter().toMap(), redDict);
            EXPECT_EQ(bytesOf(path), redBytes);
            EXPECT_EQ(source->baseFrame(), redFrame);
            EXPECT_EQ(overlay->sourceDict().value(ShapeInfoDict::kShapeLineColorKey).toString(), "#FFFF0000");
        });
        ASSERT_TRUE(history.canRedo());
        history.redo();
        vdtest::eventually([&] {
            EXPECT_EQ(source->parameter()->customParameter().toMap(), blueDict);
            EXPECT_EQ(bytesOf(path), blueBytes);
            EXPECT_EQ(source->baseFrame(), redFrame) << "a style change leaves the frame";
        });
    }
    EXPECT_EQ(refreshed.size(), 5);
}

} // namespace
