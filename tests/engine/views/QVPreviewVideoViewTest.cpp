#include "engine/decode/QVPlayerItem.h"
#include "engine/gl/PVVitrelView.h"
#include "engine/metal/QVMetalImageView.h"
#include "engine/metal/QVMetalShared.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVVideoSource.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/QVFilterManager.h"
#include "engine/views/QVPreviewVideoView.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/OffscreenGLWidget.h"

#include "support/ForcedOpenGLPath.h"
#include "support/MediaFixture.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>

using namespace engine;

namespace {

// A 320 x 240 test pattern movie, made once for the program.
const QString& previewMoviePath()
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("pattern.mp4"));
    static const bool made = vdtest::makeMedia(path, vdtest::MediaSpec{.seconds = 1.0});
    static const QString none;
    return made ? path : none;
}

// A source of the pattern with its own player item.
QVSourcePtr previewSourceWithItem()
{
    const std::shared_ptr<QVPlayerItem> item = QVPlayerItem::create(previewMoviePath());
    if (!item)
        return nullptr;
    auto source = std::make_shared<QVVideoSource>();
    source->setOriginalSize({320, 240});
    source->setPlayerItem(item);
    return source;
}

QVPlayerItem& previewItem(const QVSourcePtr& source)
{
    return static_cast<QVPlayerItem&>(*source->playerItem());
}

// A clock the test moves by hand.
struct PreviewClock
{
    double now = 1000;
    QVPreviewVideoView::Clock clock()
    {
        return [this] { return now; };
    }
};

} // namespace

TEST(QVPreviewVideoViewTest, DrawsAtMostTenTimesASecondOverAllSources)
{
    const QVSourcePtr first = previewSourceWithItem();
    const QVSourcePtr second = previewSourceWithItem();
    ASSERT_TRUE(first && second);
    QVPreviewVideoView view(QRect(0, 0, 160, 120));
    PreviewClock clock;
    view.setClock(clock.clock());
    int draws = 0;
    view.setRenderAreaHandler([&](const QRectF&) { ++draws; });

    // The first source's frame on screen draws at once; the second's, at the
    // same moment, falls inside the limit.
    view.setSources({first, second});
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(view.currentSource(), first);
    EXPECT_EQ(view.lastTime(), 1000);

    clock.now += 0.05;
    view.observeValueForKeyPath(QVPreviewVideoView::kCurrentFrameKey, second->playerItem().get());
    EXPECT_EQ(draws, 1);
    clock.now += 0.07;
    view.observeValueForKeyPath(QVPreviewVideoView::kCurrentFrameKey, second->playerItem().get());
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(view.currentSource(), second);

    // Other keys and items that belong to none of the sources change nothing.
    clock.now += 1;
    const std::shared_ptr<QVPlayerItem> stranger = QVPlayerItem::create(previewMoviePath());
    view.observeValueForKeyPath(QVPreviewVideoView::kCurrentFrameKey, stranger.get());
    view.observeValueForKeyPath(QStringLiteral("currentTime"), first->playerItem().get());
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(view.lastTime(), 1000.12);
}

TEST(QVPreviewVideoViewTest, OutputViewFollowsThePictureBeyondTenPoints)
{
    // A 2:1 picture in a 300 x 300 view stands 300 x 150; in a 301 x 300
    // view 301 x 150.5.
    struct Case
    {
        QSize viewSize;
        QSize outputSize;
        bool moves;
    };
    const Case cases[] = {
        {{300, 300}, {300, 140}, false},
        {{301, 300}, {301, 140}, true},
        {{301, 300}, {301, 141}, false},
    };
    for (const Case& c : cases) {
        QVSourcePtr source = QVSource::create();
        source->setOriginalSize({200, 100});
        QVPreviewVideoView view(QRect(QPoint(0, 0), c.viewSize));
        view.outputView()->setGeometry(QRect(QPoint(0, 0), c.outputSize));
        QRectF area;
        view.setRenderAreaHandler([&](const QRectF& rect) { area = rect; });
        view.renderSource(source);
        EXPECT_EQ(area, source->frameWithContainerSize(c.viewSize.width(), c.viewSize.height()));
        EXPECT_EQ(view.outputView()->size(), c.moves ? area.toRect().size() : c.outputSize)
            << c.viewSize.width() << " " << c.outputSize.height();
    }
}

TEST(QVPreviewVideoViewTest, WatchesEachItemOnceAndStopsWhenTold)
{
    const QVSourcePtr source = previewSourceWithItem();
    ASSERT_TRUE(source);
    QVPreviewVideoView view(QRect(0, 0, 160, 120));
    // Every reading is a second after the last: no notification is dropped.
    std::atomic<double> now = 1000;
    view.setClock([&] { return now += 1; });
    std::atomic<int> draws = 0;
    view.setRenderAreaHandler([&](const QRectF&) { ++draws; });

    ASSERT_TRUE(source->playerItem());
    const auto drawsForASeek = [&](float time, bool drawn) {
        const int before = draws;
        previewItem(source).seekToTime(time, true, true);
        // The seek's frame goes on screen on the decoder's thread, which
        // then waits for the main thread to draw it; further draws, or one
        // that must not come, have a moment more.
        EXPECT_TRUE(vdtest::waitUntil(
            [&] { return std::abs(previewItem(source).currentFrameLocation() - time) < 0.05f; }));
        if (drawn) {
            EXPECT_TRUE(vdtest::waitUntil([&] { return draws > before; }));
        }
        vdtest::spin(100);
        return draws - before;
    };
    view.setSources({source});
    const int once = drawsForASeek(0.5f, true);
    EXPECT_GE(once, 1);
    view.setSources({source});
    EXPECT_EQ(drawsForASeek(0.2f, true), once);
    view.removeCurrentFrame();
    EXPECT_EQ(drawsForASeek(0.6f, false), 0);
}

TEST(QVPreviewVideoViewTest, BothPathsShowTheFrame)
{
    REQUIRE_OPENGL();
    for (const bool openGL : {false, true}) {
        SCOPED_TRACE(openGL ? "OpenGL path" : "compute path");
        std::unique_ptr<vdtest::ForcedOpenGLPath> forced;
        if (openGL)
            forced = std::make_unique<vdtest::ForcedOpenGLPath>();
        const QVSourcePtr source = previewSourceWithItem();
        ASSERT_TRUE(source);
        previewItem(source).seekToTime(0.5f, true, true);
        ASSERT_TRUE(vdtest::waitUntil([&] { return previewItem(source).currentFrame() != nullptr; }));

        QVPreviewVideoView view(QRect(0, 0, 320, 240));
        EXPECT_EQ(view.metalFilterManager() != nullptr, !openGL);
        EXPECT_EQ(view.gpuFilterManager() != nullptr, openGL);
        view.show();
        view.setSources({source});
        auto* output = qobject_cast<platform::gl::OffscreenGLWidget*>(view.outputView());
        ASSERT_NE(output, nullptr);
        if (auto* metalView = qobject_cast<QVMetalImageView*>(output)) {
            ASSERT_TRUE(metalView->target());
            ASSERT_TRUE(vdtest::waitUntil([&] { return metalView->target()->shownTexture() != nullptr; }));
        }
        // The pattern's colours, not the black of an empty view, once the
        // view has drawn.
        const auto coloured = [&] {
            const QImage shown = output->grabFramebuffer();
            int count = 0;
            for (int y = 0; y < shown.height(); y += 8) {
                for (int x = 0; x < shown.width(); x += 8) {
                    const QColor pixel = shown.pixelColor(x, y);
                    if (pixel.saturation() > 100 && pixel.value() > 60)
                        ++count;
                }
            }
            return count;
        };
        EXPECT_TRUE(vdtest::waitUntil([&] { return coloured() > 100; })) << coloured() << " coloured samples";
        view.removeCurrentFrame();
    }
}
