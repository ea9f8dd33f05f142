#include "app/recorders/AudioSourceMenuRules.h"

#include "platform/foundation/Localized.h"

namespace app {

bool AudioSourceMenuRules::isOlderDriverName(const QString& name)
{
    static const QStringList names{QStringLiteral("Snap Well Computer Audio"),
                                   QStringLiteral("Vidlark Computer Audio"),
                                   QStringLiteral("BlackHole 2ch"),
                                   QStringLiteral("BlackHole 16ch"),
                                   QStringLiteral("Soundflower (64ch)"),
                                   QStringLiteral("Soundflower (2ch)"),
                                   QStringLiteral("Vidlark Audio Device")};
    return names.contains(name);
}

QString AudioSourceMenuRules::driverSuffix(bool driverPresent, bool olderDriverSeen)
{
    if (driverPresent)
        return {};
    const QString prompt = olderDriverSeen ? platform::localized("Need to update plug-in")
                                           : platform::localized("No virtual device");
    return QStringLiteral("(%1)").arg(prompt);
}

float AudioSourceMenuRules::defaultInputVolumeFor(int kind)
{
    return kind == 2 ? 0.15f : 1.0f;
}

AudioSourceMenuRules::Menu AudioSourceMenuRules::menuFor(const QStringList& deviceNames, int chosenDevice,
                                                         int kind, bool hasDriver, bool canPopWindow)
{
    return buildMenu(deviceNames, chosenDevice, kind, hasDriver, canPopWindow, true);
}

AudioSourceMenuRules::Menu AudioSourceMenuRules::soundWindowMenuFor(const QStringList& deviceNames,
                                                                    int chosenDevice, int kind, bool hasDriver,
                                                                    bool canPopWindow)
{
    return buildMenu(deviceNames, chosenDevice, kind, hasDriver, canPopWindow, false);
}

AudioSourceMenuRules::Menu AudioSourceMenuRules::buildMenu(const QStringList& deviceNames, int chosenDevice,
                                                           int kind, bool hasDriver, bool canPopWindow,
                                                           bool offerNone)
{
    const bool automatic = isAutomatic(kind);
    const bool chosen = chosenDevice >= 0 && chosenDevice < deviceNames.size();
    Menu menu;
    menu.driverPresent = !deviceNames.isEmpty() && hasDriver;

    Group more{platform::localized("Audio Sources") + QStringLiteral(" (%1)").arg(platform::localized("More")),
               {},
               {}};
    if (offerNone) {
        more.entries.append({platform::localized("None"), !chosen && !automatic});
        more.btnImage = QString::fromLatin1(kGroupButtonImage);
    }
    bool olderDriverSeen = false;
    for (qsizetype i = 0; i < deviceNames.size(); ++i) {
        more.entries.append({deviceNames.at(i), chosen && i == chosenDevice && !automatic});
        if (!menu.driverPresent && isOlderDriverName(deviceNames.at(i)))
            olderDriverSeen = true;
    }

    if (canPopWindow) {
        const QString suffix = driverSuffix(menu.driverPresent, olderDriverSeen);
        menu.groups.append(Group{platform::localized("Audio Sources") +
                                     QStringLiteral(" (%1)").arg(platform::localized("Auto")),
                                 {{platform::localized("Microphone"), kind == 1},
                                  {platform::localized("System Sound") + suffix, kind == 2},
                                  {platform::localized("System Sound & Microphone") + suffix, kind == 3}},
                                 {}});
    }
    menu.groups.append(more);

    switch (automatic ? kind : 0) {
    case 1:
        menu.shownTitle = platform::localized("Microphone");
        break;
    case 2:
        menu.shownTitle = platform::localized("System Sound");
        break;
    case 3:
        menu.shownTitle = platform::localized("System Sound & Microphone");
        break;
    default:
        menu.shownTitle = chosen ? deviceNames.at(chosenDevice) : platform::localized("None");
        break;
    }
    return menu;
}

} // namespace app
