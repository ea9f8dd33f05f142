#pragma once

#include "engine/decode/AVFrameData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace decodetest {

// Media files for the decoder's tests, made with the `ffmpeg` program on
// first use and kept beside the test program, so that the test processes of
// one build share them. Names (with what they hold, 320x240 unless told):
//   "h264.mp4", "h264.mov", "h264.mkv"  H.264 with B-frames, 25 fps, a key
//                                       frame each second, 4 s, AAC sound
//   "hevc.mp4", "hevc.mov", "hevc.mkv"  HEVC, 25 fps, key frame each second, 2 s
//   "mpeg4.mp4", "mpeg4.mov", "mpeg4.mkv" MPEG-4 part 2, same
//   "vp9.webm"      VP9, 25 fps, 2 s
//   "mpeg2.mpg"     MPEG-2 in a program stream, 25 fps, 2 s
//   "9.9s.mp4", "0.6s.mp4"  H.264 at 30 fps of those lengths
//   "rotated.mp4"   "h264.mp4" copied with the rotate tag 90
//   "rotated450.mkv", "rotated-90.mkv"  "h264.mkv" copied with a rotate tag
//                   of 450 and -90
//   "120fps.mp4"    H.264 at 120 fps, 2 s
//   "longgop.mp4"   640x360 H.264 at 120 fps, 10 s, one key frame only
//   "yuv422p.mkv"   H.264 in 4:2:2, 25 fps, 1 s
//   "flash.swf"     Flash video (FLV1) in SWF, 25 fps, 2 s
//   "raw.h264"      an H.264 elementary stream (no length), 25 fps, 2 s
//   "tags.mp3"      3 s of MP3 with ID3v2.3 artist, title, album and TYER tags
//   "cover.mp3"     "tags.mp3" with a PNG cover
//   "picture.png"   one PNG picture
//   "gop10.mkv"     160x120 H.264 with B-frames at 10 fps, a key frame
//                   each 2.5 s, 12 s
// An empty path when the program fails; the test should then fail.
QString decoderFixture(const QString& name);

// The picture FFmpeg's own program decodes at `seconds` of the file
// ("-ss seconds -i path -frames:v 1", with the decoder flags the decoder
// sets), as packed YUV 4:2:0 planes.
QByteArray referencePicture(const QString& path, double seconds);
// The same for the picture with index `frame` in decoding from the start:
// for files without an index, where FFmpeg's program seeks only roughly.
QByteArray referencePictureAtIndex(const QString& path, int frame);
// Every picture of the file's first video stream, each as packed YUV 4:2:0
// planes, one after the other.
QByteArray referencePictures(const QString& path);

// A YUV 4:2:0 record's planes, rows packed, one after the other; empty when
// the record has no planes.
QByteArray recordPicture(const engine::AVFrameData& record);

// Collects the lines the decoder logs while it lives (from any thread), and
// keeps them out of the test's output. One at a time.
class DecoderMessages
{
public:
    DecoderMessages();
    ~DecoderMessages();
    DecoderMessages(const DecoderMessages&) = delete;
    DecoderMessages& operator=(const DecoderMessages&) = delete;

    QStringList lines() const;
};

// ---- Sound and subtitle fixtures ------------------------------------------
// Made in the caller's folder for each test.

// `seconds` of a 440 Hz tone in an ".amr" file (8 kHz mono AMR narrow-band)
// from the program's own AMR encoder; an empty path when that fails.
QString makeAmrFile(const QString& folder, double seconds);

// A 3 s 64x48 Matroska movie ("subtitled.mkv") with five subtitle tracks, in
// this order: ASS tagged "eng", ASS tagged "chi", ASS without a language, SRT
// tagged "fre", and a bitmap (DVD) track tagged "ger". Each ASS track holds
// kAssFirstEvent and kAssSecondEvent, the SRT track one line of kSrtText from
// 0.7 s to 1.2 s, the bitmap track two pictures. An empty path when it cannot
// be made.
QString makeSubtitledMovie(const QString& folder);
inline constexpr char kAssFirstEvent[] = "Dialogue: 0,0:00:00.50,0:00:01.00,Default,,0,0,0,,Hello, one";
inline constexpr char kAssSecondEvent[] = "Dialogue: 0,0:00:01.50,0:00:02.00,Default,,0,0,0,,Hello two";
inline constexpr char kSrtText[] = "Srt line";

} // namespace decodetest
