#include "TimelineLiveFixture.h"

#include "app/base/ImageCache.h"
#include "app/editor/PlayToolView.h"
#include "app/editor/timeline/BottomToolView.h"
#include "app/editor/timeline/VideoSourceTrackView.h"
#include "app/ui/ProgressView.h"
#include "engine/model/QVVideoSource.h"

#include "support/Images.h"

#include <QDir>
#include <QMap>

#include <algorithm>
#include <cmath>

using namespace vdtest;
using app::VideoSourceTrackView;

namespace {

// The strips of the main row's video clips as a user sees them while the
// project is edited, previewed, zoomed and its thumbnails lost: every slot
// in sight soon shows a picture, and a picture of its own clip's file. The
// two clips are of two different test patterns, so that a slot left with
// the other clip's picture shows.
class TimelineThumbnailsLiveTest : public TimelineLiveTest
{
protected:
    // How soon slots are filled after a step; the first strips of a
    // newly opened editor wait for its decoders too.
    static constexpr int kFillWaitMs = 5000;
    static constexpr int kFirstFillWaitMs = 20000;

    void SetUp() override
    {
        TimelineLiveTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        first = project()->assetClips().first();
        const QString secondPath = home.filePath(QStringLiteral("second.mp4"));
        ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=1280x720:rate=30:duration=3", "-c:v",
                               "libx264", "-pix_fmt", "yuv420p", secondPath}));
        second = engine::QVVideoSource::sourceWithFilePath(secondPath, true);
        ASSERT_TRUE(second);
        for (const engine::QVSourcePtr& clip : {first, second})
            patterns.insert(clip->filePath(), frameOf(clip->filePath(), 1));
        tracks()->addSource(second);
        editor->timeLineView()->setDuration(project()->duration());
        ASSERT_TRUE(rowsFollowTheRuler());
        ASSERT_EQ(videoClips().size(), 2);
    }

    QImage frameOf(const QString& path, double seconds)
    {
        const QString out = home.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".png"));
        EXPECT_TRUE(runFfmpeg({"-y", "-ss", QString::number(seconds), "-i", path, "-frames:v", "1", out}));
        return QImage(out);
    }

    QList<VideoSourceTrackView*> videoClips() const
    {
        QList<VideoSourceTrackView*> clips;
        for (VideoSourceTrackView* view : tracks()->findChildren<VideoSourceTrackView*>()) {
            if (view->isVisible())
                clips << view;
        }
        return clips;
    }

    // Mean difference per channel of two pictures brought to one small size.
    static double difference(const QImage& a, const QImage& b)
    {
        const QSize size(64, 36);
        return meanChannelDifference(a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                         .convertToFormat(QImage::Format_RGB32),
                                     b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                         .convertToFormat(QImage::Format_RGB32));
    }

    // Whether a slot's part of the strip shows a frame of the clip's file:
    // not the strip's plain colour (its brightness varies) and nearer that
    // file's pattern than the other file's.
    bool showsItsFile(const QImage& part, const QString& filePath) const
    {
        double sum = 0;
        double squares = 0;
        const int count = part.width() * part.height();
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x) {
                const int grey = qGray(part.pixel(x, y));
                sum += grey;
                squares += double(grey) * grey;
            }
        }
        const double mean = sum / count;
        if (!(std::sqrt(std::max(0.0, squares / count - mean * mean)) > 12))
            return false;
        for (auto pattern = patterns.begin(); pattern != patterns.end(); ++pattern) {
            if (pattern.key() == filePath)
                continue;
            if (difference(part, pattern.value()) <= difference(part, patterns.value(filePath)))
                return false;
        }
        return true;
    }

    // The slots of a clip's strip in sight that show no picture of its file,
    // by their index; a slot is in sight when at least 40 points of it are
    // (the whole picture, when the clip's end does not cut it). A clip with
    // nothing in sight gives -1: the main row is always in sight.
    QList<int> emptySlotsInSight(VideoSourceTrackView* clip) const
    {
        const QRect inSight = clip->visibleRegion().boundingRect();
        const double width = clip->thumbSize().width();
        if (inSight.isEmpty() || !(width > 0))
            return {-1};
        const QImage picture = clip->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = picture.devicePixelRatio();
        QList<int> empty;
        int checked = 0;
        for (int slot = 0; slot * width < clip->width(); ++slot) {
            // Inside the border and the strip's top and bottom lines.
            const QRect slotArea(int(std::ceil(slot * width)) + 4, 5, int(width) - 8, 54);
            const QRect area = slotArea.intersected(inSight.adjusted(4, 0, -4, 0));
            if (area.width() < 40)
                continue;
            const QRect pixels(QPoint(int(area.left() * scale), int(area.top() * scale)),
                               QSize(int(area.width() * scale), int(area.height() * scale)));
            ++checked;
            if (!showsItsFile(picture.copy(pixels), clip->source()->filePath()))
                empty << slot;
        }
        return checked > 0 ? empty : QList<int>{-1};
    }

    // Waits until every video clip of the main row shows its file in every
    // slot in sight; names the others in the failure.
    ::testing::AssertionResult stripsFilled(const char* step, int waitMs = kFillWaitMs)
    {
        QString report;
        const bool filled = waitUntil(
            [&] {
                report.clear();
                const QList<VideoSourceTrackView*> clips = videoClips();
                for (VideoSourceTrackView* clip : clips) {
                    const QList<int> empty = emptySlotsInSight(clip);
                    if (!empty.isEmpty())
                        report += QStringLiteral(" the clip at %1 s, slots").arg(clip->source()->startTime());
                    for (int slot : empty)
                        report += QStringLiteral(" %1").arg(slot);
                }
                return !clips.isEmpty() && report.isEmpty();
            },
            waitMs);
        if (filled)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << step << ": after " << waitMs
               << " ms, without a picture of their file:" << report.toStdString();
    }

    void selectClip(const engine::QVSourcePtr& clip)
    {
        const QList<VideoSourceTrackView*> clips = videoClips();
        const auto view = std::find_if(clips.begin(), clips.end(), [&](const VideoSourceTrackView* each) {
            return each->source() == clip;
        });
        ASSERT_NE(view, clips.end());
        SyntheticInput::click(centreOf(*view));
        ASSERT_TRUE(waitUntil([&] {
            return tracks()->selectedSourceView() && tracks()->selectedSourceView()->source() == clip;
        }));
    }
    // Drags the bar's zoom slider to `fraction` of its length.
    void zoomTo(double fraction)
    {
        const app::ProgressView* slider = editor->bottomToolView()->scaleSlider();
        const double before = tracks()->pixPerSeconds();
        SyntheticInput::drag(centreOf(slider), slider->mapToGlobal(QPoint(int(slider->width() * fraction),
                                                                          slider->height() / 2)));
        ASSERT_TRUE(waitUntil([&] { return tracks()->pixPerSeconds() != before; }));
        ASSERT_TRUE(waitUntil([&] { return !(tracks()->operateType() & app::TracksView::Zooming); }));
        ASSERT_TRUE(rowsFollowTheRuler());
    }
    // Removes the thumbnails' folder, once no picture is being written into
    // it.
    static bool removeThumbnailFiles()
    {
        return waitUntil([] {
            return QDir(app::ImageCache::imagePathWithAppendName(QStringLiteral("Thumbs")))
                .removeRecursively();
        });
    }
    bool holdsBoth() const
    {
        return project()->holds(first) && project()->holds(second) && videoClips().size() == 2;
    }
    bool holdsSecondAlone() const { return !project()->holds(first) && videoClips().size() == 1; }

    engine::QVSourcePtr first;
    engine::QVSourcePtr second;
    // A frame of each clip's file, by its path.
    QMap<QString, QImage> patterns;
};

} // namespace

TEST_F(TimelineThumbnailsLiveTest, EverySlotInSightShowsItsClipAfterEditsTheBoardZoomsAndLostFiles)
{
    ASSERT_TRUE(stripsFilled("two clips", kFirstFillWaitMs));

    // The first clip deleted: the second moves to its place.
    ASSERT_NO_FATAL_FAILURE(selectClip(first));
    ASSERT_TRUE(waitUntil([&] { return button(2)->isEnabled(); }));
    ASSERT_TRUE(pressEditButton(2));
    ASSERT_TRUE(waitUntil([&] { return holdsSecondAlone(); }));
    EXPECT_TRUE(stripsFilled("deleted"));

    ASSERT_TRUE(pressEditButton(0));
    ASSERT_TRUE(waitUntil([&] { return holdsBoth(); })) << historyState();
    EXPECT_TRUE(stripsFilled("undone"));
    ASSERT_TRUE(pressEditButton(1));
    ASSERT_TRUE(waitUntil([&] { return holdsSecondAlone(); })) << historyState();
    EXPECT_TRUE(stripsFilled("redone"));
    ASSERT_TRUE(pressEditButton(0));
    ASSERT_TRUE(waitUntil([&] { return holdsBoth(); })) << historyState();
    EXPECT_TRUE(stripsFilled("undone again"));

    // Through the preview board and back.
    app::PlayBoardView* board = editor->playBoardView();
    ASSERT_TRUE(clickOnce(editor->operatePlayToolView()->fullScreenBtn()));
    ASSERT_TRUE(waitUntil([&] { return board->isVisible(); }));
    ASSERT_TRUE(leavePlayBoard(board));
    EXPECT_TRUE(stripsFilled("the board left"));

    // Zoomed in, new slots narrower in time; and out again.
    ASSERT_NO_FATAL_FAILURE(zoomTo(0.7));
    EXPECT_TRUE(stripsFilled("zoomed in"));
    ASSERT_NO_FATAL_FAILURE(zoomTo(0.1));
    EXPECT_TRUE(stripsFilled("zoomed out"));

    // The thumbnails' files gone, as another program's clean-up may take
    // them: zoomed in again, the slots that the files served are made again.
    ASSERT_TRUE(removeThumbnailFiles());
    ASSERT_NO_FATAL_FAILURE(zoomTo(0.7));
    EXPECT_TRUE(stripsFilled("files lost, zoomed in"));
    // And after a redo that moves the second clip to the start again.
    ASSERT_TRUE(removeThumbnailFiles());
    ASSERT_TRUE(pressEditButton(1));
    ASSERT_TRUE(waitUntil([&] { return holdsSecondAlone(); })) << historyState();
    EXPECT_TRUE(stripsFilled("files lost, redone"));
}
