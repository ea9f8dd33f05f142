#include "engine/annotation/QVMappingView.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/views/QVBaseClipView.h"

#include "ClipViewFixture.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

// Counts the presses that reach it from the clip view.
class ClipViewBaseSuperview : public platform::LayerView
{
public:
    using platform::LayerView::LayerView;
    void mouseDown(platform::LayerEvent& event) override
    {
        ++presses;
        event.setAccepted(true);
    }
    int presses = 0;
};

struct ClipViewBaseTest : ::testing::Test
{
    void SetUp() override
    {
        project = clipviewtest::makeClipViewProject();
        superview.addSubview(&view);
    }
    void TearDown() override { QVProjectManager::defaultManager().setCurrentProject(nullptr); }

    void press(const QPointF& point)
    {
        auto event = platform::LayerEvent::mouse(platform::LayerEvent::Type::MouseDown, point);
        view.mouseDown(event);
    }

    QVProjectPtr project;
    ClipViewBaseSuperview superview{QRectF(0, 0, 320, 180)};
    QVBaseClipView view{QRectF(0, 0, 320, 180)};
};

} // namespace

TEST_F(ClipViewBaseTest, SelectionOfTheBoundClipOpensAndClosesTheOverlay)
{
    auto first = clipviewtest::makePictureClip(project);
    auto second = clipviewtest::makePictureClip(project);
    view.setSource(first);
    view.setSource(second);
    ASSERT_TRUE(view.mappingView()->isHidden());

    // The first clip is no longer observed.
    first->setSelected(true);
    EXPECT_FALSE(view.isOpenMappingView());

    second->setSelected(true);
    EXPECT_TRUE(view.isOpenMappingView());
    EXPECT_FALSE(view.mappingView()->isHidden());

    view.setIsOnlyShowBackground(true);
    second->setSelected(false);
    EXPECT_FALSE(view.isOpenMappingView());
    EXPECT_TRUE(view.mappingView()->isHidden());
    EXPECT_FALSE(view.isOnlyShowBackground());
}

TEST_F(ClipViewBaseTest, OverlayTakesPictureClipsOnly)
{
    auto picture = clipviewtest::makePictureClip(project);
    auto sticker = clipviewtest::makePictureClip(project);
    sticker->setSubType(QVSource::StickerSubType);
    auto plain = QVSource::create();
    plain->setProject(project);

    view.setSource(picture);
    EXPECT_EQ(view.mappingView()->source(), picture);

    QVBaseClipView other(QRectF(0, 0, 320, 180));
    other.setSource(sticker);
    EXPECT_EQ(other.mappingView()->source(), nullptr);
    QVBaseClipView third(QRectF(0, 0, 320, 180));
    third.setSource(plain);
    EXPECT_EQ(third.mappingView()->source(), nullptr);
    EXPECT_TRUE(other.mappingView()->isHidden());
    EXPECT_TRUE(third.mappingView()->isHidden());
}

TEST_F(ClipViewBaseTest, HitAreaFollowsTheOverlay)
{
    EXPECT_TRUE(view.pathRef().isEmpty());

    // The clip covers the left half of the picture.
    auto clip = clipviewtest::makePictureClip(project);
    clip->setBaseFrame(QRectF(0, 0, 320, 360));
    view.setSource(clip);
    view.setScale(0.5);
    const QPainterPath area = view.pathRef();
    const QRectF overlay = view.mappingView()->frame();
    EXPECT_EQ(area.boundingRect(), overlay);
    EXPECT_LT(overlay.right(), 200);

    // Turning the overlay turns the area.
    view.mappingView()->setFrameCenterRotation(45);
    const QRectF turned = view.pathRef().boundingRect();
    EXPECT_GT(turned.width(), overlay.width() + 10);
    EXPECT_FALSE(view.pathRef().contains(overlay.topLeft() + QPointF(1, -1)));
}

TEST_F(ClipViewBaseTest, OverlayReadsKeyFramesAtTheClipTime)
{
    // A clip late in the project that moves right by half the picture in
    // its first second.
    auto clip = clipviewtest::makePictureClip(project, Qt::red, 5);
    KeyValuesModel::setKeyFrameParameterWithValue(QPointF(0, 0), clip, QVKeyFramesParameter::Position, 0,
                                                  true);
    KeyValuesModel::setKeyFrameParameterWithValue(QPointF(320, 0), clip, QVKeyFramesParameter::Position, 1,
                                                  true);
    view.setSource(clip);
    view.setScale(0.5);
    view.setCurrentTime(0);
    const double start = view.mappingView()->frame().x();
    view.setCurrentTime(1);
    EXPECT_NEAR(view.mappingView()->frame().x() - start, 160, 0.5);
}

TEST_F(ClipViewBaseTest, PressesSelectTheClipOrGoToTheSuperview)
{
    struct Case
    {
        const char* name;
        bool bound;
        bool playing;
        std::int64_t annotationType;
        QPointF point;
        bool becomesCurrent;
        bool reachesSuperview;
    };
    const QPointF inside(40, 90);
    const QPointF outside(300, 90);
    const Case cases[] = {
        {"no clip", false, false, 0, inside, false, true},
        {"inside", true, false, 0, inside, true, false},
        {"outside", true, false, 0, outside, false, true},
        {"inside while playing", true, true, 0, inside, false, false},
        {"inside while drawing", true, false, 2, inside, false, true},
        {"inside in annotation mode 3", true, false, 3, inside, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = clipviewtest::makePictureClip(project);
        clip->setBaseFrame(QRectF(0, 0, 320, 360));
        QVBaseClipView clipView(QRectF(0, 0, 320, 180));
        ClipViewBaseSuperview parent(QRectF(0, 0, 320, 180));
        parent.addSubview(&clipView);
        if (c.bound) {
            clipView.setSource(clip);
            clipView.setScale(0.5);
        }
        project->setCurrentSource(nullptr);
        project->viewStateForViews().isPlaying = c.playing;
        project->setProjectEditAnnotationType(c.annotationType);

        auto event = platform::LayerEvent::mouse(platform::LayerEvent::Type::MouseDown, c.point);
        clipView.mouseDown(event);
        EXPECT_EQ(project->currentSource() == clip, c.becomesCurrent);
        EXPECT_EQ(parent.presses, c.reachesSuperview ? 1 : 0);
    }
    project->viewStateForViews().isPlaying = false;
    project->setProjectEditAnnotationType(0);
}

TEST_F(ClipViewBaseTest, DeferredBackgroundFlagOutlastsAMouseUp)
{
    view.setSource(clipviewtest::makePictureClip(project));
    view.refreshOnlyShowBackground(true);
    auto up = platform::LayerEvent::mouse(platform::LayerEvent::Type::MouseUp, QPointF(40, 90));
    view.mouseUp(up);
    EXPECT_FALSE(view.isOnlyShowBackground());
    EXPECT_TRUE(vdtest::waitUntil([&] { return view.isOnlyShowBackground(); }, 10000));

    // A later release clears it, as leaving review mode does.
    view.mouseUp(up);
    EXPECT_FALSE(view.isOnlyShowBackground());
    view.setIsOnlyShowBackground(true);
    view.exitReviewMode();
    EXPECT_FALSE(view.isOnlyShowBackground());
}

TEST_F(ClipViewBaseTest, OverlayGesturesAndRightClicksReachTheClipView)
{
    auto clip = clipviewtest::makePictureClip(project);
    view.setSource(clip);
    int rightClicks = 0;
    view.setPreviewSourceViewDidRightMouseDown([&](QVBaseAnnotationItemView* item,
                                                   const QVBaseClipView::SourcePtr& source,
                                                   const platform::LayerEvent&) {
        EXPECT_EQ(item, view.mappingView());
        EXPECT_EQ(source, clip);
        ++rightClicks;
    });
    clip->setSelected(true);
    auto right = platform::LayerEvent::mouse(platform::LayerEvent::Type::RightMouseDown, QPointF(40, 90));
    view.mappingView()->rightMouseDown(right);
    EXPECT_EQ(rightClicks, 1);
}
