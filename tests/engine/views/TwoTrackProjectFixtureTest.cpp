// The two-track project the canvas tests watch: what its pictures and its
// timeline hold is what those tests assume.

#include "TwoTrackProjectFixture.h"

#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVTransition.h"
#include "engine/model/ZTSubtitleItem.h"

#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

using namespace viewstest;

namespace {

class TwoTrackFixtureTest : public vdtest::TempHomeTest
{
protected:
    static void SetUpTestSuite()
    {
        mediaFolder = std::make_unique<QTemporaryDir>();
        QString error;
        made = makeTwoTrackMedia(mediaFolder->path(), {}, &media, &error);
        if (!made)
            std::fprintf(stderr, "%s\n", qPrintable(error));
    }
    static void TearDownTestSuite() { mediaFolder.reset(); }
    void SetUp() override { ASSERT_TRUE(made); }
    void TearDown() override { vdtest::waitForMainQueue(); } // the project's queued saves

    static inline std::unique_ptr<QTemporaryDir> mediaFolder;
    static inline TwoTrackMedia media;
    static inline bool made = false;
};

} // namespace

TEST_F(TwoTrackFixtureTest, EachClipShowsItsOwnBarsWherePlain)
{
    for (int clip = 0; clip < 3; ++clip) {
        // Early and late: the pattern's moving parts are elsewhere each time.
        for (double seconds : {0.1, 1.9}) {
            const QImage frame = ffmpegFrame(media.clips[clip], seconds);
            ASSERT_EQ(frame.size(), media.spec.size);
            const QList<BarPoint> points = plainBarPoints(frame, clip);
            EXPECT_GE(points.size(), 5) << "clip " << clip << " at " << seconds;
            // Any other clip's bars are elsewhere: the clips cannot be taken for each other.
            for (int other = 0; other < 3; ++other) {
                if (other != clip) {
                    EXPECT_TRUE(plainBarPoints(frame, other).isEmpty()) << clip << " as " << other;
                }
            }
        }
    }
    // Kept out of a given area.
    const QImage frame = ffmpegFrame(media.clips[0], 1.0);
    for (const BarPoint& point : plainBarPoints(frame, 0, {media.subtitleArea()}))
        EXPECT_FALSE(media.subtitleArea().contains(point.at));
}

TEST_F(TwoTrackFixtureTest, TheTimelineHoldsBothTracksTheOverlayAndTheSubtitle)
{
    const auto project = makeTwoTrackProject(media, home.filePath("project"));
    ASSERT_EQ(project->tracks().size(), 2);
    EXPECT_DOUBLE_EQ(project->duration(), 6.0);
    EXPECT_EQ(project->fps(), 30);
    EXPECT_EQ(project->videoSize(), QSizeF(320, 180));

    const auto track0 = project->fetchClipSourcesAtTrackIndex(0);
    ASSERT_EQ(track0.size(), 3);
    for (int clip = 0; clip < 3; ++clip) {
        EXPECT_DOUBLE_EQ(track0[clip]->startTime(), 2.0 * clip);
        EXPECT_DOUBLE_EQ(track0[clip]->duration(), 2.0);
        EXPECT_EQ(track0[clip]->filePath(), media.clips[clip]);
    }
    ASSERT_TRUE(track0[0]->tailTransition() && track0[1]->headTransition());
    EXPECT_EQ(track0[1]->headTransition()->transitionType(), kTwoTrackSlideTransition);
    EXPECT_EQ(track0[0]->tailTransition()->sourceLocationType(), engine::QVTransition::TailOfShared);
    ASSERT_TRUE(track0[1]->tailTransition() && track0[2]->headTransition());
    EXPECT_EQ(track0[2]->headTransition()->transitionType(), kTwoTrackCrossTransition);
    EXPECT_FLOAT_EQ(float(track0[2]->headTransition()->duration()), float(media.spec.transitionSeconds));

    const auto track1 = project->fetchClipSourcesAtTrackIndex(1);
    ASSERT_EQ(track1.size(), 1);
    EXPECT_TRUE(track1[0]->isClipSource());
    EXPECT_DOUBLE_EQ(track1[0]->startTime(), 0);
    EXPECT_DOUBLE_EQ(track1[0]->endTime(), media.colourEnd());
    EXPECT_FLOAT_EQ(track1[0]->parameter()->opacity(), float(kTwoTrackColourOpacity));

    ASSERT_EQ(project->annotations().size(), 1);
    const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(project->annotations().first());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), kTwoTrackText);
    EXPECT_DOUBLE_EQ(text->startTime(), media.overlayStart());

    ASSERT_TRUE(project->subtitle() && project->subtitle()->model());
    const auto lines = project->subtitle()->model()->items();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first()->text(), kTwoTrackSubtitleLine);
    EXPECT_NEAR(lines.first()->start(), media.overlayStart(), 1e-3);
}
