#pragma once

#include <QByteArray>
#include <QString>

namespace app {

// The property-list bodies of the session's property requests, in binary
// form.
namespace SessionReplies {

// "setProperty": an access log of one made-up playback of `uri` ("errorCode"
// 0 and "value", an array of one entry), dated now, naming `serverAddress`
// (dotted IPv4 text) as this receiver's.
QByteArray accessLog(const QString& uri, const QString& serverAddress);
// "getProperty": "errorCode" 0.
QByteArray noError();

} // namespace SessionReplies

} // namespace app
