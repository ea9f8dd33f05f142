#include "app/airplay/ReceiverInformation.h"

#include "app/airplay/ReceiverAdvertisement.h"
#include "engine/model/MachineInformation.h"

#include <QVariantList>

namespace app {

namespace {

// The audio formats and latencies are given for the two stream types.
constexpr int kAudioStreamTypes[] = {100, 101};
// Every input and output format bit the receiver admits.
constexpr qlonglong kAudioFormatBits = 0x3FFFFFC;
constexpr qlonglong kFeatureBits = 0x1E5A7FFFF7;

QVariantMap display(const QSizeF& videoSize)
{
    const qlonglong width = qlonglong(videoSize.width());
    const qlonglong height = qlonglong(videoSize.height());
    return {
        {QStringLiteral("height"), height},
        {QStringLiteral("heightPixels"), height},
        {QStringLiteral("width"), width},
        {QStringLiteral("widthPixels"), width},
        {QStringLiteral("rotation"), false},
        {QStringLiteral("widthPhysical"), false},
        {QStringLiteral("heightPhysical"), false},
        {QStringLiteral("overscanned"), false},
        {QStringLiteral("refreshRate"), 12.0},
        {QStringLiteral("features"), 14},
        {QStringLiteral("uuid"), QStringLiteral("e5f7a68d-7b0f-4305-984b-974f677a150b")},
    };
}

} // namespace

QVariantMap receiverInformation(const QByteArray& identityPublicKey, const QByteArray& hardwareAddress,
                                const QSizeF& videoSize)
{
    QVariantList formats;
    QVariantList latencies;
    for (int type : kAudioStreamTypes) {
        formats.append(QVariantMap{{QStringLiteral("audioInputFormats"), kAudioFormatBits},
                                   {QStringLiteral("audioOutputFormats"), kAudioFormatBits},
                                   {QStringLiteral("type"), type}});
        latencies.append(QVariantMap{{QStringLiteral("audioType"), QStringLiteral("default")},
                                     {QStringLiteral("inputLatencyMicros"), 3},
                                     {QStringLiteral("outputLatencyMicros"), 79},
                                     {QStringLiteral("type"), type}});
    }
    const QString address = engine::hardwareAddressText(hardwareAddress);
    return {
        {QStringLiteral("pk"), identityPublicKey},
        {QStringLiteral("name"), QStringLiteral("Apple TV")},
        {QStringLiteral("vv"), 2},
        {QStringLiteral("statusFlags"), 68},
        {QStringLiteral("keepAliveLowPower"), 1},
        {QStringLiteral("keepAliveSendStatsAsBody"), 1},
        {QStringLiteral("pi"), ReceiverAdvertisement::kPairingIdentifier},
        {QStringLiteral("sourceVersion"), ReceiverAdvertisement::kSourceVersion},
        {QStringLiteral("deviceID"), address},
        {QStringLiteral("macAddress"), address},
        {QStringLiteral("model"), ReceiverAdvertisement::kModel},
        {QStringLiteral("audioFormats"), formats},
        {QStringLiteral("audioLatencies"), latencies},
        {QStringLiteral("features"), kFeatureBits},
        {QStringLiteral("displays"), QVariantList{display(videoSize)}},
    };
}

} // namespace app
