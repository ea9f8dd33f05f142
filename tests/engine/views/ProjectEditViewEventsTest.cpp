#include "ProjectEditViewFixture.h"

#include "engine/annotation/QVAnnotationView.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVTextSource.h"
#include "engine/views/QVVideoView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayerViewHost.h"

#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QCursor>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

using namespace engine;
using projectedittest::ProjectEditViewFixture;
using projectedittest::RecordedCall;
using ItemView = QVBaseAnnotationItemView;

namespace {

using ProjectEditNotificationTest = ProjectEditViewFixture;

void postEditNotification(const QString& name, const void* sender, const QVariant& object)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(name, sender, {{ItemView::kObjectKey, object}});
}

QVariantMap editSourcesVariation(const QString& operation, const QList<QVSourcePtr>& sources)
{
    QVariantList list;
    for (const QVSourcePtr& source : sources)
        list << QVariant::fromValue(source);
    return {{ItemView::kOperationKey, operation}, {ItemView::kSourcesKey, list}};
}

// --- Notifications ---

TEST_F(ProjectEditNotificationTest, EachItemNotificationReachesItsDelegateMethod)
{
    canvas->setProject(project);
    canvas->setDelegate(&delegate);
    const QVSourcePtr current = QVTextSource::create();
    project->setCurrentSource(current);
    const QVSourcePtr itemSource = QVTextSource::create();
    ItemView item{QRectF(0, 0, 50, 50)};
    item.setSource(itemSource);
    const QVariantMap change{{ItemView::kTypeKey, 2}, {ItemView::kValueKey, QPointF(3, 4)}, {ItemView::kStateKey, 1}};
    QObject* const view = &item;

    struct Case
    {
        QString name;
        QVariant object;
        RecordedCall expected;
    };
    const Case cases[] = {
        {ItemView::kEditTextAnnotationNotification, QVariant::fromValue(&item), {"editTextAnnotation", view}},
        {ItemView::kSetKeyFrameAnnotationNotification, QVariant::fromValue(&item),
         {"keyFramePanelWithSourceView", view, current}},
        {ItemView::kDidChangedKeyFrameNotification, change,
         {"changedKeyFrameParameterWithSource", nullptr, nullptr, change}},
        {ItemView::kDidBeginChangeKeyFrameNotification, QVariant::fromValue(itemSource),
         {"didBeginChangeKeyFrameParameterWithSource", nullptr, itemSource}},
        {ItemView::kDidEndKeyFrameNotification, QVariant::fromValue(itemSource),
         {"didEndKeyFrameParameterWithSource", nullptr, itemSource}},
        {ItemView::kSelectedSourceNotification, QVariant::fromValue(&item), {"selectedSource", view, itemSource}},
        {ItemView::kSingleTapEventNotification, QVariant::fromValue(&item), {"singleTapSourceView", view}},
        {ItemView::kDoubleTapEventNotification, QVariant::fromValue(&item), {"doubleTapSourceView", view}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        delegate.calls.clear();
        postEditNotification(c.name, &item, c.object);
        ASSERT_EQ(delegate.calls.size(), 1u);
        const RecordedCall& call = delegate.calls.front();
        EXPECT_EQ(call.method, c.expected.method);
        EXPECT_EQ(call.view, c.expected.view);
        EXPECT_EQ(call.source, c.expected.source);
        EXPECT_EQ(call.change, c.expected.change);
    }

    // Without a delegate nothing is sent, and nothing breaks.
    canvas->setDelegate(nullptr);
    delegate.calls.clear();
    for (const Case& c : cases)
        postEditNotification(c.name, &item, c.object);
    EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(ProjectEditNotificationTest, ADoubleTapCallsTheHostBeforeTheDelegate)
{
    canvas->setDelegate(&delegate);
    ItemView item{QRectF(0, 0, 50, 50)};
    canvas->setProjectEditViewDoubleMouseDown([&](QVProjectEditView* editView, ItemView* view) {
        EXPECT_EQ(editView, canvas);
        delegate.calls.push_back({"projectEditViewDoubleMouseDown", view});
    });
    postEditNotification(ItemView::kDoubleTapEventNotification, &item, QVariant::fromValue(&item));
    EXPECT_EQ(delegate.methods(), QStringList({"projectEditViewDoubleMouseDown", "doubleTapSourceView"}));
    EXPECT_EQ(delegate.calls.front().view, &item);
}

TEST_F(ProjectEditNotificationTest, ADeleteRemovesTheLastSourceAndReloadsWhatShowedIt)
{
    const auto first = QVTextSource::create();
    const auto second = QVTextSource::create();
    for (const QVSourcePtr& overlay : {QVSourcePtr(first), QVSourcePtr(second)}) {
        overlay->setDuration(10);
        overlay->setProject(project);
        EXPECT_TRUE(project->appendSource(overlay));
    }
    canvas->setProject(project);
    // A clip the tracks have not been given, so that no clip view needs its media.
    const auto clip = QVSource::create();
    clip->setDuration(10);
    clip->setProject(project);
    EXPECT_TRUE(project->appendSource(clip));
    std::vector<std::pair<QVSourcePtr, std::int64_t>> handled;
    canvas->setSourceHandle([&](const QVSourcePtr& source, std::int64_t operation) {
        handled.emplace_back(source, operation);
    });

    // Only the last source of the list goes; an overlay brings the layers to the canvas's time.
    canvas->setCurrentTime(2);
    postEditNotification(ItemView::kVideoSourcesVariationNotification, nullptr,
                         editSourcesVariation(ItemView::kDeleteOperation, {first, second}));
    EXPECT_TRUE(project->annotations().contains(first));
    EXPECT_FALSE(project->annotations().contains(second));
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].first, QVSourcePtr(second));
    EXPECT_EQ(handled[0].second, QVProjectEditView::kSourceHandleDelete);
    EXPECT_DOUBLE_EQ(canvas->annotationView()->currentTime(), 2);
    EXPECT_DOUBLE_EQ(canvas->videoView()->currentTime(), 2);

    // A clip only hands the tracks their clips again: the layers stay where they are.
    canvas->setCurrentTime(4);
    postEditNotification(ItemView::kVideoSourcesVariationNotification, nullptr,
                         editSourcesVariation(ItemView::kDeleteOperation, {clip}));
    EXPECT_FALSE(project->assetClips().contains(clip));
    EXPECT_EQ(handled.size(), 2u);
    EXPECT_DOUBLE_EQ(canvas->videoView()->currentTime(), 2);

    // No sources, an unknown operation and "Add" delete nothing; "Add" moves no layer either.
    for (const QVariantMap& info : {editSourcesVariation(ItemView::kDeleteOperation, {}),
                                    editSourcesVariation(QStringLiteral("Move"), {first}),
                                    editSourcesVariation(QVProjectEditView::kAddOperation, {first})}) {
        postEditNotification(ItemView::kVideoSourcesVariationNotification, nullptr, info);
    }
    EXPECT_TRUE(project->annotations().contains(first));
    EXPECT_EQ(handled.size(), 2u);
    EXPECT_DOUBLE_EQ(canvas->videoView()->currentTime(), 2);
    EXPECT_DOUBLE_EQ(canvas->annotationView()->currentTime(), 2);
}

TEST_F(ProjectEditNotificationTest, AParameterChangeShowsTheCurrentTimeAgain)
{
    canvas->setProject(project);
    canvas->setCurrentTime(3.5);
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QVProjectEditView::kSoureModifyParameterNotification, nullptr);
    EXPECT_DOUBLE_EQ(canvas->videoView()->currentTime(), 3.5);
    EXPECT_DOUBLE_EQ(canvas->annotationView()->currentTime(), 3.5);
}

// --- Clicks and the hit-test filter ---

// A shown canvas with three items: a text, a sticker partly over it and a
// drawing, with points inside each (and one over text and sticker both).
class ProjectEditClickTest : public ProjectEditViewFixture
{
protected:
    void SetUp() override
    {
        canvas->setProject(project);
        canvas->setDelegate(&delegate);
        text = addItem(QVTextSource::create(), 0, QRectF(50, 50, 200, 100));
        sticker = addItem(QVImageSource::create(), QVSource::StickerSubType, QRectF(150, 80, 200, 100));
        drawing = addItem(QVImageSource::create(), QVSource::DrawingSubType, QRectF(420, 200, 100, 100));
        const QRectF t = text->frame();
        const QRectF s = sticker->frame();
        inText = QPointF(t.left() + 5, t.center().y());
        inBoth = t.intersected(s).center();
        inSticker = QPointF(s.right() - 5, s.center().y());
        inDrawing = drawing->frame().center();
        inNone = QPointF(600, 20);
        ASSERT_FALSE(s.contains(inText));
        ASSERT_TRUE(t.contains(inBoth) && s.contains(inBoth));
        ASSERT_FALSE(t.contains(inSticker));
        for (ItemView* item : {text, sticker, drawing})
            ASSERT_FALSE(item->frame().contains(inNone));
        ASSERT_TRUE(vdtest::showPassive(&area));
    }

    ItemView* addItem(const QVSourcePtr& source, std::int32_t subType, const QRectF& baseFrame)
    {
        source->setSubType(subType);
        source->setBaseFrame(baseFrame);
        source->setScalePoint(QPointF(1, 1));
        source->setDuration(10);
        source->setProject(project);
        auto item = std::make_unique<ItemView>(baseFrame);
        item->setSource(source);
        canvas->annotationView()->contentView()->addSubview(item.get());
        items.push_back(std::move(item));
        return items.back().get();
    }

    // Whether `hit` is `item` or lies inside it.
    static bool isIn(platform::LayerView* hit, ItemView* item)
    {
        return hit && (hit == item || hit->isDescendantOf(item));
    }

    platform::LayerViewHost* host() const { return canvas->videoView()->layerHost(); }

    void clickAt(const QPointF& rootPoint, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(host(), button, {}, host()->widgetPoint(rootPoint).toPoint());
    }

    std::vector<std::unique_ptr<ItemView>> items;
    ItemView* text = nullptr;
    ItemView* sticker = nullptr;
    ItemView* drawing = nullptr;
    QPointF inText, inBoth, inSticker, inDrawing, inNone;
};

TEST_F(ProjectEditClickTest, TheEditTypeChoosesWhichItemsTakeClicks)
{
    struct Case
    {
        std::int64_t type;
        ItemView* atText;
        ItemView* atBoth;
        ItemView* atSticker;
        ItemView* atDrawing;
    };
    const Case cases[] = {
        {1, text, text, nullptr, nullptr},
        {2, nullptr, sticker, sticker, nullptr},
        {3, nullptr, nullptr, nullptr, nullptr},
        {4, nullptr, nullptr, nullptr, drawing},
        {9, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        canvas->setEditAnnotationType(c.type);
        const std::pair<QPointF, ItemView*> expectations[] = {
            {inText, c.atText}, {inBoth, c.atBoth}, {inSticker, c.atSticker}, {inDrawing, c.atDrawing}};
        for (const auto& [point, expected] : expectations) {
            platform::LayerView* hit = canvas->hitTest(point);
            if (expected)
                EXPECT_TRUE(isIn(hit, expected)) << point.x() << "," << point.y();
            else
                EXPECT_EQ(hit, nullptr) << point.x() << "," << point.y();
        }
        EXPECT_EQ(canvas->hitTest(inNone), nullptr);
    }

    // Without a type the tree's own hit-testing applies: the topmost item.
    canvas->setEditAnnotationType(0);
    EXPECT_TRUE(isIn(canvas->hitTest(inBoth), sticker));
    EXPECT_NE(canvas->hitTest(inNone), nullptr);
}

TEST_F(ProjectEditClickTest, AFilteredClickReachesOnlyAMatchingItem)
{
    // A sticker-only canvas: a click on the text reaches neither the text nor the canvas.
    canvas->setEditAnnotationType(2);
    clickAt(inText);
    EXPECT_TRUE(delegate.calls.empty()) << delegate.methods().join(",").toStdString();

    // Over text and sticker, the text-only canvas gives the click to the text below.
    canvas->setEditAnnotationType(1);
    clickAt(inBoth);
    ASSERT_FALSE(delegate.calls.empty());
    EXPECT_EQ(delegate.calls.front().method, "didBeginChangeKeyFrameParameterWithSource");
    EXPECT_EQ(delegate.calls.front().source, text->source());
}

TEST_F(ProjectEditClickTest, AClickOutsideTheItemsClearsTheSelection)
{
    project->setCurrentSource(text->source());
    delegate.calls.clear();
    clickAt(inNone);
    EXPECT_EQ(project->currentSource(), nullptr);
    ASSERT_EQ(delegate.methods(), QStringList({"keyFramePanelWithSourceView"}));
    EXPECT_EQ(delegate.calls[0].view, nullptr);
    EXPECT_EQ(delegate.calls[0].source, nullptr);

    // A right click, or any click while the project edits annotations, changes nothing.
    project->setCurrentSource(text->source());
    delegate.calls.clear();
    clickAt(inNone, Qt::RightButton);
    project->setProjectEditAnnotationType(1);
    clickAt(inNone);
    EXPECT_EQ(project->currentSource(), text->source());
    EXPECT_TRUE(delegate.calls.empty());

    // Without a delegate the selection is still cleared.
    project->setProjectEditAnnotationType(0);
    canvas->setDelegate(nullptr);
    clickAt(inNone);
    EXPECT_EQ(project->currentSource(), nullptr);
}

TEST_F(ProjectEditClickTest, ARightClickOnTheEditedItemReachesTheHost)
{
    std::vector<std::pair<ItemView*, QVSourcePtr>> clicked;
    canvas->setPreviewSourceViewDidRightMouseDown(
        [&](ItemView* view, const QVSourcePtr& source, const platform::LayerEvent& event) {
            EXPECT_EQ(event.type(), platform::LayerEvent::Type::RightMouseDown);
            clicked.emplace_back(view, source);
        });
    project->setCurrentSource(text->source());
    canvas->annotationView()->setEditAnnotationView(text);
    clickAt(inText, Qt::RightButton);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].first, text);
    EXPECT_EQ(clicked[0].second, text->source());
}

// --- Scroll pans ---

class ProjectEditPanTest : public ProjectEditViewFixture
{
protected:
    void SetUp() override
    {
        canvas->setDelegate(&delegate);
        ASSERT_TRUE(vdtest::showPassive(&area));
        start = area.mapToGlobal(QPoint(400, 400));
        QCursor::setPos(start);
        ASSERT_TRUE(vdtest::waitUntil([&] { return QCursor::pos() == start; }));
    }

    // Sends a wheel event of that phase and pixel delta to the canvas; whether it was taken.
    bool scroll(Qt::ScrollPhase phase, QPoint delta = {})
    {
        QWheelEvent event(QPointF(220, 180), QPointF(start), delta, delta * 2, Qt::NoButton, Qt::NoModifier, phase,
                          false);
        QCoreApplication::sendEvent(canvas, &event);
        return event.isAccepted();
    }

    QPoint start;
};

TEST_F(ProjectEditPanTest, AGesturePansTheCanvasAndThePointerAndMomentumIsIgnored)
{
    scroll(Qt::ScrollBegin);
    scroll(Qt::ScrollUpdate, {10, 20});
    scroll(Qt::ScrollUpdate, {-5, 10});
    scroll(Qt::ScrollUpdate, {15, 0});
    scroll(Qt::ScrollEnd);
    EXPECT_EQ(canvas->frame(), QRectF(100, 150, 640, 360));
    EXPECT_EQ(canvas->previousPoint(), QPointF(start + QPoint(20, 30)));
    EXPECT_TRUE(vdtest::waitUntil([&] { return QCursor::pos() == start + QPoint(20, 30); }));
    EXPECT_EQ(delegate.methods(),
              QStringList({"moveEditView", "movingEditView", "movingEditView", "movingEditView", "moveEditView"}));
    EXPECT_FALSE(delegate.calls.front().isEnd);
    EXPECT_TRUE(delegate.calls.back().isEnd);

    // The fling after the fingers lift and plain wheel turns do not move it.
    delegate.calls.clear();
    scroll(Qt::ScrollMomentum, {30, 30});
    scroll(Qt::ScrollMomentum, {20, 20});
    scroll(Qt::NoScrollPhase, {0, 40});
    EXPECT_EQ(canvas->frame(), QRectF(100, 150, 640, 360));
    EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(ProjectEditPanTest, ACanvasAtItsLimitStaysButThePointerMovesTheFullDelta)
{
    // 1.5 times the area both ways: it must keep covering the area.
    canvas->setFrame(QRectF(0, 0, 1200, 900));
    scroll(Qt::ScrollBegin);
    scroll(Qt::ScrollUpdate, {50, 40});
    EXPECT_EQ(canvas->frame(), QRectF(0, 0, 1200, 900));
    EXPECT_TRUE(vdtest::waitUntil([&] { return QCursor::pos() == start + QPoint(50, 40); }));
    scroll(Qt::ScrollUpdate, {-300, -200});
    EXPECT_EQ(canvas->frame(), QRectF(-300, -200, 1200, 900));
    EXPECT_TRUE(vdtest::waitUntil([&] { return QCursor::pos() == start + QPoint(-250, -160); }));
    scroll(Qt::ScrollUpdate, {-300, -200});
    EXPECT_EQ(canvas->frame(), QRectF(-400, -300, 1200, 900));
    scroll(Qt::ScrollEnd);
}

TEST_F(ProjectEditPanTest, WithGesturesOffTheWheelGoesOnToTheArea)
{
    canvas->setEnableGestureType(0);
    EXPECT_FALSE(scroll(Qt::ScrollBegin));
    EXPECT_FALSE(scroll(Qt::ScrollUpdate, {10, 10}));
    EXPECT_EQ(canvas->frame(), QRectF(80, 120, 640, 360));
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(QCursor::pos(), start);
}

} // namespace
