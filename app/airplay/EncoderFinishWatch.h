#pragma once

#include "app/capture/AVEncoder.h"
#include "platform/foundation/Error.h"

#include <QString>

#include <functional>
#include <optional>

namespace app {

// Keeps a stopped recording from waiting for ever on its movie: an encoder
// that has not reported `timeout` seconds after it was told to finish counts
// as finished with what it wrote (its file, when one is there) and an error
// that says so. Whichever comes first, the report or the deadline, is passed
// on, once; the other is ignored.
//
// Main thread only; the completion runs on the main queue.
class EncoderFinishWatch
{
public:
    static constexpr double kTimeout = 10.0;
    static inline const QString kErrorDomain = QStringLiteral("EncoderFinishWatch");

    using Complention = AVEncoder::FinishedHander;

    // Tells `encoder` to finish and watches it.
    static void finish(const AVEncoderPtr& encoder, Complention complention, double timeout = kTimeout);
    // The report handler for a movie at `path`: hand it to whatever reports
    // the movie's end.
    static Complention watch(const QString& path, Complention complention, double timeout = kTimeout);
};

} // namespace app
