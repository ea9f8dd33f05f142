#include "app/airplay/RequestFramer.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using app::RequestFramer;
using Status = RequestFramer::Status;

const QByteArray kWithBody = "POST /pair-setup RTSP/1.0\r\nCSeq: 1\r\nContent-Length: 5\r\n\r\nab\r\n\n";
const QByteArray kWithoutBody = "OPTIONS * RTSP/1.0\r\nCSeq: 2\r\n\r\n";

// The whole messages the framer cuts out of `bytes` fed in pieces of `step`.
QList<QByteArray> framed(const QByteArray& bytes, qsizetype step)
{
    RequestFramer framer;
    QList<QByteArray> messages;
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        framer.append(bytes.mid(at, step));
        for (auto result = framer.takeMessage(); result.status == Status::Complete; result = framer.takeMessage())
            messages << result.message;
    }
    return messages;
}

TEST(RequestFramer, CutsMessagesByBlankLineAndContentLengthWhateverThePieces)
{
    const QByteArray stream = kWithBody + kWithoutBody + kWithBody;
    for (qsizetype step : {1, 2, 3, 7, 60, 1000})
        EXPECT_EQ(framed(stream, step), (QList<QByteArray>{kWithBody, kWithoutBody, kWithBody})) << step;
}

TEST(RequestFramer, EveryPrefixWaitsForTheRest)
{
    for (qsizetype length = 0; length < kWithBody.size(); ++length) {
        RequestFramer framer;
        framer.append(kWithBody.left(length));
        EXPECT_EQ(framer.takeMessage().status, Status::Incomplete) << length;
        framer.append(kWithBody.mid(length));
        const RequestFramer::Result result = framer.takeMessage();
        EXPECT_EQ(result.status, Status::Complete) << length;
        EXPECT_EQ(result.message, kWithBody);
        EXPECT_EQ(framer.buffered(), 0);
    }
}

TEST(RequestFramer, RefusesHeadsAndBodiesBeyondItsLimitsForGood)
{
    const QByteArray largestHead = "X / RTSP/1.0\r\nF: " +
                                   QByteArray(RequestFramer::kMaxHeadBytes - 4 - 17, 'a') + "\r\n\r\n";
    ASSERT_EQ(largestHead.size(), RequestFramer::kMaxHeadBytes);
    const struct
    {
        const char* what;
        QByteArray bytes;
        Status status;
    } cases[] = {
        {"the largest head", largestHead, Status::Complete},
        {"a head one byte longer", "Y" + largestHead, Status::Refused},
        {"no blank line within the limit", QByteArray(RequestFramer::kMaxHeadBytes + 1, 'h'), Status::Refused},
        {"a head at the limit still coming", QByteArray(RequestFramer::kMaxHeadBytes, 'h'), Status::Incomplete},
        {"the largest body announced",
         "X\r\nContent-Length: " + QByteArray::number(RequestFramer::kMaxBodyBytes) + "\r\n\r\n", Status::Incomplete},
        {"a body one byte longer",
         "X\r\nContent-Length: " + QByteArray::number(RequestFramer::kMaxBodyBytes + 1) + "\r\n\r\n",
         Status::Refused},
        {"a length past 64 bits", "X\r\nContent-Length: 99999999999999999999999\r\n\r\n", Status::Refused},
        {"a negative length", "X\r\nContent-Length: -1\r\n\r\n", Status::Refused},
    };
    for (const auto& c : cases) {
        RequestFramer framer;
        framer.append(c.bytes);
        EXPECT_EQ(framer.takeMessage().status, c.status) << c.what;
        if (c.status == Status::Refused) {
            framer.append(kWithoutBody);
            EXPECT_EQ(framer.takeMessage().status, Status::Refused) << c.what << ": refused for good";
            EXPECT_EQ(framer.buffered(), 0) << c.what;
        }
    }
}

TEST(RequestFramer, GarbageNeverYieldsMoreThanItHolds)
{
    QRandomGenerator random(4);
    for (int round = 0; round < 300; ++round) {
        QByteArray garbage(random.bounded(300), Qt::Uninitialized);
        for (char& byte : garbage)
            byte = "\r\n: Content-Length0123456789x"[random.bounded(29)];
        RequestFramer framer;
        framer.append(garbage);
        qsizetype taken = 0;
        for (auto result = framer.takeMessage(); result.status == Status::Complete; result = framer.takeMessage())
            taken += result.message.size();
        EXPECT_LE(taken + framer.buffered(), garbage.size());
    }
}

} // namespace
