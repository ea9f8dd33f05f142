#pragma once

#include "support/Images.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace vdtest {

// A movie whose pictures tell apart at a glance, keyed as the program's own
// recordings are, and each of its pictures as FFmpeg decodes it. The pattern
// carries a white bar that moves 20 pixels a picture; a key frame comes every
// 45 pictures, so a fast seek shows a picture up to 1.5 s before the one
// asked for. A shown picture is the exact one when it is nearer to that
// picture than to the ones before and after it.
class ExactFrames
{
public:
    static constexpr double kFrameRate = 30;
    static constexpr int kKeyFrameInterval = 45;
    // The size pictures are compared at: the bar stays a few pixels wide.
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 90;

    // Writes the movie at `path` (640x360 with a tone) and decodes its
    // pictures beside it.
    bool make(const QString& path, double seconds)
    {
        const QString duration = QString::number(seconds, 'f', 3);
        if (!runFfmpeg({"-f", "lavfi", "-i",
                        QStringLiteral("testsrc2=size=640x360:rate=%1:duration=%2").arg(kFrameRate).arg(duration),
                        "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(duration), "-vf",
                        QStringLiteral("drawbox=x='mod(t*%1*20,600)':y=0:w=40:h=ih:color=white:t=fill")
                            .arg(kFrameRate),
                        "-c:v", "libx264", "-preset", "ultrafast", "-g", QString::number(kKeyFrameInterval),
                        "-sc_threshold", "0", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path}))
            return false;
        return decode(path);
    }
    // The pictures of a movie someone else made (an export, say).
    bool decode(const QString& path)
    {
        const QString folder = path + QStringLiteral(".frames");
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder) ||
            !runFfmpeg({"-i", path, "-vf", QStringLiteral("scale=%1:%2").arg(kWidth).arg(kHeight), "-vsync",
                        "passthrough", folder + "/%05d.png"}))
            return false;
        m_frames.clear();
        for (const QString& name : QDir(folder).entryList({"*.png"}, QDir::Files, QDir::Name))
            m_frames << small(QImage(folder + '/' + name));
        return !m_frames.isEmpty();
    }

    int count() const { return int(m_frames.size()); }
    const QImage& frame(int index) const { return m_frames.at(std::clamp(index, 0, count() - 1)); }
    // The picture a player shows at `time` of the movie: the last that
    // starts at or before it, or within the millisecond after it, which
    // players count as due.
    static int indexAt(double time) { return int(std::floor((time + 1e-3) * kFrameRate)); }
    const QImage& at(double time) const { return frame(indexAt(time)); }

    // `picture` at the size the pictures are compared at.
    static QImage small(const QImage& picture)
    {
        return picture.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    }
    double difference(const QImage& picture, int index) const
    {
        return meanChannelDifference(small(picture), frame(index));
    }
    // Whether `picture` is nearer to the picture at `time` than to the
    // pictures before and after it.
    bool shows(const QImage& picture, double time) const
    {
        const int index = indexAt(time);
        const QImage shown = small(picture);
        const double exact = meanChannelDifference(shown, frame(index));
        for (int other : {index - 1, index + 1}) {
            if (other >= 0 && other < count() && meanChannelDifference(shown, frame(other)) <= exact)
                return false;
        }
        return true;
    }
    // The index of the picture `picture` is nearest to among all.
    int nearest(const QImage& picture) const
    {
        const QImage shown = small(picture);
        int nearest = 0;
        double least = 256;
        for (int i = 0; i < count(); ++i) {
            const double d = meanChannelDifference(shown, m_frames[i]);
            if (d < least) {
                least = d;
                nearest = i;
            }
        }
        return nearest;
    }
    // Which picture `picture` is nearest to, and how near it is to the one
    // at `time`: for failure messages.
    std::string describe(const QImage& picture, double time) const
    {
        const QImage shown = small(picture);
        const int nearest = this->nearest(picture);
        const double least = meanChannelDifference(shown, m_frames[nearest]);
        const int index = indexAt(time);
        return QStringLiteral("at %1 s (picture %2, difference %3) the shown picture is nearest to picture %4 "
                              "(difference %5)")
            .arg(time)
            .arg(index)
            .arg(meanChannelDifference(shown, frame(index)))
            .arg(nearest)
            .arg(least)
            .toStdString();
    }

private:
    QVector<QImage> m_frames;
};

} // namespace vdtest
