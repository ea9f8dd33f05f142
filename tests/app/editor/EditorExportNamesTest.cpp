#include "app/editor/EditorExportNames.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using app::EditorExportNames;

TEST(EditorExportNamesTest, TheMainClipNamesAVideoExportAndTheProjectFolderASoundExport)
{
    struct Case
    {
        const char* videoPath;
        const char* projectPath;
        const char* baseName;
        bool onlyAudio;
    };
    const Case cases[] = {
        {"/home/u/Movies/Demo.mov", "/p/Demo", "Demo", false},
        {"/home/u/talk.final.mov", "/p/x", "talk", false},
        {"", "/home/u/projects/Interview.2", "Interview", true},
        {"", "/home/u/projects/Song", "Song", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.videoPath);
        const EditorExportNames::DefaultName name =
            EditorExportNames::defaultName(QString::fromUtf8(c.videoPath), QString::fromUtf8(c.projectPath));
        EXPECT_EQ(name.baseName, QString::fromUtf8(c.baseName));
        EXPECT_EQ(name.onlyAudio, c.onlyAudio);
    }
    EXPECT_EQ(EditorExportNames::defaultExportFileName(QStringLiteral("Demo")), QStringLiteral("Demo-vidlark"));
}

TEST(EditorExportNamesTest, TheDefaultNameCountsPastNamesTakenWhateverTheirExtension)
{
    const QString name = QStringLiteral("Demo-vidlark");
    EXPECT_EQ(EditorExportNames::uniqueDefaultName(name, {}), name);
    EXPECT_EQ(EditorExportNames::uniqueDefaultName(name, {"/e/Other.mp4", "/e/Demo-vidlark 1.mov"}), name);
    EXPECT_EQ(EditorExportNames::uniqueDefaultName(name, {"/e/Demo-vidlark.mp4", "/e/Demo-vidlark 1.mov"}),
              QStringLiteral("Demo-vidlark 2"));
    EXPECT_EQ(EditorExportNames::uniqueDefaultName(name, {"/e/Demo-vidlark", "/e/Demo-vidlark 2.mkv"}),
              QStringLiteral("Demo-vidlark 1"));
}

TEST(EditorExportNamesTest, TheOutputNameTakesTheGivenOrProjectNameTheExtraAndTheExtension)
{
    struct Case
    {
        const char* fileName;
        const char* extendInfo;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"Demo-vidlark", "", "mp4", "Demo-vidlark.mp4"},
        {"Demo-vidlark", "720p", "mov", "Demo-vidlark_720p.mov"},
        {"", "", "mp3", "My Project.mp3"},
        {"", "x", "gif", "My Project_x.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(EditorExportNames::outputFileName(QString::fromUtf8(c.fileName), QStringLiteral("My Project.qvp"),
                                                    QString::fromUtf8(c.extendInfo), QString::fromUtf8(c.extension)),
                  QString::fromUtf8(c.expected));
    }
}

class EditorExportNamesFolderTest : public vdtest::TempHomeTest
{};

TEST_F(EditorExportNamesFolderTest, AnOutputNameTakenInTheFolderGetsTheNextFreeCounter)
{
    const QString folder = home.filePath("Export");
    EXPECT_EQ(EditorExportNames::uniqueOutputFileName("Demo-vidlark.mp4", folder), "Demo-vidlark.mp4")
        << "a folder that is not there takes any name";
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    const auto touch = [&](const QString& name) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(EditorExportNames::uniqueOutputFileName("Demo-vidlark.mp4", folder), "Demo-vidlark.mp4");
    touch("Demo-vidlark.mp4");
    EXPECT_EQ(EditorExportNames::uniqueOutputFileName("Demo-vidlark.mp4", folder), "Demo-vidlark 1.mp4");
    touch("Demo-vidlark 1.mp4");
    EXPECT_EQ(EditorExportNames::uniqueOutputFileName("Demo-vidlark 1.mp4", folder), "Demo-vidlark 2.mp4")
        << "a counter already there is replaced, not extended";
    EXPECT_EQ(EditorExportNames::uniqueOutputFileName("Demo-vidlark.mov", folder), "Demo-vidlark.mov");
    touch("sub/inner.mp4");
    EXPECT_TRUE(EditorExportNames::subpathsAtPath(folder).contains("sub/inner.mp4"));
}

} // namespace
