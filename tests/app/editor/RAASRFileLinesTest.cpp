#include "app/editor/speech/RAASR.h"

#include "engine/model/QVSubtitles.h"

#include "support/Files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace app {

namespace {

using engine::QVSubtitles;

struct ExpectedLine
{
    double begin;
    double end; // < 0: the line has no end
    QString text;
    QString second; // null: the record has no second line
};

// Subtitle files read by extension, with either line end; each reader gives
// the subtitle model's records.
TEST(RAASRFileLinesTest, ReadsLyricSubtitleAndDialogueFiles)
{
    const struct
    {
        const char* name;
        QString text;
        std::vector<ExpectedLine> lines;
    } cases[] = {
        {"song.lrc",
         "[ti:Song]\n[00:12.50]Hello\n[01:02.5]World\n",
         {{12.5, 62.5, "Hello", QString()}, {62.5, -1, "World", QString()}}},
        {"film.srt",
         "1\n00:00:01,500 --> 00:00:03,000\nHello\nWorld\n\n2\n01:02,5 --> 00:01:04,000\nAlone\n",
         {{1.5, 3.0, "Hello", "World"}, {62.5, 64.0, "Alone", ""}}},
        {"FILM.SRT", "1\n00:00:01,500 --> 00:00:03,000\nShouting\n", {{1.5, 3.0, "Shouting", ""}}},
        {"talk.ass",
         "[Script Info]\nScriptType: v4.00+\n\n[Events]\n"
         "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
         "Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,{\\b1}Hi{\\b0}, there\\NSecond\n",
         {{1.0, 2.5, "Hi, there", "Second"}}},
        {"talk.ssa",
         "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
         "Dialogue: 0,0:01:02.50,0:01:04.00,Default,,0,0,0,,Plain\n",
         {{62.5, 64.0, "Plain", ""}}},
        {"notes.txt", "[00:12.50]Hello\n", {}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        for (const char* lineEnd : {"\n", "\r\n"}) {
            SCOPED_TRACE(testing::Message() << c.name << (lineEnd[1] ? " CR LF" : " LF"));
            const QString path = dir.filePath(QString::fromLatin1(c.name));
            QString text = c.text;
            ASSERT_TRUE(vdtest::writeFile(path, text.replace("\n", lineEnd).toUtf8()));

            const QList<QVariantMap> records = RAASR::lyricInfoWithFile(path);
            ASSERT_EQ(records.size(), qsizetype(c.lines.size()));
            for (size_t i = 0; i < c.lines.size(); ++i) {
                const ExpectedLine& line = c.lines[i];
                const QVariantMap& record = records[qsizetype(i)];
                EXPECT_DOUBLE_EQ(QVSubtitles::beginTime(record), line.begin);
                EXPECT_EQ(record.contains(QVSubtitles::kEndTimeKey), line.end >= 0);
                if (line.end >= 0) {
                    EXPECT_DOUBLE_EQ(QVSubtitles::endTime(record), line.end);
                }
                EXPECT_EQ(QVSubtitles::string(record).toString(), line.text);
                EXPECT_EQ(record.contains(QVSubtitles::kSubStringKey), !line.second.isNull());
                EXPECT_EQ(QVSubtitles::subString(record).toString(), line.second);
                EXPECT_EQ(record.value(QVSubtitles::kSpeakerKey).toString(), "0");
            }
            EXPECT_EQ(records, QVSubtitles::fetchSubtitlesInfoWithFile(path));
        }
    }

    // Each reader on its own, whatever the extension says.
    const QString srt = dir.filePath("named-wrongly.txt");
    ASSERT_TRUE(vdtest::writeFile(srt, "1\r\n00:00:01,000 --> 00:00:02,000\r\nText\r\n"));
    EXPECT_EQ(RAASR::lyricInfoForSRTFile(srt).size(), 1);
    EXPECT_TRUE(RAASR::lyricInfoForLyricFile(dir.filePath("missing.lrc")).isEmpty());
    EXPECT_TRUE(RAASR::lyricInfoForASSFile(dir.filePath("missing.ass")).isEmpty());
    EXPECT_TRUE(RAASR::lyricInfoWithFile(dir.filePath("missing.srt")).isEmpty());
}

} // namespace

} // namespace app
