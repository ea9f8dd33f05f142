#include "app/capture/RecordingQuality.h"

#include "platform/media/CaptureSession.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace app::RecordingQuality {

using namespace platform::media;

Target target(int quality, QSize inputSize, QSize deviceSize,
              const std::function<bool(const QString&)>& acceptsPreset)
{
    Target t;
    if (quality == 0) {
        t.box = !inputSize.isEmpty() ? inputSize : !deviceSize.isEmpty() ? deviceSize : QSize(7680, 4320);
        t.sourceSize = true;
        t.preset = kSessionPresetHigh;
    } else if (quality == 1) {
        t.box = QSize(1920, 1080);
        t.preset = kSessionPresetHigh;
    } else {
        struct Step
        {
            const QString& preset;
            QSize box;
        };
        const Step ladder[] = {{kSessionPreset1280x720, {1280, 720}}, {kSessionPreset960x540, {960, 540}},
                               {kSessionPreset640x480, {640, 480}},   {kSessionPreset352x288, {352, 288}},
                               {kSessionPreset320x240, {320, 240}},   {kSessionPresetLow, {320, 240}}};
        t.box = QSize(1280, 720);
        t.preset = kSessionPreset1280x720;
        for (const Step& step : ladder) {
            if (!acceptsPreset || acceptsPreset(step.preset)) {
                t.box = step.box;
                t.preset = step.preset;
                break;
            }
        }
    }
    return t;
}

int cameraFormatIndex(const QList<CaptureDeviceFormat>& formats, QSize box, double fps)
{
    const auto fits = [&](QSize size) {
        return std::max(size.width(), size.height()) <= std::max(box.width(), box.height()) &&
               std::min(size.width(), size.height()) <= std::min(box.width(), box.height());
    };
    const bool anyFits = std::any_of(formats.begin(), formats.end(),
                                     [&](const CaptureDeviceFormat& f) { return fits(f.dimensions); });
    // Compared as tuples: reaches the rate, the rate when it does not, the
    // area (its opposite when nothing fits), the place in the list.
    const auto rank = [&](qsizetype i) {
        const CaptureDeviceFormat& f = formats.at(i);
        const bool reaches = f.maxFrameRate >= fps - 0.5;
        const qint64 area = qint64(f.dimensions.width()) * f.dimensions.height();
        return std::tuple(reaches, reaches ? 0.0 : f.maxFrameRate, anyFits ? area : -area, i);
    };
    int best = -1;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        if (anyFits && !fits(formats.at(i).dimensions))
            continue;
        if (best < 0 || rank(i) > rank(best))
            best = int(i);
    }
    return best;
}

double bitRateFactor(int compressLevel, bool sourceSize)
{
    const double factor = compressLevel == 0 ? 2.0 : compressLevel == 2 ? 9.0 : 4.0;
    return sourceSize ? factor * 1.2 : factor;
}

int maxKeyFrameInterval(int compressLevel)
{
    return compressLevel == 0 ? 90 : compressLevel == 2 ? 15 : 45;
}

qint64 averageBitRate(QSize box, int compressLevel, bool sourceSize)
{
    return qint64(double(box.width()) * box.height() * bitRateFactor(compressLevel, sourceSize));
}

QSize orientedBox(QSize box, QSize source)
{
    if (!source.isEmpty() && source.width() <= source.height() && box.width() > box.height())
        return box.transposed();
    return box;
}

QSize cameraSize(QSize box, QSize source)
{
    if (source.isEmpty())
        return box;
    if (source.width() <= box.width() && source.height() <= box.height())
        return source;
    const QSize scaled = source.scaled(box, Qt::KeepAspectRatio);
    return {scaled.width() & ~1, scaled.height() & ~1};
}

WindowBox windowBox(QSize imageSize, int quality, bool needBestResolution)
{
    WindowBox result;
    result.keepBestResolution = needBestResolution;
    const QSize source = imageSize.isEmpty() ? QSize(1280, 960) : imageSize;
    const int cap = quality == 0 ? 4320 : quality == 1 ? 1080 : 720;
    const float scale = float(std::min(source.width(), source.height())) / float(cap);
    const QSize scaled(int(std::lround(source.width() / scale)), int(std::lround(source.height() / scale)));
    if (scaled.width() <= source.width() && scaled.height() <= source.height()) {
        result.box = scaled;
        if (needBestResolution && float(source.width()) * 0.5f / float(scaled.width()) > 0.8f)
            result.keepBestResolution = false;
    } else {
        result.box = source;
    }
    return result;
}

bool useHignQuality(const QString& productName)
{
    QString name = productName.toUpper();
    if (name.isEmpty() || name.contains(QLatin1String("ADP")))
        return true;
    for (const char* word : {"Macmini", "MacBookPro", "MacBookAir", "MacPro", "iMac", "MacBook"})
        name.remove(QString::fromLatin1(word).toUpper());
    return name.section(QLatin1Char(','), 0, 0).toInt() > 8;
}

} // namespace app::RecordingQuality
