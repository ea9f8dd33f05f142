#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace app {

// The audio-source menus of the screen and sound recorder windows as data:
// their "Auto" and "More" groups with their check marks, the suffix that
// offers the virtual audio device, and the name the screen recorder's source
// button shows. The windows turn them into PopMenu entries.
//
// Kinds: 0 none, 1 microphone, 2 computer sound, 3 both, 4 one chosen input
// device. Stateless; any thread.
class AudioSourceMenuRules
{
public:
    static constexpr const char* kGroupButtonImage = "record_help.pdf";

    struct Entry
    {
        QString title;
        bool check = false;
        bool operator==(const Entry&) const = default;
    };
    struct Group
    {
        QString title;
        QList<Entry> entries;
        QString btnImage; // empty: a plain group
    };
    struct Menu
    {
        QList<Group> groups;
        bool driverPresent = false;
        QString shownTitle;
    };

    // Kinds 1 to 3 (bit 0 or bit 1): the routing centre picks the devices.
    static bool isAutomatic(int kind) { return (kind & 0x3) != 0; }
    // Names of an older virtual audio device, compared exactly.
    static bool isOlderDriverName(const QString& name);
    // Empty with the driver; otherwise the prompt to download or update it.
    static QString driverSuffix(bool driverPresent, bool olderDriverSeen);
    // The default input volume while the kind is metered.
    static float defaultInputVolumeFor(int kind);

    // `chosenDevice` is the position of the chosen device in `deviceNames`,
    // -1 for none. `hasDriver` is the routing centre's answer; the driver
    // only counts as present with at least one device. The "Auto" group is
    // offered only when prompts may be shown.
    static Menu menuFor(const QStringList& deviceNames, int chosenDevice, int kind, bool hasDriver,
                        bool canPopWindow);
    // The sound recorder window's variant: its "More" group lists only the
    // devices, plainly, and the window shows no source title.
    static Menu soundWindowMenuFor(const QStringList& deviceNames, int chosenDevice, int kind, bool hasDriver,
                                   bool canPopWindow);

private:
    static Menu buildMenu(const QStringList& deviceNames, int chosenDevice, int kind, bool hasDriver,
                          bool canPopWindow, bool offerNone);
};

} // namespace app
