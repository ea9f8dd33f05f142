#pragma once

#include <QHostAddress>

namespace app {

// A dual-stack listener sees IPv4 senders as IPv4-mapped IPv6 addresses;
// the receiver talks to them, and names them, in their IPv4 form. Other
// addresses are given back as they are.
QHostAddress plainAddress(const QHostAddress& address);

} // namespace app
