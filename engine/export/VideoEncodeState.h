#pragma once

#include "engine/export/VideoEncode.h"
#include "platform/media/AmrNbEncoder.h"
#include "platform/media/FFmpegHandles.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/rational.h>
}

namespace engine {

// Everything a transcoder opens; close() drops it whole. Private to the
// transcoder's sources.
struct VideoEncode::State
{
    // Probing
    platform::media::InputFormatPtr input;
    platform::media::CodecContextPtr inputVideoCodec;
    platform::media::CodecContextPtr inputAudioCodec;
    AVStream* inputVideoStream = nullptr;

    // Output parameters as asked
    QString outputPath;
    QString videoCodecName;
    int videoBitRateKbps = 0;
    float frameRate = 0;
    QString audioCodecName;
    int sampleRate = 0;
    QString channelLayoutName;
    int audioBitRateKbps = 0;

    // Output
    platform::media::OutputFormatPtr output;
    bool headerWritten = false;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    platform::media::CodecContextPtr videoCodec;
    platform::media::CodecContextPtr audioCodec;
    // AMR narrow-band has no encoder in FFmpeg here; ours fills its stream.
    std::unique_ptr<platform::media::AmrNbEncoder> amrEncoder;

    // Video pushing
    AVRational videoCodecTimeBase{1, 25};
    std::int64_t lastVideoPts = AV_NOPTS_VALUE;
    platform::media::SwsContextPtr scaler;
    int scalerSourceWidth = 0;
    int scalerSourceHeight = 0;
    int scalerSourceFormat = -1;
    platform::media::FramePtr scaledFrame;

    // Audio pushing
    platform::media::SwrContextPtr resampler;
    int resamplerInRate = 0;
    int resamplerInChannels = 0;
    platform::media::AudioFifoPtr fifo;
    AVSampleFormat fifoFormat = AV_SAMPLE_FMT_NONE;
    int fifoChannels = 0;
    int outputRate = 0;
    // Time stamp (1/outputRate) of the FIFO's first sample.
    std::int64_t fifoStartPts = 0;
    // Where the next encoder frame may start at the earliest, so that
    // stamps never go back.
    std::int64_t nextAudioPts = 0;
    // One packet each, since video and sound may be pushed from two threads.
    platform::media::PacketPtr videoPacket;
    platform::media::PacketPtr audioPacket;
};

namespace videoencode_detail {

// The transcoder's console notes go to standard output as they are, without
// a line end, beside the error text they accompany.
inline void printConsoleNote(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// FFmpeg may read a path as a protocol address ("name:..."); ours are
// always local files.
inline QByteArray localFileUrl(const QString& path)
{
    return QByteArrayLiteral("file:") + path.toUtf8();
}

} // namespace videoencode_detail

} // namespace engine
