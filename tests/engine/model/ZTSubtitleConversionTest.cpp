#include "SubtitleFiles.h"

#include "engine/model/FontFaces.h"
#include "engine/model/ZTSubtitleASS.h"
#include "engine/model/ZTSubtitleItemLRC.h"
#include "engine/model/ZTSubtitleItemSRT.h"
#include "engine/model/ZTSubtitleLyric.h"
#include "engine/model/ZTSubtitleSRT.h"
#include "support/Files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;
using namespace subtitlefiles;

namespace {

ZTSubtitleItemPtr item(double start, double end, const QString& text, const QString& subText = {})
{
    auto made = std::make_shared<ZTSubtitleItemSRT>();
    made->setStart(start);
    made->setEnd(end);
    made->setText(text);
    made->setSubText(subText);
    return made;
}

// A document's items as start times and main lines, in order.
QList<std::pair<double, QString>> startsAndLines(const ZTSubtitle& document)
{
    QList<std::pair<double, QString>> list;
    for (const ZTSubtitleItemPtr& item : document.items())
        list.append({item->start(), item->text()});
    return list;
}

QList<double> startsOf(const ZTSubtitle& document)
{
    QList<double> starts;
    for (const ZTSubtitleItemPtr& item : document.items())
        starts << item->start();
    return starts;
}

QString extensionOf(std::int32_t type)
{
    return type == ZTSubtitle::ASSType ? "ass" : type == ZTSubtitle::SRTType ? "srt" : "lrc";
}

std::shared_ptr<ZTSubtitleSRT> srtDocument()
{
    auto document = std::make_shared<ZTSubtitleSRT>();
    document->setTitle("Song");
    document->setItems({item(1, 2.5, "One", "Uno"), item(65.5, 67, "Two"), item(3661.5, 3662, "Three")});
    return document;
}

} // namespace

TEST(ZTSubtitleConversion, EmptyDocumentsWriteTheirHeadersOnly)
{
    ZTSubtitle bare;
    EXPECT_EQ(bare.srtString(), "");
    const QString ass = bare.assString();
    EXPECT_TRUE(ass.startsWith("[Script Info]\r\n"));
    EXPECT_TRUE(ass.contains("Timer: 0.0000\r\n"));
    EXPECT_TRUE(ass.contains("[Aegisub Project Garbage]\r\n"));
    EXPECT_TRUE(ass.endsWith("[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                             "Effect, Text\r\n"));
    EXPECT_EQ(bare.lrcString(), "[ti:]\n[ar:]\n[al:]\n[by:]\n[offset:0]\n\noffset=0\n");
    EXPECT_EQ(bare.stringForType(0), "");
    EXPECT_EQ(bare.stringForType(4), "");
    EXPECT_TRUE(bare.dataForType(0).isEmpty());
}

TEST(ZTSubtitleConversion, WritesEveryKindFromAnyDocument)
{
    const auto document = srtDocument();
    const QString ass = document->stringForType(ZTSubtitle::ASSType);
    EXPECT_TRUE(ass.contains("Dialogue: 0,0:00:01.00,0:00:02.50,*Default,NTP,0,0,0,,One\\N{\\fn" +
                             systemFont(14).family() + "}{\\fs14}Uno\r\n"));
    EXPECT_TRUE(ass.contains("Dialogue: 0,1:01:01.50,1:01:02.00,*Default,NTP,0,0,0,,Three\r\n"));
    EXPECT_TRUE(ass.contains("Timer: 3662.0000"));

    const QString srt = document->stringForType(ZTSubtitle::SRTType);
    EXPECT_TRUE(srt.contains("3\r\n01:01:01,500 --> 01:01:02,000\r\nThree\r\n\r\n"));
    EXPECT_TRUE(srt.contains("2\r\n00:01:05,500 --> 00:01:07,000\r\nTwo\r\n\r\n"));
    EXPECT_EQ(document->dataForType(ZTSubtitle::SRTType), srt.toUtf8());

    const QString lrc = document->stringForType(ZTSubtitle::LRCType);
    EXPECT_TRUE(lrc.startsWith("[ti:Song]\n"));
    EXPECT_TRUE(lrc.contains("[01:05.50]Two\n"));
    EXPECT_TRUE(lrc.contains("[61:01.50]Three\n"));
}

TEST(ZTSubtitleConversion, ConvertedDocumentsOwnTheirItems)
{
    const auto document = srtDocument();
    EXPECT_EQ(document->subtitleForType(ZTSubtitle::SRTType), document);
    EXPECT_EQ(document->subtitleForType(7), document);

    const auto ass = std::dynamic_pointer_cast<ZTSubtitleASS>(document->subtitleForType(ZTSubtitle::ASSType));
    ASSERT_TRUE(ass);
    EXPECT_EQ(ass->type(), ZTSubtitle::ASSType);
    EXPECT_EQ(ass->title(), "Song");
    EXPECT_EQ(ass->scriptInfo()->timer(), 3662);
    ASSERT_EQ(ass->items().size(), 3);
    const auto first = std::dynamic_pointer_cast<ZTSubtitleItemASS>(ass->items().first());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->style(), "*Default");
    EXPECT_EQ(first->subText(), "Uno");
    first->setText("changed");
    EXPECT_EQ(document->items().first()->text(), "One");
    EXPECT_EQ(ass->assSubtitle(), ass);

    const auto lyric = std::dynamic_pointer_cast<ZTSubtitleLyric>(document->lrcSubtitle());
    ASSERT_TRUE(lyric);
    EXPECT_EQ(lyric->titleInfo()->ti(), "Song");
    EXPECT_EQ(lyric->items().size(), 3);
    const auto back = std::dynamic_pointer_cast<ZTSubtitleSRT>(lyric->srtSubtitle());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items()[1]->start(), 65.5);
}

TEST(ZTSubtitleConversion, FilesOpenByTheirWholeExtension)
{
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QString& text) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(vdtest::writeFile(path, text.toUtf8()));
        return path;
    };
    const QString srt = write("a.SRT", "1\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n");
    const QString lrc = write("a.lrc", "[ti:T]\n[00:01.00]x\n");
    const QString ass =
        write("a.Ssa", "[Events]\nFormat: Start, End, Text\nDialogue: 0:00:01.00,0:00:02.00,x\n");
    EXPECT_TRUE(std::dynamic_pointer_cast<ZTSubtitleSRT>(ZTSubtitle::subtitleInfoWithFilePath(srt)));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZTSubtitleLyric>(ZTSubtitle::subtitleInfoWithFilePath(lrc)));
    const auto assDocument = ZTSubtitle::subtitleInfoWithFilePath(ass);
    ASSERT_TRUE(std::dynamic_pointer_cast<ZTSubtitleASS>(assDocument));
    EXPECT_EQ(assDocument->items().size(), 1);
    EXPECT_FALSE(ZTSubtitle::subtitleInfoWithFilePath(write("a.txt", "x")));
    EXPECT_FALSE(ZTSubtitle::subtitleInfoWithFilePath(write("a.srtx", "x")));
    EXPECT_FALSE(ZTSubtitle::subtitleInfoWithFilePath(""));
    EXPECT_FALSE(ZTSubtitle::subtitleInfoWithFilePath(dir.filePath("noextension")));
}

TEST(ZTSubtitleConversion, FfmpegReadsWrittenLyrics)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("written.lrc");
    // A line timed to the millisecond, as an SRT cue is, keeps it for FFmpeg too.
    const auto document = srtDocument();
    document->setItems(document->items() << item(3700.125, 3701, "Four"));
    ASSERT_TRUE(vdtest::writeFile(path, document->lrcData()));
    const QString viaFfmpeg = ffmpegAsSrt(path);
    ASSERT_FALSE(viaFfmpeg.isEmpty());
    ASSERT_TRUE(vdtest::writeFile(dir.filePath("back.srt"), viaFfmpeg.toUtf8()));
    const auto back = ZTSubtitleSRT::subtitleInfoWithSRTFilePath(dir.filePath("back.srt"));
    const auto items = back->items();
    ASSERT_EQ(items.size(), 4);
    EXPECT_DOUBLE_EQ(items[0]->start(), 1);
    EXPECT_EQ(items[0]->text(), "One");
    EXPECT_DOUBLE_EQ(items[1]->start(), 65.5);
    EXPECT_DOUBLE_EQ(items[2]->start(), 3661.5);
    EXPECT_DOUBLE_EQ(items[3]->start(), 3700.125);
}

TEST(ZTSubtitleConversion, RoundTripsThroughFilesKeepStartsAndLines)
{
    const QString srt = "1\n00:00:01,234 --> 00:00:02,500\nOne\nUno\n\n"
                        "2\n00:01:05,500 --> 00:01:07,000\nTwo\n\n"
                        "3\n01:01:01,001 --> 01:01:02,000\nThree\n";
    const QString ass =
        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
        "Dialogue: 0,0:00:00.50,0:00:01.00,Default,,0,0,0,,{\\b1}Bold\n"
        "Dialogue: 0,0:01:00.99,0:01:02.00,Default,,0,0,0,,Up\\Ndown\n"
        "Dialogue: 0,1:00:00.00,1:00:03.00,Default,,0,0,0,,Late\n";
    const QString lyrics = "[ti:Song]\n[ar:Band]\n[00:01.50]Hello\n[00:04.00]World\n";
    const QString chorus =
        "[00:01.00][00:05.00]Chorus\n[00:03.00]\n[00:04.25][Aside] spoken\n[61:02.07]Past an hour\n";
    // ASS times have hundredths only, so lyrics with milliseconds go
    // through SRT alone.
    const QString milliseconds = "[00:00.123]a\n[01:02.5]b\n";
    struct Case
    {
        const char* name;
        std::int32_t from;
        QString text;
        std::int32_t via;
        std::int32_t to;
        // The lines come back too, not only the starts.
        bool linesKept;
    };
    const Case cases[] = {
        {"SRT through LRC", ZTSubtitle::SRTType, srt, ZTSubtitle::LRCType, ZTSubtitle::SRTType, false},
        {"ASS through LRC", ZTSubtitle::ASSType, ass, ZTSubtitle::LRCType, ZTSubtitle::SRTType, false},
        {"lyrics through SRT", ZTSubtitle::LRCType, lyrics, ZTSubtitle::SRTType, ZTSubtitle::LRCType, true},
        {"lyrics through ASS", ZTSubtitle::LRCType, lyrics, ZTSubtitle::ASSType, ZTSubtitle::LRCType, true},
        {"repeated, empty and bracketed lines through SRT", ZTSubtitle::LRCType, chorus, ZTSubtitle::SRTType,
         ZTSubtitle::LRCType, true},
        {"repeated, empty and bracketed lines through ASS", ZTSubtitle::LRCType, chorus, ZTSubtitle::ASSType,
         ZTSubtitle::LRCType, true},
        {"milliseconds through SRT", ZTSubtitle::LRCType, milliseconds, ZTSubtitle::SRTType,
         ZTSubtitle::LRCType, true},
    };
    QTemporaryDir dir;
    const auto rewritten = [&](const ZTSubtitlePtr& document, std::int32_t type, const QString& name) {
        const QString path = dir.filePath(name + "." + extensionOf(type));
        EXPECT_TRUE(vdtest::writeFile(path, document->dataForType(type)));
        return ZTSubtitle::subtitleInfoWithFilePath(path);
    };
    // A timed file written from lyrics: every end is a time after its start,
    // the last line's open end closed the fixed span after its start.
    const auto expectClosedEnds = [](const ZTSubtitle& document) {
        const auto items = document.items();
        ASSERT_FALSE(items.isEmpty());
        for (const ZTSubtitleItemPtr& item : items) {
            EXPECT_FALSE(item->hasOpenEnd());
            EXPECT_GE(item->end(), item->start());
        }
        EXPECT_EQ(items.last()->end(), items.last()->start() + ZTSubtitleItem::kOpenEndSeconds);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("original." + extensionOf(c.from));
        ASSERT_TRUE(vdtest::writeFile(path, c.text.toUtf8()));
        const ZTSubtitlePtr original = ZTSubtitle::subtitleInfoWithFilePath(path);
        ASSERT_TRUE(original);
        ASSERT_FALSE(original->items().isEmpty());
        const ZTSubtitlePtr middle = rewritten(original, c.via, "middle");
        const ZTSubtitlePtr back = rewritten(middle, c.to, "back");
        ASSERT_TRUE(middle && back);
        expectClosedEnds(c.via == ZTSubtitle::LRCType ? *back : *middle);
        if (c.linesKept)
            EXPECT_EQ(startsAndLines(*back), startsAndLines(*original));
        else
            EXPECT_EQ(startsOf(*back), startsOf(*original));
    }
}

TEST(ZTSubtitleConversion, OpenEndsAreNeverWrittenAsTheyAreKept)
{
    // The last line of lyrics lasts to the end of the media; a timed file
    // gets it for a fixed span instead of a time beyond any count.
    auto lyric = std::make_shared<ZTSubtitleLyric>();
    auto last = std::make_shared<ZTSubtitleItemLRC>();
    last->setStart(4);
    last->setEnd(ZTSubtitleItem::kOpenEnd);
    last->setText("World");
    lyric->setItems({item(1.5, 4, "Hello"), last});
    EXPECT_TRUE(lyric->srtString().contains("2\r\n00:00:04,000 --> 00:00:09,000\r\nWorld\r\n"));
    const QString ass = lyric->assString();
    EXPECT_TRUE(ass.contains("Dialogue: 0,0:00:04.00,0:00:09.00,*Default,NTP,0,0,0,,World\r\n"));
    EXPECT_TRUE(ass.contains("Timer: 9.0000\r\n"));
    const auto converted = std::dynamic_pointer_cast<ZTSubtitleASS>(lyric->assSubtitle());
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->scriptInfo()->timer(), 9);
    // The converted document still knows the line lasts to the end.
    EXPECT_TRUE(converted->items().last()->hasOpenEnd());
    EXPECT_EQ(converted->items().last()->writtenEnd(), 9);
}
