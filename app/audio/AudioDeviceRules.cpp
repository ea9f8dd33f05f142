#include "app/audio/AudioDeviceRules.h"

#include "app/audio/AudioDeviceCodes.h"
#include "app/audio/AudioRoutingDevices.h"

namespace app {

namespace AudioDeviceRules {

namespace {

using platform::audio::PortType;
using namespace AudioDeviceCodes;

bool contains(const QString& uid, const char* word)
{
    return uid.contains(QLatin1String(word));
}

bool isHeadphonePort(PortType port)
{
    return port == PortType::Headphones || port == PortType::Headset;
}

// A network screen or speaker: six or more ":"-separated parts and "-screen".
bool isScreenUID(const QString& uid)
{
    return uid.split(QLatin1Char(':')).size() >= 6 && contains(uid, "-screen");
}

} // namespace

OutputClass outputClass(const DeviceTraits& d)
{
    const QString& u = d.uid;
    if (u == QLatin1String("BuiltInHeadphoneOutputDevice") || contains(u, "AppleUSBAudioEngine") ||
        contains(u, "AppleHDAEngineOutputDP") || d.transport == kTransportUSB ||
        (d.transport == kTransportBuiltIn && isHeadphonePort(d.activePort)))
        return OutputClass::Headphones;
    if (u == QLatin1String("BuiltInMicrophoneDevice") || contains(u, "AppleHDAEngineOutput") ||
        contains(u, "BuiltInSpeakerDevice") || d.transport == kTransportBuiltIn)
        return OutputClass::Internal;
    if (contains(u, "AppleGFXHDAEngineOutputDP") || d.transport == kTransportHDMI)
        return OutputClass::DisplayAudio;
    if (d.sourceType == kTransportBluetooth || contains(u, ":output") || d.transport == kTransportBluetooth)
        return OutputClass::Wireless;
    if (isScreenUID(u) || d.transport == kTransportAirPlay)
        return OutputClass::Screen;
    return OutputClass::None;
}

int preferredOutput(const QList<DeviceTraits>& outputs)
{
    int preferred = -1;
    int first = -1;
    int lastOfClass[6] = {-1, -1, -1, -1, -1, -1};
    for (int i = 0; i < outputs.size(); ++i) {
        const DeviceTraits& d = outputs[i];
        if (AudioRoutingDevices::isRoutingDeviceUID(d.uid))
            continue;
        if (first < 0)
            first = i;
        const OutputClass c = outputClass(d);
        if (c == OutputClass::None)
            continue;
        lastOfClass[int(c)] = i;
        if (d.isOrigin)
            preferred = i;
    }
    if (preferred >= 0)
        return preferred;
    for (OutputClass c : {OutputClass::Headphones, OutputClass::Wireless, OutputClass::Screen,
                          OutputClass::DisplayAudio, OutputClass::Internal}) {
        if (lastOfClass[int(c)] >= 0)
            return lastOfClass[int(c)];
    }
    return first;
}

int preferredMicrophone(const QList<DeviceTraits>& captureDevices)
{
    int preferred = -1, headphone = -1, builtIn = -1, first = -1;
    for (int i = 0; i < captureDevices.size(); ++i) {
        const DeviceTraits& d = captureDevices[i];
        if (AudioRoutingDevices::isRoutingDeviceUID(d.uid))
            continue;
        if (first < 0)
            first = i;
        if (d.transport != kTransportBuiltIn)
            continue;
        if (d.uid == QLatin1String("BuiltInHeadphoneInputDevice") || contains(d.uid, "AppleUSBAudioEngine") ||
            isHeadphonePort(d.activePort))
            headphone = i;
        else
            builtIn = i;
        if (d.isOrigin)
            preferred = i;
    }
    for (int choice : {preferred, headphone, builtIn, first}) {
        if (choice >= 0)
            return choice;
    }
    return -1;
}

bool isRecognizedCaptureDevice(const DeviceTraits& d)
{
    if (d.transport == kTransportBuiltIn || d.transport == kTransportUSB)
        return true;
    for (const char* word : {"BuiltInHeadphoneInputDevice", "BuiltInSpeakerDevice", "AppleHDAEngineOutputDP",
                             "AppleUSBAudioEngine", "AppleGFXHDAEngineOutputDP", "BuiltInMicrophoneDevice",
                             "AppleHDAEngineInput"}) {
        if (contains(d.uid, word))
            return true;
    }
    return d.transport == kTransportBluetooth || contains(d.uid, ":input");
}

bool isRecognizedEntry(const DeviceTraits& d, bool isInput)
{
    const QString& u = d.uid;
    if (d.transport == kTransportBuiltIn || d.transport == kTransportUSB ||
        d.transport == kTransportBluetooth)
        return true;
    if (isInput) {
        return contains(u, "BuiltInHeadphoneInputDevice") || contains(u, "AppleUSBAudioEngine") ||
               d.sourceType == kTransportBuiltIn || contains(u, "BuiltInMicrophoneDevice") ||
               contains(u, "AppleHDAEngineInput") || d.sourceType == kTransportBluetooth ||
               contains(u, ":input");
    }
    return contains(u, "BuiltInHeadphoneOutputDevice") || contains(u, "AppleHDAEngineOutputDP") ||
           contains(u, "AppleUSBAudioEngine") || u == QLatin1String("BuiltInMicrophoneDevice") ||
           contains(u, "AppleHDAEngineOutput") || contains(u, "BuiltInSpeakerDevice") ||
           contains(u, "AppleGFXHDAEngineOutputDP") || d.sourceType == kTransportBluetooth ||
           contains(u, ":output") || isScreenUID(u);
}

const QStringList& filterWords()
{
    // The six words between the named ones stand for this platform's own
    // loop-back and virtual devices (the modules that make them).
    static const QStringList words = {
        QStringLiteral("Aggregate"),       QStringLiteral("loopback"),
        QStringLiteral("remap"),           QStringLiteral("combine"),
        QStringLiteral("echo-cancel"),     QStringLiteral("BGMDevice"),
        QStringLiteral("BlackHole"),       QStringLiteral("CAMDevice"),
        QStringLiteral("echo_cancel"),     QStringLiteral("AudioDevice_UID"),
        QStringLiteral("AudioDriver_UID"), QStringLiteral("AirBeamTVEngine"),
        QStringLiteral("driver"),          QStringLiteral("Boom2Engine"),
        QStringLiteral("Vidlark"),         QStringLiteral("Plugin"),
        QStringLiteral("Virtual"),         QStringLiteral("~:AMS2"),
        QStringLiteral("Snapwell"),        QStringLiteral("Soundflower"),
        QStringLiteral("null_sink"),       QStringLiteral("zoom"),
    };
    return words;
}

bool isFiltered(const QString& uid)
{
    for (const QString& word : filterWords()) {
        if (uid.contains(word))
            return true;
    }
    return false;
}

} // namespace AudioDeviceRules

} // namespace app
