#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// A note in the program's Library folder ("AudioRouting.plist") of what the
// routing centre has changed on the sound server and not yet put back: per
// direction the user's default device before the program first changed it
// and the device it made the default, and the routing devices it built. The
// centre notes each change before it makes it, so that a process that dies
// on the way (a crash, a kill) leaves a note covering everything it left
// behind; the next process puts that back before it changes anything itself.
//
// Routing devices are noted by their sink names. Every module that makes one
// names it in its argument (the sink's own module and the loop-backs that feed
// it), so the modules are found again whatever indexes the server gave them.
// Only the names in AudioRoutingDevices::kBuiltDeviceServerNames are ever
// taken from a note: a damaged note cannot name another device for removal.
//
// One note per user, written by whichever process routes; a note of another
// process is taken over with what it holds. The file is read and replaced
// whole on every change (FileReplacement). Thread-safe.
class AudioRoutingJournal
{
public:
    struct DefaultChange
    {
        QString userDevice;   // the user's default before the change; empty when unknown
        QString routedDevice; // the default the program made
    };

    // What another process left noted.
    struct Leftovers
    {
        std::optional<DefaultChange> input;
        std::optional<DefaultChange> output;
        QStringList devices; // server names of routing devices that may still exist
    };

    // Before the program makes `newDevice` the default of one direction while
    // `currentDevice` is. The user's device is the one before the first noted
    // change; a routing device is never taken for the user's.
    static void noteDefaultChange(bool isInput, const QString& currentDevice, const QString& newDevice);
    // The program's change of that direction is undone, or is the program's
    // no more.
    static void forgetDefaultChange(bool isInput);
    // Before the program builds or rebuilds a routing device.
    static void noteDevice(const QString& serverName);
    // The device is removed again.
    static void forgetDevice(const QString& serverName);
    // Everything noted is put back: the note goes.
    static void clear();

    // The note another process left (possibly holding nothing); nullopt when
    // there is none, or when the note is this process's own. A note that
    // cannot be read is removed (nullopt, with a log line).
    static std::optional<Leftovers> leftovers();

    static QString filePath();
};

} // namespace app
