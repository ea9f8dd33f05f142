#include "SubtitleFiles.h"

#include "engine/model/QVProjectSubtitle.h"
#include "engine/model/QVSubtitles.h"
#include "engine/model/ZTSubtitleSRT.h"

#include "platform/foundation/PropertyList.h"
#include "support/Files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;
using namespace subtitlefiles;

namespace {

class SubtitleLinesTest : public ::testing::Test
{
protected:
    QString write(const QString& name, const QString& text, LineEnds ends = LineEnds::CRLF)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(vdtest::writeFile(path, bytesOf(text, ends, false)));
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(SubtitleLinesTest, LyricLinesLastUntilTheNextOne)
{
    for (const auto ends : {LineEnds::LF, LineEnds::CRLF}) {
        const auto records = QVSubtitles::fetchSubtitlesInfoWithFile(
            write("a.LRC", "[ti:Song]\n[00:01.00]One\n[00:03.50]Two\n", ends));
        ASSERT_EQ(records.size(), 2);
        EXPECT_EQ(QVSubtitles::beginTime(records[0]), 1.0);
        EXPECT_EQ(QVSubtitles::endTime(records[0]), 3.5);
        EXPECT_EQ(QVSubtitles::string(records[0]).toString(), "One");
        EXPECT_EQ(QVSubtitles::beginTime(records[1]), 3.5);
        EXPECT_FALSE(records[1].contains(QVSubtitles::kEndTimeKey));
        EXPECT_EQ(QVSubtitles::endTime(records[1]), 0);
        EXPECT_EQ(QVSubtitles::speaker(records[1]), 0u);
    }
    EXPECT_TRUE(QVSubtitles::fetchSubtitlesInfoWithFile(write("a.lrcx", "[00:01.00]One\n")).isEmpty());
    EXPECT_TRUE(QVSubtitles::fetchSubtitlesInfoWithFile(dir.filePath("missing.lrc")).isEmpty());
}

TEST_F(SubtitleLinesTest, SubtitleLinesCarryTheirSecondLine)
{
    const auto srt = QVSubtitles::fetchSubtitlesInfoWithFile(
        write("a.srt", "1\n00:00:01,000 --> 00:00:02,000\nTop\nBottom\n", LineEnds::LF));
    ASSERT_EQ(srt.size(), 1);
    EXPECT_EQ(QVSubtitles::subString(srt[0]).toString(), "Bottom");
    EXPECT_EQ(srt[0].value(QVSubtitles::kSpeakerKey).toString(), "0");

    const auto ass = QVSubtitles::fetchSubtitlesInfoWithFile(write(
        "a.ass", "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                 "Format: ignored\nStyle: x\nComment: 0,0:00:00.00,0:00:01.00,D,,0,0,0,,no\n"
                 "Dialogue: 0,0:00:01.00,0:00:03.50,Default,,0,0,0,,{\\i1}Hello{\\i0}, you\\NWorld\n"));
    ASSERT_EQ(ass.size(), 1);
    EXPECT_EQ(QVSubtitles::string(ass[0]).toString(), "Hello, you");
    EXPECT_EQ(QVSubtitles::subString(ass[0]).toString(), "World");
    EXPECT_EQ(QVSubtitles::endTime(ass[0]), 3.5);

    const QVariantMap line =
        QVSubtitles::subtitleInfoWithAss("Dialogue: 0,0:00:01.00,0:00:03.50,Default,,0,0,0,,{\\b1}a,b");
    EXPECT_EQ(QVSubtitles::string(line).toString(), "a,b");
    EXPECT_TRUE(QVSubtitles::subtitleInfoWithAss("Style: Default,Arial").isEmpty());
    EXPECT_TRUE(QVSubtitles::subtitleInfoWithAss("Dialogue: 0,0:00:01.00").isEmpty());
    EXPECT_EQ(QVSubtitles::showIndex({{"showIndex", 4}}), 4u);
    EXPECT_FALSE(QVSubtitles::track({}).isValid());
}

TEST_F(SubtitleLinesTest, ProjectSubtitleSettingsRoundTrip)
{
    QVProjectSubtitle fresh;
    EXPECT_EQ(fresh.alignmentType(), QVProjectSubtitle::Bottom);
    EXPECT_EQ(fresh.alpha(), 1.0f);
    EXPECT_EQ(fresh.scale(), 0.0f);
    ASSERT_TRUE(fresh.font());
    fresh.setFilePath(write("movie.srt", "1\n00:00:01,000 --> 00:00:02,000\nHi\n"));
    ASSERT_TRUE(fresh.model());
    EXPECT_EQ(fresh.model()->items().size(), 1);
    fresh.setScale(1.5);

    const QVariantMap info = fresh.info();
    EXPECT_EQ(info.value("color").toString(), "#FFFFFFFF");
    EXPECT_EQ(info.value("fontName").toString(), "Arial");
    EXPECT_EQ(info.value("fontSize").toDouble(), 30);
    EXPECT_EQ(info.value("alignmentType").toInt(), 2);
    EXPECT_EQ(info.value("alphaValue").toFloat(), 1.0f);
    EXPECT_FALSE(info.contains("scale"));

    const QVProjectSubtitle back(
        platform::PropertyList::fromData(platform::PropertyList::toData(info)).toMap());
    EXPECT_EQ(back.filePath(), fresh.filePath());
    ASSERT_TRUE(back.model());
    EXPECT_NE(back.model(), fresh.model()) << "the document is read again";
    EXPECT_EQ(back.model()->items().size(), 1);
    EXPECT_EQ(back.color(), QColor(Qt::white));
    ASSERT_TRUE(back.font());
    EXPECT_EQ(back.font()->family(), "Arial");
    EXPECT_EQ(back.font()->pointSizeF(), 30);
    EXPECT_EQ(back.alignmentType(), 2);
    EXPECT_EQ(back.scale(), 0.0f);
}

TEST_F(SubtitleLinesTest, ProjectSubtitleReadsDamagedSettings)
{
    QVProjectSubtitle grey;
    grey.setColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(grey.info().value("color").toString(), "#7F7F7F7F");
    EXPECT_EQ(QVProjectSubtitle(grey.info()).color(), QColor(127, 127, 127, 127));

    const QVProjectSubtitle empty{QVariantMap{}};
    EXPECT_FALSE(empty.font());
    EXPECT_FALSE(empty.color().isValid());
    EXPECT_FALSE(empty.model());
    EXPECT_EQ(empty.alignmentType(), QVProjectSubtitle::Top);
    EXPECT_EQ(empty.alpha(), 1.0f);

    const QVProjectSubtitle wrong{QVariantMap{{"filePath", write("notes.txt", "x")},
                                              {"color", "#12"},
                                              {"fontName", QVariantList{}},
                                              {"alignmentType", "1"},
                                              {"alphaValue", "0.5"}}};
    EXPECT_FALSE(wrong.model());
    EXPECT_FALSE(wrong.color().isValid());
    EXPECT_FALSE(wrong.font());
    EXPECT_EQ(wrong.alignmentType(), 1);
    EXPECT_EQ(wrong.alpha(), 0.5f);
}
