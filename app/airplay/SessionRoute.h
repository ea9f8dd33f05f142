#pragma once

#include <QString>

namespace app {

// Which answer a session gives to a request its control connection handed
// on, chosen by the request line. The texts are searched for in this order,
// case-sensitively and anywhere in the line, and the first found decides:
// so "play" also takes "/playback-info" and any other line holding "play".
enum class SessionRoute {
    Setup,        // "SETUP": the streams and their keys
    GetParameter, // "GET_PARAMETER"
    Record,       // "RECORD"
    Play,         // "play"
    Reverse,      // "reverse": the body is a photo
    Photo,        // "photo"
    SetParameter, // "SET_PARAMETER": volume, progress, artwork, metadata
    Announce,     // "ANNOUNCE"
    Teardown,     // "TEARDOWN"
    Flush,        // "FLUSH"
    SetProperty,  // "setProperty": a canned access log
    GetProperty,  // "getProperty"
    Other,        // anything else
};

SessionRoute sessionRouteForRequestLine(const QString& requestLine);

} // namespace app
