#pragma once

#include <QString>
#include <QStringList>

namespace vdtest {

// Runs the `ffmpeg` program (quiet, overwriting) with `args`; false when it
// fails.
bool runFfmpeg(const QStringList& args);

// Tags that makeTaggedMp3 writes.
inline constexpr char kMp3Artist[] = "Test Artist";
inline constexpr char kMp3Title[] = "Test Title";
inline constexpr char kMp3Album[] = "Test Album";

// `seconds` of a 440 Hz tone as 44.1 kHz stereo MP3 (frames of 1152
// samples) with ID3 tags (artist, title, album, year 2019) and, when
// `withCover`, an attached 16x16 PNG picture.
bool makeTaggedMp3(const QString& path, bool withCover, double seconds = 3);

// `seconds` of a 440 Hz tone in an ".amr" file (8 kHz mono AMR narrow-band)
// from the program's own AMR encoder.
bool makeAmrFile(const QString& path, double seconds);

// A 3 s 64x48 Matroska movie with five subtitle tracks, in this order: ASS
// tagged "eng", ASS tagged "chi", ASS without a language, SRT tagged "fre",
// and a bitmap (DVD) track tagged "ger". Each ASS track holds the events of
// kAssEvents, the SRT track kSrtEvent, the bitmap track two pictures.
// Working files go into `folder`.
bool makeSubtitledMkv(const QString& folder, const QString& path);
inline constexpr char kAssFirstEvent[] = "Dialogue: 0,0:00:00.50,0:00:01.00,Default,,0,0,0,,Hello, one";
inline constexpr char kAssSecondEvent[] = "Dialogue: 0,0:00:01.50,0:00:02.00,Default,,0,0,0,,Hello two";
inline constexpr char kSrtText[] = "Srt line";

} // namespace vdtest
