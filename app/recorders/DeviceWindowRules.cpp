#include "app/recorders/DeviceWindowRules.h"

#include "platform/foundation/Localized.h"

#include <algorithm>
#include <cmath>

namespace app::DeviceWindowRules {

namespace {

using platform::localized;

// Rounds to the nearest whole point, halves to even.
int nearest(double value)
{
    return int(std::nearbyint(value));
}

// Both sides shrunk by one factor so that `size` fits `bounds`; as it is
// when it fits already.
QSize shrunkToFit(double width, double height, QSize bounds)
{
    if (width > bounds.width() || height > bounds.height()) {
        const double k = std::min(bounds.width() / width, bounds.height() / height);
        return {nearest(width * k), nearest(height * k)};
    }
    return {nearest(width), nearest(height)};
}

} // namespace

QSize fittedSize(QSize picture, QSize visible)
{
    if (picture.isEmpty())
        return {};
    const QSize fitted = shrunkToFit(picture.width(), picture.height(), visible);
    return fitted.isEmpty() ? QSize() : fitted;
}

QRect fittedFrame(QSize size, const QRect& area)
{
    return {area.x() + (area.width() - size.width()) / 2, area.y(), size.width(), size.height()};
}

QSize resizedSize(QSize proposed, bool alertShown, QSize picture, QSize screen)
{
    if (alertShown)
        return proposed.expandedTo(kAlertMinimumSize);
    if (picture.isEmpty())
        return proposed;
    const double aspect = double(picture.width()) / double(picture.height());
    const int height = nearest(proposed.width() / aspect);
    return shrunkToFit(proposed.width(), height, screen);
}

const QStringList& frameRateTitles()
{
    static const QStringList titles{
        QStringLiteral("15fps"), QStringLiteral("23.976fps"), QStringLiteral("24fps"),
        QStringLiteral("25fps"), QStringLiteral("29.97fps"),  QStringLiteral("30fps"),
        QStringLiteral("50fps"), QStringLiteral("59.97fps"),  QStringLiteral("60fps")};
    return titles;
}

QStringList orderTitles()
{
    return {localized("On Top"), localized("On Bottom")};
}

QList<RecorderMenuGroups::Group> menuGroups(const MenuState& state)
{
    using namespace RecorderMenuGroups;
    QList<Group> groups{
        {localized("iOS Dedudo Order"), orderTitles(), std::nullopt},
        {localized("iOS Devices"), state.deviceNames, state.device},
    };
    if (state.withQuality)
        groups.append(qualityGroup(localized("Quality"), state.exportQuality));
    groups.append(groupSelecting(QStringLiteral("FPS"), frameRateTitles(), state.selectFPS));
    return groups;
}

std::optional<MenuGroup> menuGroupAt(qint64 index, bool withQuality)
{
    QList<MenuGroup> order{MenuGroup::Order, MenuGroup::Devices};
    if (withQuality)
        order.append(MenuGroup::Quality);
    order.append(MenuGroup::FrameRate);
    if (index < 0 || index >= order.size())
        return std::nullopt;
    return order.at(index);
}

QString errorTitle(bool deviceAttached, bool fileExists, const QString& deviceName)
{
    if (!deviceAttached)
        return localized(
            "Recording interrupted. Please check the connection. Do you want to save the clips?");
    if (fileExists)
        return localized("Something wrong with %1 recording, Please keep your iPhone/iPad screen orientation "
                         "locked in case it is interrupted.")
            .arg(deviceName);
    return localized("Something wrong... Please keep your device active.");
}

} // namespace app::DeviceWindowRules
