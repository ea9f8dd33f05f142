#include "platform/media/MovieWriter.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/DeviceInput.h"
#include "platform/media/FragmentedMovie.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MovieFileOutput.h"

#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/MovieChecks.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/ToneAnalysis.h"
#include "support/UnprivilegedFileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::media;

namespace {

constexpr int kFrameRate = 30;
constexpr int kSampleRate = 48000;
constexpr int kSamplesPerFrame = kSampleRate / kFrameRate;

// Feeds a writer a picture and its frame's worth of a stereo tone at a time:
// a bar that moves across a grey picture, or noise, which hardly compresses.
class SyntheticMedia
{
public:
    enum class Picture { MovingBar, Noise, None };

    explicit SyntheticMedia(Picture picture = Picture::MovingBar) : m_picture(picture) {}

    // A writer for `path` with the picture (unless None) and sound tracks,
    // fragments every `fragmentInterval` seconds, started.
    std::unique_ptr<MovieWriter> startWriter(const QString& path, double fragmentInterval) const
    {
        auto writer = std::make_unique<MovieWriter>(path, containerTypeForPath(path));
        writer->setMovieFragmentInterval(fragmentInterval);
        if (m_picture != Picture::None) {
            VideoSettings video;
            video.size = QSize(320, 240);
            video.expectedFrameRate = kFrameRate;
            video.timeScale = kFrameRate;
            if (!writer->addVideoTrack(video))
                return nullptr;
        }
        if (writer->addAudioTrack(AudioSettings{}) < 0 || !writer->start())
            return nullptr;
        return writer;
    }

    bool appendPicture(MovieWriter& writer, platform::Error* error = nullptr)
    {
        if (m_picture == Picture::None)
            return true;
        QImage image(320, 240, QImage::Format_RGB32);
        if (m_picture == Picture::Noise) {
            for (int y = 0; y < image.height(); ++y)
                QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(image.scanLine(y)),
                                                      image.width());
        } else {
            image.fill(QColor(128, 128, 128));
            for (int y = 0; y < image.height(); ++y)
                std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)) + (m_frames * 4) % 300, 20,
                            qRgb(230, 40, 40));
        }
        return writer.appendVideo(PixelBuffer::fromImage(image), m_frames, error);
    }

    bool appendSound(MovieWriter& writer, platform::Error* error = nullptr)
    {
        const std::vector<float> tone =
            vdtest::ToneAnalysis::sine(440, 0.5, kSampleRate, 2, double(kSamplesPerFrame) / kSampleRate);
        return writer.appendAudio(0, tone.data(), kSamplesPerFrame, 2, kSampleRate, error);
    }

    // The next frame's picture and sound.
    bool appendFrame(MovieWriter& writer, platform::Error* error = nullptr)
    {
        const bool appended = appendPicture(writer, error) && appendSound(writer, error);
        m_frames += appended ? 1 : 0;
        return appended;
    }
    // Picture only, as when the sound source stays silent.
    bool appendPictureOnly(MovieWriter& writer)
    {
        const bool appended = appendPicture(writer);
        m_frames += appended ? 1 : 0;
        return appended;
    }

    double seconds() const { return double(m_frames) / kFrameRate; }

private:
    Picture m_picture;
    qint64 m_frames = 0;
};

// What FFmpeg reports while decoding every track of `path` for its first
// `seconds`; empty when it decodes cleanly.
QString decodingErrors(const QString& path, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", {"-hide_banner", "-v", "error", "-t", QString::number(seconds), "-i", path, "-map",
                            "0", "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(60000))
        return QStringLiteral("ffmpeg did not finish");
    const QString output = QString::fromLocal8Bit(ffmpeg.readAll());
    return ffmpeg.exitCode() == 0 ? output
                                  : output + QStringLiteral(" (exit code %1)").arg(ffmpeg.exitCode());
}

// How many seconds of picture and of sound decode from `path`.
struct DecodedLength
{
    double picture = 0;
    double sound = 0;
};

DecodedLength decodedLength(const QString& path)
{
    DecodedLength length;
    MediaAsset::readVideoFrames(path, [&](const PixelBufferPtr&, double seconds) {
        length.picture = seconds + 1.0 / kFrameRate;
        return true;
    });
    std::vector<float> samples;
    int rate = 0;
    if (MediaAsset::readAudioMono(path, &samples, &rate) && rate > 0)
        length.sound = double(samples.size()) / rate;
    return length;
}

class MovieWriterTest : public vdtest::TempHomeTest
{
protected:
    QStringList filesInHome() const { return QDir(home.path()).entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

// A writer killed in a child process: while writing ahead of the clock
// until `killAt` seconds of media, then at the clock's pace until the kill.
struct KillCase
{
    const char* file;
    double killAt;
};

void PrintTo(const KillCase& c, std::ostream* os)
{
    *os << c.file << " killed at " << c.killAt << " s";
}

class MovieWriterKillTest : public MovieWriterTest, public ::testing::WithParamInterface<KillCase>
{
protected:
    // The child writes, reporting the media it has appended after every
    // frame through `report`, until it is killed.
    [[noreturn]] static void writeUntilKilled(const QString& path, double killAt, int report)
    {
        SyntheticMedia media;
        auto writer = media.startWriter(path, 1.0);
        if (!writer)
            _exit(2);
        std::optional<std::chrono::steady_clock::time_point> reachedKillPoint;
        while (media.seconds() < 120) {
            if (!media.appendFrame(*writer))
                _exit(3);
            const double seconds = media.seconds();
            if (::write(report, &seconds, sizeof seconds) != sizeof seconds)
                _exit(4);
            if (seconds < killAt)
                continue;
            if (!reachedKillPoint)
                reachedKillPoint = std::chrono::steady_clock::now();
            std::this_thread::sleep_until(*reachedKillPoint +
                                          std::chrono::duration<double>(seconds - killAt));
        }
        _exit(5);
    }
};

TEST_P(MovieWriterKillTest, KilledWriterLeavesAFileThatPlaysUpToTheLastFragment)
{
    const KillCase c = GetParam();
    const QString path = home.filePath(QString::fromLatin1(c.file));
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        writeUntilKilled(path, c.killAt, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    double reached = 0;
    pollfd wait{pipeEnds[0], POLLIN, 0};
    while (reached < c.killAt && ::poll(&wait, 1, 30000) == 1 &&
           ::read(pipeEnds[0], &reached, sizeof reached) == sizeof reached) {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // What the child appended before it died.
    for (double later = 0; ::read(pipeEnds[0], &later, sizeof later) == sizeof later;)
        reached = later;
    ::close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with " << WEXITSTATUS(status);
    ASSERT_GE(reached, c.killAt);

    if (reached < 1.0) {
        // Killed during the first fragment: there is nothing to play yet,
        // and nothing to turn into a regular movie.
        EXPECT_FALSE(vdtest::topLevelBoxes(path).contains("moov"));
        const QByteArray before = vdtest::readFile(path);
        EXPECT_TRUE(finishFragmentedMovie(path));
        EXPECT_EQ(vdtest::readFile(path), before);
        return;
    }
    // The fragments up to a second before the kill, less the encoder's delay.
    const double kept = reached - 2;
    EXPECT_TRUE(vdtest::topLevelBoxes(path).contains("moof"));
    EXPECT_EQ(decodingErrors(path, kept), QString());
    DecodedLength length = decodedLength(path);
    EXPECT_GE(length.picture, kept);
    EXPECT_GE(length.sound, kept);

    const auto failed = finishFragmentedMovie(path);
    ASSERT_FALSE(failed) << failed->message().toStdString();
    const QStringList boxes = vdtest::topLevelBoxes(path);
    EXPECT_FALSE(boxes.contains("moof"));
    EXPECT_FALSE(boxes.contains("partial"));
    EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat"));
    EXPECT_EQ(decodingErrors(path, 1000), QString());
    length = decodedLength(path);
    EXPECT_GE(length.picture, kept);
    EXPECT_GE(length.sound, kept);
    EXPECT_EQ(filesInHome(), QStringList{QString::fromLatin1(c.file)});
}

INSTANTIATE_TEST_SUITE_P(Moments, MovieWriterKillTest,
                         ::testing::Values(KillCase{"k.mp4", 0.5}, KillCase{"k.mov", 0.5},
                                           KillCase{"k.mp4", 3.5}, KillCase{"k.mov", 3.5}),
                         [](const auto& info) {
                             return std::string(info.param.file).substr(2) + "_" +
                                    std::to_string(int(info.param.killAt * 1000)) + "ms";
                         });

// Three seconds written and finished normally.
struct FinishCase
{
    const char* file;
    double fragmentInterval;
    bool picture;
};

void PrintTo(const FinishCase& c, std::ostream* os)
{
    *os << c.file << " with fragments every " << c.fragmentInterval << " s";
}

class MovieWriterFinishTest : public MovieWriterTest, public ::testing::WithParamInterface<FinishCase>
{
};

TEST_P(MovieWriterFinishTest, FinishedFileIsRegularWithItsIndexInFrontAndItsLength)
{
    const FinishCase c = GetParam();
    const QString name = QString::fromLatin1(c.file);
    const QString path = home.filePath(name);
    SyntheticMedia media(c.picture ? SyntheticMedia::Picture::MovingBar : SyntheticMedia::Picture::None);
    auto writer = media.startWriter(path, c.fragmentInterval);
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->movieFragmentInterval(), c.fragmentInterval);
    while (media.seconds() < 3)
        ASSERT_TRUE(media.appendFrame(*writer));
    platform::Error error;
    ASSERT_TRUE(writer->finish(&error)) << error.message().toStdString();
    EXPECT_EQ(writer->status(), MovieWriter::Status::Completed);

    const QStringList boxes = vdtest::topLevelBoxes(path);
    EXPECT_FALSE(boxes.contains("moof"));
    EXPECT_FALSE(boxes.contains("partial"));
    // Fragments end as a file with its index in front; without, the index
    // follows the media as it always did.
    ASSERT_TRUE(boxes.contains("moov") && boxes.contains("mdat"));
    EXPECT_EQ(boxes.indexOf("moov") < boxes.indexOf("mdat"), c.fragmentInterval > 0);
    EXPECT_EQ(filesInHome(), QStringList{name});

    const auto asset = MediaAsset::open(path);
    ASSERT_TRUE(asset);
    EXPECT_NEAR(asset->duration(), 3.0, 1.0 / kFrameRate);
    const auto pictures = asset->tracksWithMediaType(MediaType::Video);
    ASSERT_EQ(pictures.size(), c.picture ? 1 : 0);
    if (c.picture) {
        EXPECT_EQ(pictures[0].frameCount, 3 * kFrameRate);
        EXPECT_NEAR(pictures[0].duration, 3.0, 1.0 / kFrameRate);
    }
    const auto sound = asset->tracksWithMediaType(MediaType::Audio);
    ASSERT_EQ(sound.size(), 1);
    EXPECT_NEAR(sound[0].duration, 3.0, 1.0 / kFrameRate);
    EXPECT_EQ(decodingErrors(path, 1000), QString());

    // A regular file is left as it is.
    const QByteArray finished = vdtest::readFile(path);
    EXPECT_FALSE(finishFragmentedMovie(path));
    EXPECT_EQ(vdtest::readFile(path), finished);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MovieWriterFinishTest,
                         ::testing::Values(FinishCase{"f.mp4", 1, true}, FinishCase{"f.mov", 1, true},
                                           FinishCase{"f.m4a", 1, false}, FinishCase{"f.mp4", 0, true}),
                         [](const auto& info) {
                             return std::string(info.param.file).substr(2) +
                                    (info.param.fragmentInterval > 0 ? "_fragmented" : "_whole");
                         });

TEST_F(MovieWriterTest, FinishKeepsTheFragmentedFileWhenItCannotBeReplaced)
{
    // A folder others may read but not write in.
    ::chmod(QFile::encodeName(home.path()).constData(), 0755);
    const QString folder = home.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/kept.mp4";
    SyntheticMedia media;
    auto writer = media.startWriter(path, 1.0);
    ASSERT_TRUE(writer);
    while (media.seconds() < 2)
        ASSERT_TRUE(media.appendFrame(*writer));
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    bool refused = false;
    platform::Error error;
    bool finished = false;
    {
        // The movie can be read, but no file made beside it to copy it into.
        vdtest::UnprivilegedFileAccess unprivileged;
        refused = unprivileged.refusesNewFilesIn(folder);
        if (refused)
            finished = writer->finish(&error);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    if (!refused)
        GTEST_SKIP() << "file accesses keep their privileges here";
    EXPECT_TRUE(finished) << error.message().toStdString();
    EXPECT_EQ(writer->status(), MovieWriter::Status::Completed);
    EXPECT_TRUE(vdtest::topLevelBoxes(path).contains("moof"));
    EXPECT_EQ(decodingErrors(path, 1000), QString());
    EXPECT_NEAR(decodedLength(path).picture, 2.0, 1.0 / kFrameRate);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.mp4"});
}

TEST_F(MovieWriterTest, FinishingFragmentsRefusesFilesWithoutAnIndexAndLeavesThem)
{
    // A movie whose index comes last, cut off before it.
    const QString whole = home.filePath("whole.mp4");
    ASSERT_TRUE(vdtest::makeMedia(whole, {.seconds = 1.0, .audioFrequency = 440}));
    const QByteArray written = vdtest::readFile(whole);
    ASSERT_GT(written.indexOf("moov"), written.indexOf("mdat"));
    const QByteArray cutOff = written.left(written.size() / 2);
    // A fragmented movie cut off in its first fragment.
    QByteArray firstFragmentCutOff;
    {
        const QString fragmented = home.filePath("fragmented.mp4");
        SyntheticMedia media;
        auto writer = media.startWriter(fragmented, 0.5);
        ASSERT_TRUE(writer);
        while (!vdtest::topLevelBoxes(fragmented).contains("moof"))
            ASSERT_TRUE(media.appendFrame(*writer));
        const QByteArray bytes = vdtest::readFile(fragmented);
        firstFragmentCutOff = bytes.left(bytes.indexOf("moof") + 64);
        writer->cancel();
    }
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"empty.mp4", {}},
                 {"text.mp4", "not a movie at all, just some words"},
                 {"noise.mov", QByteArray(4096, '\x7f')},
                 {"cut.mp4", cutOff},
                 {"unfinished.mp4", firstFragmentCutOff}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(vdtest::writeFile(path, c.bytes));
        const auto failed = finishFragmentedMovie(path);
        ASSERT_TRUE(failed);
        EXPECT_FALSE(failed->message().isEmpty());
        EXPECT_EQ(vdtest::readFile(path), c.bytes);
    }
    EXPECT_TRUE(finishFragmentedMovie(home.filePath("missing.mp4")));
    EXPECT_EQ(filesInHome().size(), 6);
}

TEST_F(MovieWriterTest, SilentSoundTrackDoesNotHoldBackTheFragments)
{
    const QString path = home.filePath("silent.mp4");
    SyntheticMedia media;
    auto writer = media.startWriter(path, 1.0);
    ASSERT_TRUE(writer);
    while (media.seconds() < 4)
        ASSERT_TRUE(media.appendPictureOnly(*writer));
    // Still writing: the fragments so far play.
    EXPECT_TRUE(vdtest::topLevelBoxes(path).contains("moof"));
    EXPECT_GE(decodedLength(path).picture, 1.0);
    ASSERT_TRUE(writer->finish());
    EXPECT_FALSE(vdtest::topLevelBoxes(path).contains("moof"));
    EXPECT_NEAR(decodedLength(path).picture, 4.0, 1.0 / kFrameRate);
}

namespace {

// While it lives, files this process writes may not grow past `bytes`, and
// a write that would is refused (EFBIG) instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes) : m_previousSignal(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        const rlimit limited{bytes, m_previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousSignal)(int);
};

} // namespace

TEST_F(MovieWriterTest, FullDiskStopsTheWriterWithAFileThatPlaysUpToWhatFit)
{
    constexpr qint64 kLimit = 3 << 20;
    const QString path = home.filePath("full.mov");
    SyntheticMedia media(SyntheticMedia::Picture::Noise);
    platform::Error error;
    qint64 sizeAtFailure = 0;
    {
        const FileSizeLimit limit(kLimit);
        auto writer = media.startWriter(path, 0.25);
        ASSERT_TRUE(writer);
        while (media.appendFrame(*writer, &error))
            ASSERT_LT(media.seconds(), 60) << "the limit was never reached";
        EXPECT_EQ(writer->status(), MovieWriter::Status::Failed);
        sizeAtFailure = QFileInfo(path).size();
        // Nothing more reaches the file, and the error stays.
        platform::Error later;
        EXPECT_FALSE(media.appendFrame(*writer, &later));
        EXPECT_EQ(later, error);
        EXPECT_FALSE(writer->finish());
        EXPECT_EQ(QFileInfo(path).size(), sizeAtFailure);
    }
    EXPECT_EQ(error.message(), "Writing failed: disk full");
    EXPECT_EQ(error.code, MovieWriter::kErrorDiskFull);
    EXPECT_LE(sizeAtFailure, kLimit);
    // Cut back to the last whole fragment: it plays to there.
    const QStringList boxes = vdtest::topLevelBoxes(path);
    EXPECT_FALSE(boxes.contains("partial"));
    EXPECT_EQ(boxes.last(), "mdat");
    EXPECT_EQ(decodingErrors(path, 1000), QString());
    EXPECT_GT(decodedLength(path).picture, 0.25);
}

TEST_F(MovieWriterTest, FullDiskEndsTheRecordingOnceWithTheFileAndTheError)
{
    auto camera = CaptureDeviceRegistry::makeTestDevice("full-disk-camera", "Test Camera", MediaType::Video,
                                                        QSize(640, 480), 30);
    auto session = CaptureSession::create();
    session->addInput(DeviceInput::create(camera));
    auto output = std::make_shared<MovieFileOutput>();
    output->setMovieFragmentInterval(0.25);
    EXPECT_EQ(output->movieFragmentInterval(), 0.25);
    session->addOutput(output);
    const QString path = home.filePath("recording.mp4");
    std::atomic<int> finishes = 0;
    QString finishedPath;
    std::optional<platform::Error> error;
    {
        const FileSizeLimit limit(128 << 10);
        session->startRunning();
        output->startRecording(path, [&](const QString& file, const std::optional<platform::Error>& failure) {
            finishedPath = file;
            error = failure;
            ++finishes;
        });
        ASSERT_TRUE(vdtest::waitUntil([&] { return finishes > 0; }, 30000));
    }
    EXPECT_FALSE(output->isRecording());
    const qint64 frames = output->framesWritten();
    vdtest::spin(300);
    EXPECT_EQ(output->framesWritten(), frames); // it took no more pictures
    output->stopRecording();
    session->stopRunning();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(finishedPath, path);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "Writing failed: disk full");
    EXPECT_EQ(error->code, MovieWriter::kErrorDiskFull);
    EXPECT_FALSE(vdtest::topLevelBoxes(path).contains("partial"));
    EXPECT_EQ(decodingErrors(path, 1000), QString());
    EXPECT_GT(decodedLength(path).picture, 0.25);
}

namespace {

// ffprobe's fields of the first stream of `kind` ("v" or "a").
QJsonObject probedStream(const QString& path, const char* kind)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", QString::fromLatin1(kind) + ":0", "-show_streams",
                            "-of", "json", path});
    probe.waitForFinished(30000);
    return QJsonDocument::fromJson(probe.readAllStandardOutput())
        .object()
        .value("streams")
        .toArray()
        .first()
        .toObject();
}

// A started writer of pictures of `settings` only, without fragments.
std::unique_ptr<MovieWriter> startPictureWriter(const QString& path, const VideoSettings& settings,
                                                platform::Error* error)
{
    auto writer = std::make_unique<MovieWriter>(path, containerTypeForPath(path));
    writer->setMovieFragmentInterval(0);
    if (!writer->addVideoTrack(settings, error) || !writer->start(error))
        return nullptr;
    return writer;
}

} // namespace

TEST_F(MovieWriterTest, ProResProfilesWriteTheirFlavourIntoQuickTime)
{
    struct Case
    {
        ProResProfile profile;
        const char* name; // as ffprobe shows the profile
        const char* tag;
        const char* chroma;
    };
    const Case cases[] = {
        {ProResProfile::Proxy, "Proxy", "apco", "yuv422"},
        {ProResProfile::LT, "LT", "apcs", "yuv422"},
        {ProResProfile::Standard, "Standard", "apcn", "yuv422"},
        {ProResProfile::HQ, "HQ", "apch", "yuv422"},
        {ProResProfile::FourFourFourFour, "4444", "ap4h", "yuv444"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.filePath(QStringLiteral("prores-%1.mov").arg(c.name));
        VideoSettings settings;
        settings.codec = VideoCodec::ProRes;
        settings.proResProfile = c.profile;
        settings.size = QSize(96, 64);
        settings.timeScale = 1000;
        settings.expectedFrameRate = 25;
        settings.averageBitRate = 1000; // ignored: ProRes has its own rates
        platform::Error error;
        auto writer = startPictureWriter(path, settings, &error);
        ASSERT_TRUE(writer) << error.message().toStdString();
        QImage image(96, 64, QImage::Format_RGB32);
        for (int i = 0; i < 10; ++i) {
            image.fill(QColor::fromHsv(i * 30, 200, 200));
            ASSERT_TRUE(writer->appendVideo(PixelBuffer::fromImage(image), i * 40));
        }
        ASSERT_TRUE(writer->finish(&error)) << error.message().toStdString();
        const QJsonObject stream = probedStream(path, "v");
        EXPECT_EQ(stream.value("codec_name").toString(), "prores");
        EXPECT_EQ(stream.value("profile").toString(), c.name);
        EXPECT_EQ(stream.value("codec_tag_string").toString(), c.tag);
        EXPECT_TRUE(stream.value("pix_fmt").toString().startsWith(c.chroma)) << stream.value("pix_fmt").toString().toStdString();
        EXPECT_EQ(stream.value("nb_frames").toString(), "10");
        EXPECT_EQ(decodingErrors(path, 1000), QString());
    }
}

TEST_F(MovieWriterTest, ProResAndPcmAreRefusedOutsideQuickTime)
{
    for (const char* name : {"refused.mp4", "refused.m4v"}) {
        SCOPED_TRACE(name);
        const QString path = home.filePath(name);
        {
            MovieWriter writer(path, containerTypeForPath(path));
            VideoSettings video;
            video.codec = VideoCodec::ProRes;
            video.size = QSize(64, 64);
            platform::Error error;
            EXPECT_FALSE(writer.addVideoTrack(video, &error));
            EXPECT_EQ(error.message(), "ProRes pictures need a QuickTime movie");
            EXPECT_EQ(writer.status(), MovieWriter::Status::Failed);
        }
        {
            MovieWriter writer(path, containerTypeForPath(path));
            AudioSettings sound;
            sound.codec = AudioCodec::PCM16;
            platform::Error error;
            EXPECT_EQ(writer.addAudioTrack(sound, &error), -1);
            EXPECT_EQ(error.message(), "PCM sound needs a QuickTime movie");
        }
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// Sound placed by its start times, written as 16-bit PCM so that every
// sample can be counted back.
TEST_F(MovieWriterTest, SoundPlacedByTimeFillsGapsDropsOverlapsAndIgnoresJitter)
{
    constexpr int kRate = 44100;
    struct Block
    {
        double start;   // seconds
        double seconds; // of tone
    };
    struct Case
    {
        const char* name;
        std::vector<Block> blocks;
        double silentFrom, silentTo; // a stretch expected silent (empty when equal)
        qint64 frames;               // the track's length
    };
    const Case cases[] = {
        {"gap", {{0, 0.5}, {1.5, 0.5}}, 0.55, 1.45, 2 * kRate},
        {"late start", {{2.5, 0.5}}, 0.0, 2.45, 3 * kRate},
        {"overlap", {{0, 1.0}, {0.5, 1.0}}, 0, 0, qint64(1.5 * kRate)},
        // Float times a few samples off the running count keep the sound whole.
        {"jitter", {{0, 0.5}, {0.5 + 3.0 / kRate, 0.5}, {1.0 - 4.0 / kRate, 0.5}}, 0, 0, qint64(1.5 * kRate)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.filePath(QStringLiteral("%1.mov").arg(c.name));
        MovieWriter writer(path, ContainerType::QuickTime);
        writer.setMovieFragmentInterval(0);
        AudioSettings settings;
        settings.codec = AudioCodec::PCM16;
        settings.sampleRate = kRate;
        settings.channels = 1;
        platform::Error error;
        ASSERT_EQ(writer.addAudioTrack(settings, &error), 0) << error.message().toStdString();
        ASSERT_TRUE(writer.start(&error)) << error.message().toStdString();
        for (const Block& block : c.blocks) {
            const std::vector<float> tone = vdtest::ToneAnalysis::sine(440, 0.5, kRate, 1, block.seconds);
            ASSERT_TRUE(writer.appendAudioAt(0, tone.data(), int(tone.size()), 1, kRate,
                                             qint64(block.start * kRate), &error))
                << error.message().toStdString();
        }
        ASSERT_TRUE(writer.finish(&error)) << error.message().toStdString();

        EXPECT_EQ(probedStream(path, "a").value("codec_name").toString(), "pcm_s16le");
        std::vector<float> samples;
        int rate = 0;
        ASSERT_TRUE(MediaAsset::readAudioMono(path, &samples, &rate));
        EXPECT_EQ(rate, kRate);
        EXPECT_EQ(qint64(samples.size()), c.frames);
        const auto stretch = [&](double from, double to) {
            return std::vector<float>(samples.begin() + qint64(from * kRate),
                                      samples.begin() + std::min<qint64>(qint64(to * kRate), qint64(samples.size())));
        };
        if (c.silentTo > c.silentFrom) {
            EXPECT_LT(vdtest::ToneAnalysis::rms(stretch(c.silentFrom, c.silentTo), 1), 1e-3);
        }
        // The tone sounds to the end, its pitch unbroken.
        const std::vector<float> tail = stretch(double(c.frames) / kRate - 0.4, double(c.frames) / kRate);
        EXPECT_GT(vdtest::ToneAnalysis::rms(tail, 1), 0.3);
        EXPECT_NEAR(vdtest::ToneAnalysis::frequency(tail, 1, kRate), 440, 2);
    }
}

// Ten-bit and 4:2:2/4:4:4 frames place a picture of another shape in the
// middle with black around it, as the 8-bit 4:2:0 ones do.
TEST_F(MovieWriterTest, ProResPicturesOfAnotherShapeAreCentredOnBlack)
{
    for (const ProResProfile profile : {ProResProfile::HQ, ProResProfile::FourFourFourFour}) {
        SCOPED_TRACE(int(profile));
        const QString path = home.filePath(QStringLiteral("boxed-%1.mov").arg(int(profile)));
        VideoSettings settings;
        settings.codec = VideoCodec::ProRes;
        settings.proResProfile = profile;
        settings.size = QSize(128, 64);
        platform::Error error;
        auto writer = startPictureWriter(path, settings, &error);
        ASSERT_TRUE(writer) << error.message().toStdString();
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(QColor(40, 200, 90));
        ASSERT_TRUE(writer->appendVideo(PixelBuffer::fromImage(image), 0));
        ASSERT_TRUE(writer->finish(&error)) << error.message().toStdString();
        const QImage decoded = MediaAsset::imageAt(path, 0);
        ASSERT_EQ(decoded.size(), QSize(128, 64));
        // The picture covers x 32 to 95.
        for (const int x : {4, 26, 101, 123})
            EXPECT_LT(qGray(decoded.pixel(x, 32)), 8) << x;
        for (const int x : {38, 64, 89}) {
            const QColor inside = decoded.pixelColor(x, 32);
            EXPECT_NEAR(inside.red(), 40, 8) << x;
            EXPECT_NEAR(inside.green(), 200, 8) << x;
            EXPECT_NEAR(inside.blue(), 90, 8) << x;
        }
    }
}

// FFmpeg's M4V muxer has no HEVC; the file is still an M4V by its brand.
TEST_F(MovieWriterTest, HevcGoesIntoM4VUnderItsBrand)
{
    const QString path = home.filePath("hevc.m4v");
    VideoSettings settings;
    settings.codec = VideoCodec::HEVC;
    settings.size = QSize(96, 64);
    platform::Error error;
    auto writer = startPictureWriter(path, settings, &error);
    ASSERT_TRUE(writer) << error.message().toStdString();
    QImage image(96, 64, QImage::Format_RGB32);
    for (int i = 0; i < 5; ++i) {
        image.fill(QColor::fromHsv(i * 40, 200, 200));
        ASSERT_TRUE(writer->appendVideo(PixelBuffer::fromImage(image), i));
    }
    ASSERT_TRUE(writer->finish(&error)) << error.message().toStdString();
    EXPECT_EQ(probedStream(path, "v").value("codec_name").toString(), "hevc");
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format_tags=major_brand", "-of", "csv=p=0", path});
    probe.waitForFinished(30000);
    EXPECT_EQ(probe.readAllStandardOutput().trimmed(), "M4V");
    EXPECT_EQ(decodingErrors(path, 1000), QString());
}
