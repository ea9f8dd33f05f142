#include "engine/annotation/QVParticleEffectExport.h"

#include "tests/support/QtApp.h"
#include "tests/support/TimeFactor.h"
#include "tests/support/TmpfsMount.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>

using engine::QVParticleEffectExport;

namespace {

// Renders a particle movie and waits for the answer, as the project export
// does. The main thread waits here, so the movie must not need it.
std::optional<bool> renderParticleMovieAndWait(int type, float duration, QSize size, const QString& path)
{
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<bool> answer;
    // Made after what its handler uses, so it stops before they go.
    const auto rendering = QVParticleEffectExport::generateParticelEffectVideoWithEffectType(
        type, duration, size, path, [&](bool written) {
            const std::lock_guard lock(mutex);
            answer = written;
            answered.notify_one();
        });
    std::unique_lock lock(mutex);
    answered.wait_for(lock, std::chrono::seconds(120) * vdtest::timeFactor(),
                      [&] { return answer.has_value(); });
    return answer;
}

// ffprobe's view of the movie's first video stream and of the file.
QJsonObject particleMovieProbe(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_streams"), QStringLiteral("-show_format"),
                 QStringLiteral("-of"), QStringLiteral("json"), path});
    probe.waitForFinished(30000);
    const QJsonObject all = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    QJsonObject stream = all.value(QStringLiteral("streams")).toArray().first().toObject();
    stream.insert(QStringLiteral("format_duration"),
                  all.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")));
    return stream;
}

// The movie's picture at `seconds`, decoded by ffmpeg.
QImage particleMovieFrame(const QString& path, double seconds)
{
    QProcess decode;
    decode.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"),
                  QString::number(seconds), QStringLiteral("-i"), path, QStringLiteral("-frames:v"),
                  QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("image2pipe"),
                  QStringLiteral("-c:v"), QStringLiteral("png"), QStringLiteral("-")});
    decode.waitForFinished(30000);
    return QImage::fromData(decode.readAllStandardOutput(), "PNG");
}

} // namespace

TEST(QVParticleEffectExport, WritesTheEffectOverBlackAtTwentyFiveFramesASecond)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("snow.mp4"));
    EXPECT_EQ(renderParticleMovieAndWait(1, 12.345f, QSize(640, 360), path), true);

    const QJsonObject stream = particleMovieProbe(path);
    EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), 640);
    EXPECT_EQ(stream.value(QStringLiteral("height")).toInt(), 360);
    EXPECT_EQ(stream.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("25/1"));
    EXPECT_NEAR(stream.value(QStringLiteral("format_duration")).toString().toDouble(), 12.34, 0.005);

    // Snow falling over black: light flakes, and black wherever none are.
    const QImage frame = particleMovieFrame(path, 10);
    ASSERT_EQ(frame.size(), QSize(640, 360));
    int light = 0;
    int black = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const int gray = qGray(frame.pixel(x, y));
            light += gray > 128;
            black += gray < 24;
        }
    EXPECT_GT(light, 0);
    EXPECT_GT(black, frame.width() * frame.height() * 9 / 10);
}

TEST(QVParticleEffectExport, ASecondMovieReplacesTheFirst)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("effect.mp4"));
    ASSERT_EQ(renderParticleMovieAndWait(4, 3, QSize(320, 180), path), true);
    EXPECT_EQ(renderParticleMovieAndWait(2, 1.5f, QSize(160, 90), path), true);
    const QJsonObject stream = particleMovieProbe(path);
    EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), 160);
    EXPECT_NEAR(stream.value(QStringLiteral("format_duration")).toString().toDouble(), 1.5, 0.005);
}

TEST(QVParticleEffectExport, AFailedMovieAnswersNoAndLeavesNoFile)
{
    QTemporaryDir folder;
    // No folder to write into.
    const QString nowhere = folder.filePath(QStringLiteral("missing/effect.mp4"));
    EXPECT_EQ(renderParticleMovieAndWait(1, 2, QSize(320, 180), nowhere), false);
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    // A disk that fills up while the movie is written.
    vdtest::TmpfsMount disk(folder.filePath(QStringLiteral("small")), 1);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString full = folder.filePath(QStringLiteral("small/effect.mp4"));
    EXPECT_EQ(renderParticleMovieAndWait(5, 60, QSize(1280, 720), full), false);
    EXPECT_FALSE(QFileInfo::exists(full));
}

TEST(QVParticleEffectExport, AStoppedRenderingAnswersNoAndLeavesNoFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.mp4"));
    std::atomic<int> answers{0};
    std::atomic<bool> written{true};
    // Far longer than the test waits: it is stopped while it writes.
    auto rendering = QVParticleEffectExport::generateParticelEffectVideoWithEffectType(
        3, 600, QSize(320, 180), path, [&](bool complete) {
            written = complete;
            ++answers;
        });
    ASSERT_TRUE(vdtest::waitUntil([&] { return QFileInfo(path).size() > 0; }, 10000));

    rendering->stop();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(written);
    EXPECT_FALSE(QFileInfo::exists(path));
    rendering->stop(); // stopped: nothing more
    rendering.reset();
    EXPECT_EQ(answers, 1);
}

TEST(QVParticleEffectExport, AHandlerMayDropItsOwnRendering)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("short.mp4"));
    std::unique_ptr<QVParticleEffectExport::Rendering> rendering;
    // The handler waits until the rendering is held.
    std::latch made{1};
    std::atomic<bool> written{false};
    std::atomic<bool> dropped{false};
    const auto dropTheRendering = [&](bool complete) {
        made.wait();
        written = complete;
        // On its own thread, which cannot wait for itself: this must not throw.
        rendering.reset();
        dropped = true;
    };
    rendering = QVParticleEffectExport::generateParticelEffectVideoWithEffectType(1, 0.2f, QSize(64, 36),
                                                                                  path, dropTheRendering);
    made.count_down();
    ASSERT_TRUE(vdtest::waitUntil([&] { return dropped.load(); }, 60000));
    EXPECT_TRUE(written);
    EXPECT_TRUE(QFileInfo::exists(path));
}
