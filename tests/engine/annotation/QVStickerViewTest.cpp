#include "engine/annotation/QVSketchView.h"
#include "engine/annotation/QVStickerView.h"
#include "engine/annotation/StickerImageView.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"

#include "inkpane/Inkpane.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/LayerViewHost.h"

#include "support/Images.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace engine;

namespace {

class StickerViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inkpane::InkpaneSetResourceFolder(platform::Bundle::mainBundle().resourcePath());
        project->setProjectPath(home.filePath("project"));
        QDir().mkpath(project->projectPath());
        QVProjectManager::defaultManager().setCurrentProject(project);
        source->setProject(project);
        source->setSubType(QVSource::DrawingSubType);
        source->setBaseFrame(QRectF(0, 0, 200, 100));
        source->setScalePoint(QPointF(1, 1));
        source->setDuration(10);
    }
    void TearDown() override { QVProjectManager::defaultManager().setCurrentProject(nullptr); }

    // A stroke across the surface through Qt's events.
    void stroke(QWidget& surface, QPointF from, QPointF to)
    {
        auto send = [&](QEvent::Type type, QPointF at) {
            QMouseEvent event(type, at, surface.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&surface, &event);
        };
        send(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 12; ++step)
            send(QEvent::MouseMove, from + (to - from) * step / 12.0);
        send(QEvent::MouseButtonRelease, to);
    }

    vdtest::TempHome home;
    std::shared_ptr<QVProject> project = QVProject::create();
    std::shared_ptr<QVImageSource> source = QVImageSource::create();
};

#define STICKER_REQUIRE_SURFACE(view)                                                                        \
    if (!(view).drawView())                                                                                  \
    GTEST_SKIP() << "no OpenGL context for the drawing surface here"

QImage stickerColourFrame(const QColor& colour)
{
    return vdtest::filledImage(colour, QSize(8, 8));
}

} // namespace

TEST_F(StickerViewTest, AGifStepsEveryThreeHundredthsOfASecondAndRestartsWhenBound)
{
    source->setSubType(QVSource::StickerSubType);
    source->setFilePath(home.filePath("missing.gif"));
    source->setGifImageArray(
        {stickerColourFrame(Qt::red), stickerColourFrame(Qt::green), stickerColourFrame(Qt::blue)});
    source->setGifcount(3);
    QVStickerView view;
    view.setSource(source);
    auto shown = [&] { return view.imageView()->image().pixelColor(0, 0); };
    EXPECT_EQ(shown(), QColor(Qt::red));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double time;
        QColor colour;
    } cases[] = {{0.029, Qt::red}, {0.03, Qt::green}, {0.061, Qt::blue}, {0.09, Qt::red}, {0.15, Qt::blue},
                 {-0.5, Qt::red},  {0.04, Qt::green}, {nan, Qt::red}};
    for (const auto& c : cases) {
        view.setCurrentTime(c.time);
        EXPECT_EQ(shown(), c.colour) << c.time;
    }

    // Far beyond any cycle: still one of the frames.
    view.setCurrentTime(1e30);
    EXPECT_FALSE(view.imageView()->image().isNull());

    view.setCurrentTime(0.07);
    ASSERT_EQ(shown(), QColor(Qt::blue));
    view.setSource(source);
    EXPECT_EQ(view.currentTime(), 0);
    EXPECT_EQ(shown(), QColor(Qt::red));

    // A count beyond the frames read cycles through the frames there are;
    // no frames at all shows nothing.
    source->setGifcount(5);
    view.setCurrentTime(0.12);
    EXPECT_EQ(shown(), QColor(Qt::green));
    source->setGifImageArray({});
    source->setGifcount(0);
    view.setSource(source);
    view.setCurrentTime(0.5);
    EXPECT_TRUE(view.imageView()->image().isNull());
}

TEST_F(StickerViewTest, SelectionGivesTheStateTheEditTypeAsksAndOnlyDrawingsGetASurface)
{
    const struct
    {
        std::int32_t subType;
        std::int64_t editType;
        std::int64_t state;
        bool surface;
    } cases[] = {
        {QVSource::StickerSubType, 0, 1, false}, {QVSource::StickerSubType, 2, 2, false},
        {QVSource::DrawingSubType, 0, 1, false}, {QVSource::DrawingSubType, 1, 2, true},
        {QVSource::DrawingSubType, 2, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sub-type " << c.subType << ", edit type " << c.editType);
        source->setSubType(c.subType);
        project->setProjectEditAnnotationType(c.editType);
        QVStickerView view;
        view.setSource(source);
        view.setIsSelected(true);
        EXPECT_EQ(view.state(), c.state);
        if (c.surface && !view.drawView())
            GTEST_SKIP() << "no OpenGL context for the drawing surface here";
        EXPECT_EQ(view.drawView() != nullptr, c.surface);
        EXPECT_EQ(view.imageView()->isHidden(), c.surface);
        EXPECT_EQ(view.enabled(), c.surface);
        if (c.surface) {
            EXPECT_EQ(view.drawView()->state(), 2);
            EXPECT_EQ(view.drawView()->size(), QSize(200, 100));
        }

        view.setIsSelected(false);
        EXPECT_EQ(view.state(), 3);
        EXPECT_EQ(view.drawView(), nullptr);
        EXPECT_FALSE(view.imageView()->isHidden());
        EXPECT_FALSE(view.enabled());
    }
}

TEST_F(StickerViewTest, ADrawingThatIsTheCurrentSourceFollowsTheProjectIntoDrawing)
{
    QVStickerView current;
    current.setSource(source);
    auto other = QVImageSource::create();
    other->setProject(project);
    other->setSubType(QVSource::DrawingSubType);
    other->setBaseFrame(QRectF(0, 0, 50, 50));
    QVStickerView notCurrent;
    notCurrent.setSource(other);
    project->setCurrentSource(source);

    project->setProjectEditAnnotationType(2);
    EXPECT_TRUE(vdtest::waitUntil([&] { return current.state() == 2; }));
    EXPECT_EQ(notCurrent.state(), 0);
    // Bound again, it still follows.
    current.setState(0);
    current.setSource(source);
    project->setProjectEditAnnotationType(1);
    project->setProjectEditAnnotationType(2);
    EXPECT_TRUE(vdtest::waitUntil([&] { return current.state() == 2; }));
    EXPECT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(notCurrent.state(), 0);
}

TEST_F(StickerViewTest, EndedStrokesAreSavedIntoOneFileOfTheProjectThatReadsBackAsPng)
{
    project->setProjectEditAnnotationType(2);
    QVStickerView view;
    view.setSource(source);
    view.setIsSelected(true);
    STICKER_REQUIRE_SURFACE(view);

    const qint64 before = QDateTime::currentSecsSinceEpoch();
    stroke(*view.drawView(), {20, 50}, {180, 50});
    const QString path = source->filePath();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(project->projectPath()).absolutePath());
    const qint64 named = QFileInfo(path).completeBaseName().toLongLong();
    EXPECT_GE(named, before);
    EXPECT_LE(named, QDateTime::currentSecsSinceEpoch() + 1);
    EXPECT_EQ(QFileInfo(path).suffix(), "png");

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "png");
    const QImage first = reader.read();
    ASSERT_EQ(first.size(), QSize(200, 100));
    EXPECT_GT(qAlpha(first.pixel(100, 50)), 0);
    EXPECT_EQ(qAlpha(first.pixel(100, 5)), 0);
    EXPECT_FALSE(view.imageView()->image().isNull());

    // A later stroke writes the same file again.
    stroke(*view.drawView(), {100, 5}, {100, 95});
    EXPECT_EQ(source->filePath(), path);
    EXPECT_EQ(QDir(project->projectPath()).entryList(QDir::Files).size(), 1);
    const QImage second(path);
    EXPECT_GT(qAlpha(second.pixel(100, 10)), 0);
    EXPECT_EQ(qAlpha(source->image().pixel(100, 10)), qAlpha(second.pixel(100, 10)));
}

TEST_F(StickerViewTest, OutsideDrawingTheSurfaceHandsAStrokeBackToTheItem)
{
    project->setProjectEditAnnotationType(1);
    QVStickerView view;
    view.setSource(source);
    view.setIsSelected(true);
    STICKER_REQUIRE_SURFACE(view);
    ASSERT_TRUE(view.enabled());
    stroke(*view.drawView(), {20, 50}, {180, 50});
    EXPECT_FALSE(view.enabled());
    EXPECT_FALSE(view.drawView()->enabled());
    EXPECT_TRUE(source->filePath().isEmpty());
    EXPECT_EQ(qAlpha(view.drawView()->image().pixel(100, 50)), 0);
}

TEST_F(StickerViewTest, DrawingFilesNeverReplaceOneAnotherOrAGoodFileOnFailure)
{
    const QString folder = project->projectPath();
    const QString taken = QVStickerView::drawingFilePath(folder, 1700000000.2);
    EXPECT_EQ(taken, QDir(folder).filePath("1700000000.png"));
    QFile(taken).open(QIODevice::WriteOnly);
    QFile(QDir(folder).filePath("1700000001.png")).open(QIODevice::WriteOnly);
    EXPECT_EQ(QVStickerView::drawingFilePath(folder, 1700000000.4), QDir(folder).filePath("1700000002.png"));

    // A write that fails leaves the old file as it was.
    const QImage good = vdtest::filledImage(Qt::red, QSize(4, 4));
    ASSERT_TRUE(QVStickerView::saveImage(good, taken));
    EXPECT_FALSE(QVStickerView::saveImage(QImage(), taken));
    EXPECT_FALSE(QVStickerView::saveImage(good, QDir(taken).filePath("inside-a-file.png")));
    EXPECT_EQ(QImage(taken).pixelColor(1, 1), QColor(Qt::red));

    // A new drawing whose file cannot be written keeps its picture and gets no path.
    project->setProjectEditAnnotationType(2);
    project->setProjectPath(QDir(taken).filePath("not-a-folder"));
    QVStickerView view;
    view.setSource(source);
    view.setIsSelected(true);
    STICKER_REQUIRE_SURFACE(view);
    stroke(*view.drawView(), {20, 50}, {180, 50});
    EXPECT_TRUE(source->filePath().isEmpty());
    EXPECT_GT(qAlpha(source->image().pixel(100, 50)), 0);
}

TEST_F(StickerViewTest, MissingBrokenAndOlderPicturesAndScaling)
{
    source->setSubType(QVSource::StickerSubType);
    const QString broken = home.filePath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    for (const QString& path : {home.filePath("missing.png"), broken}) {
        auto sticker = QVImageSource::create();
        sticker->setSubType(QVSource::StickerSubType);
        sticker->setFilePath(path);
        QVStickerView view;
        view.setSource(sticker);
        EXPECT_TRUE(view.imageView()->image().isNull()) << path.toStdString();
        EXPECT_TRUE(view.imageView()->imageRect().isEmpty());
    }

    // A drawing saved earlier as TIFF data under its PNG name still opens.
    const QString older = home.filePath("1600000000.png");
    ASSERT_TRUE(vdtest::filledImage(Qt::blue, QSize(100, 50)).save(older, "TIFF"));
    auto drawing = QVImageSource::create();
    drawing->setSubType(QVSource::DrawingSubType);
    drawing->setFilePath(older);
    drawing->setBaseFrame(QRectF(0, 0, 200, 200));
    QVStickerView view;
    view.setSource(drawing);
    ASSERT_EQ(view.imageView()->image().size(), QSize(100, 50));
    // Drawings and fill-mode pictures stretch; other pictures fit.
    view.imageView()->setFrame(QRectF(0, 0, 200, 200));
    EXPECT_EQ(view.imageView()->imageRect(), QRectF(0, 0, 200, 200));
    drawing->setSubType(QVSource::StickerSubType);
    view.setSource(drawing);
    EXPECT_EQ(view.imageView()->imageRect(), QRectF(0, 50, 200, 100));
    drawing->setIsFillMode(true);
    view.setSource(drawing);
    EXPECT_EQ(view.imageView()->imageRect(), QRectF(0, 0, 200, 200));
}

// A real stroke through the X server onto a drawing shown in a host.
TEST_F(StickerViewTest, APointerStrokeOnAShownDrawingIsDrawnAndSaved)
{
    if (!vdtest::SyntheticInput::available())
        GTEST_SKIP() << "needs the X display with XTEST";
    project->setProjectEditAnnotationType(2);
    platform::LayerViewHost host(nullptr);
    host.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    host.setGeometry(300, 200, 400, 300);
    QVStickerView view;
    host.rootView()->addSubview(&view);
    view.setSource(source);
    vdtest::showPassive(&host);
    view.setIsSelected(true);
    STICKER_REQUIRE_SURFACE(view);
    QVSketchView* surface = view.drawView();
    ASSERT_TRUE(vdtest::waitUntil([&] { return surface->isVisible(); }));
    // The surface lies over the content view, inside the item's band.
    const QPointF contentTopLeft = host.widgetPoint(view.contentView()->convertPoint(QPointF(0, 100), nullptr));
    EXPECT_EQ(surface->geometry(), QRect(contentTopLeft.toPoint(), QSize(200, 100)));

    vdtest::SyntheticInput::drag(surface->mapToGlobal(QPoint(20, 50)), surface->mapToGlobal(QPoint(180, 50)), 12);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !source->filePath().isEmpty(); }));
    const QImage saved(source->filePath());
    EXPECT_GT(qAlpha(saved.pixel(100, 50)), 0);
    EXPECT_EQ(qAlpha(saved.pixel(100, 90)), 0);
    // Leaving the editing state shows the saved picture in the image view.
    view.setIsSelected(false);
    EXPECT_EQ(view.drawView(), nullptr);
    EXPECT_GT(qAlpha(view.imageView()->image().pixel(100, 50)), 0);

    // An item taken out of the layer while editing takes its surface along.
    view.setIsSelected(true);
    ASSERT_NE(view.drawView(), nullptr);
    view.removeFromSuperview();
    EXPECT_EQ(view.drawView(), nullptr);
    EXPECT_TRUE(host.findChildren<QWidget*>().isEmpty());
}

TEST_F(StickerViewTest, SnapshotsHoldThePictureAtTheItemsSize)
{
    source->setSubType(QVSource::StickerSubType);
    source->setIsFillMode(true);
    source->setImage(vdtest::filledImage(Qt::blue, QSize(20, 10)));
    QVStickerView view(source->baseFrame());
    view.setSource(source);
    view.setCurrentTime(0);
    const QSize size(int(std::ceil(view.bounds().width())), int(std::ceil(view.bounds().height())));
    ASSERT_FALSE(size.isEmpty());
    for (const QImage& picture : {view.screenshot(), view.screenCap()}) {
        ASSERT_EQ(picture.size(), size);
        EXPECT_EQ(picture.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::blue));
    }
}
