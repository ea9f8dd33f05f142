#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace app {

// What a SETUP request's binary property list says, read leniently: a body
// that is no property list reads as an empty dictionary, and an entry of
// the wrong kind as a missing one.
struct SetupRequest
{
    // The first entry of "streams", the only one that counts.
    struct Stream
    {
        std::int64_t type = 0;                          // 110 mirroring, 96 audio
        std::optional<std::uint64_t> streamConnectionID; // as the sender's 64 bits
        quint16 controlPort = 0;                         // low 16 bits of "controlPort"
        std::int64_t audioFormat = 0;                    // "audioFormat"
    };
    enum class Streams {
        Absent, // the session's own setup
        Empty,
        Listed,
    };

    QVariantMap dictionary; // the whole property list
    std::optional<QString> model;
    std::optional<QString> name;
    std::optional<QByteArray> ekey; // the wrapped session key
    std::optional<QByteArray> eiv;  // the initialisation vector of the streams
    std::optional<quint16> timingPort;
    Streams streams = Streams::Absent;
    Stream firstStream; // meaningful when streams is Listed

    static SetupRequest fromBody(const QByteArray& body);
};

} // namespace app
