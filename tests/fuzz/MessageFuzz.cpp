// The control connection's reading of a sender's bytes: framing in pieces,
// then every accessor of each whole message and its route.

#include "app/airplay/ControlRoute.h"
#include "app/airplay/ReceivedMessage.h"
#include "app/airplay/RequestFramer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte sets the size of the pieces the bytes arrive in.
    if (size == 0)
        return 0;
    const std::size_t piece = std::size_t(data[0]) + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    app::RequestFramer framer;
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(piece)) {
        framer.append(bytes.mid(at, qsizetype(piece)));
        for (auto result = framer.takeMessage(); result.status == app::RequestFramer::Status::Complete;
             result = framer.takeMessage()) {
            const QByteArray& message = result.message;
            app::controlRouteForRequestLine(app::ReceivedMessage::headString(message));
            app::ReceivedMessage::info(message);
            app::ReceivedMessage::infos(message);
            app::ReceivedMessage::sequenceNumber(message);
            const std::optional<QByteArray> body = app::ReceivedMessage::contentData(message);
            if (body && body->size() > message.size())
                std::abort();
        }
    }
    // The accessors take any buffer, framed or not.
    app::ReceivedMessage::contentData(bytes);
    app::ReceivedMessage::infos(bytes);
    return 0;
}
