#pragma once

#include <QImage>
#include <QString>

namespace decodetest {

// Movies whose every picture shows its frame number: the picture is a grid of
// 4 x 4 cells, cell (column c, row r) white when bit c + 4r of the number is
// set, black otherwise. Made with the `ffmpeg` program on first use and kept
// beside the test program. The container follows the extension of `name`
// (".mp4", ".mov", ".mkv"); H.264 with B-frames, a key frame each second.
// An empty path when the program fails.
QString numberedMovie(const QString& name, int width, int height, int fps, double seconds);

// The frame number a picture of such a movie shows, at any size; -1 for a
// null picture.
int shownFrameNumber(const QImage& picture);

} // namespace decodetest
