#include "engine/model/PVGeneral.h"
#include "engine/model/QVASSGenerater.h"
#include "engine/model/QVProjectSubtitle.h"
#include "engine/model/QVTextParameter.h"
#include "engine/model/ZTSubtitleItemLRC.h"
#include "engine/model/ZTSubtitleLyric.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserFolders.h"

#include "support/Files.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Line
{
    double start;
    double end;
    const char* text;
};

void expectItems(const ZTSubtitle& document, std::initializer_list<Line> lines)
{
    const auto items = document.items();
    ASSERT_EQ(items.size(), qsizetype(lines.size()));
    qsizetype i = 0;
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text);
        EXPECT_NEAR(items[i]->start(), line.start, 1e-9);
        EXPECT_EQ(items[i]->end(), line.end);
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(line.text));
        EXPECT_TRUE(std::dynamic_pointer_cast<ZTSubtitleItemLRC>(items[i]));
        ++i;
    }
}

} // namespace

TEST(QVTextParameter, DefaultsAndRoundTrip)
{
    QVTextParameter parameter;
    ASSERT_TRUE(parameter.textFont());
    EXPECT_EQ(parameter.textFont()->family(), "Helvetica");
    EXPECT_EQ(parameter.textFont()->pointSizeF(), 18);
    EXPECT_EQ(parameter.textColor(), QColor(Qt::white));
    EXPECT_EQ(parameter.outlineColor().alpha(), 0);
    EXPECT_EQ(parameter.thickness(), 0.5);
    EXPECT_EQ(parameter.textOpacity(), 1.0);
    EXPECT_TRUE(parameter.textAttributeEnabled());

    parameter.setTextFont(QVTextParameter::defaultFont(30));
    parameter.setTextAligment(QVTextParameter::Center);
    parameter.setKern(1.5);
    parameter.setLineSpacing(4);
    parameter.setTextColor(QColor(255, 128, 0));
    parameter.setFieldColor(QColor(0, 0, 255, 128));
    parameter.setThickness(3);
    parameter.setTextOpacity(0.75);
    parameter.setTextAttributed(QVTextParameter::kUnderline);
    parameter.setTextStrokeEnabled(true);
    parameter.setTextBackgroundEnabled(true);

    const QVariantMap info =
        platform::PropertyList::fromData(platform::PropertyList::toData(parameter.parameterInfo())).toMap();
    EXPECT_EQ(info.value("textColor").toString(), "#FF8000FF");
    const QVTextParameter read(info);
    EXPECT_EQ(read.textFont()->family(), "Helvetica");
    EXPECT_EQ(read.textFont()->pointSizeF(), 30);
    EXPECT_EQ(read.textAligment(), QVTextParameter::Center);
    EXPECT_EQ(read.kern(), 1.5);
    EXPECT_EQ(read.lineSpacing(), 4);
    EXPECT_EQ(read.textColor(), parameter.textColor());
    EXPECT_EQ(read.fieldColor().alpha(), 128);
    EXPECT_EQ(read.outlineColor().alpha(), 0);
    EXPECT_EQ(read.thickness(), 3);
    EXPECT_EQ(read.textOpacity(), 0.75);
    EXPECT_EQ(read.textAttributed(), 2);
    EXPECT_TRUE(read.textAttributeEnabled());
    EXPECT_TRUE(read.textStrokeEnabled());
    EXPECT_TRUE(read.textBackgroundEnabled());
}

TEST(QVTextParameter, MissingValues)
{
    QVTextParameter noFont;
    noFont.setTextFont(std::nullopt);
    noFont.setTextColor(QColor());
    const QVariantMap info = noFont.parameterInfo();
    EXPECT_FALSE(info.contains("textFontName"));
    EXPECT_EQ(info.value("textFontSize").toDouble(), 0);
    EXPECT_FALSE(info.contains("textColor"));

    const QVTextParameter bare{QVariantMap{}};
    EXPECT_EQ(bare.textOpacity(), 0);
    EXPECT_EQ(bare.thickness(), 0);
    EXPECT_FALSE(bare.textColor().isValid());
    EXPECT_FALSE(bare.fieldColor().isValid());
    EXPECT_FALSE(bare.outlineColor().isValid());
    EXPECT_EQ(bare.textAttributed(), 0);
    EXPECT_FALSE(bare.textAttributeEnabled());
    EXPECT_FALSE(bare.textStrokeEnabled());
    EXPECT_FALSE(bare.textBackgroundEnabled());
    EXPECT_EQ(bare.textFont()->family(), "Helvetica");
    EXPECT_EQ(bare.textFont()->pointSizeF(), 18);

    QVTextParameter other;
    other.replaceParameterInfo(bare);
    EXPECT_EQ(other.textOpacity(), 0);
    EXPECT_EQ(other.copy()->textOpacity(), 0);
}

TEST(ZTSubtitleLyric, ReadsTagsAndTimedLines)
{
    QTemporaryDir dir;
    const QByteArray body = "utf8\n[ti:Song]\n[ar:Band]\n[00:01.50]Hello\n[00:04.00]World\n";
    const QString lrc = dir.filePath("a.lrc");
    ASSERT_TRUE(vdtest::writeFile(lrc, body));
    const auto document = ZTSubtitleLyric::subtitleInfoWithLRCFilePath(lrc);
    EXPECT_EQ(document->type(), ZTSubtitle::LRCType);
    EXPECT_EQ(document->titleInfo()->encoding(), "utf8");
    EXPECT_EQ(document->titleInfo()->ti(), "Song");
    EXPECT_EQ(document->titleInfo()->ar(), "Band");
    EXPECT_TRUE(document->titleInfo()->al().isNull());
    expectItems(*document, {{1.5, 4.0, "Hello"}, {4.0, ZTSubtitleItem::kOpenEnd, "World"}});

    // CR LF, a byte-order mark and a file without the encoding line give the
    // same items; the first tag line is not lost.
    const QByteArray crlf = "\xEF\xBB\xBF[ti:Song]\r\n[ar:Band]\r\n[00:01.50]Hello\r\n[00:04.00]World\r\n";
    const QString otherLrc = dir.filePath("b.lrc");
    ASSERT_TRUE(vdtest::writeFile(otherLrc, crlf));
    const auto other = ZTSubtitleLyric::subtitleInfoWithLRCFilePath(otherLrc);
    EXPECT_EQ(other->titleInfo()->ti(), "Song");
    EXPECT_EQ(other->titleInfo()->encoding(), "utf8");
    expectItems(*other, {{1.5, 4.0, "Hello"}, {4.0, ZTSubtitleItem::kOpenEnd, "World"}});
}

TEST(ZTSubtitleLyric, LineCases)
{
    QTemporaryDir dir;
    const QByteArray body = "utf8\n"
                            "[00:10.00]Words by: Ann\n"
                            "[by:]\n"
                            "[offset:+250]\n"
                            "no bracket here\n"
                            "[length:03:20]\n"
                            "[01:02:03.5]not a time\n"
                            "[00:20.00][00:05.00]Chorus\n"
                            "[01:00:50]Hundredths\n"
                            "[00:30]\n"
                            "\n";
    const QString lrc = dir.filePath("c.lrc");
    ASSERT_TRUE(vdtest::writeFile(lrc, body));
    const auto document = ZTSubtitleLyric::subtitleInfoWithLRCFilePath(lrc);
    EXPECT_EQ(document->titleInfo()->by(), "");
    EXPECT_FALSE(document->titleInfo()->by().isNull());
    EXPECT_EQ(document->titleInfo()->offset(), 250);
    expectItems(*document, {{5, 10, "Chorus"},
                            {10, 20, "Words by: Ann"},
                            {20, 30, "Chorus"},
                            {30, 60.5, ""},
                            {60.5, ZTSubtitleItem::kOpenEnd, "Hundredths"}});
}

TEST(ZTSubtitleLyric, UnreadableFile)
{
    const auto document = ZTSubtitleLyric::subtitleInfoWithLRCFilePath("/no/such/file.lrc");
    EXPECT_TRUE(document->items().isEmpty());
    EXPECT_TRUE(document->titleInfo()->encoding().isEmpty());
    EXPECT_EQ(document->title(), "");
}

TEST(ZTSubtitleLyric, WritesAndReadsBack)
{
    ZTSubtitleLyric document;
    auto item = std::make_shared<ZTSubtitleItemLRC>();
    item->setStart(65.25);
    item->setText("Hi");
    auto late = std::make_shared<ZTSubtitleItemLRC>();
    late->setStart(3725.5);
    late->setText("two\nlines");
    document.setItems({item, late});
    const QString text = document.lrcString();
    EXPECT_EQ(text,
              "[ti:]\n[ar:]\n[al:]\n[by:]\n[offset:0]\n[01:05.25]Hi\n[62:05.50]two lines\n\noffset=0\n");
    EXPECT_EQ(document.string(), text);
    EXPECT_EQ(document.lrcData(), text.toUtf8());

    QTemporaryDir dir;
    const QString lrc = dir.filePath("d.lrc");
    ASSERT_TRUE(vdtest::writeFile(lrc, text.toUtf8()));
    const auto read = ZTSubtitleLyric::subtitleInfoWithLRCFilePath(lrc);
    expectItems(*read, {{65.25, 3725.5, "Hi"}, {3725.5, ZTSubtitleItem::kOpenEnd, "two lines"}});
}

TEST(ZTSubtitleLyric, WrittenFilesAreReadByFFmpeg)
{
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "no ffmpeg program";
    ZTSubtitleLyric document;
    auto item = std::make_shared<ZTSubtitleItemLRC>();
    item->setStart(1.5);
    item->setText("Hello");
    document.setItems({item});
    QTemporaryDir dir;
    const QString lrc = dir.filePath("e.lrc");
    ASSERT_TRUE(vdtest::writeFile(lrc, document.lrcData()));
    QProcess process;
    process.start(ffmpeg, {"-v", "error", "-i", lrc, dir.filePath("e.srt")});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile srt(dir.filePath("e.srt"));
    ASSERT_TRUE(srt.open(QIODevice::ReadOnly));
    const QByteArray converted = srt.readAll();
    EXPECT_TRUE(converted.contains("00:00:01,500")) << converted.toStdString();
    EXPECT_TRUE(converted.contains("Hello"));
}

class QVASSGeneraterTest : public vdtest::TempHomeTest
{
};

TEST_F(QVASSGeneraterTest, DefaultHeaderOnly)
{
    QString path;
    {
        QVASSGenerater generator;
        EXPECT_EQ(generator.language(), "en");
        ASSERT_TRUE(generator.end());
        path = generator.outputPath();
        EXPECT_TRUE(path.startsWith(platform::userFolder(platform::UserFolder::Temporary)));
        EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression(R"(^\d+_\d{1,4}\.ass$)")));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.startsWith(QVASSGenerater::kScriptInfo + "[V4+ Styles]\r\n"));
        EXPECT_TRUE(text.endsWith("\r\n\r\n" + QVASSGenerater::kEventsHeader));
        EXPECT_TRUE(text.contains("Style: Default,ArialMT,54,&H00FFFFFF,")) << text.toStdString();
        EXPECT_EQ(text.count("Style:"), 1);
    }
    EXPECT_FALSE(QFile::exists(path)); // removed with its generator
}

TEST_F(QVASSGeneraterTest, ProjectLookAndEvents)
{
    QFont font("ArialMT");
    font.setPointSizeF(30);
    QVASSGenerater scaled(font, QColor(255, 0, 0), 1.5f);
    EXPECT_TRUE(scaled.assContent().contains("Style: Default,ArialMT,45,&H000000FF,"));
    QVASSGenerater unscaled(font, QColor(255, 0, 0), 0);
    EXPECT_TRUE(unscaled.assContent().contains("Style: Default,ArialMT,30,"));

    QVProjectSubtitle subtitle;
    subtitle.setFont(font);
    subtitle.setColor(Qt::green);
    subtitle.setScale(1.5f);
    EXPECT_TRUE(QVASSGenerater(subtitle).assContent().contains("Style: Default,ArialMT,45,&H0000FF00,"));

    unscaled.addSubtitle("Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,One");
    unscaled.addSubtitle("Dialogue: 0,0:00:02.00,0:00:03.00,Default,,0,0,0,,Two");
    EXPECT_TRUE(unscaled.assContent().endsWith(QVASSGenerater::kEventsHeader +
                                               "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,One\r\n"
                                               "Dialogue: 0,0:00:02.00,0:00:03.00,Default,,0,0,0,,Two\r\n"));
    unscaled.setLanguage("de");
    ASSERT_TRUE(unscaled.end());
    const QString first = unscaled.outputPath();
    ASSERT_TRUE(unscaled.end());
    EXPECT_NE(unscaled.outputPath(), first); // a fresh name on every call
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(unscaled.language(), "de");

    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty())
        return;
    QProcess process;
    QTemporaryDir dir;
    process.start(ffmpeg, {"-v", "error", "-i", first, dir.filePath("out.srt")});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST_F(QVASSGeneraterTest, ReportsAFailedWrite)
{
    // A plain file where the temporary folder should be makes every write
    // fail, whoever runs the test.
    const QString folder = platform::userFolder(platform::UserFolder::Temporary);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(vdtest::writeFile(folder));

    QVASSGenerater generator;
    platform::Error error;
    EXPECT_FALSE(generator.end(&error));
    EXPECT_FALSE(error.message().isEmpty());
    EXPECT_EQ(error.domain, QVASSGenerater::kErrorDomain);
    EXPECT_TRUE(generator.outputPath().startsWith(folder + "/"));
    EXPECT_FALSE(QFileInfo(generator.outputPath()).isFile());
}
