#include "support/airplay/SenderSteps.h"

#include <plist/plist.h>

#include <chrono>
#include <cstdlib>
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

SenderSteps::SenderSteps(SenderConnection& connection) : m_connection(connection), m_identity(EVP_PKEY_ED25519) {}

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

} // namespace airplaysender
