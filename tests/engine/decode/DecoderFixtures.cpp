#include "DecoderFixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace decodetest {

namespace {

struct FixtureRecipe
{
    QString source;   // a fixture given to ffmpeg as input first, or none
    QStringList args; // the rest of the command line before the output
};

QStringList testPattern(int width, int height, double rate, double seconds)
{
    return {"-f", "lavfi", "-i",
            QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4").arg(width).arg(height).arg(rate).arg(seconds)};
}

QStringList sineTone(double seconds)
{
    return {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)};
}

QStringList h264(const QString& preset, int keyInterval)
{
    return {"-c:v", "libx264", "-preset", preset, "-g", QString::number(keyInterval), "-pix_fmt", "yuv420p"};
}

const QMap<QString, FixtureRecipe>& fixtureRecipes()
{
    static const QMap<QString, FixtureRecipe> recipes = [] {
        QMap<QString, FixtureRecipe> r;
        const QStringList h264Sound = testPattern(320, 240, 25, 4) + sineTone(4) + h264("veryfast", 25)
                                      + QStringList{"-c:a", "aac", "-shortest"};
        for (const QString container : {"mp4", "mov", "mkv"}) {
            r["h264." + container] = {{}, h264Sound};
            r["hevc." + container] = {
                {}, testPattern(320, 240, 25, 2) + QStringList{"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                                                               "keyint=25:min-keyint=25:log-level=none", "-pix_fmt",
                                                               "yuv420p"}};
            r["mpeg4." + container] = {{}, testPattern(320, 240, 25, 2) + QStringList{"-c:v", "mpeg4", "-g", "25", "-q:v", "4"}};
        }
        r["vp9.webm"] = {{}, testPattern(320, 240, 25, 2)
                                 + QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-g",
                                               "25", "-b:v", "300k"}};
        r["mpeg2.mpg"] = {{}, testPattern(320, 240, 25, 2) + QStringList{"-c:v", "mpeg2video", "-g", "12", "-q:v", "4"}};
        r["9.9s.mp4"] = {{}, testPattern(320, 240, 30, 9.9) + h264("ultrafast", 30)};
        r["0.6s.mp4"] = {{}, testPattern(320, 240, 30, 0.6) + h264("ultrafast", 30)};
        r["rotated.mp4"] = {"h264.mp4", {"-c", "copy", "-metadata:s:v:0", "rotate=90"}};
        // Matroska keeps tags of any other spelling as they are.
        r["rotated450.mkv"] = {"h264.mkv", {"-c", "copy", "-metadata:s:v:0", "Rotate=450"}};
        r["rotated-90.mkv"] = {"h264.mkv", {"-c", "copy", "-metadata:s:v:0", "Rotate=-90"}};
        r["120fps.mp4"] = {{}, testPattern(320, 240, 120, 2) + h264("ultrafast", 120)};
        r["longgop.mp4"] = {{}, testPattern(640, 360, 120, 10) + h264("ultrafast", 100000)
                                    + QStringList{"-x264-params", "scenecut=0:keyint=infinite"}};
        r["yuv422p.mkv"] = {{}, testPattern(320, 240, 25, 1)
                                    + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv422p"}};
        r["flash.swf"] = {{}, testPattern(320, 240, 25, 2) + QStringList{"-c:v", "flv", "-f", "swf"}};
        r["raw.h264"] = {{}, testPattern(320, 240, 25, 2) + h264("ultrafast", 25) + QStringList{"-f", "h264"}};
        r["tags.mp3"] = {{}, sineTone(3)
                                 + QStringList{"-c:a", "libmp3lame", "-metadata", "artist=Lark Trio", "-metadata",
                                               "title=Morning \x1b[31mRed", "-metadata", "album=Fields",
                                               "-metadata", "TYER=2019"}};
        r["cover.mp3"] = {"tags.mp3", {"-i", "PICTURE", "-map", "0", "-map", "1", "-c:a", "copy", "-c:v", "png",
                                       "-disposition:v", "attached_pic"}};
        r["picture.png"] = {{}, testPattern(64, 48, 1, 1) + QStringList{"-frames:v", "1"}};
        return r;
    }();
    return recipes;
}

QMutex decoderMessagesMutex;
QStringList decoderMessageLines;
QtMessageHandler previousMessageHandler = nullptr;

void collectDecoderMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && qstrcmp(context.category, "vd.decode") == 0) {
        const QMutexLocker lock(&decoderMessagesMutex);
        decoderMessageLines << message;
        return;
    }
    previousMessageHandler(type, context, message);
}

QString fixtureFolder()
{
    return QCoreApplication::applicationDirPath() + "/decoder-fixtures";
}

QByteArray runFFmpeg(const QStringList& args, QString* errors = nullptr)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin"} + args);
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        if (errors)
            *errors = QString::fromLocal8Bit(ffmpeg.readAllStandardError());
        return {};
    }
    return ffmpeg.readAllStandardOutput();
}

} // namespace

QString decoderFixture(const QString& name)
{
    const auto recipe = fixtureRecipes().constFind(name);
    if (recipe == fixtureRecipes().cend()) {
        ADD_FAILURE() << "no fixture " << name.toStdString();
        return {};
    }
    QStringList args;
    if (!recipe->source.isEmpty()) {
        const QString source = decoderFixture(recipe->source);
        if (source.isEmpty())
            return {};
        args << "-i" << source;
    }
    for (const QString& arg : recipe->args)
        args << (arg == "PICTURE" ? decoderFixture("picture.png") : arg);
    // The recipe is part of the name, so that a changed recipe makes a new file.
    const QByteArray key = QCryptographicHash::hash(args.join('\n').toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    const QString path = QStringLiteral("%1/%2-%3").arg(fixtureFolder(), QString::fromLatin1(key), name);
    if (QFile::exists(path))
        return path;
    QDir().mkpath(fixtureFolder());
    // Made under a name of this process, then renamed: test processes that
    // run at once never see half a file.
    const QString partial =
        QStringLiteral("%1/partial-%2-%3").arg(fixtureFolder()).arg(QCoreApplication::applicationPid()).arg(name);
    QString errors;
    runFFmpeg(QStringList{"-y"} + args + QStringList{partial}, &errors);
    if (!QFile::exists(partial) || QFileInfo(partial).size() == 0) {
        ADD_FAILURE() << "ffmpeg could not make " << name.toStdString() << ": " << errors.toStdString();
        return {};
    }
    QFile::rename(partial, path);
    QFile::remove(partial);
    return path;
}

DecoderMessages::DecoderMessages()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vd.decode.info=true"));
    const QMutexLocker lock(&decoderMessagesMutex);
    decoderMessageLines.clear();
    previousMessageHandler = qInstallMessageHandler(collectDecoderMessage);
}

DecoderMessages::~DecoderMessages()
{
    qInstallMessageHandler(previousMessageHandler);
}

QStringList DecoderMessages::lines() const
{
    const QMutexLocker lock(&decoderMessagesMutex);
    return decoderMessageLines;
}

// The decoder asks for bit-exact decoding (the same IDCT on every machine).
const QStringList kDecoderFlags{"-flags", "+bitexact", "-flags2", "+fast"};

QByteArray referencePicture(const QString& path, double seconds)
{
    return runFFmpeg(kDecoderFlags + QStringList{"-ss", QString::number(seconds, 'f', 6), "-i", path, "-frames:v", "1",
                                                 "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
}

QByteArray referencePictureAtIndex(const QString& path, int frame)
{
    return runFFmpeg(kDecoderFlags + QStringList{"-i", path, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(frame),
                                                 "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
}

QByteArray referencePictures(const QString& path)
{
    return runFFmpeg(kDecoderFlags + QStringList{"-i", path, "-map", "0:v:0", "-vsync", "passthrough", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
}

QByteArray recordPicture(const engine::AVFrameData& record)
{
    if (!record.plane0 || !record.plane1 || !record.plane2 || record.width <= 0 || record.height <= 0)
        return {};
    const int chromaWidth = (record.width + 1) / 2;
    const int chromaHeight = (record.height + 1) / 2;
    QByteArray picture;
    picture.reserve(record.width * record.height + 2 * chromaWidth * chromaHeight);
    const auto appendPlane = [&picture](const std::uint8_t* plane, int stride, int width, int height) {
        for (int y = 0; y < height; ++y)
            picture.append(reinterpret_cast<const char*>(plane) + qsizetype(y) * stride, width);
    };
    appendPlane(record.plane0, record.stride0, record.width, record.height);
    appendPlane(record.plane1, record.stride1, chromaWidth, chromaHeight);
    appendPlane(record.plane2, record.stride2, chromaWidth, chromaHeight);
    return picture;
}

} // namespace decodetest
