#include "support/MovieChecks.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>

namespace vdtest {

QStringList topLevelBoxes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList boxes;
    qint64 at = 0;
    while (at < file.size()) {
        file.seek(at);
        const QByteArray header = file.read(16);
        quint64 size = header.size() >= 8 ? qFromBigEndian<quint32>(header.constData()) : 0;
        if (size == 1 && header.size() == 16)
            size = qFromBigEndian<quint64>(header.constData() + 8);
        else if (size == 0 && header.size() >= 8)
            size = quint64(file.size() - at); // runs to the end of the file
        if (size < 8 || at + qint64(size) > file.size())
            return boxes << QStringLiteral("partial");
        boxes << QString::fromLatin1(header.mid(4, 4));
        at += qint64(size);
    }
    return boxes;
}

DecodedStream decodeStream(const QString& path, StreamKind kind)
{
    // Each frame keeps its own time (no output frame rate that could give two
    // frames the same time), so that only the file's faults are reported, and
    // the time reached counts from the start of the file, also for a stream
    // that starts late.
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-v", "error", "-copyts", "-start_at_zero", "-i", path, "-map",
                            kind == StreamKind::Picture ? "0:v:0" : "0:a:0", "-enc_time_base", "-1", "-f",
                            "null", "-progress", "pipe:1", "-"});
    DecodedStream decoded;
    if (!ffmpeg.waitForFinished(120000)) {
        decoded.errors = QStringLiteral("ffmpeg did not finish");
        return decoded;
    }
    decoded.errors = QString::fromLocal8Bit(ffmpeg.readAllStandardError()).trimmed();
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        decoded.errors += QStringLiteral(" (ffmpeg exit code %1)").arg(ffmpeg.exitCode());
    // The progress report's last time is where decoding ended.
    static const QRegularExpression time(QStringLiteral("out_time_us=(\\d+)"));
    auto matches = time.globalMatch(QString::fromLatin1(ffmpeg.readAllStandardOutput()));
    while (matches.hasNext())
        decoded.seconds = matches.next().captured(1).toDouble() / 1e6;
    return decoded;
}

std::vector<float> monoSound(const QString& path, int sampleRate)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar",
                            QString::number(sampleRate), "-f", "s16le", "-acodec", "pcm_s16le", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0)
        return {};
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    std::vector<float> sound(size_t(bytes.size()) / 2);
    for (size_t i = 0; i < sound.size(); ++i)
        sound[i] = float(qFromLittleEndian<qint16>(bytes.constData() + 2 * i)) / 32768.0f;
    return sound;
}

} // namespace vdtest
