#include "NumberedMovies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>

namespace decodetest {

namespace {
constexpr int kNumberGridCells = 4;
} // namespace

QString numberedMovie(const QString& name, int width, int height, int fps, double seconds)
{
    static QMutex making;
    const QMutexLocker lock(&making);
    const QString folder = QCoreApplication::applicationDirPath() + "/numbered-media";
    const QString path = folder + "/" + name;
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    const QString partial = folder + "/partial-" + name;
    const QString pattern =
        QStringLiteral("color=c=black:s=%1x%2:r=%3:d=%4,format=gray,"
                       "geq=lum='255*mod(floor(N/pow(2,floor(X*%5/W)+%5*floor(Y*%5/H))),2)'")
            .arg(width)
            .arg(height)
            .arg(fps)
            .arg(seconds)
            .arg(kNumberGridCells);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i", pattern,
                            "-c:v", "libx264", "-preset", "veryfast", "-crf", "12", "-g", QString::number(fps),
                            "-bf", "2", "-pix_fmt", "yuv420p", partial});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0 || !QFile::rename(partial, path))
        return {};
    return path;
}

int shownFrameNumber(const QImage& picture)
{
    if (picture.isNull())
        return -1;
    int number = 0;
    for (int row = 0; row < kNumberGridCells; ++row) {
        for (int column = 0; column < kNumberGridCells; ++column) {
            const int x = (2 * column + 1) * picture.width() / (2 * kNumberGridCells);
            const int y = (2 * row + 1) * picture.height() / (2 * kNumberGridCells);
            if (qGray(picture.pixel(x, y)) > 128)
                number |= 1 << (column + kNumberGridCells * row);
        }
    }
    return number;
}

} // namespace decodetest
