#include "TwoTrackProjectFixture.h"

#include "engine/decode/QVPlayerItem.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTextParameter.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/render/RenderPipelineInstallation.h"

#include "support/Images.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace viewstest {

namespace {

// The colours of the pattern's bars, left to right.
const std::array<QColor, 6> kTwoTrackPatternBars{QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
                                                 QColor(0, 0, 255),   QColor(255, 0, 255), QColor(0, 255, 255)};

// What each clip does to the pattern: the second turns the channels one
// way (red from blue, green from red, blue from green), the third the other,
// so that no bar of one clip has the colour of the same bar of another.
const std::array<QString, 3> kTwoTrackClipFilters{
    QString(), QStringLiteral("colorchannelmixer=rr=0:rb=1:gg=0:gr=1:bb=0:bg=1"),
    QStringLiteral("colorchannelmixer=rr=0:rg=1:gg=0:gb=1:bb=0:br=1")};

QColor turnedChannels(const QColor& colour, int clip)
{
    switch (clip) {
    case 1:
        return QColor(colour.blue(), colour.red(), colour.green());
    case 2:
        return QColor(colour.green(), colour.blue(), colour.red());
    default:
        return colour;
    }
}

QString srtTime(double seconds)
{
    const qint64 ms = qRound64(seconds * 1000);
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The text overlay's frame in project pixels, y up.
QRectF twoTrackTextFrame(QSize size)
{
    return QRectF(size.width() * 0.05, size.height() * 0.6, size.width() * 0.45, size.height() * 0.3);
}

} // namespace

TwoTrackEngine::TwoTrackEngine()
{
    engine::SourcePlayerItem::setFactory(
        [](const QString& path) -> engine::SourcePlayerItemPtr { return engine::QVPlayerItem::create(path); });
    engine::SourcePlayerItem::setBaseInfoProvider(&engine::QVPlayerItem::baseInfoWithFilePath);
    engine::installRenderPipeline();
}

TwoTrackEngine::~TwoTrackEngine()
{
    engine::SourcePlayerItem::setFactory({});
    engine::SourcePlayerItem::setBaseInfoProvider({});
}

TwoTrackSuiteMedia::TwoTrackSuiteMedia()
{
    QString error;
    made = makeTwoTrackMedia(folder.path(), {}, &media, &error);
    if (!made)
        std::fprintf(stderr, "%s\n", qPrintable(error));
}

QRect TwoTrackMedia::textArea() const
{
    const QRectF frame = twoTrackTextFrame(spec.size);
    return QRectF(frame.x(), spec.size.height() - frame.bottom(), frame.width(), frame.height()).toRect();
}

QRect TwoTrackMedia::subtitleArea() const
{
    // The strip is 80 points high along the bottom of the canvas.
    const int height = std::min(80, spec.size.height());
    return QRect(0, spec.size.height() - height, spec.size.width(), height);
}

bool makeTwoTrackMedia(const QString& folder, const TwoTrackSpec& spec, TwoTrackMedia* media, QString* error)
{
    QDir().mkpath(folder);
    media->spec = spec;
    const QString sizeName = QStringLiteral("%1x%2-%3fps-%4s")
                                 .arg(spec.size.width())
                                 .arg(spec.size.height())
                                 .arg(spec.fps)
                                 .arg(spec.clipSeconds);
    for (int clip = 0; clip < 3; ++clip) {
        media->clips[clip] = QDir(folder).filePath(QStringLiteral("clip%1-%2.mp4").arg(clip).arg(sizeName));
        if (QFileInfo::exists(media->clips[clip]))
            continue;
        vdtest::MediaSpec clipSpec;
        clipSpec.seconds = spec.clipSeconds;
        clipSpec.width = spec.size.width();
        clipSpec.height = spec.size.height();
        clipSpec.frameRate = spec.fps;
        clipSpec.videoFilter = kTwoTrackClipFilters[clip];
        // Written under another name first, so that a run cut short leaves
        // nothing that looks finished.
        const QString partial = media->clips[clip] + ".partial.mp4";
        if (!vdtest::makeMedia(partial, clipSpec, error) || !QFile::rename(partial, media->clips[clip]))
            return false;
    }

    media->colourPicture = QDir(folder).filePath(QStringLiteral("colour-%1x%2.png")
                                                     .arg(spec.size.width())
                                                     .arg(spec.size.height()));
    if (!vdtest::filledImage(kTwoTrackColour, spec.size).save(media->colourPicture)) {
        *error = "cannot write " + media->colourPicture;
        return false;
    }

    media->subtitle = QDir(folder).filePath(QStringLiteral("line-%1s.srt").arg(spec.clipSeconds));
    QFile srt(media->subtitle);
    const QByteArray cue = QStringLiteral("1\n%1 --> %2\n%3\n\n")
                               .arg(srtTime(media->overlayStart()), srtTime(media->overlayEnd()),
                                    kTwoTrackSubtitleLine)
                               .toUtf8();
    if (!srt.open(QIODevice::WriteOnly) || srt.write(cue) != cue.size()) {
        *error = "cannot write " + media->subtitle;
        return false;
    }
    return true;
}

engine::QVProjectPtr makeTwoTrackProject(const TwoTrackMedia& media, const QString& projectFolder)
{
    using engine::QVProject;
    QDir().mkpath(projectFolder);
    auto project = QVProject::create();
    project->setProjectPath(projectFolder);
    project->setFps(media.spec.fps);
    project->setVideoSize(media.spec.size.width(), media.spec.size.height());
    project->addTrack();

    QList<engine::QVSourcePtr> clips;
    for (int index = 0; index < 3; ++index) {
        auto clip = engine::QVVideoSource::sourceWithFilePath(media.clips[index], true);
        clip->setDuration(media.spec.clipSeconds);
        project->addSource(clip, media.clipStart(index), 0, QVProject::QVSourceHandleTypeNone);
        clips << clip;
    }
    const auto transition = float(media.spec.transitionSeconds);
    project->addTransitionWithType(kTwoTrackSlideTransition, transition,
                                   {.isHead = true, .isBetweenTwoSources = true}, clips[1]);
    project->addTransitionWithType(kTwoTrackCrossTransition, transition,
                                   {.isHead = true, .isBetweenTwoSources = true}, clips[2]);

    auto colour = engine::QVImageSource::sourceWithFilePath(media.colourPicture);
    colour->setSubType(engine::QVSource::ClipSubType);
    colour->setDuration(media.colourEnd());
    colour->parameter()->setOpacity(float(kTwoTrackColourOpacity));
    project->addSource(colour, 0, 1, QVProject::QVSourceHandleTypeNone);

    auto text = engine::QVTextSource::create();
    text->setText(kTwoTrackText);
    text->parameter()->textParameter()->setTextColor(Qt::white);
    text->parameter()->textParameter()->setTextFont(
        engine::QVTextParameter::defaultFont(media.spec.size.height() * 0.15));
    text->setDuration(media.overlayEnd() - media.overlayStart());
    text->setBaseFrame(twoTrackTextFrame(media.spec.size));
    text->setScalePoint(QPointF(1, 1));
    project->addSource(text, media.overlayStart(), 0, QVProject::QVSourceHandleTypeNone);

    project->addSubtitlesFormFilePath(media.subtitle, 0, std::nullopt, std::nullopt, Qt::white);
    return project;
}

std::array<QColor, 6> twoTrackBars(int index)
{
    std::array<QColor, 6> bars;
    for (std::size_t bar = 0; bar < bars.size(); ++bar)
        bars[bar] = turnedChannels(kTwoTrackPatternBars[bar], index);
    return bars;
}

QImage ffmpegFrame(const QString& file, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-ss", QString::number(seconds, 'f', 4),
                            "-i", file, "-frames:v", "1", "-f", "image2pipe", "-c:v", "png", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return {};
    return QImage::fromData(ffmpeg.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

QList<BarPoint> plainBarPoints(const QImage& reference, int index, const QList<QRect>& avoid)
{
    // Close to the bar's colour after the trip through YUV 4:2:0, and the
    // same all around, so a point a pixel or two off still lands on it.
    constexpr int kTolerance = 40;
    constexpr int kReach = 4;
    const std::array<QColor, 6> bars = twoTrackBars(index);
    QList<BarPoint> points;
    for (int bar = 0; bar < 6; ++bar) {
        const int x = (2 * bar + 1) * reference.width() / 12;
        // From the bottom up, away from the time stamp at the top.
        for (int y = reference.height() - 1 - kReach; y >= kReach; --y) {
            const QRect around(x - kReach, y - kReach, 2 * kReach + 1, 2 * kReach + 1);
            bool plain = std::none_of(avoid.begin(), avoid.end(), [&](const QRect& area) {
                return area.intersects(around);
            });
            for (int dy = -kReach; dy <= kReach && plain; ++dy) {
                for (int dx = -kReach; dx <= kReach && plain; ++dx)
                    plain = vdtest::closeColour(reference.pixelColor(x + dx, y + dy), bars[bar], kTolerance);
            }
            if (plain) {
                points << BarPoint{QPoint(x, y), bars[bar]};
                break;
            }
        }
    }
    return points;
}

QColor blended(const QColor& under, const QColor& over, double opacity)
{
    const auto mix = [opacity](int a, int b) {
        return qBound(0, qRound(a * (1 - opacity) + b * opacity), 255);
    };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()), mix(under.blue(), over.blue()));
}

} // namespace viewstest
