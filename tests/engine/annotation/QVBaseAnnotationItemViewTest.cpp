#include "engine/annotation/QVBaseAnnotationItemView.h"

#include "AnnotationItemFixture.h"

#include "engine/annotation/DottedView.h"
#include "engine/annotation/QVMappingView.h"
#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVRenderParameter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayerViewHost.h"
#include "tests/support/QtApp.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace engine;
using platform::LayerEvent;
using ItemView = QVBaseAnnotationItemView;

namespace {

// Every notification an item view posts, in order.
class ItemNotificationLog
{
public:
    struct Post
    {
        QString name;
        const void* sender;
        QVariantMap userInfo;
        QVariant object() const { return userInfo.value(ItemView::kObjectKey); }
    };

    ItemNotificationLog()
    {
        for (const QString& name :
             {ItemView::kDidBeginChangeKeyFrameNotification, ItemView::kSelectedSourceNotification,
              ItemView::kSingleTapEventNotification, ItemView::kDoubleTapEventNotification,
              ItemView::kDidChangedKeyFrameNotification, ItemView::kDidEndKeyFrameNotification,
              ItemView::kVideoSourcesVariationNotification, ItemView::kSetKeyFrameAnnotationNotification,
              ItemView::kEditTextAnnotationNotification}) {
            m_tokens.push_back(platform::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const platform::Notification& n) {
                    posts.push_back({n.name, n.object, n.userInfo});
                }));
        }
    }

    QStringList names() const
    {
        QStringList list;
        for (const Post& post : posts)
            list << post.name;
        return list;
    }
    std::vector<Post> named(const QString& name) const
    {
        std::vector<Post> list;
        for (const Post& post : posts)
            if (post.name == name)
                list.push_back(post);
        return list;
    }
    // The dictionaries of "DidChangedKeyFrame" with the given gesture state.
    std::vector<QVariantMap> keyFrameChanges(std::int64_t state) const
    {
        std::vector<QVariantMap> list;
        for (const Post& post : named(ItemView::kDidChangedKeyFrameNotification)) {
            const QVariantMap change = post.object().toMap();
            if (change.value(ItemView::kStateKey).toLongLong() == state)
                list.push_back(change);
        }
        return list;
    }

    std::vector<Post> posts;

private:
    std::vector<platform::ObserverToken> m_tokens;
};

// A view that records the presses that reach it.
class ItemPressRecorder : public platform::LayerView
{
public:
    using LayerView::LayerView;
    void mouseDown(LayerEvent&) override { ++presses; }
    int presses = 0;
};

// A sticker 200 x 100 at (100, 100) in a project shown at scale 0.5, with a
// band of 4 around the item (width 3 + line 1), so the item's frame is
// (46, 46, 108, 58). The item sits on a canvas in an unshown layer host; events
// travel the way the host sends them.
class AnnotationItemViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = annotationtest::useItemTestLook();
        project = annotationtest::makeCurrentItemTestProject();
        source = makeSticker(QRectF(100, 100, 200, 100));
        EXPECT_TRUE(project->appendSource(source));

        host.resize(800, 600);
        canvas.setFrame(QRectF(0, 0, 800, 600));
        host.rootView()->addSubview(&canvas);
        canvas.addSubview(&item);
        item.setSource(source);
    }

    void TearDown() override
    {
        QVSourceItemViewConfig::defaultConfig() = m_saved;
        QVProjectManager::defaultManager().setCurrentProject(nullptr);
    }

    std::shared_ptr<QVImageSource> makeSticker(const QRectF& frame)
    {
        return annotationtest::makeItemTestSticker(project, frame);
    }

    // Selects the item through the project and lets the frame show and draw
    // its handles.
    void select()
    {
        project->setCurrentSource(source);
        settle();
    }
    void settle()
    {
        QCoreApplication::processEvents();
        item.snapshot();
    }
    // Waits until the item's click sequence ended, so that the next press
    // is a first click.
    void clickSequenceEnds()
    {
        ASSERT_TRUE(vdtest::waitUntil([&] { return item.clickNumber() == 0; }));
    }

    // Mouse events at window points, routed like the host: the press to the
    // deepest view, its drags and release to that view.
    void press(const QPointF& at)
    {
        m_pressed = host.rootView()->hitTest(at);
        ASSERT_NE(m_pressed, nullptr);
        LayerEvent event = LayerEvent::mouse(LayerEvent::Type::MouseDown, at);
        m_pressed->dispatchEvent(event);
    }
    void drag(const QPointF& to)
    {
        LayerEvent event = LayerEvent::mouse(LayerEvent::Type::MouseDragged, to);
        m_pressed->dispatchEvent(event);
    }
    void release(const QPointF& at)
    {
        LayerEvent event = LayerEvent::mouse(LayerEvent::Type::MouseUp, at);
        m_pressed->dispatchEvent(event);
    }
    void click(const QPointF& at)
    {
        press(at);
        release(at);
    }
    // A point of the item in window coordinates.
    QPointF inWindow(const QPointF& itemPoint) const { return item.convertPoint(itemPoint, nullptr); }
    QPointF itemCentre() const { return inWindow(item.bounds().center()); }

    void postShortcut(int qtKey, Qt::KeyboardModifiers modifiers = {})
    {
        const LayerEvent event = LayerEvent::keyboard(LayerEvent::Type::KeyDown, qtKey, modifiers);
        platform::NotificationCenter::defaultCenter().postNotificationName(
            ItemView::kPressShortcutsNotification, nullptr,
            {{ItemView::kObjectKey, QVariant::fromValue(event)}});
    }

    QVProjectPtr project;
    std::shared_ptr<QVImageSource> source;
    platform::LayerViewHost host;
    ItemPressRecorder canvas;
    ItemView item;
    ItemNotificationLog log;

private:
    QVSourceItemViewConfig m_saved;
    platform::LayerView* m_pressed = nullptr;
};

void expectItemRectNear(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-3);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-3);
}

void expectItemPointNear(const QPointF& actual, const QPointF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3);
}

QVKeyFramesPointPtr itemKeyFrame(double time, const QPointF& value)
{
    auto point = std::make_shared<QVKeyFramesPoint>();
    point->setTime(time);
    point->setValuePoint(value);
    return point;
}

} // namespace

TEST_F(AnnotationItemViewTest, PlacesTheSourceAtTheProjectScale)
{
    expectItemRectNear(item.frame(), QRectF(46, 46, 108, 58));
    ASSERT_NE(item.dottedView(), nullptr);
    EXPECT_EQ(item.dottedView()->itemView(), &item);
    EXPECT_EQ(item.dottedView()->source(), source);
    EXPECT_TRUE(item.dottedView()->isHidden());
}

TEST_F(AnnotationItemViewTest, AFirstPressSelectsThroughTheProjectOrTheItemItself)
{
    press(itemCentre());
    // An annotation of the project becomes its current source; the item
    // follows the source's selection.
    EXPECT_EQ(project->currentSource(), source);
    EXPECT_TRUE(source->selected());
    EXPECT_TRUE(item.isSelected());
    ASSERT_EQ(log.named(ItemView::kSelectedSourceNotification).size(), 1u);
    const auto selected = log.named(ItemView::kSelectedSourceNotification).front();
    EXPECT_EQ(selected.sender, &item);
    EXPECT_EQ(selected.object().value<ItemView*>(), &item);
    const auto began = log.named(ItemView::kDidBeginChangeKeyFrameNotification);
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began.front().sender, &item);
    EXPECT_EQ(began.front().object().value<QVBaseItemView::SourcePtr>(), source);
    // The frame shows after the event.
    EXPECT_TRUE(item.dottedView()->isHidden());
    QCoreApplication::processEvents();
    EXPECT_FALSE(item.dottedView()->isHidden());
    release(itemCentre());

    // A source that is none of the project's selects its item directly.
    ItemView other(QRectF(400, 400, 100, 100));
    canvas.addSubview(&other);
    other.setSource(makeSticker(QRectF(900, 900, 100, 100)));
    log.posts.clear();
    click(other.convertPoint(other.bounds().center(), nullptr));
    EXPECT_TRUE(other.isSelected());
    EXPECT_EQ(project->currentSource(), source);
    ASSERT_EQ(log.named(ItemView::kSelectedSourceNotification).size(), 1u);
    EXPECT_EQ(log.named(ItemView::kSelectedSourceNotification).front().sender, &other);
}

TEST_F(AnnotationItemViewTest, PressesWithinTheClickWindowCountUpAndAPauseStartsAgain)
{
    const auto taps = [&] {
        QStringList names;
        for (const auto& post : log.posts) {
            if (post.name == ItemView::kSingleTapEventNotification ||
                post.name == ItemView::kDoubleTapEventNotification) {
                names << post.name;
                EXPECT_EQ(post.sender, &item);
                EXPECT_EQ(post.object().value<ItemView*>(), &item);
            }
        }
        return names;
    };
    select();
    clickSequenceEnds();

    // A second press at once is the sequence's second.
    log.posts.clear();
    click(itemCentre());
    click(itemCentre());
    EXPECT_EQ(taps(),
              QStringList({ItemView::kSingleTapEventNotification, ItemView::kDoubleTapEventNotification}));

    // One after the window closed starts a sequence again; the window lasts
    // its 0.2 s however late it is noticed.
    clickSequenceEnds();
    log.posts.clear();
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    click(itemCentre());
    clickSequenceEnds();
    EXPECT_GE(sinceFirst.elapsed(), ItemView::kClickResetMilliseconds * 95 / 100);
    click(itemCentre());
    EXPECT_EQ(taps(),
              QStringList({ItemView::kSingleTapEventNotification, ItemView::kSingleTapEventNotification}));
}

TEST_F(AnnotationItemViewTest, DraggingMovesTheItemAndWritesThePosition)
{
    select();
    const QPointF start = itemCentre();
    press(start);
    EXPECT_EQ(item.gestureOperationType(), ItemView::OperationMove);
    EXPECT_EQ(item.scaleIndex(), ItemView::kNoHandle);
    drag(start + QPointF(10, 5));
    drag(start + QPointF(30, -20));
    // The view follows the pointer; the source, in project pixels, twice as far.
    expectItemRectNear(item.frame(), QRectF(76, 26, 108, 58));
    expectItemRectNear(source->baseFrame(), QRectF(160, 60, 200, 100));
    const auto changes = log.keyFrameChanges(ItemView::GestureChanged);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.back().value(ItemView::kTypeKey).toLongLong(), 2);
    expectItemPointNear(changes.back().value(ItemView::kValueKey).toPointF(), QPointF(160, 60));

    log.posts.clear();
    release(start + QPointF(30, -20));
    EXPECT_EQ(log.names(), QStringList({ItemView::kDidChangedKeyFrameNotification,
                                        ItemView::kDidEndKeyFrameNotification,
                                        ItemView::kDidChangedKeyFrameNotification}));
    const QVariantMap end = log.posts.front().object().toMap();
    EXPECT_EQ(end.value(ItemView::kTypeKey).toLongLong(), 2);
    EXPECT_EQ(end.value(ItemView::kStateKey).toLongLong(), 2);
    expectItemPointNear(end.value(ItemView::kValueKey).toPointF(), QPointF(160, 60));
    EXPECT_EQ(log.posts[1].object().value<QVBaseItemView::SourcePtr>(), source);
    EXPECT_FALSE(item.isPressDown());
    expectItemRectNear(item.frame(), QRectF(76, 26, 108, 58));
}

TEST_F(AnnotationItemViewTest, DraggingWithPositionKeyFramesAddsOrReplacesTheOneAtTheItemTime)
{
    QVKeyFramesPointList& positions = source->parameter()->keyFramesParameter()->positionArray();
    positions = {itemKeyFrame(0, QPointF(100, 100)), itemKeyFrame(4, QPointF(100, 100))};
    select();
    const struct
    {
        double time;
        int count;
    } cases[] = {{2, 3}, {4, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        item.setCurrentTime(c.time);
        const QPointF start = itemCentre();
        press(start);
        drag(start + QPointF(10, 20));
        release(start + QPointF(10, 20));
        clickSequenceEnds();
        ASSERT_EQ(positions.size(), c.count);
        const auto written = QVKeyFramesParameter::currentParameterWithCurrentTime(c.time, positions);
        ASSERT_NE(written, nullptr);
        expectItemPointNear(written->valuePoint(), QPointF(120, 140));
        // The static frame is left alone.
        expectItemRectNear(source->baseFrame(), QRectF(100, 100, 200, 100));
    }
}

TEST_F(AnnotationItemViewTest, DraggingTheTopRightHandleResizesAndWritesScale)
{
    select();
    // Within 5 points of the handle, which sits at the frame line's corner.
    const QPointF handle = inWindow(QPointF(item.bounds().width() - 4, item.bounds().height() - 4));
    const QPointF start = handle + QPointF(3, -4.5);
    press(start);
    EXPECT_EQ(item.scaleIndex(), 8);
    EXPECT_EQ(item.gestureOperationType(), ItemView::OperationResize);
    drag(start + QPointF(40, 10));
    expectItemRectNear(item.frame(), QRectF(46, 46, 148, 68));
    // Base size (140, 60) / 0.5 over (200, 100).
    EXPECT_NEAR(source->scalePoint().x(), 1.4, 1e-6);
    EXPECT_NEAR(source->scalePoint().y(), 1.2, 1e-6);

    log.posts.clear();
    release(start + QPointF(40, 10));
    const auto ends = log.keyFrameChanges(ItemView::GestureEnded);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.front().value(ItemView::kTypeKey).toLongLong(), 3);
    expectItemPointNear(ends.front().value(ItemView::kValueKey).toPointF(), QPointF(1.4, 1.2));
    // Back from the model: the same rectangle.
    expectItemRectNear(item.frame(), QRectF(46, 46, 148, 68));
}

TEST_F(AnnotationItemViewTest, ResizingKeepsTheMinimumAndTheAspectWhenAsked)
{
    source->setOriginalSize(QSizeF(400, 100));
    select();
    const QPointF leftHandle = inWindow(QPointF(4, item.bounds().height() / 2));
    // Left edge dragged far past the right: 50 wide, the right edge kept.
    press(leftHandle);
    EXPECT_EQ(item.scaleIndex(), 3);
    drag(leftHandle + QPointF(300, 0));
    expectItemRectNear(item.frame(), QRectF(104, 46, 50, 58));
    release(leftHandle + QPointF(300, 0));
    clickSequenceEnds();

    // With the aspect kept the item takes the source's 4 : 1 shape.
    item.setScaleType(1);
    settle();
    const QRectF before = item.frame();
    const QPointF rightHandle = inWindow(QPointF(item.bounds().width() - 4, item.bounds().height() / 2));
    press(rightHandle);
    EXPECT_EQ(item.scaleIndex(), 5);
    drag(rightHandle + QPointF(150, 0));
    const QRectF after = item.frame();
    EXPECT_NEAR(after.width() / after.height(), 4.0, 1e-3);
    EXPECT_NEAR(after.x(), before.x(), 1e-3);
    release(rightHandle + QPointF(150, 0));
}

TEST_F(AnnotationItemViewTest, TurningSnapsToRightAnglesAboutTheAnchor)
{
    source->parameter()->setAnchorPoint(QPointF(100, 50));
    item.updateFrameWithKeyframe();
    select();
    item.menuActionWithTitle(QStringLiteral("Rotate"));
    EXPECT_EQ(item.gestureOperationType(), ItemView::OperationRotate);
    const struct
    {
        double pointed; // where the pointer goes, degrees from the start
        double expected;
    } cases[] = {{87.5, 90}, {84.5, 84}, {4.5, 0}, {357.5, 360}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointed);
        source->parameter()->setRotate(0);
        item.updateFrameWithKeyframe();
        clickSequenceEnds();
        const QPointF pivot = inWindow(item.bounds().center());
        const QPointF start = pivot + QPointF(20, 0);
        const double radians = c.pointed * std::numbers::pi / 180;
        const QPointF to = pivot + 20 * QPointF(std::cos(radians), std::sin(radians));
        log.posts.clear();
        press(start);
        EXPECT_EQ(item.gestureOperationType(), ItemView::OperationRotate);
        drag(to);
        EXPECT_DOUBLE_EQ(item.angle(), c.expected);
        // The anchor stays put while the item turns.
        expectItemPointNear(inWindow(item.bounds().center()), pivot);
        release(to);
        EXPECT_NEAR(source->parameter()->rotate(), c.expected, 1e-4);
        EXPECT_NEAR(item.frameRotation(), c.expected, 1e-4);
        expectItemPointNear(inWindow(item.bounds().center()), pivot);
        const auto ends = log.keyFrameChanges(ItemView::GestureEnded);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends.front().value(ItemView::kTypeKey).toLongLong(), 4);
        EXPECT_DOUBLE_EQ(ends.front().value(ItemView::kValueKey).toDouble(), c.expected);
    }
}

TEST_F(AnnotationItemViewTest, EndNotificationsFollowOnlyAGestureAndCarryItsOwnValues)
{
    select();
    const QPointF start = itemCentre();
    press(start);
    drag(start + QPointF(30, 0));
    release(start + QPointF(30, 0));
    clickSequenceEnds();

    // The model moves the source elsewhere; a press without movement reports
    // where the item now is, not where the earlier drag left it.
    source->setBaseFrame(QRectF(300, 300, 200, 100));
    item.updateFrameWithKeyframe();
    log.posts.clear();
    click(itemCentre());
    auto ends = log.keyFrameChanges(ItemView::GestureEnded);
    ASSERT_EQ(ends.size(), 1u);
    expectItemPointNear(ends.front().value(ItemView::kValueKey).toPointF(), QPointF(300, 300));
    clickSequenceEnds();

    // A press during playback begins nothing, so its release ends nothing.
    project->viewStateForViews().isPlaying = true;
    log.posts.clear();
    click(itemCentre());
    EXPECT_EQ(log.names(), QStringList({ItemView::kDidBeginChangeKeyFrameNotification}));
    project->viewStateForViews().isPlaying = false;
    clickSequenceEnds();

    // Playback starting between press and release: the release posts none.
    log.posts.clear();
    press(itemCentre());
    project->viewStateForViews().isPlaying = true;
    release(itemCentre());
    EXPECT_EQ(log.names(), QStringList({ItemView::kDidBeginChangeKeyFrameNotification,
                                        ItemView::kSingleTapEventNotification}));
    expectItemRectNear(source->baseFrame(), QRectF(300, 300, 200, 100));
}

TEST_F(AnnotationItemViewTest, PressesTheItemMayNotEditGoNowhereOrUpTheTree)
{
    // Not a selectable kind.
    QVSourceItemViewConfig::defaultConfig().setSupportSelectType(QVSourceItemViewConfig::SelectClips);
    click(itemCentre());
    EXPECT_FALSE(source->selected());
    EXPECT_EQ(item.clickNumber(), 0);
    EXPECT_EQ(log.names(), QStringList({ItemView::kDidBeginChangeKeyFrameNotification}));
    EXPECT_EQ(canvas.presses, 0);
    QVSourceItemViewConfig::defaultConfig().setSupportSelectType(QVSourceItemViewConfig::SelectAll);

    // A drawing while the project draws in another edit type: the press is
    // the canvas's.
    source->setSubType(QVSource::DrawingSubType);
    project->setProjectEditAnnotationType(1);
    log.posts.clear();
    click(itemCentre());
    EXPECT_EQ(canvas.presses, 1);
    EXPECT_FALSE(source->selected());
    EXPECT_EQ(log.names(), QStringList({ItemView::kDidBeginChangeKeyFrameNotification}));
}

TEST_F(AnnotationItemViewTest, RightClickGoesToTheCallbackOnlyForASelectedSourceWhileStill)
{
    int calls = 0;
    item.setPreviewSourceViewDidRightMouseDown(
        [&](ItemView* view, const QVBaseItemView::SourcePtr& s, const LayerEvent& event) {
            ++calls;
            EXPECT_EQ(view, &item);
            EXPECT_EQ(s, source);
            EXPECT_EQ(event.type(), LayerEvent::Type::RightMouseDown);
        });
    LayerEvent right = LayerEvent::mouse(LayerEvent::Type::RightMouseDown, itemCentre());
    item.dispatchEvent(right);
    EXPECT_EQ(calls, 0);
    select();
    project->viewStateForViews().isPlaying = true;
    item.dispatchEvent(right);
    EXPECT_EQ(calls, 0);
    project->viewStateForViews().isPlaying = false;
    item.dispatchEvent(right);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnnotationItemViewTest, MenuActions)
{
    int handled = 0;
    item.setOperationHandler([&] { ++handled; });
    select();
    const QRectF content = item.contentView()->bounds();

    item.menuActionWithTitle(QStringLiteral("Rotate"));
    EXPECT_EQ(item.gestureOperationType(), ItemView::OperationRotate);

    item.menuActionWithTitle(QStringLiteral("Edit"));
    item.menuActionWithTitle(QStringLiteral("Show Keyframe Animation"));
    item.menuActionWithTitle(QStringLiteral("Something else"));
    EXPECT_EQ(log.names().mid(1), QStringList({ItemView::kEditTextAnnotationNotification,
                                               ItemView::kSetKeyFrameAnnotationNotification}));
    for (const auto& post : log.posts) {
        if (post.name != ItemView::kSelectedSourceNotification) {
            EXPECT_EQ(post.object().value<ItemView*>(), &item);
        }
    }

    // Mirroring shows at once through the observed render parameter.
    const QVRenderParameterPtr render = source->parameter()->renderParameter();
    item.menuActionWithTitle(QStringLiteral("HorizontalMirror"));
    EXPECT_TRUE(render->isHorizontalMirror());
    EXPECT_EQ(item.contentView()->sublayerTransform().map(QPointF(0, 0)), QPointF(content.width(), 0));
    item.menuActionWithTitle(QStringLiteral("VerticalMirror"));
    item.menuActionWithTitle(QStringLiteral("HorizontalMirror"));
    EXPECT_FALSE(render->isHorizontalMirror());
    EXPECT_TRUE(render->isVerticalMirror());
    EXPECT_EQ(item.contentView()->sublayerTransform().map(QPointF(0, 0)), QPointF(0, content.height()));
    EXPECT_EQ(handled, 3);

    // Hiding hides the item and drops the selection.
    item.menuActionWithTitle(QStringLiteral("Hidden"));
    EXPECT_TRUE(source->hidden());
    EXPECT_TRUE(item.isHidden());
    EXPECT_FALSE(source->selected());
    item.menuActionWithTitle(QStringLiteral("Show"));
    EXPECT_FALSE(source->hidden());
    EXPECT_FALSE(item.isHidden());

    // The menu's own entries land here by their titles.
    log.posts.clear();
    QAction deleteAction(QStringLiteral("Delete"));
    item.menuAction(&deleteAction);
    ASSERT_EQ(log.names(), QStringList({ItemView::kVideoSourcesVariationNotification}));
    const QVariantMap change = log.posts.front().object().toMap();
    EXPECT_EQ(log.posts.front().sender, &item);
    EXPECT_EQ(change.value(ItemView::kOperationKey).toString(), QStringLiteral("Delete"));
    const QVariantList sources = change.value(ItemView::kSourcesKey).toList();
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.front().value<QVBaseItemView::SourcePtr>(), source);
    EXPECT_EQ(item.superview(), nullptr);
}

TEST_F(AnnotationItemViewTest, ShortcutsActOnTheCurrentSourceAsTheOperationAllows)
{
    select();
    const QRectF home = item.frame();
    const struct
    {
        const char* name;
        std::int64_t operation;
        int key;
        Qt::KeyboardModifiers modifiers;
        QPointF moved;
        std::int64_t operationAfter;
    } cases[] = {
        {"no operation: arrows wait", 0, Qt::Key_Right, {}, {}, 0},
        {"right", 2, Qt::Key_Right, {}, {1, 0}, 2},
        {"down", 2, Qt::Key_Down, {}, {0, -1}, 2},
        {"shift up", 2, Qt::Key_Up, Qt::ShiftModifier, {0, 10}, 2},
        {"shift left with control", 2, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier, {-10, 0}, 2},
        {"command R", 2, Qt::Key_R, Qt::ControlModifier, {}, 8},
        {"command T", 2, Qt::Key_T, Qt::ControlModifier, {}, 1},
        {"plain R", 2, Qt::Key_R, {}, {}, 2},
        {"command arrow", 2, Qt::Key_Left, Qt::ControlModifier, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        source->setBaseFrame(QRectF(100, 100, 200, 100));
        item.updateFrameWithKeyframe();
        item.setGestureOperationType(c.operation);
        postShortcut(c.key, c.modifiers);
        expectItemRectNear(item.frame(), home.translated(c.moved));
        // The move is written in project pixels.
        expectItemPointNear(source->baseFrame().topLeft(), QPointF(100, 100) + c.moved / 0.5);
        EXPECT_EQ(item.gestureOperationType(), c.operationAfter);
    }

    // Only the current source's item listens.
    item.setGestureOperationType(2);
    project->setCurrentSource(nullptr);
    QCoreApplication::processEvents();
    item.setGestureOperationType(2);
    postShortcut(Qt::Key_Backspace);
    EXPECT_EQ(item.superview(), &canvas);
    select();
    item.setGestureOperationType(2);
    log.posts.clear();
    postShortcut(Qt::Key_Backspace);
    EXPECT_EQ(log.names(), QStringList({ItemView::kVideoSourcesVariationNotification}));
    EXPECT_EQ(item.superview(), nullptr);
}

TEST_F(AnnotationItemViewTest, EscapeDeselectsEvenWithoutAnOperationOrWithTextFocused)
{
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    ASSERT_TRUE(vdtest::waitUntil([&] { return QApplication::focusWidget() == &edit; }));

    select();
    item.setGestureOperationType(2);
    postShortcut(Qt::Key_Right);
    expectItemRectNear(item.frame(), QRectF(46, 46, 108, 58));
    postShortcut(Qt::Key_Escape);
    EXPECT_EQ(project->currentSource(), nullptr);
    EXPECT_FALSE(item.isSelected());
    EXPECT_EQ(item.state(), ItemView::StateIdle);
    EXPECT_EQ(item.gestureOperationType(), ItemView::OperationNone);
    QCoreApplication::processEvents();
    EXPECT_TRUE(item.dottedView()->isHidden());
}

TEST_F(AnnotationItemViewTest, StatesShowTheFrameAndTheCommandKeySwitchesDrawings)
{
    item.setState(ItemView::StateSelected);
    EXPECT_TRUE(item.isSelected());
    EXPECT_FALSE(item.dottedView()->isHidden());
    EXPECT_EQ(item.dottedView()->state(), ItemView::StateSelected);
    item.setGestureOperationType(2);
    item.setState(ItemView::StateIdle);
    EXPECT_FALSE(item.isSelected());
    EXPECT_TRUE(item.dottedView()->isHidden());
    EXPECT_EQ(item.gestureOperationType(), 0);
    item.setState(ItemView::StateNotSelected);
    EXPECT_FALSE(item.isSelected());

    // A drawing edits in state 2; holding the command key lends it state 1.
    source->setSubType(QVSource::DrawingSubType);
    project->setProjectEditAnnotationType(2);
    project->setCurrentSource(source);
    item.setState(ItemView::StateEditing);
    EXPECT_TRUE(item.isSelected());
    item.setGestureOperationType(2);
    postShortcut(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(item.state(), ItemView::StateSelected);
    EXPECT_TRUE(item.dottedView()->isHodleCommand());
    postShortcut(Qt::Key_Left);
    EXPECT_EQ(item.state(), ItemView::StateEditing);
    postShortcut(Qt::Key_Left, Qt::ControlModifier);
    postShortcut(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(item.state(), ItemView::StateEditing);

    // A sticker keeps its state.
    source->setSubType(QVSource::StickerSubType);
    item.setState(ItemView::StateEditing);
    item.setIsHodleCommand(true);
    EXPECT_EQ(item.state(), ItemView::StateEditing);
}

TEST_F(AnnotationItemViewTest, ObservationsEndWithTheOldSourceAndTheView)
{
    // The project's own observations of its sources stay out of the count.
    const qsizetype projectKeys = source->observerKeys().size() - 2;
    auto other = makeSticker(QRectF(0, 0, 100, 100));
    item.setSource(other);
    source->setSelected(true);
    source->setHidden(true);
    EXPECT_FALSE(item.isSelected());
    EXPECT_FALSE(item.isHidden());
    other->setSelected(true);
    EXPECT_TRUE(item.isSelected());
    EXPECT_EQ(source->observerKeys().size(), projectKeys);
    EXPECT_EQ(other->observerKeys().size(), projectKeys + 2);
    {
        ItemView shortLived;
        shortLived.setSource(other);
        EXPECT_EQ(other->observerKeys().size(), projectKeys + 4);
    }
    EXPECT_EQ(other->observerKeys().size(), projectKeys + 2);
    other->setHidden(true);
    EXPECT_TRUE(item.isHidden());
    EXPECT_FALSE(other->selected());
}

TEST_F(AnnotationItemViewTest, TheMappingViewCallsItsCallbacksAfterTheItemsOwnHandling)
{
    QVMappingView mapping(QRectF(0, 0, 800, 600));
    canvas.addSubview(&mapping);
    auto clip = makeSticker(QRectF(0, 0, 400, 300));
    mapping.setSource(clip);
    QStringList calls;
    mapping.setMouseDownHandle([&](const LayerEvent& event) {
        EXPECT_TRUE(mapping.isPressDown());
        EXPECT_EQ(event.type(), LayerEvent::Type::MouseDown);
        calls << "down";
    });
    mapping.setMappingViewFrameChange([&] {
        calls << "changed";
        expectItemPointNear(clip->baseFrame().topLeft(), QPointF(20, 0));
    });
    mapping.setMouseUpHandle([&](const LayerEvent&) {
        EXPECT_FALSE(mapping.isPressDown());
        calls << "up";
    });
    const QPointF start = mapping.convertPoint(QPointF(100, 100), nullptr);
    press(start);
    drag(start + QPointF(10, 0));
    release(start + QPointF(10, 0));
    EXPECT_EQ(calls, QStringList({"down", "changed", "up"}));
}

TEST_F(AnnotationItemViewTest, ATurnedItemMovesAsFarAsThePointerAndStaysThereOnRelease)
{
    source->parameter()->setAnchorPoint(QPointF(100, 50));
    source->parameter()->setRotate(90);
    item.updateFrameWithKeyframe();
    select();
    const QPointF pivot = inWindow(item.bounds().center());
    press(pivot);
    drag(pivot + QPointF(10, 6));
    expectItemPointNear(inWindow(item.bounds().center()), pivot + QPointF(10, 6));
    release(pivot + QPointF(10, 6));
    expectItemPointNear(inWindow(item.bounds().center()), pivot + QPointF(10, 6));
    EXPECT_NEAR(item.frameRotation(), 90, 1e-4);
}
