#include "engine/model/EditorExport.h"
#include "engine/model/QVProject.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(EditorExport, SizeTypesNameOnlyTheirTableEntries)
{
    const std::pair<std::int64_t, QString> cases[] = {
        {0, "Custom"}, {1, "320P"}, {2, "480P"}, {4, "720P"}, {5, "1080P"}, {9, "4K"},
        {3, ""},       {6, ""},     {7, ""},     {8, ""},     {10, ""},     {-1, ""},
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(EditorExport::stringFromSizeType(type), name) << type;
}

TEST(EditorExport, CodecSizesAreSizesForH263AndNamesOtherwise)
{
    EXPECT_EQ(EditorExport::videoQualitySizesWithCodec("H263", "3GP"), QStringList({"{128, 96}", "{176, 144}"}));
    const QStringList h263 = EditorExport::videoQualitySizesWithCodec("H263", "AVI");
    EXPECT_EQ(h263.size(), 5);
    EXPECT_EQ(h263.last(), "{1408, 1152}");
    EXPECT_EQ(EditorExport::videoQualitySizesWithCodec("H264", "SWF"), QStringList({"720P", "1080P", "4K"}));
    EXPECT_EQ(EditorExport::videoQualitySizesWithCodec("H264", "MPG"), QStringList({"720P", "1080P", "4K"}));
    EXPECT_EQ(EditorExport::videoQualitySizesWithCodec("H264", "MP4"),
              QStringList({"320P", "480P", "720P", "1080P", "4K"}));
}

TEST(EditorExport, DeviceKeysMatchExactlyWithTheirDoubleBlanks)
{
    EXPECT_EQ(EditorExport::videoQualitySizeWithDevcieName("LG  1080p"),
              QStringList({"{320, 240}", "{640, 480}", "{720, 576}", "{1280, 720}", "{1440, 1080}",
                           "{1920, 1080}"}));
    EXPECT_EQ(EditorExport::videoQualitySizeWithDevcieName("LG 1080p"), QStringList({"720P"}));
    EXPECT_EQ(EditorExport::videoQualitySizeWithDevcieName("Android  Generic").size(), 6);
    EXPECT_EQ(EditorExport::videoQualitySizeWithDevcieName("Android Generic"), QStringList({"720P"}));
    EXPECT_EQ(EditorExport::videoQualitySizeWithDevcieName("Samsung  Galaxy S").size(), 9);
    EXPECT_EQ(EditorExport::videoQualitySizeWithDevcieName("iphone"), QStringList({"720P"}));
    // "Apple TV 4K" is its own key, not "Apple TV" with more after it.
    EXPECT_EQ(EditorExport::videoQualitySizeWithDevcieName("Apple TV 4K").last(), "{4096, 2160}");
    EXPECT_EQ(EditorExport::videoQualitySizeWithDevcieName("Apple TV"),
              QStringList({"{640, 480}", "{720, 480}", "{970, 540}", "{1280, 720}", "{1920, 1080}"}));
    EXPECT_EQ(EditorExport::videoQualitySizeWithDevcieName("PSP").at(2), "{480, 272}");
}

TEST(EditorExport, SitesGiveSizeNamesAndAspectRatios)
{
    EXPECT_EQ(EditorExport::videoQualitySizeWithDevcieName("Youtube"), QStringList({"480P", "720P", "1080P", "4K"}));
    EXPECT_EQ(EditorExport::videoQualitySizeWithSharePlatName("Youtube", "16:9"),
              QStringList({"720P", "1080P", "4K"}));
    EXPECT_EQ(EditorExport::videoQualitySizeWithSharePlatName("Youtube", "4:3"),
              QStringList({"480P", "720P", "1080P", "4K"}));
    // Only that site looks at the ratio.
    EXPECT_EQ(EditorExport::videoQualitySizeWithSharePlatName("Bilibili", "16:9"),
              QStringList({"480P", "720P", "1080P"}));
    EXPECT_EQ(EditorExport::videoQualitySizeWithSharePlatName("Twitter", "1:1"), QStringList({"720P"}));
    EXPECT_EQ(EditorExport::videoQualitySizeWithSharePlatName("Nowhere", "16:9"), QStringList({"720P"}));
    EXPECT_EQ(EditorExport::videoQualitySizeWithDevcieName("Facebook"),
              QStringList({"320P", "480P", "720P", "1080P"}));

    const std::pair<QString, QStringList> ratios[] = {
        {"Vimeo", {"1:1"}},
        {"Youtube", {"4:3", "16:9"}},
        {"Bilibili", {"4:3", "16:9"}},
        {"Instagram", {"9:16", "16:9"}},
        {"Facebook", {"4:3", "16:9", "9:16", "1:1", "21:9"}},
        {"Twitter", {"9:16", "16:9", "1:1"}},
        {"Tiktok", {"9:16"}},
        {"Anything", {"4:3", "16:9"}},
    };
    for (const auto& [site, expected] : ratios)
        EXPECT_EQ(EditorExport::propertionFromName(site), expected) << site.toStdString();
}

TEST(EditorExport, ProjectStartsWithAPlainRecordThatIsNotSaved)
{
    QVProject project;
    ASSERT_TRUE(project.editorExport());
    EXPECT_TRUE(project.editorExport()->exportFilePath().isNull());
    EXPECT_TRUE(project.editorExport()->exportFileName().isNull());

    const auto record = std::make_shared<EditorExport>();
    record->setExportFileName("Demo-vidlark");
    project.setEditorExport(record);
    EXPECT_EQ(project.editorExport(), record);
    EXPECT_TRUE(QVProject::create()->editorExport());
    EXPECT_NE(QVProject::create()->editorExport(), QVProject::create()->editorExport());
}
