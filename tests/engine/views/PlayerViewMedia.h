#pragma once

#include "engine/decode/QVPlayerItem.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/views/QVPlayerView.h"

#include "platform/gl/OffscreenGLWidget.h"

#include "support/Images.h"
#include "support/PlayerChecks.h"
#include "support/QtApp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace playerviewtest {

// The colours of the test movie, one a second.
inline const QColor kRed(255, 0, 0);
inline const QColor kGreen(0, 255, 0);
inline const QColor kBlue(0, 0, 255);
constexpr double kMovieSeconds = 3;

// The player's own items (the decoding module's) and the GPU's context, as
// the program sets them up at start.
inline void usePlayingItems()
{
    engine::QVVideoGeneral::metalDeviceExists();
    engine::SourcePlayerItem::setFactory(
        [](const QString& path) -> engine::SourcePlayerItemPtr { return engine::QVPlayerItem::create(path); });
}

inline void restoreProbingItems()
{
    engine::SourcePlayerItem::setFactory({});
}

// A 320 x 240, 25 fps movie showing red, green and blue for a second each,
// over a 440 Hz tone, with any extra inputs and options (subtitles) before
// the output.
inline bool makeColourMovie(const QString& path, const QStringList& extra = {})
{
    QStringList arguments;
    for (const char* colour : {"red", "0x00FF00", "blue"})
        arguments << "-f"
                  << "lavfi"
                  << "-i" << QStringLiteral("color=c=%1:s=320x240:r=25:d=1").arg(QLatin1String(colour));
    arguments << "-f"
              << "lavfi"
              << "-i" << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(kMovieSeconds);
    arguments << extra;
    arguments << "-filter_complex"
              << "[0:v][1:v][2:v]concat=n=3:v=1:a=0[v]"
              << "-map"
              << "[v]"
              << "-map"
              << "3:a";
    for (int i = 4; i < 4 + extra.count("-i"); ++i)
        arguments << "-map" << QStringLiteral("%1:s").arg(i);
    arguments << "-c:v"
              << "libx264"
              << "-preset"
              << "ultrafast"
              << "-pix_fmt"
              << "yuv420p"
              << "-c:a"
              << "aac";
    if (path.endsWith(".mkv"))
        arguments << "-c:s"
                  << "copy";
    arguments << path;
    return vdtest::runFfmpeg(arguments);
}

inline bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The output view's picture, as the screen shows it.
inline QImage outputPicture(const engine::QVPlayerView& player)
{
    auto* view = qobject_cast<platform::gl::OffscreenGLWidget*>(player.outputView());
    return view ? view->grabFramebuffer() : QImage();
}

// True once the middle of the picture shows `colour`.
inline bool showsColour(const engine::QVPlayerView& player, const QColor& colour, int timeoutMs = 5000)
{
    return vdtest::waitUntil(
        [&] {
            const QImage picture = outputPicture(player);
            return !picture.isNull() &&
                   vdtest::closeColour(picture.pixelColor(picture.width() / 2, picture.height() / 2), colour, 40);
        },
        timeoutMs);
}

} // namespace playerviewtest
