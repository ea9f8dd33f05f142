#pragma once

#include <QLoggingCategory>

namespace app {

// The speech services' own lines: states and outcomes only, never a request,
// an address, a credential, a token, audio or a transcript.
Q_DECLARE_LOGGING_CATEGORY(lcSpeech)

} // namespace app
