#include "engine/decode/QVAudioFrame.h"
#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/decode/QVYUVFrame.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace engine;
using platform::media::PixelBuffer;
using platform::media::PixelFormat;

TEST(QVFrame, EarlyReleaseEmptiesTheYUVPlanesForEveryHolder)
{
    auto frame = std::make_shared<QVYUVFrame>();
    EXPECT_EQ(frame->type(), QVFrame::YUVPlanes);
    frame->setLuma(QByteArray(16, 'y'));
    frame->setChromaB(QByteArray(4, 'u'));
    frame->setChromaR(QByteArray(4, 'v'));
    const QVFramePtr otherHolder = frame;
    otherHolder->manualRelease();
    EXPECT_TRUE(frame->luma().isEmpty());
    EXPECT_TRUE(frame->chromaB().isEmpty());
    EXPECT_TRUE(frame->chromaR().isEmpty());

    // A plain frame has no payload of its own to let go.
    QVFrame plain;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    char block[4] = {};
    plain.setContent(picture);
    plain.setData(block);
    plain.manualRelease();
    EXPECT_EQ(plain.content(), picture);
    EXPECT_EQ(plain.data(), block);
}

TEST(QVFrame, PixelBufferFrameHoldsOneReference)
{
    const auto buffer = PixelBuffer::create(PixelFormat::BGRA32, 4, 4);
    auto frame = std::make_shared<QVPixelBufferFrame>();
    EXPECT_EQ(frame->type(), QVFrame::PixelBufferPicture);

    frame->setPixelBuffer(buffer);
    EXPECT_EQ(buffer.use_count(), 2);
    frame->setPixelBuffer(buffer);
    EXPECT_EQ(buffer.use_count(), 2);
    frame->setPixelBuffer(nullptr);
    EXPECT_EQ(buffer.use_count(), 1);
    EXPECT_EQ(frame->pixelBuffer(), nullptr);

    frame->setPixelBuffer(buffer);
    frame->manualRelease();
    EXPECT_EQ(buffer.use_count(), 1);
    EXPECT_EQ(frame->pixelBuffer(), nullptr);

    frame->setPixelBuffer(buffer);
    frame.reset();
    EXPECT_EQ(buffer.use_count(), 1);
}

TEST(QVFrame, DestroyingAFrameNeverFreesItsData)
{
    // Freeing a block on the stack would abort the test.
    for (const bool autoRelease : {false, true}) {
        char block[8];
        std::memset(block, 7, sizeof block);
        {
            QVAudioFrame frame;
            frame.setData(block);
            frame.setDataLength(4);
            frame.setIsAutoRelease(autoRelease);
        }
        EXPECT_EQ(block[0], 7);
        EXPECT_EQ(block[7], 7);
    }
}
