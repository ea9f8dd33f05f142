#include "EditorSourceMakers.h"
#include "SmallProjectExport.h"
#include "TimelineLiveFixture.h"

#include "app/editor/PlayToolView.h"
#include "app/editor/timeline/TrackLayerIndex.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVVideoSource.h"

#include "support/Images.h"
#include "support/MediaFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace vdtest;
using app::SourceView;
using app::TrackLayerIndex;
using app::TrackView;

namespace {

// Undo records keep times as text that reads back exactly.
constexpr double kTrimRecordTime = 1e-5;

// Clips of a real editor trimmed at an edge with the display's pointer: the
// ruler holds its scale while the button is down, the play head follows the
// edge, and the main row keeps its clips end to end in the project, in the
// export and through undo and redo.
class TimelineTrimLiveTest : public TimelineLiveTest
{
protected:
    app::TimeLineView* ruler() const { return editor->timeLineView(); }
    // The ruler shows the project's length, as an insert leaves it.
    void fitRuler()
    {
        ruler()->setDuration(project()->duration());
        ASSERT_TRUE(rowsFollowTheRuler());
    }
    // A screen point on the clip's row at project time `time`.
    QPoint onRowAt(const engine::QVSourcePtr& source, double time) const
    {
        const SourceView* view = viewOf(source);
        const QWidget* row = view->parentWidget();
        const double x = time * tracks()->pixPerSeconds();
        return row->mapToGlobal(QPoint(int(std::lround(x)), view->geometry().center().y()));
    }
    // Presses the clip's edge a few points inside it, as a user grabs it.
    void grabEdge(const engine::QVSourcePtr& source, bool right)
    {
        SourceView* view = viewOf(source);
        ASSERT_TRUE(view);
        showRow(rowOf(source));
        const int x = right ? view->width() - 4 : 3;
        ASSERT_TRUE(pressClip(view, view->mapToGlobal(QPoint(x, view->height() / 2))));
        ASSERT_EQ(view->controlType(), right ? SourceView::RightEdge : SourceView::LeftEdge);
    }
    // Moves the held edge in steps to project time `time` (the grab's
    // offset from the edge kept), calling `step` after each move.
    void moveEdgeTo(const engine::QVSourcePtr& source, bool right, double time,
                    const std::function<void()>& step = {})
    {
        const SourceView* view = viewOf(source);
        const QPoint grab = QCursor::pos();
        const QPoint edge = view->mapToGlobal(QPoint(right ? view->width() : 0, 0));
        const QPoint to(onRowAt(source, time).x() + grab.x() - edge.x(), grab.y());
        for (int i = 1; i <= 6; ++i) {
            SyntheticInput::moveTo(grab + (to - grab) * i / 6);
            spin(50);
            if (step)
                step();
        }
        const double wanted = time;
        ASSERT_TRUE(waitUntil([&] {
            const double edgeTime = right ? source->endTime() : source->startTime();
            return std::abs(edgeTime - wanted) < 2 / tracks()->pixPerSeconds();
        })) << "the edge reached the pointer";
        ASSERT_TRUE(waitForMainQueue());
    }
    void letGo()
    {
        SyntheticInput::release();
        ASSERT_TRUE(waitUntil([&] { return !tracks()->operateType(); }));
        ASSERT_TRUE(waitForMainQueue());
    }
    void expectPlayHeadAt(double time, double tolerance)
    {
        EXPECT_TRUE(waitUntil([&] { return std::abs(ruler()->currentTime() - time) < tolerance; }))
            << "the play head at " << ruler()->currentTime() << " s, not " << time << " s";
        EXPECT_NEAR(editor->operatePlayToolView()->currentTime(), ruler()->currentTime(), 1e-6);
    }
    // A mirrored pattern clip of 640×360 with a tone: 16:9 as the recording,
    // so that it fills the export's picture.
    engine::QVSourcePtr patternClip(const QString& name, double seconds)
    {
        const QString path = media(name, {.seconds = seconds,
                                          .width = 640,
                                          .height = 360,
                                          .audioFrequency = 660,
                                          .videoFilter = QStringLiteral("hflip")});
        const auto clip = engine::QVVideoSource::sourceWithFilePath(path, true);
        EXPECT_TRUE(clip);
        return clip;
    }
    static double lengthOf(const QString& path)
    {
        QProcess ffprobe;
        ffprobe.start("ffprobe", {"-v", "error", "-show_format", "-of", "json", path});
        ffprobe.waitForFinished(-1);
        return QJsonDocument::fromJson(ffprobe.readAllStandardOutput())
            .object()["format"]
            .toObject()["duration"]
            .toString()
            .toDouble();
    }
    // The picture ffmpeg decodes at `seconds` of a file, small.
    QImage frameAt(const QString& path, double seconds)
    {
        const QString out =
            home.filePath(QStringLiteral("frame-%1-%2.png").arg(QFileInfo(path).baseName()).arg(seconds));
        EXPECT_TRUE(runFfmpeg(
            {"-y", "-ss", QString::number(seconds), "-i", path, "-frames:v", "1", "-s", "160x90", out}));
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    }
    // Of the source's pictures at `times`, the index of the one nearest to
    // `picture`.
    int nearestOf(const QImage& picture, const QString& source, const QList<double>& times)
    {
        int best = -1;
        double bestDifference = 0;
        for (int i = 0; i < times.size(); ++i) {
            const double difference = meanChannelDifference(picture, frameAt(source, times[i]));
            if (best < 0 || difference < bestDifference) {
                best = i;
                bestDifference = difference;
            }
        }
        return best;
    }
};

} // namespace

TEST_F(TimelineTrimLiveTest, ASongsEdgeDraggedToTheVideosEndKeepsTheScaleUntilReleased)
{
    // 2 s of recording and a 10 s clip make 12 s of video; a minute of song
    // makes the project a minute long.
    const engine::QVSourcePtr second = patternClip(QStringLiteral("second.mp4"), 10);
    tracks()->addSource(second);
    const QString songPath =
        media(QStringLiteral("song.m4a"), {.seconds = 60, .audioFrequency = 330, .video = false});
    const engine::QVSourcePtr song = engine::QVAudioSource::sourceWithFilePath(songPath);
    ASSERT_TRUE(song);
    song->setSubType(engine::QVSource::MusicSubType);
    tracks()->addSource(song);
    ASSERT_NEAR(song->endTime(), 60, 0.05);
    ASSERT_NEAR(second->endTime(), 12, kTrimRecordTime);
    fitRuler();
    const double scale = ruler()->pixPerSeconds();
    ASSERT_NEAR(ruler()->duration(), 60, kTrimRecordTime);

    grabEdge(song, true);
    QList<double> scales;
    moveEdgeTo(song, true, 12, [&] { scales << ruler()->pixPerSeconds(); });
    // Held: the ruler and the rows still draw a minute at the old scale.
    for (double seen : scales)
        EXPECT_DOUBLE_EQ(seen, scale);
    EXPECT_DOUBLE_EQ(ruler()->pixPerSeconds(), scale);
    EXPECT_DOUBLE_EQ(tracks()->pixPerSeconds(), scale);
    EXPECT_NEAR(ruler()->duration(), 60, kTrimRecordTime);
    // The play head goes along with the edge.
    expectPlayHeadAt(song->endTime() - 0.01, 0.02);
    letGo();

    EXPECT_NEAR(song->endTime(), second->endTime(), 0.1);
    EXPECT_NEAR(project()->duration(), std::max(song->endTime(), second->endTime()), kTrimRecordTime);
    EXPECT_TRUE(waitUntil([&] {
        return std::abs(ruler()->duration() - project()->duration()) < kTrimRecordTime;
    })) << "the ruler fits the project once released";
    EXPECT_GT(ruler()->pixPerSeconds(), 4 * scale);
    // The readout never shows a play head past the end.
    expectPlayHeadAt(song->endTime() - 0.01, 0.02);
    EXPECT_LE(editor->operatePlayToolView()->currentTime(), editor->operatePlayToolView()->duration());
    expectConsistent("trimmed");
}

TEST_F(TimelineTrimLiveTest, AHeadTrimOnTheMainRowClosesTheRowInTheExportAndUndoesAsOneStep)
{
    // The recording (0-2 s) and a 3 s clip behind it; texts on their own row
    // with a gap between them, which the main row's edits leave alone.
    const engine::QVSourcePtr first = project()->assetClips().first();
    const QString recordingPath = first->filePath();
    const engine::QVSourcePtr second = patternClip(QStringLiteral("second.mp4"), 3);
    tracks()->addSource(second);
    const engine::QVSourcePtr early = EditorSourceMakers::text(0.2, 0.6, QStringLiteral("Early"));
    const engine::QVSourcePtr late = EditorSourceMakers::text(1.6, 0.4, QStringLiteral("Late"));
    tracks()->addSource(early);
    tracks()->addSource(late, TrackLayerIndex::index(0, TrackLayerIndex::Objects));
    fitRuler();
    ASSERT_NEAR(second->startTime(), 2, kTrimRecordTime);
    app::QVUndoManager& history = app::QVUndoManager::defaultManager();

    const struct
    {
        const char* name;
        bool firstClip;
        double edgeTo;
    } cases[] = {
        {"the head of the clip at 0 s", true, 0.8},
        {"the head of the clip in the middle of the row", false, 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::QVSourcePtr trimmed = c.firstClip ? first : second;
        const double start = trimmed->startTime();
        const double end = trimmed->endTime();
        const double in = trimmed->trimLocation();
        const double followingStart = second->startTime();

        grabEdge(trimmed, false);
        moveEdgeTo(trimmed, false, c.edgeTo);
        // While held, the edge is where the pointer took it, the play head
        // with it.
        expectPlayHeadAt(trimmed->startTime() + 0.01, 0.02);
        letGo();

        // Released: the clip is back at its start with its new in-point,
        // the clips after it close up, the texts stay.
        const double cut = c.edgeTo - start;
        EXPECT_NEAR(trimmed->startTime(), start, kTrimRecordTime);
        EXPECT_NEAR(trimmed->trimLocation(), in + cut, 2 / tracks()->pixPerSeconds());
        EXPECT_NEAR(trimmed->endTime(), end - (trimmed->trimLocation() - in), kTrimRecordTime);
        EXPECT_NEAR(second->startTime(), c.firstClip ? first->endTime() : followingStart, kTrimRecordTime);
        EXPECT_NEAR(early->startTime(), 0.2, kTrimRecordTime);
        EXPECT_NEAR(late->startTime(), 1.6, kTrimRecordTime);
        EXPECT_NEAR(project()->duration(), second->endTime(), kTrimRecordTime);
        expectPlayHeadAt(start + 0.01, 0.005);
        expectConsistent("trimmed");
        const SourceView* view = viewOf(trimmed);
        EXPECT_NEAR(view->frame().x(), start * tracks()->pixPerSeconds(), 1) << "the clip shows at its start";

        // The export: no gap, the new in-point first on the row.
        const QString exported =
            exportSmall(project(), home.filePath(QStringLiteral("trimmed-%1.mp4").arg(c.firstClip)));
        ASSERT_FALSE(exported.isEmpty());
        EXPECT_NEAR(lengthOf(exported), first->duration() + second->duration(), 0.1)
            << "as long as the clips together";
        const double at = c.firstClip ? 0.0 : second->startTime() + 0.1;
        const double inMedia = trimmed->trimLocation() + (c.firstClip ? 0.0 : 0.1);
        EXPECT_EQ(nearestOf(frameAt(exported, at), c.firstClip ? recordingPath : second->filePath(),
                            {inMedia - 0.3, inMedia, inMedia + 0.3}),
                  1)
            << "the export shows the new in-point's picture at " << at << " s";

        // One step takes every clip back, and brings the trim again.
        const double trimmedIn = trimmed->trimLocation();
        const double trimmedSecondStart = second->startTime();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(waitForMainQueue());
            ASSERT_TRUE(history.canUndo());
            history.undo();
            ASSERT_TRUE(waitForMainQueue());
            EXPECT_NEAR(trimmed->startTime(), start, kTrimRecordTime);
            EXPECT_NEAR(trimmed->endTime(), end, kTrimRecordTime);
            EXPECT_NEAR(trimmed->trimLocation(), in, kTrimRecordTime);
            EXPECT_NEAR(second->startTime(), followingStart, kTrimRecordTime);
            expectConsistent("undone");
            ASSERT_TRUE(history.canRedo());
            history.redo();
            ASSERT_TRUE(waitForMainQueue());
            EXPECT_NEAR(trimmed->startTime(), start, kTrimRecordTime);
            EXPECT_NEAR(trimmed->trimLocation(), trimmedIn, kTrimRecordTime);
            EXPECT_NEAR(second->startTime(), trimmedSecondStart, kTrimRecordTime);
            expectConsistent("redone");
        }
        EXPECT_NEAR(view->frame().x(), start * tracks()->pixPerSeconds(), 1);
        fitRuler();
    }
}
