#include "engine/model/SubtitleTimes.h"
#include "engine/model/TextEncodingDetection.h"

#include <QStringEncoder>
#include <QStringList>

#include <cmath>

#include <gtest/gtest.h>

using namespace engine;

TEST(SubtitleTimes, WrittenFieldsCarryAndSaturateInsteadOfOverflowing)
{
    struct Case
    {
        double seconds;
        const char* ass;
        const char* srt;
        const char* lrc;
    };
    const Case cases[] = {
        {0, "0:00:00.00", "00:00:00,000", "00:00.00"},
        {61.5, "0:01:01.50", "00:01:01,500", "01:01.50"},
        {3725.25, "1:02:05.25", "01:02:05,250", "62:05.25"},
        {59.9996, "0:01:00.00", "00:01:00,000", "01:00.00"},
        {1.9995, "0:00:02.00", "00:00:02,000", "00:02.00"},
        // Lyrics keep milliseconds when a time has them.
        {0.004, "0:00:00.00", "00:00:00,004", "00:00.004"},
        {75.123, "0:01:15.12", "00:01:15,123", "01:15.123"},
        {-3, "0:00:00.00", "00:00:00,000", "00:00.00"},
        {std::nan(""), "0:00:00.00", "00:00:00,000", "00:00.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(assTimeString(c.seconds), c.ass);
        EXPECT_EQ(srtTimeString(c.seconds), c.srt);
        EXPECT_EQ(lrcTimeString(c.seconds), c.lrc);
    }
    // Past any media (an end never closed, a damaged file) the fields stop
    // at the largest time instead of wrapping round to negative ones.
    for (const double seconds : {0x1p64, 1e300, HUGE_VAL}) {
        SCOPED_TRACE(seconds);
        for (const QString& text : {assTimeString(seconds), srtTimeString(seconds), lrcTimeString(seconds)})
            EXPECT_FALSE(text.contains('-')) << text.toStdString();
        EXPECT_EQ(srtTimeString(seconds), srtTimeString(0x1p70));
        EXPECT_GT(srtTimeString(seconds).section(':', 0, 0).toLongLong(), 1000000000);
    }
}

TEST(SubtitleTimes, ReadingTimeTexts)
{
    EXPECT_DOUBLE_EQ(subtitleTimeValue(u"0:00:01.50"), 1.5);
    EXPECT_DOUBLE_EQ(subtitleTimeValue(u"0:00:01.500"), 1.5);
    EXPECT_DOUBLE_EQ(subtitleTimeValue(u"01:02:03.45"), 3723.45);
    EXPECT_DOUBLE_EQ(subtitleTimeValue(u"02:03.45"), 123.45);
    EXPECT_EQ(subtitleTimeValue(u"3.45"), 0);
    EXPECT_EQ(subtitleTimeValue(u"1:2:3:4"), 0);
    EXPECT_EQ(subtitleTimeValue(u"x:y:z"), 0);
    EXPECT_GT(subtitleTimeValue(u"99999999999999999999:00:00,000"), 1e18);

    EXPECT_DOUBLE_EQ(*lrcTimeValue(u"01:05.50"), 65.5);
    EXPECT_DOUBLE_EQ(*lrcTimeValue(u"01:05"), 65);
    EXPECT_DOUBLE_EQ(*lrcTimeValue(u"01:05:50"), 65.5);
    EXPECT_DOUBLE_EQ(*lrcTimeValue(u"00:02.123"), 2.123);
    EXPECT_FALSE(lrcTimeValue(u"ti:Song"));
    EXPECT_FALSE(lrcTimeValue(u"offset:500"));
    EXPECT_FALSE(lrcTimeValue(u""));
    EXPECT_FALSE(lrcTimeValue(u"1:2:3:4"));
}

TEST(TextEncodingDetection, DetectsMarksUtf8AndLegacyEncodings)
{
    const QString text = QStringLiteral("Caf\u00e9 \u4f60\u597d\r\nline");
    const QString latin = QStringLiteral("Caf\u00e9 cr\u00e8me, d\u00e9j\u00e0 vu");
    const QString chinese = QStringLiteral("\u4f60\u597d\uff0c\u4e16\u754c");
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"utf8", text.toUtf8(), text},
        {"utf8 bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), text},
        {"utf16le bom",
         QStringEncoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom).encode(text), text},
        {"utf16be bom",
         QStringEncoder(QStringConverter::Utf16BE, QStringEncoder::Flag::WriteBom).encode(text), text},
        {"utf16le plain", QStringEncoder(QStringConverter::Utf16LE).encode(QStringLiteral("1\r\nHello")),
         QStringLiteral("1\r\nHello")},
        {"utf32le bom",
         QStringEncoder(QStringConverter::Utf32LE, QStringEncoder::Flag::WriteBom).encode(text), text},
        {"gbk", QStringEncoder("GB18030").encode(chinese), chinese},
        {"windows-1252", QStringEncoder("windows-1252").encode(latin), latin},
        {"empty", QByteArray(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeDetectingEncoding(c.bytes), c.expected);
    }
    EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_FALSE(readTextFileDetectingEncoding("/nonexistent/file.srt"));
}
