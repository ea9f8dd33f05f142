#pragma once

#include "support/airplay/SenderConnection.h"
#include "support/airplay/SenderAudio.h"
#include "support/airplay/SenderCrypto.h"
#include "support/airplay/SenderLive.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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
//   user-agent:TEXT              the "User-Agent" of the SETUPs that follow
//                                ("AirPlay/<version>"; the stream keys
//                                follow the version)
//   setup-session[:NAME]         the session's SETUP: a fresh session key,
//                                wrapped with the test key (random bytes
//                                without one), a fresh "eiv", NAME (default
//                                "Test Sender") and "timingPort" 7011
//   setup-mirror[:ID]            the mirroring stream's SETUP (stream
//                                connection ID, default 1); prints the
//                                ports and the mirroring "key" and "iv"
//   setup-audio[:FORMAT[:PORT]]  the audio stream's SETUP ("audioFormat",
//                                default ALAC 262144; sender's control port,
//                                default 0, "own" for this sender's control
//                                socket); prints the ports and "key"
//   setup-transport:udp|tcp      an older sender's SETUP with a "Transport"
//                                header; prints the "transport" answered
//   record, teardown[:TYPE]      RECORD; TEARDOWN of the stream of that type
//                                (none: of the whole session)
//   mirror-packet:TYPE:LENGTH    one mirroring packet on the data port the
//                                last setup-mirror named: the payload is the
//                                bytes 0, 1, 2, ... (mod 251), type-0 ones
//                                encrypted with the mirroring key
//   mirror-frames:N[:WxH]        N libx264 pictures of a moving pattern
//                                (default 320x240) after their codec record,
//                                each followed by a type-2 packet, on the
//                                same connection and keystream
//   audio-tone:N[:DROPPED]       N Apple Lossless packets of a 440 Hz tone to
//                                the data port the last setup-audio named
//                                (which needs PORT "own"), leaving out packet
//                                DROPPED until the receiver asks for it
//   mirror-live:SECONDS[:WxH]    a phone mirroring live for SECONDS (see
//                                SenderLive.h): a screen of WxH (default
//                                1170x2532; 2532x1170 is the phone turned) at
//                                60 pictures a second that flashes white
//                                once a second, and, after a setup-audio
//                                with PORT "own", a 440 Hz tone that clicks
//                                at each flash; prints "frames", "packets"
//                                and "late" (ms)
//   disconnect                   closes the mirroring and control
//                                connections, as a phone that leaves
// Each request prints "status", "headers" (the names, sorted, joined by
// ",") and "length" (the body's).
class SenderSteps
{
public:
    // `testKey`: the receiver's test key for wrapping the session key, or
    // none.
    explicit SenderSteps(SenderConnection& connection, Bytes testKey = {});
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
    bool setupSession(const std::string& name);
    bool setupMirror(std::uint64_t streamConnectionID);
    bool setupAudio(std::int64_t audioFormat, int controlPort);
    bool setupTransport(bool tcp);
    bool teardown(const std::string& type);
    bool mirrorPacket(int type, int length);
    // The mirroring data connection, connected at its first use.
    bool mirrorConnected();
    bool mirrorFrames(int frames, int width, int height);
    bool audioTone(int packets, int dropped);
    bool mirrorLive(int seconds, int width, int height);
    // A SETUP with that binary property list; prints the reply's "status" and
    // "headers" and gives it.
    std::optional<Reply> setup(const std::string& step, void* plist);

    SenderConnection& m_connection;
    KeyPair m_identity;
    // The receiver's Ed25519 key, as pair-setup or info gave it.
    Bytes m_receiverKey;
    Bytes m_testKey;
    std::string m_userAgent = "AirPlay/366.0";
    // The latest pair-verify's X25519 secret; the session key and "eiv".
    Bytes m_sharedSecret;
    Bytes m_sessionKey;
    Bytes m_eiv;
    // The mirroring data connection, its port and its cipher.
    SenderConnection m_mirrorConnection;
    int m_mirrorDataPort = 0;
    std::unique_ptr<CounterStream> m_mirrorCipher;
    // This sender's audio control socket, the receiver's audio data port and
    // the audio key.
    std::unique_ptr<SenderAudio> m_audio;
    int m_audioDataPort = 0;
    Bytes m_audioKey;
    // The live steps' sound and their screens by size, each encoded once.
    LiveAudioStream m_liveAudio;
    std::map<std::pair<int, int>, MirrorStream> m_liveScreens;
};

std::string hex(const Bytes& bytes);
// Hex text (either case) as bytes; an odd last digit is dropped.
Bytes fromHex(const std::string& text);

} // namespace airplaysender
