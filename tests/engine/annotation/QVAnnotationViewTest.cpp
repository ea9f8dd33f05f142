#include "engine/annotation/QVAnimationTextView.h"
#include "engine/annotation/QVAnnotationView.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/annotation/QVStickerView.h"
#include "engine/decode/QVAudioPlayer.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTextSource.h"

#include "support/MediaFixture.h"
#include "support/Widgets.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

// A layer of 640 x 360 bound to a new project, the project made current
// while the test runs.
class AnnotationLayerTest : public ::testing::Test
{
protected:
    void SetUp() override { QVProjectManager::defaultManager().setCurrentProject(project); }
    void TearDown() override { QVProjectManager::defaultManager().setCurrentProject(nullptr); }

    template <typename Source>
    std::shared_ptr<Source> addOverlay(std::shared_ptr<Source> source, double start, double duration)
    {
        source->setStartTime(start);
        source->setDuration(duration);
        source->setProject(project);
        EXPECT_TRUE(project->appendSource(source));
        return source;
    }

    // An overlay of the whole first ten seconds shown by `view`, which the
    // test adds to the layer by hand.
    QVSourcePtr showInView(QVBaseAnnotationItemView& view)
    {
        const auto source = addOverlay(QVSource::create(), 0, 10);
        source->setBaseFrame(QRectF(100, 100, 200, 50));
        view.setSource(source);
        layer.contentView()->addSubview(&view);
        return source;
    }

    // The item views in the layer, back to front.
    QList<QVBaseItemView*> itemViews() const
    {
        QList<QVBaseItemView*> views;
        for (platform::LayerView* view : layer.contentView()->subviews())
            views << qobject_cast<QVBaseItemView*>(view);
        return views;
    }

    // The players the layer holds, in its order.
    QList<std::shared_ptr<QVAudioPlayer>> players() const
    {
        QList<std::shared_ptr<QVAudioPlayer>> found;
        for (const auto& entry : layer.annotationArray()) {
            if (entry.player)
                found << entry.player;
        }
        return found;
    }

    QVProjectPtr project = QVProject::create();
    QVAnnotationView layer{QRectF(0, 0, 640, 360)};
};

class AnnotationLayerSoundTest : public AnnotationLayerTest
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(vdtest::makeMedia(tonePath(), {.seconds = 4.0, .audioFrequency = 440, .video = false}));
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    static QString tonePath() { return s_dir->filePath("tone.m4a"); }

    // A sound overlay of the tone from 2 s to 5 s.
    std::shared_ptr<QVAudioSource> addTone(const QString& path)
    {
        auto source = QVAudioSource::sourceWithFilePath(path, false);
        source->setSubType(QVSource::MusicSubType);
        return addOverlay(source, 2, 3);
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
};

} // namespace

TEST_F(AnnotationLayerSoundTest, PlayingStartsOnePlayerAtTheOffsetPausesItAndDropsItPastTheEnd)
{
    const auto tone = addTone(tonePath());
    tone->setTrimLocation(0.5);
    tone->parameter()->setIsMute(true);
    layer.setProject(project);

    layer.setCurrentTime(3);
    EXPECT_TRUE(players().isEmpty()) << "no players while the project stands";

    layer.play();
    layer.setCurrentTime(3);
    ASSERT_EQ(players().size(), 1);
    const auto player = players().first();
    EXPECT_EQ(player->source(), tone);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FLOAT_EQ(player->currentTime(), 1);
    EXPECT_FLOAT_EQ(player->trimTime(), 0.5f);
    EXPECT_TRUE(player->isMute());

    layer.setCurrentTime(3.5);
    ASSERT_EQ(players().size(), 1);
    EXPECT_EQ(players().first(), player) << "the running player is kept";
    EXPECT_FLOAT_EQ(player->currentTime(), 1.5f);

    layer.pause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(players().size(), 1) << "pausing keeps the player";

    layer.play();
    layer.setCurrentTime(4);
    EXPECT_TRUE(player->isPlaying()) << "a paused player starts again";
    EXPECT_FLOAT_EQ(player->currentTime(), 2);

    layer.setCurrentTime(5.5);
    EXPECT_TRUE(layer.annotationArray().empty());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FLOAT_EQ(player->currentTime(), 0) << "stopped, not just paused";
}

TEST_F(AnnotationLayerSoundTest, AnOverlayThatCannotPlayGetsNoPlayerAndTheOthersStillDo)
{
    addTone(s_dir->filePath("missing.m4a"));
    const auto tone = addTone(tonePath());
    layer.setProject(project);
    layer.play();
    layer.setCurrentTime(2.5);
    ASSERT_EQ(players().size(), 1);
    EXPECT_EQ(players().first()->source(), tone);
    layer.pause();
}

TEST_F(AnnotationLayerSoundTest, ASoundOverlayTakenOutOfTheProjectLetsItsPlayerGo)
{
    const auto tone = addTone(tonePath());
    layer.setProject(project);
    layer.play();
    layer.setCurrentTime(3);
    ASSERT_EQ(players().size(), 1);
    EXPECT_TRUE(project->removeSource(tone, QVProject::QVSourceHandleTypeNone));
    layer.refresh();
    EXPECT_TRUE(layer.annotationArray().empty());
}

TEST_F(AnnotationLayerTest, ATextOverlayHasAViewInStateThreeOnlyWithinItsTimeAtTheItemsTime)
{
    const auto text = addOverlay(QVTextSource::create(), 2, 3);
    text->setText(QStringLiteral("Title"));
    layer.setProject(project);

    layer.setCurrentTime(1);
    EXPECT_TRUE(itemViews().isEmpty());

    layer.setCurrentTime(2);
    ASSERT_EQ(itemViews().size(), 1);
    auto* view = qobject_cast<QVAnimationTextView*>(itemViews().first());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->source(), text);
    EXPECT_EQ(view->state(), QVBaseItemView::StateNotSelected);
    EXPECT_DOUBLE_EQ(view->currentTime(), 0);

    layer.setCurrentTime(4);
    ASSERT_EQ(itemViews().size(), 1);
    EXPECT_EQ(itemViews().first(), view) << "the same view moves on";
    EXPECT_DOUBLE_EQ(view->currentTime(), 2);

    const QPointer<QVBaseItemView> gone = view;
    layer.setCurrentTime(5.5);
    EXPECT_TRUE(itemViews().isEmpty());
    EXPECT_TRUE(layer.annotationArray().empty());
    EXPECT_TRUE(vdtest::waitDeleted(gone)) << "the dropped view is destroyed";

    // Entering the range in its middle starts the new view at the layer's time.
    layer.setCurrentTime(3.5);
    ASSERT_EQ(itemViews().size(), 1);
    EXPECT_DOUBLE_EQ(itemViews().first()->currentTime(), 1.5);
}

TEST_F(AnnotationLayerTest, AHiddenOverlayHasAHiddenViewThatShowsAsSoonAsItIsShown)
{
    const auto text = addOverlay(QVTextSource::create(), 2, 3);
    const auto image = QVImageSource::create();
    image->setSubType(QVSource::StickerSubType);
    addOverlay(image, 2, 3);
    layer.setProject(project);
    layer.setCurrentTime(2.5);
    ASSERT_EQ(itemViews().size(), 2);
    const QList<QVBaseItemView*> views = itemViews();

    text->setHidden(true);
    image->setHidden(true);
    layer.setCurrentTime(3);
    EXPECT_EQ(itemViews(), views) << "the same views";
    EXPECT_TRUE(views[0]->isHidden() && views[1]->isHidden());

    // Into the range while hidden: new views, hidden.
    layer.setCurrentTime(6);
    ASSERT_TRUE(itemViews().isEmpty());
    layer.setCurrentTime(3);
    ASSERT_EQ(itemViews().size(), 2);
    EXPECT_TRUE(itemViews()[0]->isHidden() && itemViews()[1]->isHidden());

    // Shown again, they show with no update of the layer.
    text->setHidden(false);
    image->setHidden(false);
    EXPECT_FALSE(itemViews()[0]->isHidden());
    EXPECT_FALSE(itemViews()[1]->isHidden());
}

TEST_F(AnnotationLayerTest, AnOverlayDeletedFromTheProjectLosesItsViewAtTheNextUpdate)
{
    const auto kept = addOverlay(QVTextSource::create(), 0, 10);
    const auto deleted = addOverlay(QVTextSource::create(), 0, 10);
    layer.setProject(project);
    layer.setCurrentTime(1);
    ASSERT_EQ(itemViews().size(), 2);

    EXPECT_TRUE(project->removeSource(deleted, QVProject::QVSourceHandleTypeNone));
    EXPECT_EQ(itemViews().size(), 2) << "nothing happens before the update";
    layer.refresh();
    ASSERT_EQ(itemViews().size(), 1);
    EXPECT_EQ(itemViews().first()->source(), kept);
    EXPECT_EQ(layer.fetchSourceViewFromSource(deleted), nullptr);
}

TEST_F(AnnotationLayerTest, OfTwoOverlappingStickersTheLaterInTheProjectIsOnTopAfterEveryUpdate)
{
    auto lower = QVImageSource::create();
    auto upper = QVImageSource::create();
    for (const auto& sticker : {lower, upper}) {
        sticker->setSubType(QVSource::StickerSubType);
        sticker->setBaseFrame(QRectF(100, 100, 120, 80));
        addOverlay(sticker, 0, 10);
    }
    layer.setProject(project);
    layer.setCurrentTime(1);
    ASSERT_EQ(itemViews().size(), 2);
    EXPECT_NE(qobject_cast<QVStickerView*>(itemViews().first()), nullptr);
    EXPECT_EQ(itemViews().last()->source(), upper);

    // The user brings the other one forward in the project.
    const QVSourcePtr front = project->annotations().first();
    ASSERT_TRUE(project->moveSource(front, front->startTime(), 0, 1, QVProject::QVSourceHandleTypeNone));
    layer.setCurrentTime(2);
    ASSERT_EQ(itemViews().size(), 2);
    EXPECT_EQ(itemViews().last()->source(), lower);
    platform::LayerView* hit = layer.hitTest(QPointF(160, 140));
    EXPECT_TRUE(hit && hit->isDescendantOf(layer.fetchSourceViewFromSource(lower))) << "clicks reach the top one";
}

TEST_F(AnnotationLayerTest, RelaysATextItemsEditedText)
{
    const auto text = addOverlay(QVTextSource::create(), 0, 10);
    layer.setProject(project);
    layer.setCurrentTime(1);
    auto* view = qobject_cast<QVAnimationTextView*>(layer.fetchSourceViewFromSource(text));
    ASSERT_NE(view, nullptr);

    QString relayed;
    QVAnnotationView::SourcePtr relayedSource;
    QVAnimationTextView* relayedView = nullptr;
    layer.setAnnotationViewTextChange(
        [&](QVAnimationTextView* changed, const QVAnnotationView::SourcePtr& source, const QString& edited) {
            relayedView = changed;
            relayedSource = source;
            relayed = edited;
        });
    ASSERT_TRUE(view->animationTextViewTextChange());
    view->animationTextViewTextChange()(view, QStringLiteral("Edited"));
    EXPECT_EQ(relayedView, view);
    EXPECT_EQ(relayedSource, text);
    EXPECT_EQ(relayed, QStringLiteral("Edited"));
}

TEST_F(AnnotationLayerTest, TheCurrentSourceMakesItsItemTheEditedOneOfTheLayerAndTheProject)
{
    QVBaseAnnotationItemView firstView;
    QVBaseAnnotationItemView secondView;
    const auto first = showInView(firstView);
    const auto second = showInView(secondView);
    const auto withoutView = addOverlay(QVSource::create(), 0, 10);
    layer.setProject(project);

    EXPECT_EQ(layer.fetchSourceViewFromSource(second), &secondView);
    EXPECT_EQ(layer.fetchSourceViewFromSource(withoutView), nullptr);

    project->setCurrentSource(second);
    EXPECT_EQ(layer.editAnnotationView(), &secondView);
    EXPECT_EQ(project->viewState().currentAnnotationItemView, &secondView);

    project->setCurrentSource(withoutView);
    EXPECT_EQ(layer.editAnnotationView(), &secondView) << "no match leaves both as they were";
    EXPECT_EQ(project->viewState().currentAnnotationItemView, &secondView);

    layer.setHidden(true);
    project->setCurrentSource(first);
    EXPECT_EQ(layer.editAnnotationView(), &secondView) << "a hidden layer does not follow";
    layer.setHidden(false);

    // Another project: the old one is no longer followed.
    const auto other = QVProject::create();
    layer.setProject(other);
    project->setCurrentSource(second);
    project->setCurrentSource(first);
    EXPECT_EQ(layer.editAnnotationView(), &secondView);
    other->setCurrentSource(first);
    EXPECT_EQ(layer.editAnnotationView(), &firstView);
    EXPECT_EQ(other->viewState().currentAnnotationItemView, &firstView);
}

TEST_F(AnnotationLayerTest, RelaysTheEditedItemsRightClickAndPassesTheScaleToItems)
{
    QVBaseAnnotationItemView view;
    const auto source = showInView(view);

    QVBaseAnnotationItemView* relayedView = nullptr;
    QVAnnotationView::SourcePtr relayedSource;
    layer.setPreviewSourceViewDidRightMouseDown(
        [&](QVBaseAnnotationItemView* item, const QVAnnotationView::SourcePtr& itemSource,
            const platform::LayerEvent&) {
            relayedView = item;
            relayedSource = itemSource;
        });
    layer.setEditAnnotationView(&view);
    ASSERT_TRUE(view.previewSourceViewDidRightMouseDown());
    view.previewSourceViewDidRightMouseDown()(&view, source,
                                              platform::LayerEvent::mouse(platform::LayerEvent::Type::RightMouseDown,
                                                                          QPointF(1, 1)));
    EXPECT_EQ(relayedView, &view);
    EXPECT_EQ(relayedSource, source);

    layer.setScale(0.5f);
    EXPECT_FLOAT_EQ(view.scale(), 0.5f);
}

TEST_F(AnnotationLayerTest, TheCoverViewKeepsClicksFromTheItemsWhileGesturesAreOff)
{
    QVBaseAnnotationItemView view;
    showInView(view);
    const QPointF onItem(200, 125);
    ASSERT_TRUE(layer.hitTest(onItem) && layer.hitTest(onItem)->isDescendantOf(&view));

    layer.setEnableGesture(false);
    EXPECT_EQ(layer.hitTest(onItem), layer.coverView());
    EXPECT_EQ(layer.coverView()->frame(), layer.bounds());

    layer.setEnableGesture(true);
    EXPECT_TRUE(layer.coverView()->isHidden());
    EXPECT_TRUE(layer.hitTest(onItem)->isDescendantOf(&view));
}
