#include "app/audio/AudioRoutingJournal.h"
#include "app/audio/AudioRoutingDevices.h"
#include "platform/foundation/PropertyList.h"

#include "support/Files.h"
#include "support/TempHome.h"

#include <QFileInfo>

namespace app {

using namespace AudioRoutingDevices;
using Journal = AudioRoutingJournal;

namespace {

class AudioRoutingJournalTest : public vdtest::TempHomeTest
{
protected:
    static QVariantMap note() { return platform::PropertyList::read(Journal::filePath()).toMap(); }
    static bool noteExists() { return QFileInfo::exists(Journal::filePath()); }
    // The note as another process would have left it.
    static void writeForeignNote(QVariantMap content)
    {
        content.insert(QStringLiteral("Process"), QStringLiteral("an earlier run"));
        ASSERT_TRUE(vdtest::writeFile(Journal::filePath(), platform::PropertyList::toData(content)));
    }
};

} // namespace

TEST_F(AudioRoutingJournalTest, KeepsTheUsersDevicesFromTheFirstChangeUntilPutBack)
{
    EXPECT_FALSE(noteExists());
    Journal::noteDefaultChange(false, QStringLiteral("speakers"), kStackedOutputServerName);
    Journal::noteDefaultChange(false, kStackedOutputServerName, kVirtualDeviceUID);
    // A routing device is never taken for the user's.
    Journal::noteDefaultChange(true, kAggregateServerName + QStringLiteral(".monitor"),
                               QStringLiteral("mic"));
    Journal::noteDevice(kStackedOutputServerName);
    Journal::noteDevice(kStackedOutputServerName);
    Journal::noteDevice(kAggregateServerName);

    const QVariantMap written = note();
    EXPECT_EQ(written.value("Output").toMap(),
              (QVariantMap{{"User", "speakers"}, {"Routed", kVirtualDeviceUID}}));
    EXPECT_EQ(written.value("Input").toMap(), (QVariantMap{{"Routed", "mic"}}));
    EXPECT_EQ(written.value("Devices").toStringList(),
              (QStringList{kStackedOutputServerName, kAggregateServerName}));
    EXPECT_FALSE(Journal::leftovers()) << "this process's own note is no leftover";

    // Once a change is put back, the next one notes the user's device anew.
    Journal::forgetDefaultChange(false);
    Journal::noteDefaultChange(false, QStringLiteral("headphones"), kStackedOutputServerName);
    EXPECT_EQ(note().value("Output").toMap().value("User"), "headphones");
    // A device removed again is forgotten alone.
    Journal::forgetDevice(kAggregateServerName);
    EXPECT_EQ(note().value("Devices").toStringList(), QStringList{kStackedOutputServerName});
    EXPECT_EQ(note().value("Output").toMap().value("Routed"), kStackedOutputServerName);

    Journal::clear();
    EXPECT_FALSE(noteExists());
    // A note that holds nothing to put back is no note.
    Journal::noteDefaultChange(true, QStringLiteral("mic"), QStringLiteral("other"));
    Journal::forgetDefaultChange(true);
    EXPECT_FALSE(noteExists());
    Journal::noteDevice(kAggregateServerName);
    Journal::forgetDevice(kAggregateServerName);
    EXPECT_FALSE(noteExists());
}

TEST_F(AudioRoutingJournalTest, ANoteOfAnotherProcessNamesOnlyTheProgramsRoutingDevices)
{
    writeForeignNote({{"Output", QVariantMap{{"User", "speakers"}, {"Routed", kStackedOutputServerName}}},
                      {"Input", QStringLiteral("not a dictionary")},
                      {"Devices", QStringList{QStringLiteral("speakers"), kVirtualDeviceUID,
                                              kAggregateServerName, kAggregateServerName}}});
    const auto leftovers = Journal::leftovers();
    ASSERT_TRUE(leftovers);
    EXPECT_FALSE(leftovers->input);
    ASSERT_TRUE(leftovers->output);
    EXPECT_EQ(leftovers->output->userDevice, "speakers");
    EXPECT_EQ(leftovers->output->routedDevice, kStackedOutputServerName);
    EXPECT_EQ(leftovers->devices, QStringList{kAggregateServerName});

    // Noting takes the note over with what it holds.
    Journal::noteDevice(kStackedOutputServerName);
    EXPECT_FALSE(Journal::leftovers());
    EXPECT_EQ(note().value("Output").toMap().value("User"), "speakers");

    // An unreadable note is dropped.
    ASSERT_TRUE(vdtest::writeFile(Journal::filePath(), "<plist><dict><key>Out"));
    EXPECT_FALSE(Journal::leftovers());
    EXPECT_FALSE(noteExists());
}

} // namespace app
