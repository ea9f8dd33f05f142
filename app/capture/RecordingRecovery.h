#pragma once

#include <QString>

#include <functional>

namespace app {

// Finishes, at a start of the program, the recordings a crash cut off: those
// whose markers were left behind (RecordingMarker). Each is made what it
// would have been had it ended normally: its files turned into regular movies
// in place (they are written as fragments, so all but the last moments are
// there), then finished as every recording is (RecordingFinisher), named
// after the time the recording ended, which is when it was last written. The
// recovered file stays in the folder it was recorded into, is logged and
// handed to the registration hook; its marker goes. A sound recording (the
// home window's) goes where the home window puts the ones it finishes: into
// the audio folder (RecordingFinisher::finishSound).
//
// Nothing recorded is deleted. A recording whose movie or sound recording
// cannot be made regular (or whose movie is missing while its sound file is
// there) stays as it is, and its marker is set aside so that later starts do
// not try again. A marker whose
// files are all gone (the program ended before the first byte) is removed.
//
// Started from the main thread; the files are converted on a worker queue,
// one recording after another, and the hook runs on the main queue.
class RecordingRecovery
{
public:
    using Registration = std::function<void(const QString& path)>;

    // Recovers the recordings whose markers are there now.
    static void recoverUnfinishedRecordings(Registration registration);
};

} // namespace app
