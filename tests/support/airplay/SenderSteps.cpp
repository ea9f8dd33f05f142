#include "support/airplay/SenderSteps.h"

#include "support/airplay/SenderMirror.h"

#include <plist/plist.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>
#include <thread>

namespace airplaysender {

namespace {

std::string headerNames(const Reply& reply)
{
    std::string names;
    for (const auto& [name, value] : reply.headers)
        names += (names.empty() ? "" : ",") + name;
    return names;
}

void printReply(const std::string& step, const Reply& reply)
{
    const auto space = reply.statusLine.find(' ');
    std::cout << step << " status=" << (space == std::string::npos ? "?" : reply.statusLine.substr(space + 1, 3))
              << " headers=" << headerNames(reply) << " length=" << reply.body.size();
}

struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};

std::string stringOf(plist_t node)
{
    char* text = nullptr;
    if (node && plist_get_node_type(node) == PLIST_STRING)
        plist_get_string_val(node, &text);
    std::string value = text ? text : "";
    std::free(text);
    return value;
}

Bytes dataOf(plist_t node)
{
    char* bytes = nullptr;
    std::uint64_t length = 0;
    if (node && plist_get_node_type(node) == PLIST_DATA)
        plist_get_data_val(node, &bytes, &length);
    Bytes value(bytes, bytes + length);
    std::free(bytes);
    return value;
}

std::uint64_t integerOf(plist_t node)
{
    std::uint64_t value = 0;
    if (node && plist_get_node_type(node) == PLIST_UINT)
        plist_get_uint_val(node, &value);
    return value;
}

using OwnedPlist = std::unique_ptr<void, PlistDeleter>;

// The reply's binary property list, a dictionary; none for anything else.
OwnedPlist replyDictionary(const Reply& reply)
{
    plist_t root = nullptr;
    if (!reply.body.empty())
        plist_from_bin(reinterpret_cast<const char*>(reply.body.data()), std::uint32_t(reply.body.size()), &root);
    OwnedPlist owned(root);
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        return nullptr;
    return owned;
}

// The first entry of a reply's "streams"; none without one.
plist_t firstStream(plist_t answer)
{
    plist_t streams = answer ? plist_dict_get_item(answer, "streams") : nullptr;
    return streams && plist_get_node_type(streams) == PLIST_ARRAY ? plist_array_get_item(streams, 0) : nullptr;
}

// The dictionary {"streams": [{"type": type}]}, the entry left to fill.
plist_t streamsDictionary(std::int64_t type, plist_t* entry)
{
    plist_t root = plist_new_dict();
    plist_t streams = plist_new_array();
    *entry = plist_new_dict();
    plist_dict_set_item(*entry, "type", plist_new_uint(std::uint64_t(type)));
    plist_array_append_item(streams, *entry);
    plist_dict_set_item(root, "streams", streams);
    return root;
}

// "<name>=<value>" for each port entry, "none" for a missing one.
void printPorts(plist_t dictionary, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        plist_t node = dictionary ? plist_dict_get_item(dictionary, name) : nullptr;
        std::cout << " " << name << "=" << (node ? std::to_string(integerOf(node)) : std::string("none"));
    }
}

double versionOf(const std::string& userAgent)
{
    const auto slash = userAgent.find('/');
    return slash == std::string::npos ? 0.0 : std::atof(userAgent.c_str() + slash + 1);
}

} // namespace

std::string hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

Bytes fromHex(const std::string& text)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(std::uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

SenderSteps::SenderSteps(SenderConnection& connection, Bytes testKey)
    : m_connection(connection), m_identity(EVP_PKEY_ED25519), m_testKey(std::move(testKey))
{
}

bool SenderSteps::run(const std::vector<std::string>& steps)
{
    for (const std::string& step : steps) {
        if (!runStep(step)) {
            std::cout << step << " failed" << std::endl;
            return false;
        }
        std::cout << std::endl;
    }
    return true;
}

bool SenderSteps::runStep(const std::string& step)
{
    const auto colon = step.find(':');
    const std::string name = step.substr(0, colon);
    const std::string argument = colon == std::string::npos ? std::string() : step.substr(colon + 1);
    if (step == "options")
        return printRequest(step, "OPTIONS * RTSP/1.0");
    if (step == "info")
        return info();
    if (step == "pair-setup")
        return pairSetup();
    if (name == "pair-verify")
        return pairVerify(argument);
    if (name == "request")
        return printRequest(name, argument);
    if (name == "play") {
        const std::string body = "Start-Position: 0.0\r\nContent-Location: " + argument;
        return printRequest(name, "POST /play RTSP/1.0", Bytes(body.begin(), body.end()));
    }
    if (name == "user-agent") {
        m_userAgent = argument;
        std::cout << name;
        return true;
    }
    if (name == "setup-session")
        return setupSession(argument.empty() ? "Test Sender" : argument);
    if (name == "setup-mirror")
        return setupMirror(argument.empty() ? 1 : std::stoull(argument));
    if (name == "setup-audio") {
        const auto colon = argument.find(':');
        const std::string format = argument.substr(0, colon);
        const std::string port = colon == std::string::npos ? std::string() : argument.substr(colon + 1);
        if (port == "own" && !m_audio) {
            m_audio = std::make_unique<SenderAudio>(m_connection.host());
            if (!m_audio->error().empty())
                return false;
        }
        return setupAudio(format.empty() ? 0x40000 : std::stoll(format),
                          port == "own" ? m_audio->controlPort() : port.empty() ? 0 : std::stoi(port));
    }
    if (name == "mirror-frames" || name == "mirror-live") {
        const auto colon = argument.find(':');
        const auto by = argument.find('x', colon);
        const bool sized = colon != std::string::npos && by != std::string::npos;
        const int count = std::stoi(argument.substr(0, colon));
        if (name == "mirror-live")
            return mirrorLive(count, sized ? std::stoi(argument.substr(colon + 1)) : 1170,
                              sized ? std::stoi(argument.substr(by + 1)) : 2532);
        return mirrorFrames(count, sized ? std::stoi(argument.substr(colon + 1)) : 320,
                            sized ? std::stoi(argument.substr(by + 1)) : 240);
    }
    if (step == "disconnect") {
        m_mirrorConnection.close();
        m_connection.close();
        std::cout << step << " closed=yes";
        return true;
    }
    if (name == "audio-tone") {
        const auto colon = argument.find(':');
        return audioTone(std::stoi(argument.substr(0, colon)),
                         colon == std::string::npos ? -1 : std::stoi(argument.substr(colon + 1)));
    }
    if (name == "setup-transport")
        return setupTransport(argument == "tcp");
    if (step == "record")
        return printRequest(step, "RECORD rtsp://127.0.0.1/1 RTSP/1.0");
    if (name == "teardown")
        return teardown(argument);
    if (name == "mirror-packet") {
        const auto colon = argument.find(':');
        return colon != std::string::npos &&
               mirrorPacket(std::stoi(argument.substr(0, colon)), std::stoi(argument.substr(colon + 1)));
    }
    if (step == "oversized-head" || step == "oversized-body")
        return oversized(step == "oversized-head");
    if (name == "wait-close") {
        const auto started = std::chrono::steady_clock::now();
        const bool closed = m_connection.waitForClose(std::stoi(argument));
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                  started);
        std::cout << name << " closed=" << (closed ? "yes" : "no") << " after=" << waited.count();
        return true;
    }
    if (name == "sleep") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argument)));
        std::cout << name;
        return true;
    }
    return false;
}

bool SenderSteps::printRequest(const std::string& step, const std::string& requestLine, const Bytes& body)
{
    const std::optional<Reply> reply = m_connection.request(requestLine, body);
    if (!reply)
        return false;
    printReply(step, *reply);
    return true;
}

bool SenderSteps::info()
{
    const std::optional<Reply> reply = m_connection.request("GET /info RTSP/1.0");
    if (!reply)
        return false;
    printReply("info", *reply);
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(reply->body.data()), std::uint32_t(reply->body.size()), &root);
    const std::unique_ptr<void, PlistDeleter> owned(root);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        std::cout << " plist=none";
        return true;
    }
    m_receiverKey = dataOf(plist_dict_get_item(root, "pk"));
    plist_t displays = plist_dict_get_item(root, "displays");
    plist_t display = displays && plist_get_node_type(displays) == PLIST_ARRAY ? plist_array_get_item(displays, 0)
                                                                               : nullptr;
    std::cout << " pk=" << hex(m_receiverKey) << " deviceID=" << stringOf(plist_dict_get_item(root, "deviceID"))
              << " features=" << integerOf(plist_dict_get_item(root, "features"))
              << " width=" << integerOf(display ? plist_dict_get_item(display, "width") : nullptr)
              << " height=" << integerOf(display ? plist_dict_get_item(display, "height") : nullptr);
    return true;
}

bool SenderSteps::pairSetup()
{
    const std::optional<Reply> reply = m_connection.request("POST /pair-setup RTSP/1.0", m_identity.publicKey());
    if (!reply)
        return false;
    printReply("pair-setup", *reply);
    m_receiverKey = reply->body;
    std::cout << " pk=" << hex(m_receiverKey);
    return true;
}

bool SenderSteps::pairVerify(const std::string& mode)
{
    KeyPair ecdh(EVP_PKEY_X25519);
    Bytes first = {1, 0, 0, 0};
    first = joined(joined(first, ecdh.publicKey()), m_identity.publicKey());
    if (mode == "short")
        first.resize(67);
    const std::optional<Reply> stage1 = m_connection.request("POST /pair-verify RTSP/1.0", first);
    if (!stage1)
        return false;
    printReply("pair-verify", *stage1);
    std::cout << " connection=" << (stage1->header("Connection").empty() ? "none" : stage1->header("Connection"));
    if (stage1->body.size() != 96)
        return true;

    const Bytes receiverEcdh(stage1->body.begin(), stage1->body.begin() + 32);
    const Bytes secret = ecdh.sharedSecret(receiverEcdh);
    m_sharedSecret = secret;
    const Bytes key = derivedKey("Pair-Verify-AES-Key", secret);
    const Bytes iv = derivedKey("Pair-Verify-AES-IV", secret);
    CounterStream stream(key, iv);
    const Bytes receiverSignature = stream.apply(Bytes(stage1->body.begin() + 32, stage1->body.end()));
    const bool receiverValid =
        ed25519Verifies(m_receiverKey, joined(receiverEcdh, ecdh.publicKey()), receiverSignature);
    std::cout << " receiver-signature=" << (receiverValid ? "valid" : "invalid");

    Bytes signature = m_identity.sign(joined(ecdh.publicKey(), receiverEcdh));
    if (mode == "bad")
        signature[10] ^= 0x01;
    CounterStream restarted(key, iv);
    const Bytes encrypted = mode == "restarted" ? restarted.apply(signature) : stream.apply(signature);
    const std::optional<Reply> stage2 = m_connection.request("POST /pair-verify RTSP/1.0",
                                                             joined(Bytes{0, 0, 0, 0}, encrypted));
    if (!stage2)
        return false;
    const auto space = stage2->statusLine.find(' ');
    std::cout << " stage2-status=" << (space == std::string::npos ? "?" : stage2->statusLine.substr(space + 1, 3))
              << " stage2-headers=" << headerNames(*stage2) << " stage2-connection="
              << (stage2->header("Connection").empty() ? "none" : stage2->header("Connection"));
    return true;
}

bool SenderSteps::oversized(bool head)
{
    std::string request = "POST /oversized RTSP/1.0\r\n";
    if (head) {
        request += "X-Filler: " + std::string(70 * 1024, 'a');
    } else {
        request += "Content-Length: 8388609\r\n\r\n";
    }
    std::cout << (head ? "oversized-head" : "oversized-body") << " sent="
              << (m_connection.sendRaw(Bytes(request.begin(), request.end())) ? "yes" : "no");
    return true;
}

std::optional<Reply> SenderSteps::setup(const std::string& step, void* plist)
{
    const OwnedPlist owned(plist);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(plist, &bytes, &length);
    const Bytes body(bytes, bytes + length);
    std::free(bytes);
    std::optional<Reply> reply =
        m_connection.request("SETUP rtsp://127.0.0.1/1 RTSP/1.0", body,
                             {{"Content-Type", "application/x-apple-binary-plist"}, {"User-Agent", m_userAgent}});
    if (reply)
        printReply(step, *reply);
    return reply;
}

bool SenderSteps::setupSession(const std::string& name)
{
    m_sessionKey = randomBytes(16);
    m_eiv = randomBytes(16);
    const Bytes ekey = m_testKey.empty() ? randomBytes(24) : aesKeyWrap(m_testKey, m_sessionKey);
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "ekey", plist_new_data(reinterpret_cast<const char*>(ekey.data()), ekey.size()));
    plist_dict_set_item(root, "eiv", plist_new_data(reinterpret_cast<const char*>(m_eiv.data()), m_eiv.size()));
    plist_dict_set_item(root, "name", plist_new_string(name.c_str()));
    plist_dict_set_item(root, "model", plist_new_string("iPhone14,2"));
    plist_dict_set_item(root, "timingPort", plist_new_uint(7011));
    return setup("setup-session", root).has_value();
}

bool SenderSteps::setupMirror(std::uint64_t streamConnectionID)
{
    plist_t entry = nullptr;
    plist_t root = streamsDictionary(110, &entry);
    plist_dict_set_item(entry, "streamConnectionID", plist_new_uint(streamConnectionID));
    const std::optional<Reply> reply = setup("setup-mirror", root);
    if (!reply)
        return false;
    const OwnedPlist answer = replyDictionary(*reply);
    plist_t stream = firstStream(answer.get());
    m_mirrorDataPort = int(integerOf(stream ? plist_dict_get_item(stream, "dataPort") : nullptr));
    printPorts(answer.get(), {"eventPort", "timingPort"});
    std::cout << " dataPort=" << m_mirrorDataPort;
    const StreamCipher cipher =
        mirroringCipher(m_sessionKey, m_sharedSecret, versionOf(m_userAgent), streamConnectionID);
    m_mirrorCipher = std::make_unique<CounterStream>(cipher.key, cipher.iv);
    std::cout << " key=" << hex(cipher.key) << " iv=" << hex(cipher.iv);
    return true;
}

bool SenderSteps::setupAudio(std::int64_t audioFormat, int controlPort)
{
    plist_t entry = nullptr;
    plist_t root = streamsDictionary(96, &entry);
    plist_dict_set_item(entry, "audioFormat", plist_new_uint(std::uint64_t(audioFormat)));
    plist_dict_set_item(entry, "controlPort", plist_new_uint(std::uint64_t(controlPort)));
    plist_dict_set_item(entry, "ct", plist_new_uint(audioFormat == 0x40000 ? 2 : 8));
    const std::optional<Reply> reply = setup("setup-audio", root);
    if (!reply)
        return false;
    const OwnedPlist answer = replyDictionary(*reply);
    plist_t stream = firstStream(answer.get());
    printPorts(stream, {"dataPort", "controlPort"});
    printPorts(answer.get(), {"eventPort", "timingPort"});
    m_audioDataPort = int(integerOf(stream ? plist_dict_get_item(stream, "dataPort") : nullptr));
    m_audioKey = audioKey(m_sessionKey, m_sharedSecret, versionOf(m_userAgent));
    std::cout << " key=" << hex(m_audioKey);
    return true;
}

bool SenderSteps::setupTransport(bool tcp)
{
    const std::string transport = tcp ? "RTP/AVP/TCP;unicast;interleaved=0-1;mode=record;control_port=6001"
                                      : "RTP/AVP/UDP;unicast;mode=record;timing_port=6002;control_port=6001";
    const std::optional<Reply> reply =
        m_connection.request("SETUP rtsp://127.0.0.1/1 RTSP/1.0", {}, {{"Transport", transport}});
    if (!reply)
        return false;
    printReply("setup-transport", *reply);
    std::string answered = reply->header("Transport");
    for (char& c : answered) {
        if (c == ' ')
            c = '_';
    }
    std::cout << " transport=" << answered;
    return true;
}

bool SenderSteps::teardown(const std::string& type)
{
    Bytes body;
    if (!type.empty()) {
        plist_t entry = nullptr;
        const OwnedPlist root(streamsDictionary(std::stoll(type), &entry));
        char* bytes = nullptr;
        std::uint32_t length = 0;
        plist_to_bin(root.get(), &bytes, &length);
        body.assign(bytes, bytes + length);
        std::free(bytes);
    }
    return printRequest("teardown", "TEARDOWN rtsp://127.0.0.1/1 RTSP/1.0", body);
}

bool SenderSteps::mirrorConnected()
{
    if (m_mirrorDataPort <= 0 || !m_mirrorCipher)
        return false;
    return m_mirrorConnection.localPort() != 0 ||
           m_mirrorConnection.connectTo(m_connection.host(), std::uint16_t(m_mirrorDataPort)).empty();
}

bool SenderSteps::mirrorFrames(int frames, int width, int height)
{
    if (!mirrorConnected())
        return false;
    const MirrorStream stream = encodeMirrorPattern(width, height, frames, 60);
    std::cout << "mirror-frames sent="
              << (m_mirrorConnection.sendRaw(mirroringPackets(stream, *m_mirrorCipher, true)) ? "yes" : "no")
              << " frames=" << stream.units.size();
    return true;
}

bool SenderSteps::mirrorLive(int seconds, int width, int height)
{
    if (!mirrorConnected())
        return false;
    // The receiver hears from the sender while the screen is encoded, as
    // while it is sent.
    const auto keepAlive = [this] { return m_connection.request("POST /feedback RTSP/1.0").has_value(); };
    auto screen = m_liveScreens.find({width, height});
    if (screen == m_liveScreens.end()) {
        std::future<MirrorStream> encoded =
            std::async(std::launch::async, [=] { return encodeFlashingSecond(width, height, 60); });
        while (encoded.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
            if (!keepAlive())
                return false;
        }
        screen = m_liveScreens.emplace(std::pair(width, height), encoded.get()).first;
    }
    if (m_audio && m_audioDataPort > 0) {
        m_liveAudio.audio = m_audio.get();
        m_liveAudio.dataPort = std::uint16_t(m_audioDataPort);
        m_liveAudio.key = m_audioKey;
        m_liveAudio.iv = m_eiv;
    }
    const std::string sent =
        sendLive(m_mirrorConnection, *m_mirrorCipher, screen->second, seconds, m_liveAudio, keepAlive);
    if (sent.empty())
        return false;
    std::cout << "mirror-live " << sent << " size=" << width << "x" << height;
    return true;
}

bool SenderSteps::audioTone(int packets, int dropped)
{
    if (!m_audio || m_audioDataPort <= 0)
        return false;
    std::cout << "audio-tone "
              << sendAlacTone(*m_audio, std::uint16_t(m_audioDataPort), m_audioKey, m_eiv, packets, dropped);
    return true;
}

bool SenderSteps::mirrorPacket(int type, int length)
{
    if (!mirrorConnected())
        return false;
    Bytes payload(std::size_t(std::max(length, 0)));
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = std::uint8_t(i % 251);
    if (type == 0)
        payload = m_mirrorCipher->apply(payload);
    Bytes header(128, 0);
    for (int i = 0; i < 4; ++i)
        header[std::size_t(i)] = std::uint8_t(std::uint32_t(payload.size()) >> (8 * i));
    header[4] = std::uint8_t(type);
    std::cout << "mirror-packet sent=" << (m_mirrorConnection.sendRaw(joined(header, payload)) ? "yes" : "no");
    return true;
}

} // namespace airplaysender
