#include "platform/media/V4l2DeviceList.h"

#include "platform/media/MediaLog.h"

#include <QHash>

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace platform::media {

namespace {

struct Encoding
{
    uint32_t fourcc;
    const char* name; // FFmpeg's pixel format or codec name
};

// The encodings FFmpeg's v4l2 input reads and the capture path decodes.
constexpr Encoding kEncodings[] = {
    {V4L2_PIX_FMT_YUYV, "yuyv422"}, {V4L2_PIX_FMT_UYVY, "uyvy422"}, {V4L2_PIX_FMT_MJPEG, "mjpeg"},
    {V4L2_PIX_FMT_JPEG, "mjpeg"},   {V4L2_PIX_FMT_NV12, "nv12"},    {V4L2_PIX_FMT_YUV420, "yuv420p"},
    {V4L2_PIX_FMT_RGB24, "rgb24"},  {V4L2_PIX_FMT_BGR24, "bgr24"},  {V4L2_PIX_FMT_GREY, "gray"},
};

// Offered from a driver's size range, where they lie on its grid.
constexpr QSize kCommonSizes[] = {{320, 240}, {640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}};

const char* encodingName(uint32_t fourcc)
{
    for (const Encoding& encoding : kEncodings) {
        if (encoding.fourcc == fourcc)
            return encoding.name;
    }
    return nullptr;
}

bool isCompressed(const CaptureDeviceFormat& format)
{
    return format.pixelFormat == QLatin1String("mjpeg");
}

QString fixedText(const __u8* text, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text),
                             int(strnlen(reinterpret_cast<const char*>(text), size)))
        .trimmed();
}

double rateOf(const v4l2_fract& interval)
{
    return interval.numerator > 0 ? double(interval.denominator) / interval.numerator : 0;
}

// An open node; closed when it goes.
class Node
{
public:
    Node(V4l2Io& io, int fd) : m_io(io), m_fd(fd) {}
    ~Node() { m_io.close(m_fd); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    template <typename T> bool ask(unsigned long request, T& argument)
    {
        return m_io.ioctl(m_fd, request, &argument) == 0;
    }

private:
    V4l2Io& m_io;
    const int m_fd;
};

QList<QSize> frameSizes(Node& node, uint32_t fourcc)
{
    QList<QSize> sizes;
    v4l2_frmsizeenum size{};
    size.pixel_format = fourcc;
    for (size.index = 0; node.ask(VIDIOC_ENUM_FRAMESIZES, size); ++size.index) {
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes.append(QSize(int(size.discrete.width), int(size.discrete.height)));
            continue;
        }
        const v4l2_frmsize_stepwise& range = size.stepwise;
        const auto onGrid = [](int value, __u32 min, __u32 max, __u32 step) {
            return value >= int(min) && value <= int(max) &&
                   (step <= 1 || (value - int(min)) % int(step) == 0);
        };
        for (const QSize common : kCommonSizes) {
            if (onGrid(common.width(), range.min_width, range.max_width, range.step_width) &&
                onGrid(common.height(), range.min_height, range.max_height, range.step_height))
                sizes.append(common);
        }
        if (sizes.isEmpty())
            sizes.append(QSize(int(range.max_width), int(range.max_height)));
        break; // a range is the only answer
    }
    return sizes;
}

// The lowest and highest frame rate at one size; zeros when the driver does
// not say.
std::pair<double, double> frameRates(Node& node, uint32_t fourcc, QSize size)
{
    double lowest = 0;
    double highest = 0;
    v4l2_frmivalenum interval{};
    interval.pixel_format = fourcc;
    interval.width = __u32(size.width());
    interval.height = __u32(size.height());
    for (interval.index = 0; node.ask(VIDIOC_ENUM_FRAMEINTERVALS, interval); ++interval.index) {
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            const double rate = rateOf(interval.discrete);
            lowest = lowest > 0 ? std::min(lowest, rate) : rate;
            highest = std::max(highest, rate);
            continue;
        }
        // The longest interval is the lowest rate.
        return {rateOf(interval.stepwise.max), rateOf(interval.stepwise.min)};
    }
    return {lowest, highest};
}

QList<CaptureDeviceFormat> formats(Node& node)
{
    QList<CaptureDeviceFormat> result;
    v4l2_fmtdesc description{};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (description.index = 0; node.ask(VIDIOC_ENUM_FMT, description); ++description.index) {
        const char* name = encodingName(description.pixelformat);
        if (!name)
            continue;
        for (const QSize size : frameSizes(node, description.pixelformat)) {
            const auto [lowest, highest] = frameRates(node, description.pixelformat, size);
            result.append({size, lowest, highest, 0, 0, QString::fromLatin1(name)});
        }
    }
    const auto area = [](const CaptureDeviceFormat& f) {
        return qint64(f.dimensions.width()) * f.dimensions.height();
    };
    std::stable_sort(result.begin(), result.end(),
                     [&](const CaptureDeviceFormat& a, const CaptureDeviceFormat& b) {
                         if (area(a) != area(b))
                             return area(a) < area(b);
                         if (a.maxFrameRate != b.maxFrameRate)
                             return a.maxFrameRate < b.maxFrameRate;
                         return isCompressed(a) && !isCompressed(b);
                     });
    // A driver that lists JPEG and MJPEG gives the same formats twice.
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

TransportType transportOf(const QString& busInfo)
{
    if (busInfo.startsWith(QLatin1String("usb-")))
        return TransportType::USB;
    if (busInfo.contains(QLatin1String("v4l2loopback")))
        return TransportType::Virtual;
    return TransportType::BuiltIn;
}

int nodeNumber(const QString& path)
{
    qsizetype digits = path.size();
    while (digits > 0 && path.at(digits - 1).isDigit())
        --digits;
    return path.mid(digits).toInt();
}

std::optional<CaptureDevice::Description> describe(V4l2Io& io, const QString& path)
{
    const int fd = io.open(path);
    if (fd < 0) {
        qCWarning(lcMedia) << "The video node" << path << "cannot be opened:" << strerror(-fd);
        return std::nullopt;
    }
    Node node(io, fd);
    v4l2_capability capability{};
    if (!node.ask(VIDIOC_QUERYCAP, capability))
        return std::nullopt;
    const __u32 caps =
        (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
        return std::nullopt;
    CaptureDevice::Description description;
    description.formats = formats(node);
    if (description.formats.isEmpty()) {
        qCInfo(lcMedia) << "The video node" << path << "offers no picture format the capture path reads";
        return std::nullopt;
    }
    description.uniqueID = path;
    description.localizedName = fixedText(capability.card, sizeof capability.card);
    if (description.localizedName.isEmpty())
        description.localizedName = path.section(QLatin1Char('/'), -1);
    description.mediaTypes = {MediaType::Video};
    description.transportType = transportOf(fixedText(capability.bus_info, sizeof capability.bus_info));
    description.source = {QStringLiteral("v4l2"), path, {}};
    return description;
}

} // namespace

QList<CaptureDevice::Description> V4l2DeviceList::descriptions(V4l2Io& io)
{
    QStringList paths = io.nodePaths();
    std::sort(paths.begin(), paths.end(),
              [](const QString& a, const QString& b) { return nodeNumber(a) < nodeNumber(b); });
    QList<CaptureDevice::Description> result;
    QHash<QString, int> seen;
    for (const QString& path : paths) {
        std::optional<CaptureDevice::Description> description = describe(io, path);
        if (!description)
            continue;
        const int count = ++seen[description->localizedName];
        if (count > 1)
            description->localizedName += QStringLiteral(" (%1)").arg(count);
        result.append(*std::move(description));
    }
    return result;
}

} // namespace platform::media
