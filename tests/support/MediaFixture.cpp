#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace vdtest {

bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    const bool ok = ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
                    ffmpeg.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << ffmpeg.readAll().toStdString();
    return ok;
}

bool makeMedia(const QString& path, const MediaSpec& spec, QString* log)
{
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    const QString duration = QString::number(spec.seconds, 'f', 3);
    if (spec.video) {
        args << "-f" << "lavfi" << "-i"
             << QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
                    .arg(spec.width).arg(spec.height).arg(spec.frameRate).arg(duration);
    }
    if (spec.audioFrequency > 0) {
        args << "-f" << "lavfi" << "-i"
             << QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                    .arg(spec.audioFrequency).arg(spec.sampleRate).arg(duration);
        args << "-ac" << QString::number(spec.channels);
    }
    if (spec.video && !spec.videoFilter.isEmpty())
        args << "-vf" << spec.videoFilter;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (spec.video && (suffix == "mp4" || suffix == "mov" || suffix == "mkv" || suffix == "m4v"))
        args << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p";
    if (spec.audioFrequency > 0 && (suffix == "mp4" || suffix == "mov" || suffix == "m4a" || suffix == "mkv"))
        args << "-c:a" << "aac";
    if (spec.fragmentSeconds > 0) {
        args << "-movflags" << "+frag_keyframe+empty_moov";
        if (spec.video)
            args << "-g" << QString::number(std::max(1, int(spec.frameRate * spec.fragmentSeconds)));
        else
            args << "-frag_duration" << QString::number(qint64(spec.fragmentSeconds * 1e6));
    }
    args << path;

    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", args);
    const bool finished = ffmpeg.waitForFinished(120000);
    if (log)
        *log = QString::fromLocal8Bit(ffmpeg.readAll());
    return finished && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

bool makeCutOffMovie(const QString& path, MediaSpec spec, double keptFraction, QString* log)
{
    if (spec.fragmentSeconds <= 0)
        spec.fragmentSeconds = 1;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!makeMedia(path, spec, log))
        return false;
    QFile file(path);
    return file.resize(qint64(double(file.size()) * keptFraction));
}

} // namespace vdtest
