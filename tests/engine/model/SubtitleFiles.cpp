#include "SubtitleFiles.h"

#include <QFile>
#include <QProcess>

namespace subtitlefiles {

QByteArray bytesOf(const QString& text, LineEnds ends, bool bom)
{
    QString converted = text;
    if (ends == LineEnds::CRLF)
        converted.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QByteArray bytes = converted.toUtf8();
    if (bom)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString ffmpegAsSrt(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", path, "-f", "srt", "-"});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0)
        return {};
    return QString::fromUtf8(ffmpeg.readAllStandardOutput());
}

} // namespace subtitlefiles
