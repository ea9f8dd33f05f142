#include "SubtitleFiles.h"

#include "engine/model/ZTSubtitleSRT.h"
#include "support/Files.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;
using namespace subtitlefiles;

namespace {

const QString kCommonSrt = QStringLiteral("1\n"
                                          "00:00:01,000 --> 00:00:03,500\n"
                                          "Hello there\n"
                                          "Second line\n"
                                          "\n"
                                          "2\n"
                                          "00:00:04,000 --> 00:00:06,250\n"
                                          "<i>Caf\u00e9</i>, with a comma\n"
                                          "\n"
                                          "3\n"
                                          "00:01:02,500 --> 00:01:04,000 X1:40 X2:600 Y1:20 Y2:50\n"
                                          "Positioned\n");

struct Expected
{
    double start;
    double end;
    QString text;
    QString subText;
};

const QList<Expected> kCommonItems = {
    {1.0, 3.5, "Hello there", "Second line"},
    {4.0, 6.25, QStringLiteral("<i>Caf\u00e9</i>, with a comma"), ""},
    {62.5, 64.0, "Positioned", ""},
};

void expectItems(const ZTSubtitle& document, const QList<Expected>& expected)
{
    const auto items = document.items();
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(items[i]->start(), expected[i].start, 1e-9);
        EXPECT_NEAR(items[i]->end(), expected[i].end, 1e-9);
        EXPECT_EQ(items[i]->text(), expected[i].text);
        EXPECT_EQ(items[i]->subText(), expected[i].subText);
        EXPECT_EQ(items[i]->layer(), 0u);
    }
}

class ZTSubtitleSRTTest : public ::testing::Test
{
protected:
    std::shared_ptr<ZTSubtitleSRT> read(const QByteArray& bytes, const QString& name = "Movie.en.srt")
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(vdtest::writeFile(path, bytes));
        return ZTSubtitleSRT::subtitleInfoWithSRTFilePath(path);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ZTSubtitleSRTTest, ReadsCommonFilesWhateverTheirLineEndsMarkOrEncoding)
{
    struct Variant
    {
        const char* name;
        QByteArray bytes;
    };
    QString crlf = kCommonSrt;
    crlf.replace("\n", "\r\n");
    const Variant variants[] = {
        {"LF", bytesOf(kCommonSrt, LineEnds::LF, false)},
        {"CRLF", bytesOf(kCommonSrt, LineEnds::CRLF, false)},
        {"LF with BOM", bytesOf(kCommonSrt, LineEnds::LF, true)},
        {"CRLF with BOM", bytesOf(kCommonSrt, LineEnds::CRLF, true)},
        {"UTF-16 LE", QStringEncoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom).encode(crlf)},
        {"Windows-1252", QStringEncoder("windows-1252").encode(crlf)},
        {"extra blank lines",
         bytesOf("\n\n" + QString(kCommonSrt).replace("\n\n", "\n \n\n"), LineEnds::LF, false)},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const auto document = read(v.bytes);
        EXPECT_EQ(document->type(), ZTSubtitle::SRTType);
        EXPECT_EQ(document->title(), "Movie.en");
        expectItems(*document, kCommonItems);
    }
}

TEST_F(ZTSubtitleSRTTest, MalformedCuesAreSkippedOrReadLeniently)
{
    const QString text = QStringLiteral("garbage without a time\n"
                                        "\n"
                                        "00:00:01.5 --> 00:00:02.0\n"
                                        "no number, full stops\n"
                                        "\n"
                                        "7\n"
                                        "01:02.5 --> 01:04\n"
                                        "minutes and seconds only\n"
                                        "\n"
                                        "8\n"
                                        "00:00:01:02,5 --> 00:00:03,0\n"
                                        "four fields\n"
                                        "\n"
                                        "9\n"
                                        "00:00:05,000 --> 00:00:06,000\n"
                                        "\n"
                                        "10\n"
                                        "00:00:07,000 --> 00:00:08,000\n"
                                        "one\n"
                                        "two\n"
                                        "three\n"
                                        "\n"
                                        "11\n");
    const auto document = read(bytesOf(text, LineEnds::CRLF, false));
    expectItems(*document, {
                               {1.5, 2.0, "no number, full stops", ""},
                               {62.5, 64.0, "minutes and seconds only", ""},
                               {0, 3.0, "four fields", ""},
                               {5, 6, "", ""},
                               {7, 8, "one", "two\nthree"},
                           });
}

TEST_F(ZTSubtitleSRTTest, EveryPrefixOfAFileReadsWithoutHarm)
{
    const QByteArray bytes = bytesOf(kCommonSrt, LineEnds::CRLF, true);
    for (qsizetype length = 0; length <= bytes.size(); ++length) {
        const auto document = read(bytes.left(length));
        ASSERT_LE(document->items().size(), 3);
    }
}

TEST_F(ZTSubtitleSRTTest, UnreadableFileKeepsTitleAndHasNoItems)
{
    const auto document = ZTSubtitleSRT::subtitleInfoWithSRTFilePath(dir.filePath("missing.srt"));
    EXPECT_EQ(document->title(), "missing");
    EXPECT_TRUE(document->items().isEmpty());
    EXPECT_EQ(document->filePath(), dir.filePath("missing.srt"));
}

TEST_F(ZTSubtitleSRTTest, WritesStandardCuesThatReadBackTheSame)
{
    auto document = read(bytesOf(kCommonSrt, LineEnds::LF, true));
    auto last = document->items();
    last.last()->setEnd(75.9996); // rounds up into the next second, never to 1000 ms
    document->setItems(last);

    const QString written = document->srtString();
    EXPECT_TRUE(
        written.startsWith("1\r\n00:00:01,000 --> 00:00:03,500\r\nHello there\r\nSecond line\r\n\r\n2\r\n"));
    EXPECT_TRUE(written.contains("00:01:02,500 --> 00:01:16,000\r\nPositioned\r\n\r\n"));
    EXPECT_EQ(document->string(), written);
    EXPECT_EQ(document->data(), written.toUtf8());

    const auto back = read(document->srtData(), "back.srt");
    auto expected = kCommonItems;
    expected.last().end = 76.0;
    expectItems(*back, expected);
}

TEST_F(ZTSubtitleSRTTest, FfmpegReadsTheWrittenFile)
{
    const auto document = read(bytesOf(kCommonSrt, LineEnds::LF, false));
    const QString path = dir.filePath("written.srt");
    ASSERT_TRUE(vdtest::writeFile(path, document->srtData()));
    const QString viaFfmpeg = ffmpegAsSrt(path);
    ASSERT_FALSE(viaFfmpeg.isEmpty());
    const auto back = read(viaFfmpeg.toUtf8(), "ffmpeg.srt");
    expectItems(*back, kCommonItems);
}
