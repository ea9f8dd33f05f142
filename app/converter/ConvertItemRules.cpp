#include "app/converter/ConvertItemRules.h"

#include "app/base/SnapwellModel.h"
#include "app/base/VideoParams.h"
#include "app/converter/ConvertTask.h"
#include "app/ui/HexColors.h"

#include <cmath>

namespace app {

namespace {

constexpr double kMegabytesPerGigabyte = 1024;
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

} // namespace

ConvertItemRules::State ConvertItemRules::stateFor(std::int32_t status, bool outputExists)
{
    switch (status) {
    case ConvertTask::Ready:
        return State::Ready;
    case ConvertTask::Succeeded:
        return outputExists ? State::Succeeded : State::Ready;
    case ConvertTask::Waiting:
        return State::Waiting;
    case ConvertTask::Converting:
        return State::Converting;
    case ConvertTask::Failed:
        return State::Failed;
    default:
        return State::Hidden;
    }
}

ConvertItemRules::Look ConvertItemRules::lookFor(State state)
{
    const QColor accent = HexColors::accentColor();
    const QColor warning = HexColors::hex("#FF4A61");
    Look look;
    switch (state) {
    case State::Hidden:
        break;
    case State::Ready:
        look = {ConvertBGView | EditView | AudioPopView,
                QStringLiteral("Convert"),
                accent,
                1,
                accent,
                HexColors::colorWithRGB(0x3B99FC, 0.1),
                42,
                0,
                {},
                {},
                {}};
        break;
    case State::Waiting:
        look = {ConvertBGView | ConvertStatusBtn | ConvertStatusLabel,
                QStringLiteral("Cancel"),
                HexColors::colorWithRGB(0xFFFFFF, 0.6),
                1,
                HexColors::colorWithRGB(0xFFFFFF, 0.6),
                Qt::transparent,
                36,
                13,
                QStringLiteral("Waiting..."),
                HexColors::colorWithRGB(0xFFFFFF, 0.87),
                QStringLiteral("upgrade_ic_time")};
        break;
    case State::Converting:
        look = {ConvertBGView | ConvertTimeLabel | ProgressField | ProgressView,
                QStringLiteral("Cancel"),
                HexColors::colorWithRGB(0xFFFFFF, 0.6),
                1,
                HexColors::colorWithRGB(0xFFFFFF, 0.6),
                Qt::transparent,
                42,
                0,
                {},
                {},
                {}};
        break;
    case State::Succeeded:
        look = {ConvertBGView | ConvertStatusLabel | ConvertStatusBtn,
                QStringLiteral("Open Folder"),
                HexColors::colorWithRGB(0xFFFFFF, 0.87),
                0,
                accent,
                accent,
                36,
                13,
                QStringLiteral("Succeeded"),
                HexColors::hex("#1988FF"),
                QStringLiteral("convert_ic_progress_success")};
        break;
    case State::Failed:
        look = {ConvertBGView | ConvertStatusLabel | ConvertStatusBtn | EditView | AudioPopView,
                QStringLiteral("Retry"),
                warning,
                1,
                warning,
                Qt::transparent,
                36,
                13,
                QStringLiteral("Failed"),
                warning,
                QStringLiteral("convert_ic_progress_warning")};
        break;
    }
    return look;
}

bool ConvertItemRules::isMenuItemEnabled(MenuItem item, std::int32_t status, qsizetype jobsInQueue)
{
    switch (item) {
    case MenuItem::ConvertNow:
        return status != ConvertTask::Converting && status != ConvertTask::Succeeded;
    case MenuItem::RemoveCurrentTask:
        return status != ConvertTask::Converting;
    case MenuItem::ClearAll:
        return !(status == ConvertTask::Converting && jobsInQueue == 1);
    case MenuItem::Play:
    case MenuItem::OpenFileLocation:
        return true;
    }
    return true;
}

QString ConvertItemRules::sizeText(double megabytes)
{
    if (megabytes > kMegabytesPerGigabyte)
        return QString::asprintf("%.2f %s", megabytes / kMegabytesPerGigabyte, "G");
    return QString::asprintf("%.2f %s", megabytes, "M");
}

QString ConvertItemRules::fileSizeText(std::uint64_t bytes)
{
    return sizeText(double(bytes) / kBytesPerMegabyte);
}

QString ConvertItemRules::lengthText(float seconds)
{
    return SnapwellModel::videoLengthPlaceholdStringWithDuration(std::trunc(double(seconds)));
}

QString ConvertItemRules::pictureSizeText(double width, double height)
{
    return QString::asprintf("%.0fx%.0f", width, height);
}

QString ConvertItemRules::formatText(const QString& fileType)
{
    return fileType.isEmpty() ? QStringLiteral("MP4") : fileType;
}

std::uint64_t ConvertItemRules::estimatedVideoKbps(const VideoParams& output, const VideoParams& input,
                                                   double outputWidth, double outputHeight)
{
    const std::uint64_t rate = output.videoBitRate();
    if (rate == VideoParams::kSourceVideoBitRate)
        return input.videoBitRate();
    if (rate == 0)
        return output.defaultVideoKPSForVideoSize(QSizeF(outputWidth, outputHeight), output.qualityIndex())
            .toULongLong();
    return rate;
}

double ConvertItemRules::estimatedMegabytes(std::uint64_t videoKbps, std::uint64_t audioKbps, double seconds)
{
    return double(videoKbps + audioKbps) * 0.125 * seconds / 1024.0;
}

} // namespace app
