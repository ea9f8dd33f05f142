#include "app/capture/AVCombiner.h"
#include "platform/media/MediaAsset.h"

#include "support/FolderSnapshot.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/UnprivilegedFileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace app {

using namespace app;
using namespace platform::media;

namespace {

class CombinerTest : public vdtest::TempHomeTest
{
protected:
    QString make(const QString& name, const vdtest::MediaSpec& spec)
    {
        const QString path = home.filePath(name);
        QString log;
        EXPECT_TRUE(vdtest::makeMedia(path, spec, &log)) << log.toStdString();
        return path;
    }

    struct Result
    {
        std::optional<QString> path;
        std::optional<platform::Error> error;
        AVCombiner::Complention handler()
        {
            return [this](const QString& p, const std::optional<platform::Error>& e) {
                path = p;
                error = e;
            };
        }
        bool wait()
        {
            return vdtest::waitUntil([&] { return path.has_value(); }, 20000);
        }
    };
};

} // namespace

TEST_F(CombinerTest, CombinesPictureAndSoundCutToThePicture)
{
    const QString video = make("rec.mp4", {.seconds = 2.0});
    const QString audio = make("rec.m4a", {.seconds = 3.0, .audioFrequency = 440, .video = false});
    Result result;
    QList<float> progress;
    auto combiner = AVCombiner::create();
    EXPECT_TRUE(combiner->combineWithVideoPath(
        video, audio, false, AVCombiner::kPresetPassthrough, [&](float f) { progress.append(f); },
        result.handler()));
    EXPECT_TRUE(combiner->isBusy());
    ASSERT_TRUE(result.wait());
    EXPECT_FALSE(result.error);
    EXPECT_FALSE(combiner->isBusy());
    EXPECT_EQ(*result.path, home.filePath("rec-final.mp4"));
    EXPECT_FALSE(progress.isEmpty());
    const auto asset = MediaAsset::open(*result.path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->formatName().left(3), "mov");
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).size(), 1);
    ASSERT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 1);
    EXPECT_NEAR(asset->tracksWithMediaType(MediaType::Audio)[0].duration, 2.0, 0.1);
    EXPECT_NEAR(asset->duration(), 2.0, 0.1);
}

TEST_F(CombinerTest, AnExistingFinalFileIsNeverReplaced)
{
    const QString video = make("clip.mov", {.seconds = 1.0, .audioFrequency = 300});
    const QString audio = make("clip.m4a", {.seconds = 1.0, .audioFrequency = 440, .video = false});
    QFile keep(home.filePath("clip-final.mov"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("the user's own file");
    keep.close();
    Result result;
    ASSERT_TRUE(AVCombiner::combinerWithVideoPath(video, audio, true, AVCombiner::kPresetPassthrough, {},
                                                  result.handler()));
    ASSERT_TRUE(result.wait());
    EXPECT_FALSE(result.error);
    EXPECT_NE(*result.path, home.filePath("clip-final.mov"));
    EXPECT_EQ(QFileInfo(*result.path).suffix(), "mov");
    EXPECT_EQ(QFileInfo(home.filePath("clip-final.mov")).size(), 19);
    const auto asset = MediaAsset::open(*result.path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->formatName().left(3), "mov");
    // A movie that had sound keeps it beside the separate sound.
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 2);
}

TEST_F(CombinerTest, MissingSoundFileCopiesThePicture)
{
    const QString video = make("solo.mp4", {.seconds = 1.0});
    Result result;
    EXPECT_FALSE(AVCombiner::combinerWithVideoPath(video, home.filePath("absent.m4a"), true,
                                                   AVCombiner::kPresetPassthrough, {}, result.handler()));
    EXPECT_FALSE(result.path); // reported on the main queue, not inline
    ASSERT_TRUE(result.wait());
    EXPECT_FALSE(result.error);
    EXPECT_EQ(QFileInfo(*result.path).size(), QFileInfo(video).size());
}

TEST_F(CombinerTest, SoundOnlySourceIsAnErrorNotACrash)
{
    const QString sound = make("voice.m4a", {.seconds = 1.0, .audioFrequency = 440, .video = false});
    const QString other = make("other.m4a", {.seconds = 1.0, .audioFrequency = 300, .video = false});
    Result combined;
    AVCombiner::combinerWithVideoPath(sound, other, true, AVCombiner::kPresetPassthrough, {},
                                      combined.handler());
    ASSERT_TRUE(combined.wait());
    EXPECT_TRUE(combined.error);
    Result compressed;
    EXPECT_FALSE(AVCombiner::compressVideoPath(sound, {}, home.filePath("small.mp4"), {320, 240}, 30, 1, {},
                                               compressed.handler()));
    ASSERT_TRUE(compressed.path);
    EXPECT_TRUE(compressed.error);
}

TEST_F(CombinerTest, CompressionReencodesWithHevcAndKeepsTheSound)
{
    const QString video = make("big.mp4", {.seconds = 1.0, .audioFrequency = 440});
    Result result;
    QList<float> progress;
    ASSERT_TRUE(AVCombiner::compressVideoPath(
        video, {}, home.filePath("small.mp4"), {320, 240}, 30, 1, [&](float f) { progress.append(f); },
        result.handler()));
    ASSERT_TRUE(result.wait());
    EXPECT_FALSE(result.error) << result.error->message().toStdString();
    EXPECT_EQ(*result.path, home.filePath("small.mp4"));
    const auto asset = MediaAsset::open(*result.path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).value(0).codecName, "hevc");
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).value(0).size, QSize(320, 240));
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 1);
    EXPECT_FALSE(progress.isEmpty());
    // The intermediate files are gone.
    EXPECT_FALSE(QFileInfo::exists(home.filePath("big-final.mp4")));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    Result copied;
    EXPECT_TRUE(AVCombiner::compressVideoPath(video, {}, home.filePath("copy.mp4"), {320, 240}, 30, 0, {},
                                              copied.handler()));
    ASSERT_TRUE(copied.path); // level 0 without sound: a copy, reported at once
    EXPECT_FALSE(copied.error);
    EXPECT_EQ(QFileInfo(home.filePath("copy.mp4")).size(), QFileInfo(video).size());
}

TEST_F(CombinerTest, AFailedResultLeavesWhatIsAtTheTargetAsItWas)
{
    const QString video = make("clip.mov", {.seconds = 1.0, .audioFrequency = 300});
    const QString sound = make("clip.m4a", {.seconds = 1.0, .audioFrequency = 440, .video = false});
    const QString picture = make("picture.mp4", {.seconds = 0.5});
    // The user's own files where results would go: a movie, a folder of that
    // name, and a movie in a folder that refuses changes.
    const QString out = home.filePath("out");
    const QString kept = out + "/kept.mp4";
    const QString folder = out + "/folder.mp4";
    const QString readOnly = out + "/read-only";
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(readOnly));
    ASSERT_TRUE(vdtest::writeFile(kept, "the user's own file"));
    ASSERT_TRUE(vdtest::writeFile(folder + "/inside.txt", "inside"));
    ASSERT_TRUE(vdtest::writeFile(readOnly + "/kept.mp4", "the user's own file"));
    // An unprivileged user may pass through the home and read the sources.
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
    const auto before = vdtest::folderSnapshot(out);

    using Start = std::function<void(AVCombiner::Complention)>;
    const struct
    {
        const char* name;
        Start start;
        bool unprivileged; // started with the file accesses of an unprivileged user
    } cases[] = {
        {"copy of a movie that is gone",
         [&](auto done) {
             AVCombiner::compressVideoPath(home.filePath("gone.mov"), {}, kept, {320, 240}, 30, 0, {}, done);
         },
         false},
        {"copy into a folder that refuses",
         [&](auto done) {
             AVCombiner::compressVideoPath(video, {}, readOnly + "/kept.mp4", {320, 240}, 30, 0, {}, done);
         },
         true},
        {"combine over a folder",
         [&](auto done) {
             AVCombiner::compressVideoPath(video, sound, folder, {320, 240}, 30, 0, {}, done);
         },
         false},
        {"re-encoding over a folder",
         [&](auto done) {
             AVCombiner::compressVideoPath(video, sound, folder, {320, 240}, 30, 1, {}, done);
         },
         false},
        {"sound of a movie without sound",
         [&](auto done) { AVCombiner::separateAudioFromVideoWithCombiner(picture, kept, done); }, false},
        {"sound over a folder",
         [&](auto done) { AVCombiner::separateAudioFromVideoWithCombiner(video, folder, done); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result result;
        if (c.unprivileged) {
            vdtest::UnprivilegedFileAccess unprivileged;
            // Where file accesses keep their privileges there is nothing to show.
            if (!unprivileged.refusesNewFilesIn(readOnly))
                continue;
            c.start(result.handler());
        } else {
            c.start(result.handler());
        }
        ASSERT_TRUE(result.wait());
        EXPECT_TRUE(result.error);
        EXPECT_EQ(vdtest::folderSnapshot(out), before) << "nothing lost, changed or left behind";
    }
    ::chmod(QFile::encodeName(readOnly).constData(), 0755);
}

TEST_F(CombinerTest, SeparatesTheSound)
{
    const QString video = make("talk.mov", {.seconds = 1.0, .audioFrequency = 440});
    Result result;
    EXPECT_FALSE(
        AVCombiner::separateAudioFromVideoWithCombiner(home.filePath("none.mov"), {}, result.handler()));
    ASSERT_TRUE(AVCombiner::separateAudioFromVideoWithCombiner(video, {}, result.handler()));
    ASSERT_TRUE(result.wait());
    EXPECT_FALSE(result.error);
    EXPECT_EQ(*result.path, home.filePath("talk-final.m4a"));
    const auto asset = MediaAsset::open(*result.path);
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->tracksWithMediaType(MediaType::Video).isEmpty());
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 1);
}

} // namespace app
