#pragma once

// What the tests compare a mirrored stream's pictures with: FFmpeg's own
// program decoding the same stream to BGRA, one MD5 a picture. Compiled
// into the test programs that include it (Qt and GoogleTest come from them).

#include "support/airplay/SenderMirror.h"

#include "platform/media/PixelBuffer.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace airplaytest {

// The MD5 of each picture FFmpeg decodes from `stream` (rows packed, 4
// bytes a pixel), in order; empty, with a failure added, when it fails.
inline std::vector<QByteArray> ffmpegPictureDigests(const airplaysender::MirrorStream& stream)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mirror.h264"));
    const airplaysender::Bytes bytes = airplaysender::annexB(stream);
    if (FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-loglevel", "error", "-threads", "1", "-i", path,
                                            "-pix_fmt", "bgra", "-f", "framemd5", "-"});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg: " << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    std::vector<QByteArray> digests;
    for (const QByteArray& line : ffmpeg.readAllStandardOutput().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        digests.push_back(line.split(',').last().trimmed());
    }
    return digests;
}

// The same digest of a decoded picture.
inline QByteArray pictureDigest(const platform::media::PixelBufferPtr& picture)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    platform::media::PixelBufferLock lock(picture, platform::media::PixelBuffer::ReadOnly);
    for (int row = 0; row < picture->height(); ++row)
        hash.addData(QByteArrayView(picture->baseAddress() + qsizetype(row) * picture->bytesPerRow(),
                                    qsizetype(picture->width()) * 4));
    return hash.result().toHex();
}

} // namespace airplaytest
