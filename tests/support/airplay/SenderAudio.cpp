#include "support/airplay/SenderAudio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <openssl/evp.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace airplaysender {

namespace {

struct CodecContextFree
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

void check(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(what);
    }
}

CodecContext openCodec(const AVCodec* codec, const Bytes& extradata = {})
{
    CodecContext context(avcodec_alloc_context3(codec));
    check(context != nullptr, "no codec context");
    context->sample_fmt = AV_SAMPLE_FMT_S16P;
    context->sample_rate = kAlacSampleRate;
    av_channel_layout_default(&context->ch_layout, kAlacChannels);
    if (!extradata.empty()) {
        context->extradata = static_cast<uint8_t*>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(context->extradata, extradata.data(), extradata.size());
        context->extradata_size = int(extradata.size());
    }
    check(avcodec_open2(context.get(), codec, nullptr) >= 0, "cannot open the ALAC codec");
    return context;
}

// FFmpeg's encoder makes packets of 4096 frames; a fresh encoder whose only
// frame is 352 long codes it as its stream's short last frame.
Bytes encodePacket(const std::vector<std::int16_t>& left, const std::vector<std::int16_t>& right, Bytes& extradata)
{
    CodecContext encoder = openCodec(avcodec_find_encoder(AV_CODEC_ID_ALAC));
    if (extradata.empty()) {
        extradata.assign(encoder->extradata, encoder->extradata + encoder->extradata_size);
    }
    Frame frame(av_frame_alloc());
    frame->nb_samples = int(left.size());
    frame->format = AV_SAMPLE_FMT_S16P;
    av_channel_layout_default(&frame->ch_layout, kAlacChannels);
    check(av_frame_get_buffer(frame.get(), 0) >= 0, "no frame buffer");
    std::memcpy(frame->data[0], left.data(), left.size() * 2);
    std::memcpy(frame->data[1], right.data(), right.size() * 2);
    check(avcodec_send_frame(encoder.get(), frame.get()) >= 0, "the encoder refused the frame");
    check(avcodec_send_frame(encoder.get(), nullptr) >= 0, "the encoder refused the end");
    Packet packet(av_packet_alloc());
    check(avcodec_receive_packet(encoder.get(), packet.get()) >= 0, "the encoder gave no packet");
    return Bytes(packet->data, packet->data + packet->size);
}

void appendDecoded(AVCodecContext* decoder, const Bytes& bytes, Bytes& pcm)
{
    Packet packet(av_packet_alloc());
    check(av_new_packet(packet.get(), int(bytes.size())) >= 0, "no packet");
    std::memcpy(packet->data, bytes.data(), bytes.size());
    check(avcodec_send_packet(decoder, packet.get()) >= 0, "the decoder refused a packet");
    Frame frame(av_frame_alloc());
    check(avcodec_receive_frame(decoder, frame.get()) >= 0, "the decoder gave no frame");
    check(frame->format == AV_SAMPLE_FMT_S16P, "the decoder gave another format");
    for (int i = 0; i < frame->nb_samples; ++i) {
        for (int channel = 0; channel < kAlacChannels; ++channel) {
            const auto* plane = reinterpret_cast<const std::uint8_t*>(frame->extended_data[channel]);
            pcm.insert(pcm.end(), plane + i * 2, plane + i * 2 + 2);
        }
    }
}

class BitWriter
{
public:
    void put(std::uint32_t value, int count)
    {
        for (int bit = count - 1; bit >= 0; --bit) {
            if (m_used % 8 == 0) {
                m_bytes.push_back(0);
            }
            m_bytes.back() |= std::uint8_t(((value >> bit) & 1) << (7 - m_used % 8));
            ++m_used;
        }
    }
    Bytes bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
    int m_used = 0;
};

} // namespace

AlacStream encodeAlacTone(double frequency, int packetCount)
{
    AlacStream stream;
    Bytes extradata;
    for (int p = 0; p < packetCount; ++p) {
        std::vector<std::int16_t> left(kAlacPacketFrames);
        std::vector<std::int16_t> right(kAlacPacketFrames);
        for (int i = 0; i < kAlacPacketFrames; ++i) {
            // The tone starts after two packets of silence, and the right
            // channel runs a quarter turn behind, so that the packets hold
            // zero runs and a mixed pair.
            const double t = double(p * kAlacPacketFrames + i) / kAlacSampleRate;
            const double phase = 2 * M_PI * frequency * t;
            const bool sounding = p >= 2;
            left[i] = sounding ? std::int16_t(std::lrint(12000 * std::sin(phase))) : 0;
            right[i] = sounding ? std::int16_t(std::lrint(9000 * std::sin(phase - M_PI / 2))) : 0;
        }
        stream.packets.push_back(encodePacket(left, right, extradata));
    }
    CodecContext decoder = openCodec(avcodec_find_decoder(AV_CODEC_ID_ALAC), extradata);
    for (const Bytes& packet : stream.packets) {
        appendDecoded(decoder.get(), packet, stream.pcm);
    }
    return stream;
}

Bytes verbatimAlacPacket(const std::vector<std::int16_t>& interleaved)
{
    const auto frames = std::uint32_t(interleaved.size() / kAlacChannels);
    const bool partial = frames != kAlacPacketFrames;
    BitWriter writer;
    writer.put(1, 3);   // a channel pair
    writer.put(0, 4);
    writer.put(0, 12);
    writer.put(partial, 1);
    writer.put(0, 2);   // no shifted-out bytes
    writer.put(1, 1);   // verbatim
    if (partial) {
        writer.put(frames, 32);
    }
    for (const std::int16_t sample : interleaved) {
        writer.put(std::uint16_t(sample), 16);
    }
    writer.put(7, 3);   // the end element
    return writer.bytes();
}

Bytes rtpAudioPacket(std::uint16_t sequenceNumber, std::uint32_t timestamp, std::uint32_t ssrc,
                     const Bytes& payload, const Bytes& key, const Bytes& iv)
{
    Bytes packet = {0x80, 0x60, std::uint8_t(sequenceNumber >> 8), std::uint8_t(sequenceNumber)};
    for (const std::uint32_t word : {timestamp, ssrc}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            packet.push_back(std::uint8_t(word >> shift));
        }
    }
    const std::size_t whole = payload.size() / 16 * 16;
    Bytes encrypted(whole);
    if (whole > 0) {
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher(EVP_CIPHER_CTX_new(),
                                                                             &EVP_CIPHER_CTX_free);
        int written = 0;
        check(cipher && EVP_EncryptInit_ex(cipher.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) == 1
                  && EVP_CIPHER_CTX_set_padding(cipher.get(), 0) == 1
                  && EVP_EncryptUpdate(cipher.get(), encrypted.data(), &written, payload.data(), int(whole)) == 1,
              "AES-CBC failed");
    }
    packet.insert(packet.end(), encrypted.begin(), encrypted.end());
    packet.insert(packet.end(), payload.begin() + std::ptrdiff_t(whole), payload.end());
    return packet;
}

namespace {

bool isIPv6(const std::string& host)
{
    return host.find(':') != std::string::npos;
}

// The socket address of `host` (a numeric IPv4 or IPv6 address; empty: any
// address of the family `family`) and `port`; its length, 0 when the host
// is not an address.
socklen_t socketAddress(int family, const std::string& host, std::uint16_t port, sockaddr_storage& address)
{
    address = {};
    if (family == AF_INET6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        in6->sin6_addr = in6addr_any;
        return host.empty() || ::inet_pton(AF_INET6, host.c_str(), &in6->sin6_addr) == 1 ? sizeof(sockaddr_in6) : 0;
    }
    auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
    in4->sin_family = AF_INET;
    in4->sin_port = htons(port);
    in4->sin_addr.s_addr = htonl(INADDR_ANY);
    return host.empty() || ::inet_pton(AF_INET, host.c_str(), &in4->sin_addr) == 1 ? sizeof(sockaddr_in) : 0;
}

} // namespace

SenderAudio::SenderAudio(const std::string& host)
    : m_host(host)
{
    const int family = isIPv6(host) ? AF_INET6 : AF_INET;
    m_fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        m_error = std::string("socket: ") + std::strerror(errno);
        return;
    }
    sockaddr_storage address;
    const socklen_t length = socketAddress(family, {}, 0, address);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        m_error = std::string("bind: ") + std::strerror(errno);
    }
}

SenderAudio::~SenderAudio()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::uint16_t SenderAudio::controlPort() const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

bool SenderAudio::send(std::uint16_t dataPort, const Bytes& packet)
{
    sockaddr_storage address;
    const socklen_t length = socketAddress(isIPv6(m_host) ? AF_INET6 : AF_INET, m_host, dataPort, address);
    return length > 0
           && ::sendto(m_fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&address), length)
                  == ssize_t(packet.size());
}

std::optional<Bytes> SenderAudio::receive(int timeoutMs)
{
    pollfd waiting{m_fd, POLLIN, 0};
    if (m_fd < 0 || ::poll(&waiting, 1, timeoutMs) <= 0) {
        return std::nullopt;
    }
    Bytes datagram(65536);
    const ssize_t length = ::recv(m_fd, datagram.data(), datagram.size(), 0);
    if (length < 0) {
        return std::nullopt;
    }
    datagram.resize(std::size_t(length));
    return datagram;
}

std::string sendAlacTone(SenderAudio& audio, std::uint16_t dataPort, const Bytes& key, const Bytes& iv,
                         int packetCount, int dropped)
{
    const AlacStream tone = encodeAlacTone(440, packetCount);
    constexpr std::uint32_t kSsrc = 0x5EAD0001;
    const auto rtp = [&](int index) {
        return rtpAudioPacket(std::uint16_t(index), std::uint32_t(index * kAlacPacketFrames), kSsrc,
                              tone.packets[std::size_t(index)], key, iv);
    };
    int sent = 0;
    for (int i = 0; i < packetCount; ++i) {
        if (i != dropped) {
            sent += audio.send(dataPort, rtp(i)) ? 1 : 0;
        }
    }
    std::string request = "none";
    if (dropped >= 0) {
        if (const std::optional<Bytes> asked = audio.receive(5000); asked && asked->size() == 8) {
            std::ostringstream text;
            for (const std::uint8_t byte : *asked) {
                text << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
            }
            request = text.str();
            const int first = (*asked)[4] << 8 | (*asked)[5];
            const int count = (*asked)[6] << 8 | (*asked)[7];
            for (int i = first; i < first + count && i < packetCount; ++i) {
                sent += audio.send(dataPort, rtp(i)) ? 1 : 0;
            }
        }
    }
    return "packets=" + std::to_string(sent) + " resend=" + request;
}

} // namespace airplaysender
