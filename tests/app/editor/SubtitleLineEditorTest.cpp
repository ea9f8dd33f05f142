#include "app/editor/SubtitleTimeTags.h"
#include "app/editor/ZTSuttitleEditor.h"
#include "engine/model/ZTSubtitleASS.h"
#include "engine/model/ZTSubtitleItemASS.h"

#include <QImage>
#include <QSet>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

namespace Tags = app::SubtitleTimeTags;
using app::ZTSuttitleEditor;

TEST(SubtitleTimeTagsTest, TagsAreWrittenWithSecondsInAFieldOfTwo)
{
    const struct
    {
        double seconds;
        const char* tag;
    } cases[] = {
        {5.5, "[00:00:5.50]"}, {65.25, "[00:01:5.25]"}, {3725.5, "[01:02:5.50]"}, {12, "[00:00:12.00]"}, {0, "[00:00:0.00]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tags::timeTag(c.seconds), QString::fromLatin1(c.tag)) << c.seconds;
}

TEST(SubtitleTimeTagsTest, OnlyBracketsTenToTwelveApartAroundAColonMakeATag)
{
    const struct
    {
        const char* line;
        bool tagged;
        double seconds;
    } cases[] = {
        {"[00:00:5.50]Hello", true, 5.5},
        {"[00:00:12.00]Hello", true, 12},
        {"[01:02:5.50]x", true, 3725.5},
        {"[00:1x:5.5]x", true, 65.5},     // a piece reads as its leading number
        {"[00:05.50]x", false, 0},        // nine apart
        {"[0:00:5.5]x", false, 0},        // nine apart
        {"[0000005.50]x", false, 0},      // no colon
        {"]00:00:5.50[x", false, 0},      // closed before it opens
        {"[00:00:000005.50]x", false, 0}, // too far apart
    };
    for (const auto& c : cases) {
        const std::optional<Tags::TagPlace> tag = Tags::tagIn(QString::fromLatin1(c.line));
        EXPECT_EQ(tag.has_value(), c.tagged) << c.line;
        if (tag) {
            EXPECT_NEAR(Tags::timeOfTag(QString::fromLatin1(c.line), *tag), c.seconds, 1e-4) << c.line;
        }
    }
    // Two pieces read as minutes and seconds.
    const QString twoPieces = QStringLiteral("[01:05.2500]x");
    ASSERT_TRUE(Tags::tagIn(twoPieces));
    EXPECT_NEAR(Tags::timeOfTag(twoPieces, *Tags::tagIn(twoPieces)), 65.25, 1e-4);
}

struct ExpectedLine
{
    double start;
    double end;
    const char* text;
};

void expectLines(const QString& text, const std::vector<ExpectedLine>& expected)
{
    const QList<Tags::Line> lines = Tags::linesOfText(text, 2.0);
    ASSERT_EQ(size_t(lines.size()), expected.size()) << text.toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(lines[qsizetype(i)].start, expected[i].start, 1e-6) << "line " << i;
        EXPECT_NEAR(lines[qsizetype(i)].end, expected[i].end, 1e-6) << "line " << i;
        EXPECT_EQ(lines[qsizetype(i)].text, QString::fromLatin1(expected[i].text)) << "line " << i;
    }
}

TEST(SubtitleTimeTagsTest, LinesStartHalfASecondEarlyAndEndByTheNextTag)
{
    expectLines("[00:00:05.00]Hello\n[00:00:07.00]World", {{4.5, 6.5, "Hello"}, {6.5, 8.5, "World"}});
    expectLines("[00:00:05.00]Hello\n[00:00:06.00]World", {{4.5, 6.0, "Hello"}, {5.5, 7.5, "World"}});
    expectLines("Intro\n[00:00:03.00]Line", {{0, 2.0, "Intro"}, {2.5, 4.5, "Line"}});
    // A final line feed gives an empty last line, timed by the tag above it;
    // an untagged line cuts the one before it short at the running time.
    expectLines("[00:00:05.00]Hello\n", {{4.5, 5.0, "Hello"}, {4.5, 6.5, ""}});
    // Lines split at the line feed alone: a carriage return stays in the text.
    expectLines("[00:00:05.00]Hello\r\n[00:00:07.00]World\r\n",
                {{4.5, 6.5, "Hello\r"}, {6.5, 7.0, "World\r"}, {6.5, 8.5, ""}});
    expectLines("", {{0, 2.0, ""}});
}

TEST(SubtitleTimeTagsTest, EditsWorkOnTheCaretsLineAndMoveTheCaretOn)
{
    const QString text = QStringLiteral("one\ntwo\nthree");
    const struct
    {
        const char* name;
        Tags::Edit edit;
        const char* text;
        qsizetype caret;
    } cases[] = {
        {"insert in a middle line", Tags::insertTime(text, 5, 5.5), "one\n[00:00:5.50]two\nthree", 20},
        {"insert on the last line", Tags::insertTime(text, 9, 5.5), "one\ntwo\n[00:00:5.50]three", 24},
        {"insert into nothing", Tags::insertTime(QString(), 0, 5.5), "[00:00:5.50]", 11},
        {"update without a tag inserts", Tags::updateTime(text, 5, 5.5), "one\n[00:00:5.50]two\nthree", 20},
        {"update replaces the first tag only", Tags::updateTime("[00:00:1.00]a[00:00:2.00]\nb", 2, 12),
         "[00:00:12.00]a[00:00:2.00]\nb", 27},
        {"delete time", Tags::deleteTime("x\n[00:00:1.00]a\ny", 4), "x\na\ny", 2},
        {"delete time without a tag", Tags::deleteTime("x\na\ny", 2), "x\na\ny", 2},
        {"delete takes the tag", Tags::deleteTagOrText("x\n[00:00:1.00]a\ny", 4), "x\na\ny", 2},
        {"delete takes the text, not the line feed", Tags::deleteTagOrText("x\nabc\ny", 3), "x\n\ny", 2},
        {"delete on nothing", Tags::deleteTagOrText(QString(), 0), "", 0},
        {"clear keeps a bracket too far away", Tags::clearAllTime("[00:00:1.00]abcdefghij]x", 24), "abcdefghij]x", 12},
        {"clear every tag", Tags::clearAllTime("[00:00:1.00]a\n[00:00:2.00]b\n[x]", 0), "a\nb\n[x]", 0},
        {"clear with the caret inside a tag", Tags::clearAllTime("[00:00:1.00]a", 4), "a", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.edit.text, QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(c.edit.caret, c.caret) << c.name;
    }
}

std::shared_ptr<engine::ZTSubtitleASS> documentOf(const std::vector<std::pair<double, QString>>& lines)
{
    auto document = std::make_shared<engine::ZTSubtitleASS>();
    QList<engine::ZTSubtitleItemPtr> items;
    for (const auto& [start, text] : lines) {
        auto item = std::make_shared<engine::ZTSubtitleItemASS>();
        item->setStart(start);
        item->setEnd(start + 1);
        item->setText(text);
        items.append(item);
    }
    document->setItems(items);
    return document;
}

TEST(SubtitleLineEditorTest, ADocumentShownAndReadBackStartsHalfASecondEarly)
{
    ZTSuttitleEditor editor;
    editor.setSubtitle(documentOf({{5.5, "first"}, {65.25, "second"}}));
    EXPECT_EQ(editor.string(), "[00:00:5.50]first\n[00:01:5.25]second\n");

    const QList<engine::ZTSubtitleItemPtr> items = editor.subtitle()->items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_NEAR(items[0]->start(), 5.0, 1e-5);
    EXPECT_NEAR(items[0]->end(), 7.0, 1e-5);
    EXPECT_NEAR(items[1]->start(), 64.75, 1e-5);
    EXPECT_EQ(items[1]->text(), "second");
    EXPECT_EQ(items[2]->text(), "");
    EXPECT_NEAR(items[1]->end(), 65.25, 1e-5);
}

TEST(SubtitleLineEditorTest, StampsTheCaretsLineWithThePlaybackTime)
{
    ZTSuttitleEditor editor;
    editor.setString("one\ntwo\nthree");
    QTextCursor cursor = editor.textView()->textCursor();
    cursor.setPosition(5);
    editor.textView()->setTextCursor(cursor);
    editor.setCurrentTime(5.5);
    editor.insertStartTime();
    EXPECT_EQ(editor.string(), "one\n[00:00:5.50]two\nthree");
    EXPECT_EQ(editor.textView()->textCursor().position(), 20);

    editor.setCurrentTime(7);
    editor.updateTime(); // the caret is on "three" now
    EXPECT_EQ(editor.string(), "one\n[00:00:5.50]two\n[00:00:7.00]three");
    editor.clearAllTime();
    EXPECT_EQ(editor.string(), "one\ntwo\nthree");
}

TEST(SubtitleLineEditorTest, OnlyEditTypeOneMakesTheTextEditable)
{
    ZTSuttitleEditor editor;
    EXPECT_TRUE(editor.textView()->isReadOnly());
    EXPECT_DOUBLE_EQ(editor.defaultDuration(), 2.0);
    for (const auto& [type, readOnly] : {std::pair{0, true}, {1, false}, {2, true}}) {
        editor.setEditType(type);
        EXPECT_EQ(editor.textView()->isReadOnly(), readOnly) << type;
    }
}

TEST(SubtitleLineEditorTest, DrawsItsTaggedLines)
{
    ZTSuttitleEditor editor;
    editor.resize(480, 320);
    editor.setSubtitle(documentOf({{5.5, "first line"}, {65.25, "second line"}}));
    const QImage shot = editor.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(480, 320));
    // The two lines leave ink in the upper part (rows of many shades, where
    // glyphs are smoothed); the lower part is bare but for the frame.
    const auto inkRows = [&](int from, int to) {
        int rows = 0;
        for (int y = from; y < to; ++y) {
            QSet<QRgb> shades;
            for (int x = 0; x < 400; ++x) // left of the scroll bar
                shades.insert(shot.pixel(x, y));
            if (shades.size() > 4)
                ++rows;
        }
        return rows;
    };
    EXPECT_GT(inkRows(0, 60), 10);
    EXPECT_EQ(inkRows(120, 300), 0);
}

} // namespace
