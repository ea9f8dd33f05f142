#pragma once

#include "app/airplay/AirDeviceDelegate.h"
#include "app/airplay/SetParamsInfo.h"
#include "app/airplay/SetupRequest.h"
#include "app/airplay/audio/RaopRtp.h"
#include "platform/foundation/Guarded.h"
#include "platform/media/PixelBuffer.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>

namespace app {

class AirDevice;
class AudioStreamSockets;
class MirroringStream;
struct pair_data_s;

// The session of one connected sender: the delegate of its control
// connection, which hands it every request the connection does not answer
// itself. It answers them all with "200 OK" (SETUP, before pairing and key,
// excepted), sets up the mirroring and audio streams on SETUP and reports
// to its owner through seven callbacks.
//
// The session and its AirDevice hold each other until close(); the
// connection's end reaches it through deviceDidDisconnectWithError(),
// which closes it and tells connectHander().
//
// A SETUP after a verified pairing that names the sender makes it one of
// the receiver's devices (OMAirplayManager::listSender).
//
// Main thread only, except that the stream callbacks (videoHander,
// videoBufferHander, audioHander) are called on the streams' threads; they
// may be set and cleared on the main thread at any time, and none is called
// once it is cleared or the session closed. Shared.
class DeviceControl : public AirDeviceDelegate, public std::enable_shared_from_this<DeviceControl>
{
public:
    // (the session, whether it is connected): true once SETUP gave the
    // session key, false when the control connection ended.
    using ConnectHander = std::function<void(DeviceControl* control, bool connected)>;
    // (the session, a mirroring payload, decrypted for video, its packet type)
    using VideoHander = std::function<void(DeviceControl* control, const QByteArray& payload, std::int32_t type)>;
    // (the session, a decoded picture, when its packet arrived in
    // steadySeconds(): the picture's moment, however late it was decoded)
    using VideoBufferHander = std::function<void(DeviceControl* control, const platform::media::PixelBufferPtr& buffer,
                                                 double arrivedAt)>;
    // (the session, whether an audio stream runs, frames per packet, bits per
    // sample, channels, sample rate): the format when one starts, zeros when
    // it ends.
    using AudioConnectHander = std::function<void(DeviceControl* control, bool connected, std::int32_t framesPerPacket,
                                                  std::int32_t bits, std::int32_t channels, std::int32_t sampleRate)>;
    // (the session, interleaved 16-bit PCM, always 1, when the datagram that
    // completed it arrived in steadySeconds())
    using AudioHander = std::function<void(DeviceControl* control, const QByteArray& pcm, int count, double time)>;
    // (the session, the photo a "reverse" request carried)
    using PhotoDataHander = std::function<void(DeviceControl* control, const QByteArray& photo)>;
    using SetParamsHander = std::function<void(DeviceControl* control, SetParamsInfo info)>;

    // The stream types of SETUP and TEARDOWN.
    static constexpr std::int64_t kAudioType = 96;
    static constexpr std::int64_t kMirroringType = 110;

    // A new session bound both ways to `device`.
    static std::shared_ptr<DeviceControl> deviceControlWithDevice(const std::shared_ptr<AirDevice>& device);
    ~DeviceControl() override;

    // Stores the device and becomes its delegate.
    void setDevice(const std::shared_ptr<AirDevice>& device);
    std::shared_ptr<AirDevice> device() const { return m_device; }

    void setConnectHander(ConnectHander hander) { m_connectHander = std::move(hander); }
    void setVideoHander(VideoHander hander);
    void setVideoBufferHander(VideoBufferHander hander);
    void setAudioConnectHander(AudioConnectHander hander) { m_audioConnectHander = std::move(hander); }
    void setAudioHander(AudioHander hander);
    void setPhotoDataHander(PhotoDataHander hander) { m_photoDataHander = std::move(hander); }
    void setSetParamsHander(SetParamsHander hander) { m_setParamsHander = std::move(hander); }

    // The last volume a SET_PARAMETER gave while setParamsHander was set.
    float volume() const { return m_volume; }
    void setVolume(float volume) { m_volume = volume; }
    // Whether an audio stream runs, and its format.
    bool audioDidConnect() const { return m_audioDidConnect; }
    float a_frame_size() const { return m_aFrameSize; }
    float a_bits() const { return m_aBits; }
    float a_channels() const { return m_aChannels; }
    float a_samplerate() const { return m_aSamplerate; }
    // The last session SETUP without streams and without a "Transport" header.
    const QVariantMap& deviceInfo() const { return m_deviceInfo; }
    // "Content-Location" of the last play request's property list.
    const QString& contentLocation() const { return m_contentLocation; }

    void deviceDidReceivedData(AirDevice* device, const QByteArray& message, qint64 tag) override;
    void deviceDidDisconnectWithError(AirDevice* device, const std::optional<platform::Error>& error) override;

    // Closes the control connection and lets go of it, ends the streams and
    // closes their sockets; repeating it does nothing more.
    void close();

private:
    // The callbacks the stream threads call, reachable only under the lock.
    struct StreamHanders
    {
        VideoHander video;
        VideoBufferHander videoBuffer;
        AudioHander audio;
    };

    DeviceControl();

    // Each answers one kind of request, `message` being the whole request.
    void answer(const QByteArray& message, QVariantMap headers, const QByteArray& body = {});
    // A reply with "Date" and "CSeq" but no "Server", as some SETUP replies go.
    void answerWithoutServer(const QByteArray& message, QVariantMap headers, const QByteArray& body = {});
    void getParameter(const QByteArray& message);
    void play(const QByteArray& message);
    void setParameter(const QByteArray& message);
    void teardown(const QByteArray& message);
    void flush(const QByteArray& message);
    void accessLog(const QByteArray& message);

    // SETUP (DeviceControlSetup.cpp).
    void setup(const QByteArray& message);
    // Keeps the session key and initialisation vector the request brings,
    // if any; connectHander hears of the first.
    void takeSessionKey(const SetupRequest& request, pair_data_s& record);
    void sessionSetup(const QByteArray& message, const SetupRequest& request);
    void streamSetup(const QByteArray& message, const SetupRequest& request, double sourceVersion);
    void transportSetup(const QByteArray& message);
    // Makes the stream objects and every listener and the audio data socket
    // that does not exist yet, each on the next counter port.
    void openStreamSockets();
    void openMissingListeners();
    void replaceTimingSocket(quint16 port);
    void startAudioStream(const SetupRequest::Stream& stream, const pair_data_s& record);
    void endAudioStream();
    void flushAudio(qint64 nextSequenceNumber);
    void closeStreams();
    QByteArray audioReply(double sourceVersion) const;
    QByteArray mirroringReply() const;

    // The audio thread's PCM, on to audioHander.
    static void forwardPcm(void* context, const std::uint8_t* pcm, int length, unsigned int count, double time);

    std::shared_ptr<AirDevice> m_device;
    ConnectHander m_connectHander;
    AudioConnectHander m_audioConnectHander;
    PhotoDataHander m_photoDataHander;
    SetParamsHander m_setParamsHander;
    platform::Guarded<StreamHanders> m_streamHanders;
    raop_rtp_callbacks m_callbacks{};
    // Made by the first SETUP that may open sockets.
    std::unique_ptr<MirroringStream> m_mirroring;
    std::unique_ptr<AudioStreamSockets> m_audio;

    bool m_audioDidConnect = false;
    float m_volume = 0.0f;
    float m_aFrameSize = 0.0f;
    float m_aBits = 0.0f;
    float m_aChannels = 0.0f;
    float m_aSamplerate = 0.0f;
    QVariantMap m_deviceInfo;
    QString m_contentLocation;
};

} // namespace app
