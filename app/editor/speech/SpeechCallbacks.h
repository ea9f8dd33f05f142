#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace app {

// The callbacks of the speech services. They arrive on worker threads (a
// caller that updates the interface moves to the main queue itself).

// A step of a recognition and how far it has come (0 to 1).
using SpeechProgress = std::function<void(const QString& step, float fraction)>;
// The service's result, or an invalid value and the error that ended the run.
using SpeechCompletion =
    std::function<void(const QVariant& result, const std::optional<platform::Error>& error)>;
// The decoded reply of one request and the request's error.
using SpeechStepBlock =
    std::function<void(const QVariant& reply, const std::optional<platform::Error>& error)>;
// The access token dictionary and the token request's error.
using SpeechTokenBlock =
    std::function<void(const QVariantMap& token, const std::optional<platform::Error>& error)>;

} // namespace app
