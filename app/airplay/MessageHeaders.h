#pragma once

#include <QString>

namespace app {

// The header names and fixed values of the control messages.
namespace MessageHeader {

inline const QString kContentLength = QStringLiteral("Content-Length");
inline const QString kContentType = QStringLiteral("Content-Type");
inline const QString kAudioJackStatus = QStringLiteral("Audio-Jack-Status");
inline const QString kSession = QStringLiteral("Session");
inline const QString kTransport = QStringLiteral("Transport");

// "Audio-Jack-Status" of this receiver.
inline const QString kJackConnected = QStringLiteral("connected; type=analog");
// The "Content-Type" of binary property lists.
inline const QString kBinaryPlistType = QStringLiteral("application/x-apple-binary-plist");

} // namespace MessageHeader

} // namespace app
