#include "app/capture/AVAuidoConverter.h"
#include "platform/media/AudioFileReader.h"

#include "support/FolderSnapshot.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/ToneAnalysis.h"
#include "support/UnprivilegedFileAccess.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace app {

using platform::media::AudioFileReader;
using platform::media::AudioTrackInfo;

namespace {

struct Target
{
    const char* file;
    const char* codec;
    const char* container;
    int sampleRate;
    int channels;
};

// Names the case in test listings by its file.
void PrintTo(const Target& t, std::ostream* os)
{
    *os << t.file;
}

class AVAuidoConverterTest : public vdtest::TempHomeTest
{
protected:
    struct Outcome
    {
        bool called = false;
        QString path;
        std::optional<platform::Error> error;
    };

    Outcome convert(const QString& source, const QString& target)
    {
        Outcome outcome;
        AVAuidoConverter::convertAudio(source, target,
                                       [&](const QString& path, const std::optional<platform::Error>& e) {
                                           outcome = {true, path, e};
                                       });
        vdtest::waitUntil([&] { return outcome.called; }, 10000);
        return outcome;
    }

    // A short movie with a 1 kHz tone at 48 kHz, mono: every target converts.
    QString source()
    {
        const QString path = home.filePath("source.mp4");
        if (!QFile::exists(path)) {
            EXPECT_TRUE(vdtest::makeMedia(
                path, {.seconds = 1.0, .audioFrequency = 1000, .sampleRate = 48000, .channels = 1}));
        }
        return path;
    }
};

class AVAuidoConverterTargetTest : public AVAuidoConverterTest, public ::testing::WithParamInterface<Target>
{
};

} // namespace

TEST_P(AVAuidoConverterTargetTest, EachTargetKindIsReadBackWithItsCodecRateAndChannels)
{
    const Target t = GetParam();
    const QString target = home.filePath(QString::fromLatin1(t.file));
    const Outcome outcome = convert(source(), target);
    ASSERT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.error.has_value()) << outcome.error->message().toStdString();
    EXPECT_EQ(outcome.path, target);

    std::vector<float> samples;
    AudioTrackInfo info;
    ASSERT_TRUE(AudioFileReader::readAll(target, 0, 0, samples, &info));
    EXPECT_EQ(info.codecName, QString::fromLatin1(t.codec));
    EXPECT_TRUE(info.containerName.contains(QString::fromLatin1(t.container)))
        << info.containerName.toStdString();
    EXPECT_EQ(info.sampleRate, t.sampleRate);
    EXPECT_EQ(info.channels, t.channels);
    EXPECT_NEAR(double(samples.size()) / t.channels / t.sampleRate, 1.0, 0.15);
    const std::vector<float> middle(samples.begin() + long(samples.size() / 4),
                                    samples.end() - long(samples.size() / 4));
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(middle, t.channels, t.sampleRate), 1000.0, 20.0);
    // Nothing is left beside the target.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AVAuidoConverterTargetTest,
    ::testing::Values(Target{"out.m4a", "aac", "m4a", 44100, 2}, Target{"out.MP3", "mp3", "mp3", 44100, 2},
                      Target{"out.wav", "pcm_s16le", "wav", 44100, 2},
                      Target{"out.caf", "pcm_s16le", "caf", 44100, 2},
                      Target{"out.amr", "amr_nb", "amr", 8000, 1}, Target{"out.ogg", "aac", "m4a", 44100, 2}),
    [](const auto& info) { return QString::fromLatin1(info.param.file).mid(4).toLower().toStdString(); });

TEST_F(AVAuidoConverterTest, SameExtensionCopiesAtOnce)
{
    const QString m4a = home.filePath("tone.m4a");
    ASSERT_TRUE(vdtest::makeMedia(m4a, {.seconds = 0.5, .audioFrequency = 500, .video = false}));
    bool called = false;
    const QString target = home.filePath("copy.M4A");
    AVAuidoConverter::convertAudio(m4a, target,
                                   [&](const QString& path, const std::optional<platform::Error>& e) {
                                       called = true;
                                       EXPECT_EQ(path, target);
                                       EXPECT_FALSE(e.has_value());
                                   });
    EXPECT_TRUE(called) << "a copy answers before returning";
    QFile a(m4a), b(target);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(AVAuidoConverterTest, FailuresAreReportedAndLeaveTheTargetAlone)
{
    // A failed copy.
    bool called = false;
    AVAuidoConverter::convertAudio(home.filePath("missing.wav"), home.filePath("x.wav"),
                                   [&](const QString&, const std::optional<platform::Error>& e) {
                                       called = true;
                                       EXPECT_TRUE(e.has_value());
                                   });
    EXPECT_TRUE(called);

    // A source without sound; the good file at the target stays.
    const QString silent = home.filePath("picture.mp4");
    ASSERT_TRUE(vdtest::makeMedia(silent, {.seconds = 0.5}));
    const QString target = home.filePath("keep.wav");
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the user's file");
    existing.close();
    const Outcome noSound = convert(silent, target);
    ASSERT_TRUE(noSound.called);
    ASSERT_TRUE(noSound.error.has_value());
    EXPECT_EQ(noSound.path, target);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("the user's file"));

    // A target folder that does not exist.
    const Outcome unwritable = convert(source(), home.filePath("no/such/folder/out.mp3"));
    ASSERT_TRUE(unwritable.called);
    EXPECT_TRUE(unwritable.error.has_value());
}

TEST_F(AVAuidoConverterTest, AFailedReplacementLeavesWhatIsAtTheTargetAsItWas)
{
    const QString m4a = home.filePath("tone.m4a");
    ASSERT_TRUE(vdtest::makeMedia(m4a, {.seconds = 0.5, .audioFrequency = 500, .video = false}));
    // The user's own files where results would go: sound files in a folder
    // that refuses changes, and folders of a sound file's name.
    const QString out = home.filePath("out");
    const QString readOnly = out + "/read-only";
    ASSERT_TRUE(QDir().mkpath(readOnly) && QDir().mkpath(out + "/folder.m4a") &&
                QDir().mkpath(out + "/folder.wav"));
    ASSERT_TRUE(vdtest::writeFile(readOnly + "/kept.m4a", "the user's own file"));
    ASSERT_TRUE(vdtest::writeFile(readOnly + "/kept.wav", "the user's own file"));
    ASSERT_TRUE(vdtest::writeFile(out + "/folder.wav/inside.txt", "inside"));
    // An unprivileged user may pass through the home and read the sources.
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
    const auto before = vdtest::folderSnapshot(out);

    const struct
    {
        const char* name;
        QString source;
        QString target;
        bool unprivileged; // started with the file accesses of an unprivileged user
    } cases[] = {
        {"copy into a folder that refuses", m4a, readOnly + "/kept.m4a", true},
        {"conversion into a folder that refuses", source(), readOnly + "/kept.wav", true},
        {"copy over a folder", m4a, out + "/folder.m4a", false},
        {"conversion over a folder", source(), out + "/folder.wav", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome;
        const auto start = [&] {
            AVAuidoConverter::convertAudio(c.source, c.target,
                                           [&](const QString& path, const std::optional<platform::Error>& e) {
                                               outcome = {true, path, e};
                                           });
        };
        if (c.unprivileged) {
            vdtest::UnprivilegedFileAccess unprivileged;
            // Where file accesses keep their privileges there is nothing to show.
            if (!unprivileged.refusesNewFilesIn(readOnly))
                continue;
            start();
        } else {
            start();
        }
        ASSERT_TRUE(vdtest::waitUntil([&] { return outcome.called; }, 10000));
        EXPECT_EQ(outcome.path, c.target);
        EXPECT_TRUE(outcome.error.has_value());
        EXPECT_EQ(vdtest::folderSnapshot(out), before) << "nothing lost, changed or left behind";
    }
    ::chmod(QFile::encodeName(readOnly).constData(), 0755);
}

} // namespace app
