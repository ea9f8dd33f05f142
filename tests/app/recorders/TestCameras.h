#pragma once

#include "platform/media/CaptureDevice.h"

#include "support/Images.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>

namespace app::test_cameras {

// A camera made of FFmpeg's colour sources, in the capture layer while the
// object lives: its picture's left half is `left` and its right half
// `right`, so that a mirrored picture shows as one. Plain colours come
// through scaling and encoding unchanged, where a moving pattern would not.
class TwoColourCamera
{
public:
    static inline const QColor kMagenta = QColor(255, 0, 255);
    static inline const QColor kYellow = QColor(255, 255, 0);

    TwoColourCamera(const QString& uniqueID, const QString& name, const QColor& left, const QColor& right,
                    QSize size = QSize(640, 480), int rate = 25)
        : m_uniqueID(uniqueID)
    {
        platform::media::CaptureDevice::Description description;
        description.uniqueID = uniqueID;
        description.localizedName = name;
        description.mediaTypes = {platform::media::MediaType::Video};
        description.transportType = platform::media::TransportType::USB;
        description.formats = {{size, double(rate), double(rate), 0, 0, {}}};
        description.source = {QStringLiteral("lavfi"),
                              QStringLiteral("color=c=0x%1:size=%3x%4:rate=%5,"
                                             "drawbox=x=%6:y=0:w=%6:h=%4:color=0x%2:t=fill,"
                                             "format=bgra,realtime")
                                  .arg(rgbHex(left), rgbHex(right))
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(rate)
                                  .arg(size.width() / 2),
                              {}};
        device = std::make_shared<platform::media::CaptureDevice>(description);
        platform::media::CaptureDeviceRegistry::addDevice(device);
    }
    ~TwoColourCamera() { platform::media::CaptureDeviceRegistry::removeDevice(m_uniqueID); }
    TwoColourCamera(const TwoColourCamera&) = delete;
    TwoColourCamera& operator=(const TwoColourCamera&) = delete;

    platform::media::CaptureDevicePtr device;

private:
    static QString rgbHex(const QColor& colour) { return colour.name().mid(1).toUpper(); }

    QString m_uniqueID;
};

// Whether the part of `image` at `box` shows a two-colour camera picture:
// `left` in its left quarter, `right` in its right quarter (sampled along
// a row in its lower half, clear of the camera window's mirror button, a
// little in from the box's edges).
inline bool showsCameraPicture(const QImage& image, const QRect& box, const QColor& left, const QColor& right,
                               int tolerance = 40)
{
    const int y = box.top() + box.height() * 2 / 3;
    const int inset = std::max(3, box.width() / 10);
    const int quarter = box.width() / 4;
    for (int x = box.left() + inset; x < box.left() + quarter; ++x) {
        if (!vdtest::closeColour(image.pixelColor(x, y), left, tolerance))
            return false;
    }
    for (int x = box.right() - quarter; x <= box.right() - inset; ++x) {
        if (!vdtest::closeColour(image.pixelColor(x, y), right, tolerance))
            return false;
    }
    return true;
}

} // namespace app::test_cameras
