#pragma once

#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

#include <memory>

namespace platform::media {

enum class MediaType { Video, Audio, Muxed };
enum class TransportType { Unknown, BuiltIn, USB, Virtual };

// One capture format a device offers.
struct CaptureDeviceFormat
{
    QSize dimensions;        // video formats; empty for sound
    double minFrameRate = 0; // frames per second
    double maxFrameRate = 0;
    int channelsPerFrame = 0; // sound formats
    int sampleRate = 0;
    // How the device encodes its pictures in this format, by FFmpeg's name
    // ("yuyv422", "mjpeg"); empty where the device has one way only.
    QString pixelFormat;

    bool operator==(const CaptureDeviceFormat&) const = default;
};

// How the capture layer opens a device through libavdevice: the input format
// ("v4l2", "pulse", "lavfi"), the URL and the demuxer options.
struct CaptureSourceSpec
{
    QString inputFormat;
    QString url;
    QMap<QString, QString> options;
};

// A camera, a microphone or a muxed device (a phone on a cable: picture and
// sound from one device). Identity and description are fixed at creation;
// the connected flag and the active format change. Thread-safe.
class CaptureDevice
{
public:
    struct Description
    {
        QString uniqueID;
        QString localizedName;
        QList<MediaType> mediaTypes;
        TransportType transportType = TransportType::Unknown;
        QList<CaptureDeviceFormat> formats;
        CaptureSourceSpec source;
    };

    explicit CaptureDevice(Description description);

    QString uniqueID() const { return m_description.uniqueID; }
    QString localizedName() const { return m_description.localizedName; }
    QList<MediaType> mediaTypes() const { return m_description.mediaTypes; }
    bool hasMediaType(MediaType type) const { return m_description.mediaTypes.contains(type); }
    TransportType transportType() const { return m_description.transportType; }
    QList<CaptureDeviceFormat> formats() const { return m_description.formats; }
    CaptureSourceSpec source() const { return m_description.source; }

    bool isConnected() const;
    // The format used by the next session that opens the device; -1 when the
    // device's own default is used.
    int activeFormatIndex() const;
    CaptureDeviceFormat activeFormat() const;
    bool setActiveFormatIndex(int index);
    // A device turned on its side delivers its pictures with width and
    // height swapped. Only added devices can be turned
    // (CaptureDeviceRegistry::setDeviceTurned); the session turns their
    // pictures as a phone would.
    bool isTurned() const;

private:
    friend class CaptureDeviceRegistry;
    void setConnected(bool connected);
    void setTurned(bool turned);

    const Description m_description;
    struct State;
    std::shared_ptr<State> d;
};

using CaptureDevicePtr = std::shared_ptr<CaptureDevice>;

// Posted on the default notification center, with the device as sender, when
// a device becomes connected; the user info holds its unique id.
inline const QString kCaptureDeviceWasConnectedNotification =
    QStringLiteral("CaptureDeviceWasConnectedNotification");
inline const QString kCaptureDeviceWasDisconnectedNotification =
    QStringLiteral("CaptureDeviceWasDisconnectedNotification");
inline const QString kCaptureDeviceUniqueIDKey = QStringLiteral("uniqueID");

// The capture devices of this machine: the video nodes that capture pictures
// (V4l2DeviceList) and the sound server's sources, plus devices that were added through the registry
// (devices made from FFmpeg's test sources, used where no hardware exists).
// Phones attached by cable are not offered by Linux; such devices exist only
// when added here. Thread-safe.
class CaptureDeviceRegistry
{
public:
    static QList<CaptureDevicePtr> devices();
    static QList<CaptureDevicePtr> devicesWithMediaType(MediaType type);
    static CaptureDevicePtr defaultDeviceWithMediaType(MediaType type);
    static CaptureDevicePtr deviceWithUniqueID(const QString& uniqueID);

    // Adds a device, connected or not; a connected one is announced.
    static void addDevice(const CaptureDevicePtr& device, bool connected = true);
    static void removeDevice(const QString& uniqueID);
    // Connects or disconnects an added device and posts the notification.
    static void setDeviceConnected(const QString& uniqueID, bool connected);
    // Turns an added device on its side or back: from its next picture on,
    // a running session delivers pictures of the swapped size.
    static void setDeviceTurned(const QString& uniqueID, bool turned);

    // True when the sound server can be reached (it lists its sources).
    static bool soundServerAnswers();
    // From the first call on, sound-server sources that come or go are
    // announced with the notifications above, as added devices are, on a
    // worker thread. Later calls do nothing.
    static void followSoundServer();

    // A device fed by FFmpeg's test sources in real time: a moving colour
    // pattern for Video, a sine tone for Audio, both for Muxed.
    static CaptureDevicePtr makeTestDevice(const QString& uniqueID, const QString& name, MediaType type,
                                           QSize size = QSize(640, 480), double frameRate = 30,
                                           TransportType transport = TransportType::USB, int channels = 2);
};

} // namespace platform::media
