#include "engine/render/BlendPartnerStills.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoSource.h"
#include "engine/render/ClipStillPicture.h"
#include "engine/render/ClipTransitionWindow.h"

#include "support/Images.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 4 s movie whose colour changes each second: red, green, blue, white.
bool partnerStillsMovie(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "color=c=red:size=64x48:rate=25:duration=4,"
                            "drawbox=color=green:t=fill:enable='between(t,1,2)',"
                            "drawbox=color=blue:t=fill:enable='between(t,2,3)',"
                            "drawbox=color=white:t=fill:enable='gte(t,3)'",
                            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path});
    return ffmpeg.waitForFinished(30000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

QColor partnerStillCentre(const std::optional<QVFilterManager::Content>& still)
{
    const QImage* picture = still ? std::get_if<QImage>(&*still) : nullptr;
    return picture && !picture->isNull() ? picture->pixelColor(picture->width() / 2, picture->height() / 2)
                                         : QColor();
}

} // namespace

// Two 4 s clips joined by a crossing fade of 1 s at each side of 4 s: the
// still each window merges with is read ahead, read once, and is the picture
// the clip shows there.
TEST(BlendPartnerStills, ReadsEachWindowsStillAheadAndOnce)
{
    QTemporaryDir folder;
    const QString moviePath = folder.filePath("movie.mp4");
    ASSERT_TRUE(partnerStillsMovie(moviePath));
    auto project = QVProject::create();
    project->addTrack();
    QList<QVSourcePtr> clips;
    for (int index = 0; index < 2; ++index) {
        auto clip = std::make_shared<QVVideoSource>();
        clip->setFilePath(moviePath);
        clip->setProject(project);
        clip->setTrackIndex(0);
        clip->setStartTime(index * 4);
        clip->setDuration(4);
        ASSERT_TRUE(project->appendSource(clip));
        clips << clip;
    }
    project->addTransitionWithType(3, 1, {.isHead = false, .isBetweenTwoSources = true}, clips[0]);

    struct Window
    {
        const char* name;
        int clip;
        double clipTimeAhead; // where the read ahead starts
        double clipTimeIn;    // inside the window
        QColor partnerColour;
    };
    // The outgoing clip merges with the incoming clip's first picture (red);
    // the incoming one with the outgoing clip's picture 0.1 s before its end
    // (white).
    const Window windows[] = {{"outgoing clip's window", 0, 1.8, 3.5, Qt::red},
                              {"incoming clip's window", 0, 2.8, 0.5, Qt::white}};
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        BlendPartnerStills stills;
        stills.readAhead(clips[window.clip], window.clipTimeAhead);
        const QVSourcePtr shown = window.clipTimeIn < 1 ? clips[1] : clips[0];
        const auto pair =
            ClipBlendPair::atClipTime(shown, shown == clips[1] ? clips[0] : nullptr,
                                      shown == clips[0] ? clips[1] : nullptr, window.clipTimeIn);
        ASSERT_TRUE(pair);
        const QColor read = partnerStillCentre(stills.stillOf(*pair));
        EXPECT_TRUE(vdtest::closeColour(read, window.partnerColour, 12)) << read.name().toStdString();
        EXPECT_EQ(read, partnerStillCentre(clipStillPicture(pair->partner, pair->partnerClipTime)));
    }

    // Read once: with the file gone, the window's still is the one read.
    BlendPartnerStills stills;
    const auto pair = ClipBlendPair::atClipTime(clips[0], nullptr, clips[1], 3.5);
    ASSERT_TRUE(pair);
    ASSERT_TRUE(stills.stillOf(*pair));
    ASSERT_TRUE(QFile::remove(moviePath));
    EXPECT_TRUE(vdtest::closeColour(partnerStillCentre(stills.stillOf(*pair)), Qt::red, 12));
    EXPECT_FALSE(clipStillPicture(pair->partner, pair->partnerClipTime));
}
