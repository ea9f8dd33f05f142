#pragma once

#include <QUrl>

namespace platform {

// Whether the application may send data to `url`: HTTPS anywhere, plain HTTP
// only to this computer (a loopback address or "localhost"). Secrets and
// reports must not cross the network unencrypted. Thread-safe.
bool isSecureEndpoint(const QUrl& url);

} // namespace platform
