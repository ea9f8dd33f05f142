#pragma once

// Video nodes as their drivers answered the describing ioctls, and a
// V4l2Io that replays those answers: a laptop's UVC camera (MJPEG and YUYV
// at several sizes) with its metadata node, two identical USB cameras of a
// 4:3 picture, a v4l2loopback device a program feeds (its sizes and rates
// as ranges) and one nothing feeds yet, and a node that refuses to open.
// The answers follow what these drivers give: the UVC driver reduces its
// 100 ns intervals (333333/10000000 becomes 1/30) and names its cards in at
// most 31 bytes; its metadata node answers only for metadata buffers.

#include "platform/media/V4l2Io.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace vdtest {

struct RecordedV4l2Size
{
    // A discrete size, or a range when `range` is set.
    QSize size;
    std::optional<v4l2_frmsize_stepwise> range;
    // Discrete intervals, or one range.
    QList<v4l2_fract> intervals;
    std::optional<v4l2_frmival_stepwise> intervalRange;
};

struct RecordedV4l2Format
{
    uint32_t type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    uint32_t fourcc = 0;
    QList<RecordedV4l2Size> sizes;
};

struct RecordedV4l2Node
{
    QString path;
    int openError = 0; // errno of a refused open
    const char* card = "";
    const char* busInfo = "";
    uint32_t capabilities = 0;
    uint32_t deviceCaps = 0;
    QList<RecordedV4l2Format> formats;
};

namespace recorded_v4l2 {

constexpr uint32_t kUvcCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING |
                              V4L2_CAP_EXT_PIX_FORMAT | V4L2_CAP_DEVICE_CAPS;
constexpr uint32_t kUvcVideoNode = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
constexpr uint32_t kUvcMetadataNode = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
constexpr uint32_t kLoopbackNode = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_READWRITE |
                                   V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;

inline RecordedV4l2Size at(QSize size, QList<int> rates)
{
    RecordedV4l2Size s;
    s.size = size;
    for (int rate : rates)
        s.intervals.append({1, uint32_t(rate)});
    return s;
}

inline RecordedV4l2Node uvcMetadata(const QString& path, const char* card, const char* bus)
{
    return {path,
            0,
            card,
            bus,
            kUvcCaps,
            kUvcMetadataNode,
            {{V4L2_BUF_TYPE_META_CAPTURE, V4L2_META_FMT_UVC, {}}}};
}

inline QList<RecordedV4l2Node> nodes()
{
    const char* laptop = "Integrated Camera: Integrated C";
    const char* laptopBus = "usb-0000:00:14.0-8";
    const char* usb = "HD USB Camera";
    const RecordedV4l2Node laptopCamera{
        QStringLiteral("/dev/video0"),
        0,
        laptop,
        laptopBus,
        kUvcCaps,
        kUvcVideoNode,
        {{V4L2_BUF_TYPE_VIDEO_CAPTURE,
          V4L2_PIX_FMT_MJPEG,
          {at({1280, 720}, {30}), at({320, 240}, {30}), at({640, 480}, {30, 15}), at({1920, 1080}, {30})}},
         {V4L2_BUF_TYPE_VIDEO_CAPTURE,
          V4L2_PIX_FMT_YUYV,
          {at({640, 480}, {30, 15}), at({320, 240}, {30}), at({1280, 720}, {10}), at({1920, 1080}, {5})}}}};
    const auto usbCamera = [&](const QString& path, const char* bus) {
        return RecordedV4l2Node{path,
                                0,
                                usb,
                                bus,
                                kUvcCaps,
                                kUvcVideoNode,
                                {{V4L2_BUF_TYPE_VIDEO_CAPTURE,
                                  V4L2_PIX_FMT_MJPEG,
                                  {at({640, 480}, {30, 25, 15}), at({1280, 960}, {30, 15})}},
                                 {V4L2_BUF_TYPE_VIDEO_CAPTURE, V4L2_PIX_FMT_YUYV, {at({640, 480}, {30})}}}};
    };
    RecordedV4l2Size fedRange;
    fedRange.range = v4l2_frmsize_stepwise{48, 1920, 8, 32, 1080, 8};
    fedRange.intervalRange = v4l2_frmival_stepwise{{1, 60}, {1, 1}, {1, 1}};
    const RecordedV4l2Node fedLoopback{QStringLiteral("/dev/video10"),
                                       0,
                                       "Dummy video device (0x0000)",
                                       "platform:v4l2loopback-000",
                                       kLoopbackNode | V4L2_CAP_DEVICE_CAPS,
                                       kLoopbackNode,
                                       {{V4L2_BUF_TYPE_VIDEO_CAPTURE, V4L2_PIX_FMT_YUYV, {fedRange}}}};
    const RecordedV4l2Node idleLoopback{QStringLiteral("/dev/video12"),
                                        0,
                                        "Dummy video device (0x0001)",
                                        "platform:v4l2loopback-001",
                                        kLoopbackNode | V4L2_CAP_DEVICE_CAPS,
                                        kLoopbackNode,
                                        {}};
    RecordedV4l2Node refused;
    refused.path = QStringLiteral("/dev/video11");
    refused.openError = EACCES;
    // Listed out of order, as a folder listing may give them.
    return {fedLoopback,
            usbCamera(QStringLiteral("/dev/video4"), "usb-0000:00:14.0-2"),
            laptopCamera,
            uvcMetadata(QStringLiteral("/dev/video1"), laptop, laptopBus),
            refused,
            usbCamera(QStringLiteral("/dev/video2"), "usb-0000:00:14.0-1"),
            uvcMetadata(QStringLiteral("/dev/video3"), usb, "usb-0000:00:14.0-1"),
            idleLoopback};
}

} // namespace recorded_v4l2

// Answers the describing ioctls from recorded nodes; the descriptor is the
// node's place in the list. Counts the descriptors still open.
class ReplayedV4l2Io final : public platform::media::V4l2Io
{
public:
    explicit ReplayedV4l2Io(QList<RecordedV4l2Node> nodes = recorded_v4l2::nodes())
        : m_nodes(std::move(nodes))
    {}

    int openCount = 0;

    QStringList nodePaths() override
    {
        QStringList paths;
        for (const RecordedV4l2Node& node : m_nodes)
            paths.append(node.path);
        return paths;
    }

    int open(const QString& path) override
    {
        for (qsizetype i = 0; i < m_nodes.size(); ++i) {
            if (m_nodes.at(i).path != path)
                continue;
            if (m_nodes.at(i).openError)
                return -m_nodes.at(i).openError;
            ++openCount;
            return int(i);
        }
        return -ENOENT;
    }

    void close(int) override { --openCount; }

    int ioctl(int fd, unsigned long request, void* argument) override
    {
        if (fd < 0 || fd >= m_nodes.size())
            return -EBADF;
        const RecordedV4l2Node& node = m_nodes.at(fd);
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* cap = static_cast<v4l2_capability*>(argument);
            *cap = {};
            std::strncpy(reinterpret_cast<char*>(cap->driver), "replayed", sizeof cap->driver);
            std::strncpy(reinterpret_cast<char*>(cap->card), node.card, sizeof cap->card);
            std::strncpy(reinterpret_cast<char*>(cap->bus_info), node.busInfo, sizeof cap->bus_info);
            cap->capabilities = node.capabilities;
            cap->device_caps = node.deviceCaps;
            return 0;
        }
        case VIDIOC_ENUM_FMT: {
            auto* desc = static_cast<v4l2_fmtdesc*>(argument);
            QList<const RecordedV4l2Format*> ofType;
            for (const RecordedV4l2Format& format : node.formats) {
                if (format.type == desc->type)
                    ofType.append(&format);
            }
            if (desc->index >= uint32_t(ofType.size()))
                return -EINVAL;
            desc->pixelformat = ofType.at(desc->index)->fourcc;
            return 0;
        }
        case VIDIOC_ENUM_FRAMESIZES: {
            auto* size = static_cast<v4l2_frmsizeenum*>(argument);
            const RecordedV4l2Format* format = formatOf(node, size->pixel_format);
            if (!format || size->index >= uint32_t(format->sizes.size()))
                return -EINVAL;
            const RecordedV4l2Size& recorded = format->sizes.at(size->index);
            if (recorded.range) {
                if (size->index > 0)
                    return -EINVAL;
                size->type = recorded.range->step_width == 1 ? V4L2_FRMSIZE_TYPE_CONTINUOUS
                                                             : V4L2_FRMSIZE_TYPE_STEPWISE;
                size->stepwise = *recorded.range;
            } else {
                size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
                size->discrete = {uint32_t(recorded.size.width()), uint32_t(recorded.size.height())};
            }
            return 0;
        }
        case VIDIOC_ENUM_FRAMEINTERVALS: {
            auto* interval = static_cast<v4l2_frmivalenum*>(argument);
            const RecordedV4l2Format* format = formatOf(node, interval->pixel_format);
            if (!format)
                return -EINVAL;
            const QSize asked(int(interval->width), int(interval->height));
            for (const RecordedV4l2Size& recorded : format->sizes) {
                if (recorded.range) {
                    const v4l2_frmsize_stepwise& r = *recorded.range;
                    if (asked.width() < int(r.min_width) || asked.width() > int(r.max_width) ||
                        asked.height() < int(r.min_height) || asked.height() > int(r.max_height) ||
                        interval->index > 0 || !recorded.intervalRange)
                        return -EINVAL;
                    interval->type = V4L2_FRMIVAL_TYPE_CONTINUOUS;
                    interval->stepwise = *recorded.intervalRange;
                    return 0;
                }
                if (recorded.size != asked)
                    continue;
                if (interval->index >= uint32_t(recorded.intervals.size()))
                    return -EINVAL;
                interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
                interval->discrete = recorded.intervals.at(interval->index);
                return 0;
            }
            return -EINVAL;
        }
        default:
            return -ENOTTY;
        }
    }

private:
    static const RecordedV4l2Format* formatOf(const RecordedV4l2Node& node, uint32_t fourcc)
    {
        for (const RecordedV4l2Format& format : node.formats) {
            if (format.type == V4L2_BUF_TYPE_VIDEO_CAPTURE && format.fourcc == fourcc)
                return &format;
        }
        return nullptr;
    }

    QList<RecordedV4l2Node> m_nodes;
};

} // namespace vdtest
