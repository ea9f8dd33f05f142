#pragma once

// A small two-track project made from generated media, for watching the
// editor canvas play it:
//   track 0: three pattern clips (FFmpeg's testsrc2) laid end to end from 0,
//            the first and second joined by a sliding (blending)
//            transition, the second and third by a crossing fade (type 3);
//            the clips are told apart by their colour bars (the second and
//            third turn the colour channels round one way and the other),
//   track 1: a picture clip of one colour at half opacity from 0 to 1.5
//            clip lengths,
//   a white text overlay near the top left and a subtitle line along the
//   bottom (an SRT file as the project's subtitle), both over the last
//   three quarters of the third clip.
// Every time is a multiple of the clip length, so the same project serves
// the tests (short, small) and the benchmark (long, large).

#include "engine/model/QVProject.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <array>

namespace viewstest {

struct TwoTrackSpec
{
    QSize size{320, 180};
    double fps = 30;
    double clipSeconds = 2;
    double transitionSeconds = 0.4;
};

// The codes of the transitions between the clips.
inline constexpr int kTwoTrackSlideTransition = 5;
inline constexpr int kTwoTrackCrossTransition = 3;

// The colour of track 1's clip and the clip's opacity, and how much of what
// lies under it the clip covers: a clip of opacity o covers 0.55 + 0.45 o,
// so that even a clip at 0 keeps some presence while it is edited.
inline const QColor kTwoTrackColour(0, 0, 255);
inline constexpr double kTwoTrackColourOpacity = 0.5;
inline constexpr double kTwoTrackColourCover = 0.55 + 0.45 * kTwoTrackColourOpacity;
inline const QString kTwoTrackText = QStringLiteral("TEXT");
inline const QString kTwoTrackSubtitleLine = QStringLiteral("Subtitle line");

// The generated files: made once in a folder and kept (the benchmark's
// large clips take a while).
struct TwoTrackMedia
{
    TwoTrackSpec spec;
    std::array<QString, 3> clips;
    QString colourPicture;
    QString subtitle;

    // The start of clip `index` on track 0.
    double clipStart(int index) const { return index * spec.clipSeconds; }
    double duration() const { return 3 * spec.clipSeconds; }
    // When track 1's colour clip ends (it starts at 0).
    double colourEnd() const { return 1.5 * spec.clipSeconds; }
    // When the text overlay and the subtitle line show.
    double overlayStart() const { return 2.25 * spec.clipSeconds; }
    double overlayEnd() const { return duration(); }
    // Where the text overlay lies in the picture (y down, as in a
    // screenshot) at the project's size.
    QRect textArea() const;
    // The strip along the bottom where the subtitle line shows.
    QRect subtitleArea() const;
};

// Clips decode through the engine's player items and projects read their
// filter records, as the application sets the engine up at its start; until
// the object goes, when the stand-ins come back.
class TwoTrackEngine
{
public:
    TwoTrackEngine();
    ~TwoTrackEngine();
    TwoTrackEngine(const TwoTrackEngine&) = delete;
    TwoTrackEngine& operator=(const TwoTrackEngine&) = delete;
};

// The engine set up and the media of the default spec made in a temporary
// folder (a failure printed), for a test suite to make in SetUpTestSuite and
// drop in TearDownTestSuite.
struct TwoTrackSuiteMedia
{
    TwoTrackSuiteMedia();

    TwoTrackEngine engine;
    QTemporaryDir folder;
    TwoTrackMedia media;
    bool made = false;
};

// Makes whatever files of `spec` are missing in `folder`; false, with
// ffmpeg's or the file's complaint in `error`, when one cannot be made.
bool makeTwoTrackMedia(const QString& folder, const TwoTrackSpec& spec, TwoTrackMedia* media, QString* error);

// A new project in `projectFolder` (made when missing) of the media above.
engine::QVProjectPtr makeTwoTrackProject(const TwoTrackMedia& media, const QString& projectFolder);

// The six colour bars of clip `index` from left to right.
std::array<QColor, 6> twoTrackBars(int index);

// The picture of `file` at `seconds` as FFmpeg's program decodes it (an
// accurate seek), or a null image when it fails.
QImage ffmpegFrame(const QString& file, double seconds);

// Points of `reference` (a picture of clip `index`) in the middle of each
// colour bar where the bar shows plainly (no moving part of the pattern
// near, nor in any of `avoid`), with the bar's colour; at most one per bar,
// bars where no such point is found left out.
struct BarPoint
{
    QPoint at;
    QColor colour;
};
QList<BarPoint> plainBarPoints(const QImage& reference, int index, const QList<QRect>& avoid = {});

// `under` with `over` laid on it at `opacity`.
QColor blended(const QColor& under, const QColor& over, double opacity);

} // namespace viewstest
