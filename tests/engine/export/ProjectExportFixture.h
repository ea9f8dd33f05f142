#pragma once

// Whole exports of small projects, for the exporter's tests:
//  - media made by the `ffmpeg` program (colour clips, the moving testsrc2
//    pattern, sine tones), pictures and SRT files, each made once per test
//    program in a shared folder;
//  - a project builder that lays clips on tracks and adds picture and text
//    annotations and a project subtitle at known places;
//  - a runner that starts an export on a chosen render path and spins the
//    main loop until its completion arrives, counting every completion and
//    collecting the progress reports;
//  - readers of the written file: ffprobe's view of its streams and packets,
//    decoded pictures at chosen times, the GIF's loop count.
//
// Every helper lives in namespace exporttest; the test files of this folder
// compile together, so a test file keeps its own helpers in a namespace of
// its own.

#include "engine/decode/QVPlayerItem.h"
#include "engine/export/QVExport.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTextParameter.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/model/SubtitleTimes.h"
#include "engine/render/RenderPipelineInstallation.h"
#include "platform/foundation/Error.h"
#include "platform/gl/GLThread.h"

#include "support/Images.h"
#include "support/MediaFixture.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

namespace exporttest {

// ---------------------------------------------------------------------------
// Render path and engine set-up

enum class ExportPath { Compute, OpenGL };

inline const char* exportPathName(ExportPath path)
{
    return path == ExportPath::OpenGL ? "OpenGL" : "Compute";
}

inline void PrintTo(ExportPath path, std::ostream* out)
{
    *out << exportPathName(path);
}

// For INSTANTIATE_TEST_SUITE_P(..., testing::Values(...), exportPathParamName).
inline std::string exportPathParamName(const ::testing::TestParamInfo<ExportPath>& info)
{
    return exportPathName(info.param);
}

// Makes the next export take `path` while it lives.
class ExportPathChoice
{
public:
    explicit ExportPathChoice(ExportPath path)
    {
        engine::QVVideoGeneral::defaultGeneral().setIsUseOpenGL(path == ExportPath::OpenGL);
    }
    ~ExportPathChoice() { engine::QVVideoGeneral::defaultGeneral().setIsUseOpenGL(false); }
    ExportPathChoice(const ExportPathChoice&) = delete;
    ExportPathChoice& operator=(const ExportPathChoice&) = delete;
};

// Clips decode through the engine's player items and the render pipeline is
// installed, as the application sets the engine up; undone when it goes.
class ExportEngine
{
public:
    ExportEngine()
    {
        engine::SourcePlayerItem::setFactory(
            [](const QString& path) -> engine::SourcePlayerItemPtr { return engine::QVPlayerItem::create(path); });
        engine::SourcePlayerItem::setBaseInfoProvider(&engine::QVPlayerItem::baseInfoWithFilePath);
        engine::installRenderPipeline();
    }
    ~ExportEngine()
    {
        engine::SourcePlayerItem::setFactory({});
        engine::SourcePlayerItem::setBaseInfoProvider({});
    }
    ExportEngine(const ExportEngine&) = delete;
    ExportEngine& operator=(const ExportEngine&) = delete;
};

// ---------------------------------------------------------------------------
// Media

// Runs the `ffmpeg` program; false, with its output in `log`, when it fails.
inline bool runFfmpeg(const QStringList& arguments, QString* log = nullptr, int timeoutMs = 120000)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} +
                                              arguments);
    const bool finished = ffmpeg.waitForFinished(timeoutMs);
    if (log)
        *log = QString::fromLocal8Bit(ffmpeg.readAll());
    return finished && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// One folder per test program for generated media: made on first use, gone
// at exit. Files in it are made once and shared by the tests.
// The temporary folder of the program's start: tests that move TMPDIR into a
// home of their own remove it when they end.
inline const QString kStartTemporaryFolder = QDir::tempPath();

inline QString sharedMediaFolder()
{
    static QTemporaryDir folder(QDir(kStartTemporaryFolder).filePath(QStringLiteral("vd-export-media-XXXXXX")));
    return folder.path();
}

// The file `name` of the shared folder, made by `make` (which writes the
// path it is given) when it is not there yet; empty when making fails. Made
// under another name first, so a failed run leaves nothing that looks made.
inline QString sharedMedia(const QString& name, const std::function<bool(const QString& path)>& make)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const QString path = QDir(sharedMediaFolder()).filePath(name);
    if (QFileInfo::exists(path))
        return path;
    const QString partial = QDir(sharedMediaFolder()).filePath(QStringLiteral("making-") + name);
    if (!make(partial) || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        ADD_FAILURE() << "cannot make test media " << qPrintable(name);
        return {};
    }
    return path;
}

// What a generated clip looks and sounds like.
struct ClipSpec
{
    QSize size{320, 180};
    double seconds = 2;
    double fps = 30;
    // The left half takes `left`, the right half `right` (both the same for
    // a plain colour clip); an invalid `left` shows the moving testsrc2
    // pattern instead.
    QColor left = Qt::red;
    QColor right = Qt::blue;
    int toneHz = 0; // 0 = no sound
    int sampleRate = 44100;
    QString extension = QStringLiteral("mp4");
};

inline QString ffmpegColour(const QColor& colour)
{
    return QStringLiteral("0x%1").arg(colour.name().mid(1).toUpper());
}

// A clip as `spec` says, H.264 (+ AAC when it has sound) in the container of
// its extension; shared by every test that asks for the same spec.
inline QString clipFile(const ClipSpec& spec)
{
    const QString name = QStringLiteral("clip-%1x%2-%3s-%4fps-%5-%6-%7hz-%8.%9")
                             .arg(spec.size.width())
                             .arg(spec.size.height())
                             .arg(spec.seconds)
                             .arg(spec.fps)
                             .arg(spec.left.isValid() ? spec.left.name().mid(1) : QStringLiteral("pattern"))
                             .arg(spec.right.isValid() ? spec.right.name().mid(1) : QStringLiteral("none"))
                             .arg(spec.toneHz)
                             .arg(spec.sampleRate)
                             .arg(spec.extension);
    return sharedMedia(name, [&spec](const QString& path) {
        vdtest::MediaSpec media;
        media.seconds = spec.seconds;
        media.width = spec.size.width();
        media.height = spec.size.height();
        media.frameRate = spec.fps;
        media.audioFrequency = spec.toneHz;
        media.sampleRate = spec.sampleRate;
        if (spec.left.isValid()) {
            const QColor right = spec.right.isValid() ? spec.right : spec.left;
            media.videoFilter = QStringLiteral("drawbox=x=0:y=0:w=iw/2:h=ih:color=%1:t=fill,"
                                               "drawbox=x=iw/2:y=0:w=iw/2:h=ih:color=%2:t=fill")
                                    .arg(ffmpegColour(spec.left), ffmpegColour(right));
        }
        QString log;
        const bool made = vdtest::makeMedia(path, media, &log);
        if (!made)
            ADD_FAILURE() << qPrintable(log);
        return made;
    });
}

// A sound file of a sine tone (AAC in .m4a, or what the extension asks).
inline QString toneFile(double seconds, int hz, int sampleRate = 44100, const QString& extension = "m4a")
{
    const QString name = QStringLiteral("tone-%1s-%2hz-%3.%4").arg(seconds).arg(hz).arg(sampleRate).arg(extension);
    return sharedMedia(name, [&](const QString& path) {
        vdtest::MediaSpec media;
        media.seconds = seconds;
        media.video = false;
        media.audioFrequency = hz;
        media.sampleRate = sampleRate;
        return vdtest::makeMedia(path, media);
    });
}

// A PNG of one colour.
inline QString pictureFile(const QColor& colour, QSize size)
{
    const QString name =
        QStringLiteral("picture-%1-%2x%3.png").arg(colour.name().mid(1)).arg(size.width()).arg(size.height());
    return sharedMedia(name, [&](const QString& path) { return vdtest::filledImage(colour, size).save(path); });
}

struct SubtitleCue
{
    double start = 0;
    double end = 0;
    QString text;
};

// Writes an SRT file of the cues; false when it cannot.
inline bool writeSrt(const QString& path, const QList<SubtitleCue>& cues)
{
    QByteArray text;
    for (qsizetype index = 0; index < cues.size(); ++index) {
        text += QStringLiteral("%1\n%2 --> %3\n%4\n\n")
                    .arg(index + 1)
                    .arg(engine::srtTimeString(cues[index].start), engine::srtTimeString(cues[index].end), cues[index].text)
                    .toUtf8();
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// ---------------------------------------------------------------------------
// Projects

// A project of the engine's model in a folder of its own. Frames are in
// project pixels with y up, as the model keeps them; `pictureRect` turns one
// into the place it takes in a written picture (y down).
class ExportProject
{
public:
    ExportProject(const QString& folder, QSize size, double fps = 30)
        : m_size(size)
    {
        QDir().mkpath(folder);
        project = engine::QVProject::create();
        project->setProjectPath(folder);
        project->setFps(fps);
        project->setVideoSize(size.width(), size.height());
    }

    QSize size() const { return m_size; }

    // Adds tracks until there are at least `count`.
    void ensureTracks(int count)
    {
        while (project->tracks().size() < count)
            project->addTrack();
    }

    // A movie clip on `track` from `start` for `duration` seconds of its file.
    engine::QVSourcePtr addClip(const QString& path, double start, double duration, int track = 0)
    {
        ensureTracks(track + 1);
        auto clip = engine::QVVideoSource::sourceWithFilePath(path, true);
        clip->setDuration(duration);
        project->addSource(clip, start, track, engine::QVProject::QVSourceHandleTypeNone);
        return clip;
    }

    // A still picture used as a clip.
    engine::QVSourcePtr addPictureClip(const QString& path, double start, double duration, int track = 0)
    {
        ensureTracks(track + 1);
        auto clip = engine::QVImageSource::sourceWithFilePath(path);
        clip->setSubType(engine::QVSource::ClipSubType);
        clip->setDuration(duration);
        project->addSource(clip, start, track, engine::QVProject::QVSourceHandleTypeNone);
        return clip;
    }

    // A picture annotation (a sticker) over the clips at `frame` (project
    // pixels, y up).
    engine::QVSourcePtr addPictureAnnotation(const QString& path, const QRectF& frame, double start,
                                             double duration)
    {
        auto picture = engine::QVImageSource::sourceWithFilePath(path);
        picture->setSubType(engine::QVSource::StickerSubType);
        picture->setOriginalSize(frame.size());
        picture->setDuration(duration);
        project->addSource(picture, start, 0, engine::QVProject::QVSourceHandleTypeNone);
        // Placed after adding: adding lays a new source out in the canvas.
        picture->setBaseFrame(frame);
        picture->setScalePoint(QPointF(1, 1));
        return picture;
    }

    // A text annotation of `colour` at `frame` (project pixels, y up), its
    // letters `height` pixels high.
    engine::QVSourcePtr addText(const QString& text, const QRectF& frame, double start, double duration,
                                const QColor& colour = Qt::white, double height = 0)
    {
        auto source = engine::QVTextSource::create();
        source->setText(text);
        source->parameter()->textParameter()->setTextColor(colour);
        source->parameter()->textParameter()->setTextFont(
            engine::QVTextParameter::defaultFont(height > 0 ? height : frame.height() * 0.5));
        source->setDuration(duration);
        project->addSource(source, start, 0, engine::QVProject::QVSourceHandleTypeNone);
        source->setBaseFrame(frame);
        source->setScalePoint(QPointF(1, 1));
        return source;
    }

    // A music source (sound only) from `start`.
    engine::QVSourcePtr addMusic(const QString& path, double start, double duration)
    {
        auto music = engine::QVAudioSource::sourceWithFilePath(path, true);
        music->setSubType(engine::QVSource::MusicSubType);
        music->setDuration(duration);
        project->addSource(music, start, 0, engine::QVProject::QVSourceHandleTypeNone);
        return music;
    }

    // The cues as the project's subtitle (an SRT file, added as the editor
    // adds one), in `colour`, letters `pixels` high.
    void addSubtitle(const QList<SubtitleCue>& cues, const QColor& colour = Qt::white, int pixels = 20)
    {
        const QString path = QDir(project->projectPath()).filePath(QStringLiteral("subtitle.srt"));
        ASSERT_TRUE(writeSrt(path, cues));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        project->addSubtitlesFormFilePath(path, 0, font, std::nullopt, colour);
    }

    // Where a frame of the model (y up) lands in a picture of `pictureSize`
    // (y down), the project scaled to fill it.
    QRect pictureRect(const QRectF& frame, QSize pictureSize) const
    {
        const double sx = double(pictureSize.width()) / m_size.width();
        const double sy = double(pictureSize.height()) / m_size.height();
        return QRectF(frame.x() * sx, (m_size.height() - frame.bottom()) * sy, frame.width() * sx,
                      frame.height() * sy)
            .toRect();
    }

    engine::QVProjectPtr project;

private:
    QSize m_size;
};

// ---------------------------------------------------------------------------
// Running an export

// The arguments of a movie or audio export.
struct ExportSettings
{
    QSizeF size{320, 180};
    float fps = 30;
    QString videoCodec = QStringLiteral("H264");
    int videoBitRate = 1000;
    QString audioCodec = QStringLiteral("AAC"); // empty: no sound
    int audioBitRate = 128;
    int sampleRate = 44100;
    QString channel = QStringLiteral("Stereo");
};

struct ProgressReport
{
    float progress = 0;
    float remaining = 0;
    bool onMainThread = false;
};

// What the caller of an export saw. Shared with the blocks given to the
// exporter, so that a late delivery finds it alive.
struct ExportRecord
{
    std::mutex mutex;
    std::vector<ProgressReport> progress;
    int completions = 0;
    bool success = false;
    std::optional<platform::Error> error;
    bool completedOnMainThread = false;
    // Runs on the thread of each progress report (the export's queue).
    std::function<void(float progress)> onProgress;

    std::vector<ProgressReport> progressCopy()
    {
        std::lock_guard lock(mutex);
        return progress;
    }
    int completionCount()
    {
        std::lock_guard lock(mutex);
        return completions;
    }
    float lastProgress()
    {
        std::lock_guard lock(mutex);
        return progress.empty() ? 0.0f : progress.back().progress;
    }
};

// One export, started and watched from the main thread.
class ExportRun
{
public:
    explicit ExportRun(const engine::QVProjectPtr& project)
        : exporter(engine::QVExport::initWithProject(project))
        , record(std::make_shared<ExportRecord>())
    {
    }

    engine::QVExport::ProgressHandler progressHandler() const
    {
        return [record = record](float progress, float remaining) {
            const bool onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            std::function<void(float)> hook;
            {
                std::lock_guard lock(record->mutex);
                record->progress.push_back({progress, remaining, onMain});
                hook = record->onProgress;
            }
            if (hook)
                hook(progress);
        };
    }

    engine::QVExport::CompletedHandler completedHandler() const
    {
        return [record = record](bool success, const std::optional<platform::Error>& error) {
            std::lock_guard lock(record->mutex);
            ++record->completions;
            if (record->completions == 1) {
                record->success = success;
                record->error = error;
                record->completedOnMainThread =
                    QThread::currentThread() == QCoreApplication::instance()->thread();
            }
        };
    }

    void start(const QString& path, const ExportSettings& settings)
    {
        outputPath = path;
        exporter->exportWithPath({.path = path,
                                  .outputSize = settings.size,
                                  .fps = settings.fps,
                                  .videoCodec = settings.videoCodec,
                                  .videoBitRate = settings.videoBitRate,
                                  .audioCodec = settings.audioCodec.isEmpty() ? QString() : settings.audioCodec,
                                  .audioBitRate = settings.audioBitRate,
                                  .sampleRate = settings.sampleRate,
                                  .channel = settings.channel},
                                 progressHandler(), completedHandler());
    }

    void startGif(const QString& path, QSizeF size, float fps)
    {
        outputPath = path;
        exporter->exportGifWithPath(path, size, fps, progressHandler(), completedHandler());
    }

    // Spins the main loop until the first completion; false on timeout.
    bool waitForCompletion(int timeoutMs = 120000)
    {
        return vdtest::waitUntil([this] { return record->completionCount() > 0; }, timeoutMs);
    }

    // After the completion: gives a second one the chance to arrive (the
    // writer's and finishing steps post to the main queue).
    void settle(int ms = 300)
    {
        vdtest::waitForMainQueue();
        vdtest::spin(ms);
        vdtest::waitForMainQueue();
    }

    bool succeeded() const { return record->completions > 0 && record->success && !record->error; }

    // "domain/code: message" of the first completion's error, for messages.
    QString errorText() const
    {
        if (!record->error)
            return QStringLiteral("no error");
        return QStringLiteral("%1/%2: %3")
            .arg(record->error->domain)
            .arg(record->error->code)
            .arg(record->error->message());
    }

    engine::QVExportPtr exporter;
    std::shared_ptr<ExportRecord> record;
    QString outputPath;
};

// ---------------------------------------------------------------------------
// Reading the written file

struct ProbedStream
{
    QString type; // "video", "audio", "subtitle"
    QString codec;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    double startTime = 0;
    double duration = 0;
    qint64 frames = -1; // counted by decoding (video only)
    QString language;
};

struct ProbedFile
{
    bool ok = false;
    QString format;
    double duration = 0;
    QList<ProbedStream> streams;

    const ProbedStream* first(const QString& type) const
    {
        for (const ProbedStream& stream : streams) {
            if (stream.type == type)
                return &stream;
        }
        return nullptr;
    }
    // "format duration: type codec WxH rate frames, ..." for failure messages.
    std::string describe() const
    {
        QStringList parts;
        for (const ProbedStream& stream : streams) {
            parts << QStringLiteral("%1 %2 %3x%4 %5Hz %6 frames from %7 for %8")
                         .arg(stream.type, stream.codec)
                         .arg(stream.width)
                         .arg(stream.height)
                         .arg(stream.sampleRate)
                         .arg(stream.frames)
                         .arg(stream.startTime)
                         .arg(stream.duration);
        }
        return QStringLiteral("%1 %2 s: %3").arg(format).arg(duration).arg(parts.join(", ")).toStdString();
    }
    int count(const QString& type) const
    {
        return int(std::count_if(streams.begin(), streams.end(),
                                 [&type](const ProbedStream& stream) { return stream.type == type; }));
    }
};

inline QJsonObject ffprobeJson(const QStringList& arguments)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), QStringList{"-v", "error", "-of", "json"} + arguments);
    if (!ffprobe.waitForFinished(120000) || ffprobe.exitStatus() != QProcess::NormalExit || ffprobe.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
}

// ffprobe's view of the file; with `countFrames`, video streams are decoded
// whole to count their pictures.
inline ProbedFile probeFile(const QString& path, bool countFrames = true)
{
    QStringList arguments{"-show_format", "-show_streams"};
    if (countFrames)
        arguments << "-count_frames";
    arguments << path;
    const QJsonObject json = ffprobeJson(arguments);
    ProbedFile file;
    if (json.isEmpty())
        return file;
    file.ok = true;
    const QJsonObject format = json.value("format").toObject();
    file.format = format.value("format_name").toString();
    file.duration = format.value("duration").toString().toDouble();
    for (const QJsonValue& value : json.value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        ProbedStream probed;
        probed.type = stream.value("codec_type").toString();
        probed.codec = stream.value("codec_name").toString();
        probed.width = stream.value("width").toInt();
        probed.height = stream.value("height").toInt();
        probed.sampleRate = stream.value("sample_rate").toString().toInt();
        probed.channels = stream.value("channels").toInt();
        probed.startTime = stream.value("start_time").toString().toDouble();
        probed.duration = stream.value("duration").toString().toDouble();
        if (stream.contains("nb_read_frames"))
            probed.frames = stream.value("nb_read_frames").toString().toLongLong();
        probed.language = stream.value("tags").toObject().value("language").toString();
        file.streams << probed;
    }
    return file;
}

// The packets of the first stream of a kind ("v", "a"), in file order.
struct ProbedPacket
{
    double pts = 0;
    double duration = 0;
};

inline QList<ProbedPacket> probePackets(const QString& path, const QString& kind)
{
    const QJsonObject json =
        ffprobeJson({"-select_streams", kind + ":0", "-show_entries", "packet=pts_time,duration_time", path});
    QList<ProbedPacket> packets;
    for (const QJsonValue& value : json.value("packets").toArray()) {
        const QJsonObject packet = value.toObject();
        packets << ProbedPacket{packet.value("pts_time").toString().toDouble(),
                                packet.value("duration_time").toString().toDouble()};
    }
    std::sort(packets.begin(), packets.end(),
              [](const ProbedPacket& a, const ProbedPacket& b) { return a.pts < b.pts; });
    return packets;
}

// Where the stream of a kind ends: the latest packet end; -1 without packets.
inline double streamEnd(const QString& path, const QString& kind)
{
    double end = -1;
    for (const ProbedPacket& packet : probePackets(path, kind))
        end = std::max(end, packet.pts + packet.duration);
    return end;
}

// The length of the first sound stream as the `ffmpeg` program decodes it
// (encoder delay and padding taken off as the file says): its samples over
// its rate. -1 when it cannot be decoded.
inline double decodedSoundSeconds(const QString& file, int sampleRate)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", file, "-map",
                                            "0:a:0", "-ac", "1", "-ar", QString::number(sampleRate), "-f", "s16le",
                                            "-"});
    qint64 bytes = 0;
    while (ffmpeg.state() != QProcess::NotRunning || ffmpeg.bytesAvailable() > 0) {
        ffmpeg.waitForReadyRead(1000);
        bytes += ffmpeg.readAllStandardOutput().size();
        if (ffmpeg.state() == QProcess::NotRunning && ffmpeg.bytesAvailable() == 0)
            break;
    }
    ffmpeg.waitForFinished(120000);
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return -1;
    return double(bytes / 2) / sampleRate;
}

// Whether sound decoded to `soundSeconds` ends within one audio frame of
// `pictureEnd`: the writer's sound may stray by up to a frame, and the
// encoder fills its last frame with silence, which decoding keeps.
inline ::testing::AssertionResult soundEndsWithPicture(double soundSeconds, double pictureEnd, double audioFrameSeconds)
{
    constexpr double kSlack = 1e-3;
    if (soundSeconds >= pictureEnd - audioFrameSeconds - kSlack &&
        soundSeconds <= pictureEnd + 2 * audioFrameSeconds + kSlack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the sound lasts " << soundSeconds << " s, the picture ends at "
                                         << pictureEnd << " s (audio frames of " << audioFrameSeconds << " s)";
}

// The picture of `file` at `seconds` as the `ffmpeg` program decodes it (an
// accurate seek), or a null image.
inline QImage decodedPicture(const QString& file, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-nostdin", "-ss", QString::number(seconds, 'f', 4), "-i",
                  file, "-frames:v", "1", "-f", "image2pipe", "-c:v", "png", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return {};
    return QImage::fromData(ffmpeg.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// The mean colour of a rectangle of a picture (clipped to the picture).
inline QColor meanColour(const QImage& picture, const QRect& area)
{
    const QRect inside = area & picture.rect();
    if (inside.isEmpty())
        return {};
    double red = 0, green = 0, blue = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    }
    const double count = double(inside.width()) * inside.height();
    return QColor(qRound(red / count), qRound(green / count), qRound(blue / count));
}

// A rectangle shrunk by `margin` pixels on every side, to look at its inside
// away from edges that filtering and 4:2:0 sampling soften.
inline QRect insideOf(const QRect& area, int margin = 4)
{
    return area.adjusted(margin, margin, -margin, -margin);
}

// How many pixels of a rectangle are near `colour`.
inline int pixelsNear(const QImage& picture, const QRect& area, const QColor& colour, int tolerance = 48)
{
    int count = 0;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += vdtest::closeColour(picture.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    }
    return count;
}

// The loop count of a GIF's application extension; -1 when it has none.
inline int gifLoopCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf("NETSCAPE2.0");
    if (at < 0 || at + 16 > bytes.size())
        return -1;
    // Block size 3, sub-block id 1, then the count, little-endian.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData()) + at + 11;
    if (data[0] != 3 || data[1] != 1)
        return -1;
    return data[2] | (data[3] << 8);
}

// The files of a folder (hidden ones too) but `keep`: after a failed export
// its output folder holds nothing new, no partial file included.
inline QStringList leftoverFiles(const QString& folder, const QString& keep = {})
{
    QStringList left;
    for (const QFileInfo& info :
         QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (info.fileName() == keep)
            continue;
        left << info.fileName();
    }
    return left;
}

// ---------------------------------------------------------------------------
// Test bases

// What every whole-export test has: the engine set up, a fresh folder for
// the project and the outputs, and the render path it forces.
class ProjectExportBase
{
protected:
    // Forces `path` until the test ends.
    void choosePath(ExportPath path)
    {
        m_path = path;
        pathChoice.emplace(path);
    }
    ExportPath chosenPath() const { return m_path; }
    bool isOpenGLPath() const { return m_path == ExportPath::OpenGL; }

    QString filePath(const QString& name) const { return folder.filePath(name); }
    QString projectFolder() const { return folder.filePath(QStringLiteral("project")); }
    QString outputFolder() const
    {
        const QString path = folder.filePath(QStringLiteral("out"));
        QDir().mkpath(path);
        return path;
    }
    QString outputPath(const QString& name) const { return QDir(outputFolder()).filePath(name); }

    // Deliveries still queued for a finished export reach its records
    // through shared pointers; they run before the next test.
    void finishExportTest()
    {
        vdtest::waitForMainQueue();
        pathChoice.reset();
    }

    ExportEngine engineSetUp;
    QTemporaryDir folder;
    std::optional<ExportPathChoice> pathChoice;

private:
    ExportPath m_path = ExportPath::Compute;
};

// A test run on each render path (the parameter). OpenGL is required: both
// paths draw with it.
class ProjectExportFixture : public ::testing::TestWithParam<ExportPath>, protected ProjectExportBase
{
protected:
    void SetUp() override
    {
        REQUIRE_OPENGL();
        ASSERT_TRUE(folder.isValid());
        choosePath(GetParam());
    }
    void TearDown() override { finishExportTest(); }
};

} // namespace exporttest
