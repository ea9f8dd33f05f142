#pragma once

#include "support/airplay/SenderConnection.h"
#include "support/airplay/SenderCrypto.h"

#include <string>
#include <vector>

namespace airplaysender {

// Runs the steps of one sender on one connection, each printed as one line
// "<step> name=value ..." (values without blanks), so that a test reads
// what the receiver answered. The steps:
//   options, info, pair-setup    the requests of those names; info prints
//                                "pk", "deviceID" and the display's size
//   pair-verify[:MODE]           both stages; MODE "restarted" encrypts the
//                                second stage with a fresh stream, "bad" sends
//                                a wrong signature, "short" a 67-byte body
//   request:LINE                 any request line, without a body
//   play:LOCATION                "POST /play" naming LOCATION in the last
//                                line of its body
//   oversized-head, oversized-body  a head over 64 KiB, a body over 8 MiB
//   wait-close:MS                whether the receiver closes within MS
//   sleep:MS                     silence
// Each request prints "status", "headers" (the names, sorted, joined by
// ",") and "length" (the body's).
class SenderSteps
{
public:
    explicit SenderSteps(SenderConnection& connection);
    // False when a step is unknown or the connection broke (printed as
    // "<step> failed"); the steps after it are not run.
    bool run(const std::vector<std::string>& steps);

private:
    bool runStep(const std::string& step);
    bool printRequest(const std::string& step, const std::string& requestLine, const Bytes& body = {});
    bool info();
    bool pairSetup();
    bool pairVerify(const std::string& mode);
    bool oversized(bool head);

    SenderConnection& m_connection;
    KeyPair m_identity;
    // The receiver's Ed25519 key, as pair-setup or info gave it.
    Bytes m_receiverKey;
};

std::string hex(const Bytes& bytes);

} // namespace airplaysender
