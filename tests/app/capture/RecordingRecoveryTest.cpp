#include "app/base/SnapwellModel.h"
#include "app/capture/RecordingMarker.h"
#include "platform/media/MediaAsset.h"

#include "RecoveryRun.h"

#include "support/Files.h"
#include "support/FolderSnapshot.h"
#include "support/MediaFixture.h"
#include "support/MovieChecks.h"
#include "support/QtApp.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace app {

using namespace platform::media;

namespace {

const QDateTime kEndedAt(QDate(2024, 5, 6), QTime(7, 8, 9));

class RecordingRecoveryTest : public vdtest::TempHomeTest
{
protected:
    QString recordings() const { return home.filePath("Movies/Recordings"); }

    // A movie as a recording killed in the middle of a fragment leaves it,
    // last written at kEndedAt.
    QString plantLeftover(const QString& name, const vdtest::MediaSpec& spec)
    {
        const QString path = QDir(recordings()).filePath(name);
        QString log;
        EXPECT_TRUE(vdtest::makeCutOffMovie(path, spec, 0.8, &log)) << log.toStdString();
        setEndedAt(path, kEndedAt);
        return path;
    }

    // A window recording's movie (without sound of its own) and sound file,
    // as a crash leaves them.
    RecordingMarker::Files plantWindowRecording(const QString& stem)
    {
        vdtest::MediaSpec sound{4.0};
        sound.video = false;
        sound.audioFrequency = 440;
        return {plantLeftover(stem + ".mov", {4.0, 320, 240, 25.0, 0}), plantLeftover(stem + ".m4a", sound)};
    }

    static void setEndedAt(const QString& path, const QDateTime& time)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    static QStringList recover()
    {
        QStringList registered = vdtest::recoverUnfinishedRecordings();
        EXPECT_EQ(vdtest::markerFiles(), QStringList());
        return registered;
    }

    static QStringList setAsideMarkers()
    {
        return QDir(RecordingMarker::setAsideFolder()).entryList({"*.plist"}, QDir::Files);
    }
};

} // namespace

TEST_F(RecordingRecoveryTest, LeftoverMovieBecomesARegularFileUnderItsFinalName)
{
    for (const QString extention : {"mp4", "mov"}) {
        SCOPED_TRACE(extention.toStdString());
        const QString movie = plantLeftover("A1B2-1700000000." + extention, {4.0, 320, 240, 25.0, 440});
        ASSERT_TRUE(RecordingMarker::write({movie, {}}));

        const QStringList registered = recover();
        const QString finalPath = QDir(recordings()).filePath("Vidlark 2024-05-06_070809." + extention);
        ASSERT_EQ(registered, QStringList{finalPath});
        EXPECT_FALSE(QFileInfo::exists(movie));
        const QStringList boxes = vdtest::topLevelBoxes(finalPath);
        EXPECT_FALSE(boxes.contains("moof")) << boxes.join(' ').toStdString();
        EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat")) << boxes.join(' ').toStdString();
        for (const auto kind : {vdtest::StreamKind::Picture, vdtest::StreamKind::Sound}) {
            const vdtest::DecodedStream decoded = vdtest::decodeStream(finalPath, kind);
            EXPECT_EQ(decoded.errors, QString());
            EXPECT_GT(decoded.seconds, 2.0); // the fragments before the cut
        }
        EXPECT_TRUE(setAsideMarkers().isEmpty());
        QFile::remove(finalPath);
    }
}

TEST_F(RecordingRecoveryTest, WindowRecordingIsCombinedWithItsSoundAsWhenFinished)
{
    const RecordingMarker::Files files = plantWindowRecording("C3D4-1700000000");
    setEndedAt(files.movie, kEndedAt.addSecs(-1)); // the sound was written last
    ASSERT_TRUE(RecordingMarker::write(files));

    const QStringList registered = recover();
    const QString finalPath = QDir(recordings()).filePath("Vidlark 2024-05-06_070809.mov");
    ASSERT_EQ(registered, QStringList{finalPath});
    const auto combined = MediaAsset::open(finalPath);
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->tracksWithMediaType(MediaType::Video).size(), 1);
    EXPECT_EQ(combined->tracksWithMediaType(MediaType::Audio).size(), 1);
    // The recorded files are in the combined file, which is all that is left.
    EXPECT_EQ(QDir(recordings()).entryList(QDir::Files), QStringList{QFileInfo(finalPath).fileName()});
}

// A window recording whose picture and sound cannot be joined is finished as
// any such recording: both files are kept under the final name.
TEST_F(RecordingRecoveryTest, WindowRecordingThatCannotBeJoinedKeepsBothFiles)
{
    const RecordingMarker::Files files = plantWindowRecording("G7-1700000000");
    ASSERT_TRUE(QDir().mkpath(QDir(recordings()).filePath("G7-1700000000-final.mov"))); // refuses the join
    ASSERT_TRUE(RecordingMarker::write(files));

    const QString finalPath = QDir(recordings()).filePath("Vidlark 2024-05-06_070809.mov");
    EXPECT_EQ(recover(), QStringList{finalPath});
    EXPECT_EQ(QDir(recordings()).entryList(QDir::Files),
              (QStringList{"Vidlark 2024-05-06_070809.m4a", "Vidlark 2024-05-06_070809.mov"}));
    const vdtest::DecodedStream picture = vdtest::decodeStream(finalPath, vdtest::StreamKind::Picture);
    const vdtest::DecodedStream sound = vdtest::decodeStream(
        QDir(recordings()).filePath("Vidlark 2024-05-06_070809.m4a"), vdtest::StreamKind::Sound);
    EXPECT_EQ(picture.errors, QString());
    EXPECT_EQ(sound.errors, QString());
    EXPECT_GT(picture.seconds, 2.0); // the fragments before the cut
    EXPECT_GT(sound.seconds, 2.0);
    EXPECT_TRUE(setAsideMarkers().isEmpty());
}

// A sound recording of the home window is finished as the home window
// finishes one: made regular and moved into the audio folder under the time
// it ended.
TEST_F(RecordingRecoveryTest, SoundRecordingGoesIntoTheAudioFolderAsWhenFinished)
{
    const QString audioFolder = home.filePath("Music/Kept Recordings");
    ASSERT_TRUE(QDir().mkpath(audioFolder));
    SnapwellModel::shareModel().setDefaultRecordAudioFilePath(audioFolder);
    vdtest::MediaSpec spec{4.0};
    spec.video = false;
    spec.audioFrequency = 440;
    const QString sound = plantLeftover("20240506070700.m4a", spec);
    ASSERT_TRUE(RecordingMarker::write({{}, sound}));

    const QString finalPath = QDir(audioFolder).filePath("Vidlark 20240506070809.m4a");
    EXPECT_EQ(recover(), QStringList{finalPath});
    EXPECT_FALSE(QFileInfo::exists(sound));
    const QStringList boxes = vdtest::topLevelBoxes(finalPath);
    EXPECT_FALSE(boxes.contains("moof")) << boxes.join(' ').toStdString();
    EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat")) << boxes.join(' ').toStdString();
    const vdtest::DecodedStream decoded = vdtest::decodeStream(finalPath, vdtest::StreamKind::Sound);
    EXPECT_EQ(decoded.errors, QString());
    EXPECT_GT(decoded.seconds, 2.0); // the fragments before the cut
    EXPECT_TRUE(setAsideMarkers().isEmpty());
}

TEST_F(RecordingRecoveryTest, RecordingsEndingInTheSameSecondKeepTheirOwnFiles)
{
    const QString first = plantLeftover("E5-1.mp4", {3.0, 320, 240, 25.0, 0});
    const QString second = plantLeftover("E5-2.mp4", {3.0, 320, 240, 25.0, 0});
    ASSERT_TRUE(RecordingMarker::write({first, {}}));
    ASSERT_TRUE(RecordingMarker::write({second, {}}));

    EXPECT_EQ(recover(), QStringList({QDir(recordings()).filePath("Vidlark 2024-05-06_070809.mp4"),
                                      QDir(recordings()).filePath("Vidlark 2024-05-06_070809 1.mp4")}));
}

// Nothing recorded is deleted: what cannot be made a regular movie stays as
// it is, and its marker goes aside so that later starts leave it alone.
TEST_F(RecordingRecoveryTest, WhatCannotBeRecoveredStaysAsItIsAndIsNotTriedAgain)
{
    struct Case
    {
        const char* name;
        QByteArray movie; // null: no movie file
        QByteArray sound; // null: no sound file
        bool setAside;
        bool soundRecording = false; // the marker names the sound file alone
    };
    const Case cases[] = {
        {"movie that is no movie", "not a movie at all", {}, true},
        {"movie cut before its first fragment", QByteArray::fromHex("0000001c667479706d703432"), {}, true},
        {"sound without its movie", {}, "the sound of a window recording", true},
        {"nothing written before the end", {}, {}, false},
        {"sound recording that is no sound", {}, "not a sound at all", true, true},
        {"sound recording cut before its first fragment",
         {},
         QByteArray::fromHex("0000001c667479704d344120"),
         true,
         true},
        {"sound recording that wrote nothing", {}, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString movie = QDir(recordings()).filePath(QStringLiteral("F6-%1.mp4").arg(c.name));
        const QString sound = QDir(recordings()).filePath(QStringLiteral("F6-%1.m4a").arg(c.name));
        QDir().mkpath(recordings());
        ASSERT_TRUE(c.movie.isNull() || vdtest::writeFile(movie, c.movie));
        ASSERT_TRUE(c.sound.isNull() || vdtest::writeFile(sound, c.sound));
        const auto before = vdtest::folderSnapshot(recordings());
        const auto marker = RecordingMarker::write(c.soundRecording ? RecordingMarker::Files{{}, sound}
                                                                    : RecordingMarker::Files{movie, sound});
        ASSERT_TRUE(marker);

        EXPECT_EQ(recover(), QStringList());
        EXPECT_EQ(vdtest::folderSnapshot(recordings()), before);
        EXPECT_EQ(setAsideMarkers().contains(QFileInfo(marker->path()).fileName()), c.setAside);
        EXPECT_EQ(recover(), QStringList()); // a later start finds nothing to do
        EXPECT_EQ(vdtest::folderSnapshot(recordings()), before);
    }
}

TEST_F(RecordingRecoveryTest, AFileInTheMarkerFolderThatIsNoMarkerIsSetAside)
{
    ASSERT_TRUE(vdtest::writeFile(QDir(RecordingMarker::folder()).filePath("stray.plist"), "<plist>"));
    EXPECT_EQ(recover(), QStringList());
    EXPECT_EQ(setAsideMarkers(), QStringList{"stray.plist"});
}

} // namespace app
