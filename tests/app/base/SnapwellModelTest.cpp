#include "app/base/SnapwellModel.h"

#include "app/base/VideoParamsManager.h"
#include "platform/foundation/UserDefaults.h"
#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

namespace app {

using platform::UserDefaults;

namespace {

void touch(const QString& path, qint64 size = 0)
{
    ASSERT_TRUE(vdtest::writeFile(path, QByteArray(size, 'x')));
}

QSet<QString> asSet(const QStringList& list)
{
    return {list.begin(), list.end()};
}

} // namespace

class SnapwellModelTest : public vdtest::TempHomeTest
{
protected:
    QString root() const { return home.filePath("Videos/Vidlark Dedudo"); }
};

TEST_F(SnapwellModelTest, FirstStartCreatesTheFoldersAndWritesTheCounter)
{
    SnapwellModel model;
    for (const char* folder : {"Convert", "Export", "Record/Video", "Record/Audio"})
        EXPECT_TRUE(QFileInfo(root() + "/" + folder).isDir()) << folder;
    EXPECT_EQ(model.defaultRecordFilePath(), root() + "/Record/Video");
    EXPECT_EQ(model.defaultRecordAudioFilePath(), root() + "/Record/Audio");
    EXPECT_EQ(model.defaultExportPath(), root() + "/Export");
    EXPECT_EQ(model.defaultConvertPath(), root() + "/Convert");
    EXPECT_EQ(model.importConvertFilePath(), root());
    EXPECT_EQ(model.importMusicFilePath(), root());
    EXPECT_EQ(model.screenRecordCount(), 0);
    EXPECT_EQ(UserDefaults::standardUserDefaults().objectForKey("screenRecordCountKey"), QVariant("0"));
    EXPECT_FALSE(model.firstScreenRecordDate().isValid());
    // The default folders are not stored as overrides.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey("defaultRecordFilePath").isValid());
}

TEST_F(SnapwellModelTest, ToolDefaults)
{
    SnapwellModel model;
    EXPECT_EQ(model.shapeStyle(), 0u);
    EXPECT_EQ(model.shapeLineWidth(), 4.0);
    EXPECT_EQ(model.shapeLineOpacity(), 1.0);
    EXPECT_EQ(model.shapeColor(), QColor(0x00, 0xe7, 0xbc));
    EXPECT_EQ(model.shapeFillColor().alpha(), 0);
    EXPECT_EQ(model.textFontStyle(), "Regular");
    EXPECT_EQ(model.textFontSize(), 40);
    EXPECT_EQ(model.textFoneName(), "Helvetica");
    EXPECT_EQ(model.textStringColor(), QColor(0x3b, 0x99, 0xfc));
    EXPECT_EQ(model.textFieldColor().alpha(), 0);
    EXPECT_EQ(model.textBorderColor().alpha(), 0);
    EXPECT_EQ(model.textBorderWidth(), 2.0);
    EXPECT_EQ(model.textOpacity(), 1.0);
    EXPECT_EQ(model.brushColor(), QColor(0x34, 0x97, 0xff));
    EXPECT_FALSE(model.isDrawAreaSelected());
    EXPECT_TRUE(model.addMusicArr().isEmpty());
}

TEST_F(SnapwellModelTest, StoredOverridesAndCountersAreReadBack)
{
    const QString missing = home.filePath("elsewhere/not there");
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(missing, "defaultRecordFilePath");
    defaults.setObject("12", "screenRecordCountKey");
    defaults.setObject("2024-03-01 08:09:10", "firstScreenRecordDateStr");

    SnapwellModel model;
    EXPECT_EQ(model.defaultRecordFilePath(), missing);
    EXPECT_FALSE(QFileInfo::exists(missing)); // the user's folder is not created
    EXPECT_TRUE(QFileInfo(root() + "/Record/Video").isDir());
    EXPECT_EQ(model.screenRecordCount(), 12);
    EXPECT_EQ(model.firstScreenRecordDate(), QDateTime(QDate(2024, 3, 1), QTime(8, 9, 10)));
}

TEST_F(SnapwellModelTest, PersistingSettersWriteThroughAtOnce)
{
    {
        SnapwellModel model;
        model.setScreenRecordCount(3);
        model.setFirstScreenRecordDate(QDateTime(QDate(2023, 12, 24), QTime(18, 0, 1)));
        model.setDefaultRecordAudioFilePath(home.filePath("audio"));
    }
    // Another process start reads the synchronised file.
    UserDefaults::resetStandardUserDefaults();
    auto& defaults = UserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.objectForKey("screenRecordCountKey"), QVariant("3"));
    EXPECT_EQ(defaults.objectForKey("firstScreenRecordDateStr"), QVariant("2023-12-24 18:00:01"));
    SnapwellModel again;
    EXPECT_EQ(again.screenRecordCount(), 3);
    EXPECT_EQ(again.defaultRecordAudioFilePath(), home.filePath("audio"));
    EXPECT_EQ(again.firstScreenRecordDate(), QDateTime(QDate(2023, 12, 24), QTime(18, 0, 1)));
}

TEST_F(SnapwellModelTest, MalformedStoredValuesReadAsNothing)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject("many", "screenRecordCountKey");
    defaults.setObject("1.3.2024", "firstScreenRecordDateStr");
    SnapwellModel model;
    EXPECT_EQ(model.screenRecordCount(), 0);
    EXPECT_FALSE(model.firstScreenRecordDate().isValid());
}

TEST(SnapwellModelFormat, DurationTexts)
{
    const struct
    {
        double seconds;
        const char* duration;
        const char* length;
    } cases[] = {
        {0.00005, "--:--:--", "--:--:--"}, {-3, "--:--:--", "--:--:--"},       {59.9, "00:00:59", "00:59"},
        {65, "00:01:05", "01:05"},         {3599.9, "00:59:59", "59:59"},      {3600, "01:00:00", "01:00:00"},
        {3725, "01:02:05", "01:02:05"},    {360000, "100:00:00", "100:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SnapwellModel::videoDurationStringWithValue(c.seconds), c.duration) << c.seconds;
        EXPECT_EQ(SnapwellModel::videoLengthPlaceholdStringWithDuration(c.seconds), c.length) << c.seconds;
    }
}

TEST(SnapwellModelFormat, RemainingTimeTexts)
{
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0"},
        {0.00009, "0"},
        {5, "5 sec(s) left"},
        {59, "59 sec(s) left"},
        {60, "01 min(s)  00 sec(s) left"},
        {125, "02 min(s)  05 sec(s) left"},
        {307, "05 min(s)  07 sec(s) left"},
        {610, "10 min(s)  10 sec(s) left"},
        {3725, "1 hour(s) 02 min(s)  05 sec(s) left"},
        {4210.7, "1 hour(s) 10 min(s)  10 sec(s) left"},
        {36000, "10 hour(s) 00 min(s)  00 sec(s) left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SnapwellModel::returnTimeInfoWithSecond(c.seconds), c.text) << c.seconds;
}

TEST(SnapwellModelFormat, SizeTexts)
{
    const struct
    {
        double bytes;
        const char* text;
    } cases[] = {
        {0, "0KB"},
        {1500, "1KB"},
        {1048576, "1024KB"},
        {1048577, "1.0MB"},
        {1073741824, "1024.0MB"},
        {3221225472, "3.0GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SnapwellModel::fileSizeFromString(c.bytes), c.text) << c.bytes;
}

TEST(SnapwellModelFormat, AudioExtensionsOfTheCatalogue)
{
    EXPECT_EQ(SnapwellModel::supportAudioExtensions(),
              (QStringList{"mp3", "wma", "flac", "aac", "m4a", "ogg", "mp2", "wav", "amr", "au", "m4b",
                           "aiff", "wv"}));
}

TEST(SnapwellModelFormat, CurrentDateIsFourteenDigitsOfLocalTime)
{
    const QString text = SnapwellModel::curDateString();
    ASSERT_EQ(text.size(), 14);
    const QDateTime parsed = QDateTime::fromString(text, "yyyyMMddHHmmss");
    ASSERT_TRUE(parsed.isValid());
    EXPECT_LE(std::abs(parsed.secsTo(QDateTime::currentDateTime())), 2);
}

TEST_F(SnapwellModelTest, FileSizesAndFreePaths)
{
    const QString folder = home.filePath("work");
    touch(folder + "/a.mp4", 3 * 1048576 / 2);
    EXPECT_DOUBLE_EQ(SnapwellModel::fileSizeWithPath(folder + "/a.mp4"), 1.5);
    EXPECT_EQ(SnapwellModel::fileSizeWithPath(folder + "/none.mp4"), 0);

    EXPECT_EQ(SnapwellModel::returnValidFilePath(folder + "/b.mp4"), folder + "/b.mp4");
    EXPECT_EQ(SnapwellModel::returnValidFilePath(folder + "/a.mp4"), folder + "/a 1.mp4");
    touch(folder + "/a 1.mp4");
    EXPECT_EQ(SnapwellModel::returnValidFilePath(folder + "/a.mp4"), folder + "/a 2.mp4");
    touch(folder + "/clip");
    EXPECT_EQ(SnapwellModel::returnValidFilePath(folder + "/clip"), folder + "/clip 1.");
}

TEST(SnapwellModelPresets, FreeCustomPresetTitlesPerContainer)
{
    QList<std::shared_ptr<VideoParams>>& presets = VideoParamsManager::defaultManager().allVideoParams();
    const QList<std::shared_ptr<VideoParams>> saved = presets;
    presets = {std::make_shared<VideoParams>("MP4-custom 1", "MP4"),
               std::make_shared<VideoParams>("MP4-custom 2", "MP4"),
               std::make_shared<VideoParams>("MP4-custom 4", "MP4"),
               // Titles of another container do not count.
               std::make_shared<VideoParams>("MP4-custom 3", "MOV"),
               std::make_shared<VideoParams>("MKV-custom 1", "MOV")};
    EXPECT_EQ(SnapwellModel::validParamsTitleWithFileType("MP4"), "MP4-custom 3");
    EXPECT_EQ(SnapwellModel::validParamsTitleWithFileType("MOV"), "MOV-custom 1");
    EXPECT_EQ(SnapwellModel::validParamsTitleWithFileType("MKV"), "MKV-custom 1");
    presets = saved;
}

TEST_F(SnapwellModelTest, ListingWithAndWithoutSubfolders)
{
    const QString folder = home.filePath("music");
    touch(folder + "/one.mp3");
    touch(folder + "/.hidden.mp3");
    touch(folder + "/sub/two.mp3");
    touch(folder + "/sub/deeper/three.wav");
    SnapwellModel model;

    QStringList reported;
    std::optional<platform::Error> reportedError;
    model.listFilesWithPath(folder, false,
                            [&](const QStringList& paths, const std::optional<platform::Error>& error) {
                                reported = paths;
                                reportedError = error;
                            });
    EXPECT_FALSE(reportedError);
    EXPECT_EQ(asSet(reported),
              (QSet<QString>{folder + "/one.mp3", folder + "/.hidden.mp3", folder + "/sub"}));

    model.listFilesWithPath(folder, true,
                            [&](const QStringList& paths, const std::optional<platform::Error>& error) {
                                reported = paths;
                                reportedError = error;
                            });
    EXPECT_FALSE(reportedError);
    EXPECT_EQ(asSet(reported), (QSet<QString>{folder + "/one.mp3", folder + "/.hidden.mp3",
                                              folder + "/sub/two.mp3", folder + "/sub/deeper/three.wav"}));
    EXPECT_EQ(model.filesArr(), reported);
}

TEST_F(SnapwellModelTest, RecursiveListingDoesNotFollowLinksToFolders)
{
    const QString folder = home.filePath("music");
    touch(folder + "/sub/two.mp3");
    touch(home.filePath("outside/secret.mp3"));
    ASSERT_TRUE(QFile::link(folder, folder + "/sub/loop"));
    ASSERT_TRUE(QFile::link(home.filePath("outside"), folder + "/away"));
    ASSERT_TRUE(QFile::link(folder + "/sub/two.mp3", folder + "/alias.mp3"));
    SnapwellModel model;
    EXPECT_FALSE(model.listFilesWithPath(folder));
    EXPECT_EQ(asSet(model.filesArr()), (QSet<QString>{folder + "/sub/two.mp3", folder + "/alias.mp3"}));
}

TEST_F(SnapwellModelTest, ListingErrorsAreReported)
{
    SnapwellModel model;
    model.setFilesArr({"kept"});
    // The recursive listing adds to filesArr and reports the folder's error.
    const auto error = model.listFilesWithPath(home.filePath("absent"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, SnapwellModel::kErrorDomain);
    EXPECT_FALSE(error->message().isEmpty());
    EXPECT_EQ(model.filesArr(), QStringList{"kept"});

    bool called = false;
    model.listFilesWithPath(home.filePath("absent"), false,
                            [&](const QStringList& paths, const std::optional<platform::Error>& error) {
                                called = true;
                                EXPECT_TRUE(paths.isEmpty());
                                EXPECT_TRUE(error);
                            });
    EXPECT_TRUE(called);
}

TEST_F(SnapwellModelTest, MediaDurationInWholeSeconds)
{
    const QString movie = home.filePath("clip.mp4");
    vdtest::MediaSpec spec;
    spec.seconds = 2.6;
    spec.audioFrequency = 440;
    QString log;
    ASSERT_TRUE(vdtest::makeMedia(movie, spec, &log)) << log.toStdString();
    EXPECT_EQ(SnapwellModel::returnVideoDurationWithPath(movie), 2);

    touch(home.filePath("not-media.mp4"), 100);
    EXPECT_EQ(SnapwellModel::returnVideoDurationWithPath(home.filePath("not-media.mp4")), 0);
    EXPECT_EQ(SnapwellModel::returnVideoDurationWithPath(home.filePath("missing.mp4")), 0);
    EXPECT_EQ(SnapwellModel::returnVideoDurationWithPath(QString()), 0);
}

} // namespace app
