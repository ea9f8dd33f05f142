#pragma once

#include "app/airplay/SetParamsInfo.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace app {

// The texts of the parameter requests: what GET_PARAMETER answers and what
// a "text/parameters" SET_PARAMETER body says. Any bytes give an answer.
namespace SessionParameters {

// The sender's volume in decibels that means silence: lower values count as it.
inline constexpr float kSilentDecibels = -30.0f;

// The reply body of GET_PARAMETER: "Volume: 1.0" CR LF when the body,
// without its CR LF pairs, is "volume"; otherwise empty. This receiver
// plays at full volume whatever the sender last set.
QByteArray getParameterReply(const QByteArray& body);

// The volume and progress lines of a "text/parameters" body, in their
// order: lines "volume: <dB>" and "progress: <start>/<current>/<end>", each
// cut at every ":" into exactly two parts; other lines are skipped.
std::vector<SetParamsInfo> textParameters(const QByteArray& body);

// The sequence number a FLUSH's "RTP-Info" header names after "seq=", e.g.
// 1234 of "seq=1234;rtptime=3000"; -1 without one.
qint64 flushSequenceNumber(const QString& rtpInfo);

// Decibels from 0 down to kSilentDecibels as 1.0 down to 0.0; values above 0
// count as 0, below kSilentDecibels as kSilentDecibels.
float linearVolume(float decibels);

} // namespace SessionParameters

} // namespace app
