#pragma once

#include <QString>

namespace app {

// Which part of the receiver answers a control request, chosen by its
// request line: the control connection answers the requests that need no
// session, everything else goes to the session.
enum class ControlRoute {
    Options,    // "OPTIONS": the list of methods
    PairSetup,  // "pair-setup"
    PairVerify, // "pair-verify"
    Info,       // "GET /info RTSP/1.0": the receiver's description
    KeepAlive,  // " v" (a space and a small v)
    Feedback,   // "feedback"
    Session,    // anything else
};

// The texts are searched for in this order, case-sensitively and anywhere
// in the line; the first found decides.
ControlRoute controlRouteForRequestLine(const QString& requestLine);

} // namespace app
