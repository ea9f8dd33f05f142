#include "SubtitleFiles.h"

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
