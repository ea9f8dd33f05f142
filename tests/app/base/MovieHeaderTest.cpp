#include "app/base/MovieHeader.h"

#include "app/base/SnapwellModel.h"
#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/TempHome.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>

namespace app {

namespace {

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray be64(quint64 value)
{
    QByteArray bytes(8, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray box(const char* type, const QByteArray& payload)
{
    return be32(quint32(8 + payload.size())) + type + payload;
}

// A box with the 64-bit size form.
QByteArray largeBox(const char* type, const QByteArray& payload)
{
    return be32(1) + type + be64(quint64(16 + payload.size())) + payload;
}

QByteArray mvhd0(quint32 timeScale, quint32 duration)
{
    return box("mvhd", be32(0) + be32(0) + be32(0) + be32(timeScale) + be32(duration) + QByteArray(80, '\0'));
}

QByteArray mvhd1(quint32 timeScale, quint64 duration)
{
    return box("mvhd",
               be32(1u << 24) + be64(0) + be64(0) + be32(timeScale) + be64(duration) + QByteArray(80, '\0'));
}

const QByteArray kFtyp = box("ftyp", QByteArray("isom") + be32(512) + "isomiso2mp41");

class MovieHeaderTest : public vdtest::TempHomeTest
{
protected:
    QString write(const QByteArray& bytes)
    {
        const QString path = home.filePath(QStringLiteral("movie%1.mp4").arg(++m_count));
        EXPECT_TRUE(vdtest::writeFile(path, bytes));
        return path;
    }

private:
    int m_count = 0;
};

TEST_F(MovieHeaderTest, ReadsTheHeaderOfWellFormedFiles)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        quint32 timeScale;
        quint64 duration;
        qint64 seconds;
    } cases[] = {
        {"version 0", kFtyp + box("moov", mvhd0(600, 1500)), 600, 1500, 2},
        {"version 1", kFtyp + box("moov", mvhd1(1000, 2600)), 1000, 2600, 2},
        {"after other boxes",
         kFtyp + box("free", QByteArray(20, 'x')) +
             box("moov", box("udta", "xyz") + mvhd0(90000, 90000 * 7 + 5)),
         90000, 90000 * 7 + 5, 7},
        {"64-bit sizes", kFtyp + largeBox("moov", mvhd0(1000, 59999)), 1000, 59999, 59},
        {"last box runs to the end", kFtyp + be32(0) + "moov" + mvhd0(25, 100), 25, 100, 4},
        {"time scale 0", kFtyp + box("moov", mvhd0(0, 5000)), 0, 5000, 0},
        {"huge duration", kFtyp + box("moov", mvhd1(1, ~quint64(0))), 1, ~quint64(0),
         std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.bytes);
        const std::optional<MovieHeader> header = MovieHeader::read(path);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->timeScale, c.timeScale);
        EXPECT_EQ(header->duration, c.duration);
        EXPECT_EQ(header->wholeSeconds(), c.seconds);
        EXPECT_EQ(SnapwellModel::returnVideoDurationWithPath(path), c.seconds);
    }
}

TEST_F(MovieHeaderTest, DamagedFilesHaveNoHeader)
{
    const QByteArray moov = box("moov", mvhd0(600, 1500));
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"no movie box", kFtyp + box("mdat", QByteArray(64, '\0'))},
        {"movie box without header", kFtyp + box("moov", box("trak", QByteArray(16, '\0')))},
        {"box larger than the file", kFtyp + be32(4096) + "moov" + mvhd0(600, 1500)},
        {"child larger than its box", kFtyp + box("moov", be32(4096) + "mvhd" + QByteArray(20, '\0'))},
        {"size below its header", kFtyp + be32(4) + "moov" + mvhd0(600, 1500)},
        {"header cut short", kFtyp + box("moov", box("mvhd", be32(0) + be32(0) + be32(0) + be32(600)))},
        {"unknown version", kFtyp + box("moov", box("mvhd", be32(7u << 24) + QByteArray(96, '\0')))},
        {"truncated file", (kFtyp + moov).left(kFtyp.size() + 20)},
        {"endless empty boxes", kFtyp + box("free", {}).repeated(20000) + moov},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(MovieHeader::read(write(c.bytes)).has_value());
    }
    EXPECT_FALSE(MovieHeader::read(home.filePath("absent.mp4")).has_value());
    EXPECT_FALSE(MovieHeader::read(home.path()).has_value());
}

// FFmpeg reads a zero time scale as 1, which would make this movie last
// thousands of seconds; its header says the duration cannot be known.
TEST_F(MovieHeaderTest, AMovieWithAZeroTimeScaleLastsNoTime)
{
    const QString movie = home.filePath("clip.mp4");
    vdtest::MediaSpec spec;
    spec.seconds = 3.2;
    QString log;
    ASSERT_TRUE(vdtest::makeMedia(movie, spec, &log)) << log.toStdString();
    ASSERT_EQ(SnapwellModel::returnVideoDurationWithPath(movie), 3);

    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf("mvhd");
    ASSERT_GT(at, 0);
    ASSERT_EQ(bytes.at(at + 4), 0); // version 0: the time scale follows three 32-bit fields
    bytes.replace(at + 16, 4, be32(0));
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_EQ(SnapwellModel::returnVideoDurationWithPath(movie), 0);
}

} // namespace

} // namespace app
