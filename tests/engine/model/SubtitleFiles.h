#pragma once

#include <QByteArray>
#include <QString>

// Writing subtitle fixtures in the shapes other programs leave them.
namespace subtitlefiles {

enum class LineEnds { LF, CRLF };

// `text` uses "\n" line ends; they are converted, and a UTF-8 byte-order
// mark is put in front when asked.
QByteArray bytesOf(const QString& text, LineEnds ends, bool bom);

// Runs FFmpeg's own demuxer and decoder on a subtitle file and converts it to
// SRT text, so a test can check that other programs read what we wrote.
// Empty when FFmpeg refuses the file.
QString ffmpegAsSrt(const QString& path);

} // namespace subtitlefiles
