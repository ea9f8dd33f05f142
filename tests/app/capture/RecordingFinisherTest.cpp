#include "app/capture/RecordingFinisher.h"
#include "platform/media/MediaAsset.h"

#include "support/Files.h"
#include "support/FolderSnapshot.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"
#include "support/TmpfsMount.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace app {

using namespace platform::media;

namespace {

// 2025-02-03 04:05:06 local time.
const QDateTime kFinishedAt(QDate(2025, 2, 3), QTime(4, 5, 6));
const QString kName = QStringLiteral("Vidlark 2025-02-03_040506");

class RecordingFinisherTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override { QDir().mkpath(folder); }

    QString inFolder(const QString& name) const { return QDir(folder).filePath(name); }

    QString make(const QString& name, const vdtest::MediaSpec& spec) const
    {
        QString log;
        EXPECT_TRUE(vdtest::makeMedia(inFolder(name), spec, &log)) << log.toStdString();
        return inFolder(name);
    }
    QString makeMovie() const { return make(QStringLiteral("take.mp4"), {.seconds = 1.0}); }
    QString makeSound() const
    {
        return make(QStringLiteral("take.m4a"), {.seconds = 1.0, .audioFrequency = 440, .video = false});
    }

    // Finishes as a recorder's completion does and waits for the result.
    RecordingFinisher::Result finish(const QString& movie, const QString& sound)
    {
        std::optional<RecordingFinisher::Result> result;
        RecordingFinisher([] { return kFinishedAt; })
            .finish(
                movie, sound, [this](float fraction) { progress.append(fraction); },
                [&result](const RecordingFinisher::Result& finished) { result = finished; });
        EXPECT_TRUE(vdtest::waitUntil([&result] { return result.has_value(); }, 20000));
        return result.value_or(RecordingFinisher::Result{});
    }

    static bool hasPictureAndSound(const QString& path)
    {
        const std::optional<MediaAsset> asset = MediaAsset::open(path);
        return asset && asset->tracksWithMediaType(MediaType::Video).size() == 1 &&
               asset->tracksWithMediaType(MediaType::Audio).size() == 1;
    }

    QString folder = home.filePath(QStringLiteral("Recordings"));
    QList<float> progress;
};

} // namespace

// The joined movie takes the final name, or the next one free when it is
// taken; what was there stays as it was, and the recorded files go.
TEST_F(RecordingFinisherTest, JoinedRecordingTakesTheFinalNameOrTheNextFreeOne)
{
    struct Case
    {
        const char* what;
        QStringList taken;
        QString expected;
    };
    const Case cases[] = {
        {"free", {}, kName + ".mp4"},
        {"taken", {kName + ".mp4"}, kName + " 1.mp4"},
        {"taken twice", {kName + ".mp4", kName + " 1.mp4"}, kName + " 2.mp4"},
        {"only a later number taken", {kName + " 1.mp4"}, kName + ".mp4"},
        {"a name only the sound would take", {kName + ".m4a"}, kName + ".mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        progress.clear();
        const QString movie = makeMovie();
        const QString sound = makeSound();
        for (const QString& name : c.taken)
            ASSERT_TRUE(vdtest::writeFile(inFolder(name), "an older recording: " + name.toUtf8()));
        auto expectedFolder = vdtest::folderSnapshot(folder);
        expectedFolder.erase("take.mp4");
        expectedFolder.erase("take.m4a");

        const RecordingFinisher::Result result = finish(movie, sound);

        EXPECT_FALSE(result.error);
        EXPECT_EQ(result.path, inFolder(c.expected));
        EXPECT_EQ(result.soundPath, QString());
        EXPECT_TRUE(hasPictureAndSound(result.path));
        auto afterwards = vdtest::folderSnapshot(folder);
        EXPECT_EQ(afterwards.erase(c.expected.toStdString()), 1u);
        EXPECT_EQ(afterwards, expectedFolder) << "the recorded files go; the older ones stay as they were";
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_TRUE(std::all_of(progress.begin(), progress.end(), [](float f) { return f >= 0 && f <= 1; }));
    }
}

// A movie without a sound to join takes its name at once; with no movie,
// nothing is finished and the sound stays as it is.
TEST_F(RecordingFinisherTest, WithoutASoundOrAMovieNothingIsJoined)
{
    const QString movie = makeMovie();
    const QByteArray movieBytes = vdtest::readFile(movie);
    std::optional<RecordingFinisher::Result> alone;
    RecordingFinisher([] {
        return kFinishedAt;
    }).finish(movie, inFolder("gone.m4a"), {}, [&alone](const RecordingFinisher::Result& r) { alone = r; });
    ASSERT_TRUE(alone) << "finished before finish() returned";
    EXPECT_FALSE(alone->error);
    EXPECT_EQ(alone->path, inFolder(kName + ".mp4"));
    EXPECT_EQ(vdtest::readFile(alone->path), movieBytes);

    const QString sound = makeSound();
    const auto before = vdtest::folderSnapshot(folder);
    std::optional<RecordingFinisher::Result> nothing;
    RecordingFinisher([] {
        return kFinishedAt;
    }).finish(inFolder("gone.mp4"), sound, {}, [&nothing](const RecordingFinisher::Result& r) {
        nothing = r;
    });
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->error);
    EXPECT_EQ(nothing->path, QString());
    EXPECT_EQ(vdtest::folderSnapshot(folder), before);
}

// A sound the join cannot read leaves a movie without it: that movie goes,
// and the recorded movie and sound take the final name side by side.
TEST_F(RecordingFinisherTest, JoinedMovieWithoutTheSoundKeepsBothRecordedFiles)
{
    const QString movie = makeMovie();
    const QString sound = inFolder("take.m4a");
    const QByteArray brokenSound(4096, '\x5a');
    ASSERT_TRUE(vdtest::writeFile(sound, brokenSound));
    const QByteArray movieBytes = vdtest::readFile(movie);

    const RecordingFinisher::Result result = finish(movie, sound);

    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.path, inFolder(kName + ".mp4"));
    EXPECT_EQ(result.soundPath, inFolder(kName + ".m4a"));
    const std::map<std::string, std::string> expected{
        {(kName + ".mp4").toStdString(), movieBytes.toStdString()},
        {(kName + ".m4a").toStdString(), brokenSound.toStdString()},
    };
    EXPECT_EQ(vdtest::folderSnapshot(folder), expected);
}

// A join that fails, on a full disk or with its output refused, leaves no
// joined file behind; the recorded files keep everything under one final
// name free for both, and the error says why.
TEST_F(RecordingFinisherTest, FailedJoinKeepsTheRecordedFilesUnderOneFreeName)
{
    enum class Failure { DiskFull, OutputRefused };
    for (const Failure failure : {Failure::OutputRefused, Failure::DiskFull}) {
        SCOPED_TRACE(failure == Failure::DiskFull ? "disk full" : "output refused");
        std::unique_ptr<vdtest::TmpfsMount> disk;
        if (failure == Failure::DiskFull) {
            disk = std::make_unique<vdtest::TmpfsMount>(folder, 4);
            if (!disk->mounted())
                GTEST_SKIP() << disk->reason().toStdString();
        }
        const QString movie = makeMovie();
        const QString sound = makeSound();
        // The sound's final name is taken: the movie follows it to the next.
        ASSERT_TRUE(vdtest::writeFile(inFolder(kName + ".m4a"), "an older sound"));
        if (failure == Failure::DiskFull) {
            // Room for half the movie, so that the join fails while it writes.
            const qint64 room = QStorageInfo(folder).bytesAvailable() - QFileInfo(movie).size() / 2;
            ASSERT_TRUE(vdtest::writeFile(inFolder("filler"), QByteArray(room, '\0')));
        } else {
            ASSERT_TRUE(QDir().mkpath(inFolder("take-final.mp4")));
        }
        auto expected = vdtest::folderSnapshot(folder);
        expected[(kName + " 1.mp4").toStdString()] = expected.at("take.mp4");
        expected[(kName + " 1.m4a").toStdString()] = expected.at("take.m4a");
        expected.erase("take.mp4");
        expected.erase("take.m4a");

        const RecordingFinisher::Result result = finish(movie, sound);

        EXPECT_TRUE(result.error);
        EXPECT_EQ(result.path, inFolder(kName + " 1.mp4"));
        EXPECT_EQ(result.soundPath, inFolder(kName + " 1.m4a"));
        EXPECT_EQ(vdtest::folderSnapshot(folder), expected);
        disk.reset();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

// Recorders whose sound stays its own file: one free name for both.
TEST_F(RecordingFinisherTest, SideBySideRecordingsShareOneFreeName)
{
    ASSERT_TRUE(vdtest::writeFile(inFolder("camera.mov"), "picture"));
    ASSERT_TRUE(vdtest::writeFile(inFolder("camera.m4a"), "sound"));
    ASSERT_TRUE(vdtest::writeFile(inFolder(kName + ".mov"), "an older picture"));

    const RecordingFinisher::Result result =
        RecordingFinisher([] {
            return kFinishedAt;
        }).nameSideBySide(inFolder("camera.mov"), inFolder("camera.m4a"));

    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.path, inFolder(kName + " 1.mov"));
    EXPECT_EQ(result.soundPath, inFolder(kName + " 1.m4a"));
    EXPECT_EQ(vdtest::readFile(result.path), "picture");
    EXPECT_EQ(vdtest::readFile(result.soundPath), "sound");
    EXPECT_EQ(vdtest::readFile(inFolder(kName + ".mov")), "an older picture");
}

} // namespace app
