#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>

namespace app {

// Makes one animated GIF from a video: N = the whole part of fps × duration
// + 1 frames, frame i the picture at i / fps seconds (the end at most), each
// shown for 1/fps seconds, the animation repeating for ever. A time without
// a picture of its own shows the picture before it.
//
// The frames come from one of two sources:
// - the frame decoder (VideoDecoder), ten times at a time, the next ten
//   asked once the last of these is in, within the chosen size; a video the
//   decoder cannot read falls back to the thumbnails;
// - the engine's thumbnail generator, two batches of ten ahead, at one and
//   a half times the chosen size (never beyond the video's own).
//
// The job is saved exactly once: when the source has finished, or when it
// hands over a frame it could not make after all N were added. Progress
// (the share of frames added) and the completion run on the main queue; the
// GIF is written on a worker. Start on the main thread; the job keeps
// itself alive until its completion has run.
class GifMaking
{
public:
    enum class FrameSource { Decoder, Thumbnails };
    struct Job
    {
        FrameSource frameSource = FrameSource::Decoder;
        QString videoPath;
        QString gifPath;
        unsigned fps = 0;
        QSizeF exportSize; // the size chosen in the GIF options
        QSizeF videoSize;  // the video's own picture size
        float duration = 0;
    };
    using Progress = std::function<void(float fraction)>;
    using Completion = std::function<void(bool written)>;
    // One frame (null when none could be made), in order; then the end. On
    // the thread of the source, one call at a time: the decoder's delivery
    // thread, or the main thread for the thumbnails.
    using FrameHandler = std::function<void(const QImage& frame)>;
    using FramesFinished = std::function<void()>;

    static void start(const Job& job, Progress progress, Completion completion);

    // The job's frames alone, as start() takes them; false (and no call)
    // when the video gives none.
    static bool fetchFrames(const Job& job, FrameHandler frame, FramesFinished finished);
};

} // namespace app
