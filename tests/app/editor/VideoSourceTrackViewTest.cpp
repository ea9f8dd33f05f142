#include "app/editor/timeline/VideoSourceTrackView.h"
#include "app/editor/timeline/VideoThumbCache.h"
#include "app/editor/timeline/VideoThumbSlots.h"

#include "app/base/ImageCache.h"
#include "engine/model/QVVideoSource.h"

#include "support/Images.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using app::VideoSourceTrackView;
using app::VideoThumbCache;

namespace {

// Clip views of video sources on a plain window, laid out as a row lays
// them: at 4 s a slot, the visible width 1000 points from time 0.
class VideoSourceTrackViewTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        host = std::make_unique<vdtest::HostWindow>(QPoint(40, 500), QSize(1100, 200));
        ASSERT_TRUE(vdtest::showPassive(host.get()));
    }

    // A 20 s pattern whose key frames lie 0.2 s apart.
    QString movie(const QString& name)
    {
        const QString path = home.filePath(name);
        EXPECT_TRUE(vdtest::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=20",
                                       "-c:v", "libx264", "-g", "5", "-pix_fmt", "yuv420p", path}));
        return path;
    }
    // A clip of the movie from its 10th second on, 10 s long, at time 0.
    static engine::QVSourcePtr clipOf(const QString& path)
    {
        engine::QVSourcePtr source = engine::QVVideoSource::sourceWithFilePath(path);
        source->setTrimLocation(10);
        source->setDuration(10);
        source->setStartTime(0);
        return source;
    }
    VideoSourceTrackView* viewOf(const engine::QVSourcePtr& source)
    {
        std::unique_ptr<app::SourceView> made = app::SourceView::viewForSource(source);
        auto* view = qobject_cast<VideoSourceTrackView*>(made.get());
        if (!view)
            return nullptr;
        made.release()->setParent(host.get());
        const double rate = view->thumbSize().width() / 4;
        view->setPixPerSeconds(rate);
        view->setOriginTime(0);
        view->setClipWidth(1000);
        view->setFrame(QRectF(0, 20, rate * source->duration(), 64));
        view->show();
        return view;
    }
    static bool allShown(const VideoSourceTrackView* view)
    {
        const auto& inUse = view->thumbViewsInfo();
        return !inUse.isEmpty() && std::all_of(inUse.begin(), inUse.end(),
                                               [](const QLabel* label) { return !label->pixmap().isNull(); });
    }
    // Mean difference per channel of two pictures brought to one small size.
    static double difference(const QImage& a, const QImage& b)
    {
        const QSize size(64, 36);
        return vdtest::meanChannelDifference(a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                                 .convertToFormat(QImage::Format_RGB32),
                                             b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                                 .convertToFormat(QImage::Format_RGB32));
    }
    // The frame ffmpeg shows at `seconds`.
    QImage ffmpegFrame(const QString& path, double seconds)
    {
        const QString out = home.filePath(QStringLiteral("frame-%1.png").arg(seconds));
        EXPECT_TRUE(
            vdtest::runFfmpeg({"-y", "-ss", QString::number(seconds), "-i", path, "-frames:v", "1", out}));
        return QImage(out);
    }

    std::unique_ptr<vdtest::HostWindow> host;
};

TEST_F(VideoSourceTrackViewTest, AClipsThumbnailsAreTheFramesAtItsSlotsMiddlesAndServeASecondView)
{
    const QString path = movie("pattern.mp4");
    bool announced = false;
    const platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserverForName(
        VideoSourceTrackView::kThumbUpdateNotificationKey, nullptr, [&](const platform::Notification& note) {
            announced = note.userInfo.value(VideoSourceTrackView::kFileMD5StringKey).toString() ==
                        VideoThumbCache::folderNameForFile(path);
        });
    VideoSourceTrackView* first = viewOf(clipOf(path));
    ASSERT_TRUE(first) << "a video source gets the video clip view";
    EXPECT_NEAR(first->thumbSize().width(), 110.2, 0.05);
    EXPECT_FLOAT_EQ(first->step(), 4);
    ASSERT_TRUE(vdtest::waitUntil([&] { return allShown(first) && announced; }, 20000));

    // Media 10 to 20 s in 4 s slots, one more beyond the visible end: 10 to
    // 14, 14 to 18, 18 to 20; each made at its middle and cached there.
    EXPECT_EQ(first->thumbViewsInfo().keys(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(first->thumbViewsInfo().size() + first->cacheViews().size(),
              app::VideoThumbSlots::poolSize(1000, first->thumbSize().width()));
    const QDir folder(app::ImageCache::imagePathWithAppendName("Thumbs/" + first->fileMD5String()));
    // On disk before the end of the request was announced.
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              (QStringList{"12.00.jpg", "16.00.jpg", "19.00.jpg"}));
    const QList<double> middles{12, 16, 19};
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        const QImage shown = first->thumbViewsInfo().value(slot)->pixmap().toImage();
        EXPECT_NEAR(shown.width(), first->thumbSize().width() * VideoSourceTrackView::kMadeScale, 16);
        const double atMiddle = difference(shown, ffmpegFrame(path, middles[slot]));
        EXPECT_LT(atMiddle, 12) << "the frame ffmpeg extracts there";
        // And not a frame of another slot.
        EXPECT_LT(atMiddle, difference(shown, ffmpegFrame(path, middles[(slot + 1) % 3])));
    }

    // A second clip of the file finds them all cached and asks for nothing.
    VideoSourceTrackView* second = viewOf(clipOf(path));
    ASSERT_TRUE(vdtest::waitUntil([&] { return allShown(second); }, 10000));
    vdtest::waitForMainQueueDelay(VideoSourceTrackView::kFetchDelay + 0.1);
    EXPECT_EQ(second->general(), nullptr);
    EXPECT_LT(difference(second->thumbViewsInfo().value(1)->pixmap().toImage(),
                         first->thumbViewsInfo().value(1)->pixmap().toImage()),
              8)
        << "the same picture, through JPEG";
}

TEST_F(VideoSourceTrackViewTest, ASecondViewShowsWhatTheFirstMadeOnceItsRequestEnds)
{
    const QString path = movie("shared.mp4");
    // The second view first, while the timeline is busy: it asks for
    // nothing itself.
    VideoSourceTrackView* waiting = viewOf(clipOf(path));
    waiting->setOperateType(1);
    VideoSourceTrackView* maker = viewOf(clipOf(path));
    ASSERT_TRUE(vdtest::waitUntil([&] { return allShown(maker); }, 20000));
    ASSERT_TRUE(vdtest::waitUntil([&] { return allShown(waiting); }, 5000)) << "told by the notice";
    EXPECT_EQ(waiting->general(), nullptr);
}

TEST_F(VideoSourceTrackViewTest, PlaybackCancelsTheRequestAndIdleAsksAgain)
{
    const QString path = movie("busy.mp4");
    VideoSourceTrackView* view = viewOf(clipOf(path));
    ASSERT_TRUE(vdtest::waitUntil([&] { return view->general() != nullptr; }, 10000));
    view->setOperateType(1);
    EXPECT_EQ(view->general(), nullptr) << "cancelled";
    view->refresh();
    vdtest::waitForMainQueueDelay(VideoSourceTrackView::kPlacementDelay + VideoSourceTrackView::kFetchDelay +
                                  0.3);
    EXPECT_EQ(view->general(), nullptr) << "nothing is made while busy";

    view->setOperateType(0);
    ASSERT_TRUE(vdtest::waitUntil([&] { return allShown(view); }, 20000)) << "idle again: asked and shown";
}

TEST_F(VideoSourceTrackViewTest, AMissingFileLeavesTheSlotsEmpty)
{
    const QString path = movie("gone.mp4");
    const engine::QVSourcePtr source = clipOf(path);
    ASSERT_TRUE(QFile::remove(path));
    VideoSourceTrackView* view = viewOf(source);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !view->thumbViewsInfo().isEmpty(); }, 5000));
    vdtest::waitForMainQueueDelay(VideoSourceTrackView::kFetchDelay + 0.3);
    EXPECT_EQ(view->general(), nullptr);
    for (const QLabel* slot : view->thumbViewsInfo())
        EXPECT_TRUE(slot->pixmap().isNull());
    // Hovered, it names its range in the media.
    view->setIsEnter(true);
    EXPECT_EQ(view->timeLbl()->text(), "00:10 - 00:20");
}

TEST_F(VideoSourceTrackViewTest, AnEdgeTrimStaysWithinTheMedia)
{
    const QString path = movie("trim.mp4");
    const engine::QVSourcePtr source = clipOf(path);
    VideoSourceTrackView* view = viewOf(source);
    const double rate = view->pixPerSeconds();
    // At 20 s on the row, clear of its start.
    source->setStartTime(20);
    view->setFrame(QRectF(20 * rate, 20, 10 * rate, 64));
    const QRectF frame = view->frame();
    // The left edge dragged 15 s to the left on a clip whose media starts
    // 10 s earlier stops there, keeping the out point.
    view->setControlPoint(QPointF(2, 10));
    view->processControl(app::SourceView::LeftEdge, QPointF(2 - 15 * rate, 10));
    EXPECT_NEAR(source->trimLocation(), 0, 1e-3);
    EXPECT_NEAR(source->trimLocation() + source->duration(), 20, 1e-3);
    EXPECT_NEAR(view->frame().left(), frame.left() - 10 * rate, 0.01);
    // The right edge stops at the media's end.
    view->setControlTailPoint(QPointF(2, 10));
    view->processControl(app::SourceView::RightEdge, QPointF(view->frame().width() - 2 + 30 * rate, 10));
    EXPECT_NEAR(source->trimLocation() + source->duration(), source->originalDuration(), 1e-3);
}

TEST_F(VideoSourceTrackViewTest, PicturesWhoseFilesWentAreMadeAgainAndAViewHandedOnShowsItsNewClip)
{
    const QString path = movie("lost.mp4");
    VideoSourceTrackView* view = viewOf(clipOf(path));
    ASSERT_TRUE(vdtest::waitUntil([&] { return allShown(view); }, 20000));

    // Another program's clean-up takes the files; the strip is scrolled
    // past its first slot and back, so that the slot looks its picture up
    // again.
    ASSERT_TRUE(vdtest::waitUntil(
        [] { return QDir(app::ImageCache::imagePathWithAppendName("Thumbs")).removeRecursively(); }));
    view->setOriginTime(8);
    view->refresh();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !view->thumbViewsInfo().contains(0); }));
    view->setOriginTime(0);
    view->refresh();
    ASSERT_TRUE(vdtest::waitUntil([&] { return allShown(view); }, 20000)) << "made again";
    const QDir folder(app::ImageCache::imagePathWithAppendName("Thumbs/" + view->fileMD5String()));
    EXPECT_TRUE(vdtest::waitUntil([&] {
        return folder.entryList(QDir::Files, QDir::Name) ==
               QStringList{"12.00.jpg", "16.00.jpg", "19.00.jpg"};
    })) << "and cached again";

    // Handed on to a clip of another file, as the row does on an undo: no
    // picture of the first file stays, and those of the new one come.
    const QString otherPath = home.filePath("other.mp4");
    ASSERT_TRUE(vdtest::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=20", "-c:v",
                                   "libx264", "-pix_fmt", "yuv420p", otherPath}));
    view->setSource(clipOf(otherPath));
    EXPECT_TRUE(view->thumbViewsInfo().isEmpty());
    EXPECT_EQ(view->fileMD5String(), VideoThumbCache::folderNameForFile(otherPath));
    ASSERT_TRUE(vdtest::waitUntil([&] { return allShown(view); }, 20000));
    const QImage shown = view->thumbViewsInfo().value(1)->pixmap().toImage();
    EXPECT_LT(difference(shown, ffmpegFrame(otherPath, 16)), difference(shown, ffmpegFrame(path, 16)));
}

} // namespace
