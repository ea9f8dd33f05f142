#include "app/airplay/AirRecordingRules.h"

#include "tests/support/Files.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace air_recording_rules_test {

namespace Rules = app::AirRecordingRules;

struct SizeCase
{
    QSizeF picture;
    int exportQuality;
    QSize recorded;
};

TEST(AirRecordingRules, RecordedSizeScalesTheShortSideDownToTheQualityAndNeverUp)
{
    const SizeCase cases[] = {
        {{1170, 2532}, 1, {1080, 2337}},                                  // "1080P" on a portrait phone
        {{1170, 2532}, 2, {720, 1558}},                                   // "720P"
        {{2532, 1170}, 1, {2337, 1080}},                                  // the same phone turned
        {{828, 1792}, 1, {828, 1792}},                                    // smaller than 1080: kept
        {{828, 1792}, 2, {720, 1558}},   {{1080, 1920}, 1, {1080, 1920}}, // exactly 1080: kept
        {{0, 0}, 1, {1280, 960}},                                         // no picture yet: 1280 × 960, kept
        {{0, 0}, 2, {960, 720}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.picture.width() << "x" << c.picture.height() << " q" << c.exportQuality);
        EXPECT_EQ(Rules::recordedSize(c.picture, c.exportQuality), c.recorded);
    }
}

TEST(AirRecordingRules, NamesAreTheUpperCaseUuidAndTheSecondsAndSegmentsCountFromTheBase)
{
    const QUuid uuid("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}");
    EXPECT_EQ(Rules::recordingName(uuid, 1700000000), "1B4E28BA-2FA1-11D2-883F-0016D3CCA427-1700000000");

    EXPECT_EQ(Rules::segmentPath("/m/Cache Files/N.wav", 0), "/m/Cache Files/N-0.wav");
    EXPECT_EQ(Rules::segmentPath("/m/Cache Files/N.wav", 12), "/m/Cache Files/N-12.wav");

    QTemporaryDir dir;
    const QString first = dir.filePath("N-0.wav");
    EXPECT_EQ(Rules::mergedPath(first), dir.filePath("N-0-final.m4a"));
    // An earlier file of that name is never overwritten.
    ASSERT_TRUE(vdtest::writeFile(dir.filePath("N-0-final.m4a"), "kept"));
    EXPECT_NE(Rules::mergedPath(first), dir.filePath("N-0-final.m4a"));
}

TEST(AirRecordingRules, FilesGoToTheCacheFoldersUnderMoviesAndMusic)
{
    vdtest::TempHome home;
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    ASSERT_TRUE(movies.startsWith(home.path()));

    const Rules::Files mp4 = Rules::files("N", 0);
    EXPECT_EQ(mp4.videoPath, movies + "/Vidlark Dedudo/Cache Files/N.mp4");
    EXPECT_EQ(mp4.audioBasePath, music + "/Vidlark Dedudo/Cache Files/N.wav");
    EXPECT_TRUE(QFileInfo(QFileInfo(mp4.videoPath).path()).isDir());
    EXPECT_TRUE(QFileInfo(QFileInfo(mp4.audioBasePath).path()).isDir());
    EXPECT_EQ(Rules::files("N", 1).videoPath, movies + "/Vidlark Dedudo/Cache Files/N.mov");
}

} // namespace air_recording_rules_test
