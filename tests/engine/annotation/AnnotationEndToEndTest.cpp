// The annotation layer in a real window over a picture, driven by pointer and
// keys through the X server as a user drives it, with the canvas's and the
// editor's part played by the test: they select and delete sources and
// post the key presses the items listen for.

#include "engine/annotation/AnimationEditText.h"
#include "engine/annotation/DottedView.h"
#include "engine/annotation/QVAnimationTextView.h"
#include "engine/annotation/QVAnnotationView.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/annotation/QVStickerView.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTextParameter.h"
#include "engine/model/QVTextSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayerViewHost.h"

#include "support/Eventually.h"
#include "support/Images.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace engine;
using vdtest::SyntheticInput::drag;
using vdtest::SyntheticInput::key;

namespace {

const QColor kEndToEndPicture(60, 60, 60);
const QColor kEndToEndMagenta(255, 0, 255);
const QColor kEndToEndCyan(0, 255, 255);
const QColor kEndToEndYellow(255, 255, 0);
// The selection frame's default line colour.
const QColor kEndToEndFrameLine(0x1c, 0xce, 0x85);
constexpr int kEndToEndTolerance = 24;

// The editor window as far as overlays need it: the picture, the layer's host
// over it, and the key presses that no widget takes posted as
// "pressShortcuts", as the editor window posts them.
class EndToEndEditorWindow : public QWidget
{
public:
    EndToEndEditorWindow()
    {
        resize(640, 360);
        move(120, 120);
        picture.setGeometry(rect());
        QPixmap fill(size());
        fill.fill(kEndToEndPicture);
        picture.setPixmap(fill);
        host.setGeometry(rect());
        host.setFocusPolicy(Qt::NoFocus);
    }

    QLabel picture{this};
    platform::LayerViewHost host{this};

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const auto press =
            platform::LayerEvent::keyboard(platform::LayerEvent::Type::KeyDown, event->key(), event->modifiers(),
                                           event->text(), event->isAutoRepeat());
        platform::NotificationCenter::defaultCenter().postNotificationName(
            QVBaseAnnotationItemView::kPressShortcutsNotification, this,
            {{QVBaseAnnotationItemView::kObjectKey, QVariant::fromValue(press)}});
    }
};

class AnnotationEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vdtest::SyntheticInput::available());
        project->setVideoSize(640, 360);
        QVProjectManager::defaultManager().setCurrentProject(project);

        // Left half magenta, right half cyan, so a turn shows which way it went.
        QImage twoColours(120, 60, QImage::Format_ARGB32);
        twoColours.fill(kEndToEndMagenta);
        QPainter(&twoColours).fillRect(60, 0, 60, 60, kEndToEndCyan);
        ASSERT_TRUE(twoColours.save(dir.filePath("sticker.png")));
        ASSERT_TRUE(vdtest::filledImage(kEndToEndYellow, QSize(100, 50)).save(dir.filePath("drawing.png")));
        ASSERT_TRUE(writeGif(dir.filePath("frames.gif")));

        // Turning about its centre: the base frame's origin is where the
        // anchor lies, so the picture shows at (300, 150).
        sticker = addImage(dir.filePath("sticker.png"), QVSource::StickerSubType, QRectF(360, 180, 120, 60));
        sticker->parameter()->setAnchorPoint(QPointF(60, 30));
        gif = addImage(dir.filePath("frames.gif"), QVSource::StickerSubType, QRectF(480, 260, 60, 60));
        addImage(dir.filePath("drawing.png"), QVSource::DrawingSubType, QRectF(60, 40, 100, 50));
        text = QVTextSource::create();
        text->setText(QStringLiteral("Hi"));
        text->parameter()->textParameter()->setTextColor(kEndToEndYellow);
        addOverlay(text, QRectF(60, 250, 200, 60));

        // The canvas's part: a deleted source leaves the project and the layer reloads.
        m_deleteToken = platform::NotificationCenter::defaultCenter().addObserverForName(
            QVBaseAnnotationItemView::kVideoSourcesVariationNotification, nullptr,
            [this](const platform::Notification& notification) {
                const QVariantMap change =
                    notification.userInfo.value(QVBaseAnnotationItemView::kObjectKey).toMap();
                if (change.value(QVBaseAnnotationItemView::kOperationKey) != QVBaseAnnotationItemView::kDeleteOperation)
                    return;
                const auto deleted = change.value(QVBaseAnnotationItemView::kSourcesKey)
                                         .toList()
                                         .constLast()
                                         .value<QVBaseItemView::SourcePtr>();
                EXPECT_TRUE(project->removeSource(deleted, QVProject::QVSourceHandleTypeNone));
                layer->refresh();
            });

        layer = std::make_unique<QVAnnotationView>(window.host.rootView()->bounds());
        layer->setAutoresizingMask(platform::LayerView::ViewWidthSizable | platform::LayerView::ViewHeightSizable);
        window.host.rootView()->addSubview(layer.get());
        layer->setProject(project);
        layer->setScale(1);
        layer->setEnableGesture(true);
        layer->setCurrentTime(1);

        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void TearDown() override
    {
        layer.reset();
        QVProjectManager::defaultManager().setCurrentProject(nullptr);
    }

    // Three frames: red, green, blue.
    bool writeGif(const QString& path)
    {
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            if (!vdtest::filledImage(colours[i], QSize(60, 60)).save(dir.filePath(QStringLiteral("f%1.png").arg(i))))
                return false;
        }
        return QProcess::execute(QStringLiteral("ffmpeg"),
                                 {"-v", "error", "-y", "-framerate", "10", "-i", dir.filePath("f%d.png"), "-vf",
                                  "split[a][b];[a]palettegen[p];[b][p]paletteuse", path}) == 0;
    }

    std::shared_ptr<QVImageSource> addImage(const QString& path, QVSource::SubType subType, const QRectF& frame)
    {
        auto source = QVImageSource::sourceWithFilePath(path);
        source->setSubType(subType);
        addOverlay(source, frame);
        // As a project loads its sources (a GIF's frames are read here).
        source->setUp(true);
        return source;
    }

    void addOverlay(const QVSourcePtr& source, const QRectF& frame)
    {
        source->setStartTime(0);
        source->setDuration(10);
        source->setBaseFrame(frame);
        source->setScalePoint(QPointF(1, 1));
        source->setProject(project);
        EXPECT_TRUE(project->appendSource(source));
    }

    QVBaseAnnotationItemView* viewOf(const QVSourcePtr& source) const
    {
        return layer->fetchSourceViewFromSource(source);
    }

    // A point of `view`'s bounds on the screen.
    QPoint screenPoint(const platform::LayerView* view, const QPointF& point) const
    {
        const QPointF inWindow = view->convertPoint(point, nullptr);
        return window.host.mapToGlobal(window.host.widgetPoint(inWindow).toPoint());
    }
    QPoint screenCentre(const platform::LayerView* view) const { return screenPoint(view, view->bounds().center()); }

    // The window as it is drawn now.
    QImage screenshot() { return window.grab().toImage(); }
    // A pixel at a window point given y-up, as the layer's coordinates are.
    static QColor pixelAtLayerPoint(const QImage& shot, const QPointF& point)
    {
        return shot.pixelColor(QPoint(int(point.x()), int(shot.height() - 1 - point.y())));
    }

    // Waits until the item's click sequence ended, so that its next press is
    // a first click.
    static void clickSequenceEnds(const QVBaseAnnotationItemView* view)
    {
        ASSERT_TRUE(vdtest::waitUntil([view] { return view->clickNumber() == 0; }));
    }

    QTemporaryDir dir;
    QVProjectPtr project = QVProject::create();
    EndToEndEditorWindow window;
    std::unique_ptr<QVAnnotationView> layer;
    std::shared_ptr<QVImageSource> sticker;
    std::shared_ptr<QVImageSource> gif;
    std::shared_ptr<QVTextSource> text;

private:
    platform::ObserverToken m_deleteToken;
};

bool isClose(const QColor& actual, const QColor& expected)
{
    return vdtest::closeColour(actual, expected, kEndToEndTolerance);
}

// Pixels of `colour` in a rectangle of the layer (y up).
int pixelsOfColour(const QImage& shot, const QRectF& area, const QColor& colour)
{
    int count = 0;
    for (int x = int(area.left()); x < int(area.right()); ++x) {
        for (int y = int(area.top()); y < int(area.bottom()); ++y)
            count += isClose(shot.pixelColor(QPoint(x, shot.height() - 1 - y)), colour) ? 1 : 0;
    }
    return count;
}

} // namespace

TEST_F(AnnotationEndToEndTest, ShowsEveryOverlayWhereTheModelPutsItWithoutASelectionFrame)
{
    const QImage idle = screenshot();
    // Sticker halves, drawing, one of the GIF's frames, and the picture around them.
    EXPECT_TRUE(isClose(pixelAtLayerPoint(idle, {330, 180}), kEndToEndMagenta));
    EXPECT_TRUE(isClose(pixelAtLayerPoint(idle, {390, 180}), kEndToEndCyan));
    EXPECT_TRUE(isClose(pixelAtLayerPoint(idle, {110, 65}), kEndToEndYellow));
    const QColor gifPixel = pixelAtLayerPoint(idle, {510, 290});
    EXPECT_TRUE(isClose(gifPixel, Qt::red) || isClose(gifPixel, Qt::green) || isClose(gifPixel, Qt::blue))
        << gifPixel.name().toStdString();
    EXPECT_TRUE(isClose(pixelAtLayerPoint(idle, {300 - 6, 180}), kEndToEndPicture)) << "no frame around the idle sticker";
    EXPECT_TRUE(isClose(pixelAtLayerPoint(idle, {250, 100}), kEndToEndPicture));
    EXPECT_GT(pixelsOfColour(idle, QRectF(60, 250, 200, 60), kEndToEndYellow), 20) << "the text in its colour";
    EXPECT_EQ(pixelsOfColour(idle, QRectF(280, 130, 160, 100), kEndToEndFrameLine), 0);
    EXPECT_EQ(layer->contentView()->subviews().size(), 4);
}

TEST_F(AnnotationEndToEndTest, ASelectedStickerMovesResizesByItsTopRightHandleAndTurns)
{
    QVBaseAnnotationItemView* view = viewOf(sticker);
    ASSERT_NE(view, nullptr);

    vdtest::SyntheticInput::click(screenCentre(view));
    ASSERT_TRUE(vdtest::waitUntil([&] { return project->currentSource() == sticker && view->isSelected(); }));
    EXPECT_EQ(layer->editAnnotationView(), view);
    vdtest::eventually([&] {
        const QImage selected = screenshot();
        EXPECT_GT(pixelsOfColour(selected, QRectF(280, 130, 160, 100), kEndToEndFrameLine), 20)
            << "frame and handles";
        EXPECT_TRUE(isClose(pixelAtLayerPoint(selected, {330, 180}), kEndToEndMagenta));
    });
    clickSequenceEnds(view);

    // Drag 60 right and 40 up.
    const QPoint centre = screenCentre(view);
    drag(centre, centre + QPoint(60, -40), 6);
    ASSERT_TRUE(vdtest::waitUntil([&] { return sticker->baseFrame().topLeft() == QPointF(420, 220); }))
        << sticker->baseFrame().x() << ", " << sticker->baseFrame().y();
    vdtest::eventually([&] {
        const QImage moved = screenshot();
        EXPECT_TRUE(isClose(pixelAtLayerPoint(moved, {390, 220}), kEndToEndMagenta));
        EXPECT_TRUE(isClose(pixelAtLayerPoint(moved, {310, 160}), kEndToEndPicture)) << "nothing left behind";
    });
    clickSequenceEnds(view);

    // Handle 8 is the top-right one: 30 wider, 20 taller.
    DottedView* frame = view->dottedView();
    ASSERT_TRUE(frame && frame->verticesP());
    const QSizeF before = view->frame().size();
    const QPoint handle = screenPoint(frame, frame->verticesP()->at(8));
    drag(handle, handle + QPoint(30, -20), 6);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !view->isPressDown() && view->frame().width() > before.width() + 20; }));
    EXPECT_NEAR(view->frame().width(), before.width() + 30, 1.5);
    EXPECT_NEAR(view->frame().height(), before.height() + 20, 1.5);
    EXPECT_NEAR(sticker->scalePoint().x(), 150.0 / 120, 0.02);
    EXPECT_NEAR(sticker->scalePoint().y(), 80.0 / 60, 0.03);
    clickSequenceEnds(view);

    // Command-R, then a quarter turn counter-clockwise about the centre.
    key(QStringLiteral("ctrl+r"));
    ASSERT_TRUE(vdtest::waitUntil(
        [&] { return view->gestureOperationType() == QVBaseAnnotationItemView::OperationRotate; }));
    const QPoint pivot = screenCentre(view);
    drag(pivot + QPoint(50, 0), pivot + QPoint(0, -50), 8);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !view->isPressDown() && view->angle() == 90; }))
        << view->angle();
    EXPECT_FLOAT_EQ(sticker->parameter()->rotate(), 90);
    const QPoint above = window.mapFromGlobal(pivot + QPoint(0, -25));
    const QPoint below = window.mapFromGlobal(pivot + QPoint(0, 25));
    vdtest::eventually([&] {
        const QImage turned = screenshot();
        EXPECT_TRUE(isClose(turned.pixelColor(above), kEndToEndCyan)) << "the right half went up";
        EXPECT_TRUE(isClose(turned.pixelColor(below), kEndToEndMagenta));
    });
}

TEST_F(AnnotationEndToEndTest, TheDeleteKeyRemovesTheSelectedGifAndHidingLeavesThePicture)
{
    QVBaseAnnotationItemView* gifView = viewOf(gif);
    ASSERT_NE(gifView, nullptr);
    vdtest::SyntheticInput::click(screenCentre(gifView));
    ASSERT_TRUE(vdtest::waitUntil([&] { return gifView->isSelected(); }));
    clickSequenceEnds(gifView);

    key(QStringLiteral("BackSpace"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return viewOf(gif) == nullptr; }));
    EXPECT_FALSE(project->annotations().contains(gif));
    EXPECT_TRUE(vdtest::waitUntil([&] {
        return isClose(pixelAtLayerPoint(screenshot(), {510, 290}), kEndToEndPicture);
    })) << "the picture shows where the GIF was";

    // Hidden from the item's menu; the canvas reloads after the change.
    QVBaseAnnotationItemView* stickerView = viewOf(sticker);
    ASSERT_NE(stickerView, nullptr);
    stickerView->menuActionWithTitle(QStringLiteral("Hidden"));
    layer->refresh();
    EXPECT_TRUE(stickerView->isHidden());
    vdtest::eventually([&] {
        const QImage hidden = screenshot();
        EXPECT_TRUE(isClose(pixelAtLayerPoint(hidden, {330, 180}), kEndToEndPicture));
        EXPECT_TRUE(isClose(pixelAtLayerPoint(hidden, {390, 180}), kEndToEndPicture));
        EXPECT_TRUE(isClose(pixelAtLayerPoint(hidden, {110, 65}), kEndToEndYellow)) << "the others stay";
    });
}

TEST_F(AnnotationEndToEndTest, ClickingATextInTextModeOpensItsEditorAndTypingReachesTheSource)
{
    QVBaseAnnotationItemView* textView = viewOf(text);
    ASSERT_NE(textView, nullptr);
    // The editor's text mode: a selected text is edited in place.
    project->setProjectEditAnnotationType(3);

    vdtest::SyntheticInput::click(screenCentre(textView));
    ASSERT_TRUE(vdtest::waitUntil([&] { return textView->state() == QVBaseItemView::StateEditing; }));
    auto* editor = static_cast<QVAnimationTextView*>(textView)->animationEditText();
    ASSERT_TRUE(vdtest::waitUntil([&] { return editor->isVisible() && editor->hasFocus(); }));
    const QRect editorArea(editor->mapTo(&window, QPoint(0, 0)), editor->size());
    EXPECT_TRUE(editorArea.contains(window.mapFromGlobal(screenCentre(textView))))
        << "the editor lies over the item";

    key(QStringLiteral("b"));
    key(QStringLiteral("y"));
    key(QStringLiteral("e"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return text->text() == QStringLiteral("bye"); }))
        << text->text().toStdString();
    const auto typedPixels = [&] {
        const QImage editing = screenshot();
        int typed = 0;
        for (int x = editorArea.left(); x <= editorArea.right(); ++x) {
            for (int y = editorArea.top(); y <= editorArea.bottom(); ++y)
                typed += isClose(editing.pixelColor(x, y), kEndToEndYellow) ? 1 : 0;
        }
        return typed;
    };
    EXPECT_TRUE(vdtest::waitUntil([&] { return typedPixels() > 20; }))
        << "the typed text shows in its colour";
    EXPECT_EQ(viewOf(text), textView) << "typing is not a key for the layer's items";
}
