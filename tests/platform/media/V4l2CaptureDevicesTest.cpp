// The cameras among the video nodes, from the answers real drivers gave
// (replayed), and how a chosen format reaches FFmpeg's v4l2 input.

#include "platform/media/DeviceInput.h"
#include "platform/media/V4l2DeviceList.h"

#include "support/RecordedV4l2Devices.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace platform::media;

namespace {

QStringList formatTexts(const QList<CaptureDeviceFormat>& formats)
{
    QStringList texts;
    for (const CaptureDeviceFormat& f : formats)
        texts.append(QStringLiteral("%1 %2x%3 %4-%5")
                         .arg(f.pixelFormat)
                         .arg(f.dimensions.width())
                         .arg(f.dimensions.height())
                         .arg(f.minFrameRate)
                         .arg(f.maxFrameRate));
    return texts;
}

TEST(V4l2CaptureDevices, OffersTheNodesThatCaptureByTheirCardNames)
{
    vdtest::ReplayedV4l2Io io;
    const QList<CaptureDevice::Description> devices = V4l2DeviceList::descriptions(io);
    EXPECT_EQ(io.openCount, 0) << "every node it opened is closed again";

    struct Expected
    {
        QString path;
        QString name;
        TransportType transport;
        QStringList formats;
    };
    const QStringList usbCamera{"mjpeg 640x480 15-30", "yuyv422 640x480 30-30", "mjpeg 1280x960 15-30"};
    // Metadata nodes (video1, video3), the node that refuses to open
    // (video11) and the loopback nothing feeds (video12) are not offered;
    // nodes come in number order, not in the folder's.
    const QList<Expected> expected{
        {"/dev/video0",
         "Integrated Camera: Integrated C",
         TransportType::USB,
         {"mjpeg 320x240 30-30", "yuyv422 320x240 30-30", "mjpeg 640x480 15-30", "yuyv422 640x480 15-30",
          "yuyv422 1280x720 10-10", "mjpeg 1280x720 30-30", "yuyv422 1920x1080 5-5",
          "mjpeg 1920x1080 30-30"}},
        {"/dev/video2", "HD USB Camera", TransportType::USB, usbCamera},
        {"/dev/video4", "HD USB Camera (2)", TransportType::USB, usbCamera},
        // Its size range gives the common sizes on its grid, its interval
        // range the rates from 1 to 60.
        {"/dev/video10",
         "Dummy video device (0x0000)",
         TransportType::Virtual,
         {"yuyv422 320x240 1-60", "yuyv422 640x480 1-60", "yuyv422 1280x720 1-60", "yuyv422 1920x1080 1-60"}},
    };
    ASSERT_EQ(devices.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected.at(i).path.toStdString());
        const CaptureDevice::Description& device = devices.at(i);
        EXPECT_EQ(device.uniqueID, expected.at(i).path);
        EXPECT_EQ(device.localizedName, expected.at(i).name);
        EXPECT_EQ(device.transportType, expected.at(i).transport);
        EXPECT_EQ(device.mediaTypes, QList<MediaType>{MediaType::Video});
        EXPECT_EQ(formatTexts(device.formats), expected.at(i).formats);
        EXPECT_EQ(device.source.inputFormat, QStringLiteral("v4l2"));
        EXPECT_EQ(device.source.url, expected.at(i).path);
    }
}

// A node whose capture formats the capture path cannot read (a camera that
// gives only H.264 or a Bayer pattern) is not offered: it could not record.
TEST(V4l2CaptureDevices, ANodeWithNoReadableFormatIsLeftOut)
{
    vdtest::RecordedV4l2Node bayer{QStringLiteral("/dev/video0"),
                                   0,
                                   "Raw Sensor",
                                   "platform:sensor",
                                   vdtest::recorded_v4l2::kUvcVideoNode | V4L2_CAP_DEVICE_CAPS,
                                   vdtest::recorded_v4l2::kUvcVideoNode,
                                   {{V4L2_BUF_TYPE_VIDEO_CAPTURE,
                                     V4L2_PIX_FMT_SBGGR10,
                                     {vdtest::recorded_v4l2::at({1920, 1080}, {30})}}}};
    vdtest::ReplayedV4l2Io io({bayer});
    EXPECT_TRUE(V4l2DeviceList::descriptions(io).isEmpty());
}

// The format a session opens reaches FFmpeg's v4l2 input as its encoding,
// size and rate; without a choice the last listed is opened.
TEST(V4l2CaptureDevices, TheActiveFormatIsTheOneTheInputAsksFor)
{
    vdtest::ReplayedV4l2Io io;
    const auto device = std::make_shared<CaptureDevice>(V4l2DeviceList::descriptions(io).first());
    const auto options = [&] {
        return DeviceInput::create(device)->sourceSpec().options;
    };

    QMap<QString, QString> expected{
        {"input_format", "mjpeg"}, {"video_size", "1920x1080"}, {"framerate", "30"}};
    EXPECT_EQ(options(), expected);
    ASSERT_TRUE(device->setActiveFormatIndex(3));
    expected = {{"input_format", "yuyv422"}, {"video_size", "640x480"}, {"framerate", "30"}};
    EXPECT_EQ(options(), expected);
}

} // namespace
