#include "platform/media/GifWriter.h"
#include "platform/media/MediaAsset.h"

#include "support/Files.h"
#include "support/Images.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace platform::media;

namespace {

class GifWriterTest : public vdtest::TempHomeTest
{
protected:
    static QImage picture(const QColor& colour, QSize size = {48, 32})
    {
        return vdtest::filledImage(colour, size);
    }
    QString folder() const { return home.filePath("Pictures"); }
    QString path() const { return folder() + "/Animation.gif"; }
    QStringList filesInFolder() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }
    void SetUp() override { QDir().mkpath(folder()); }
    QByteArray contents() const { return vdtest::readFile(path()); }
};

TEST_F(GifWriterTest, FramesKeepTheirTimesAndTheFirstFramesSize)
{
    GifWriter writer(path());
    // Pictures of the capture layer and images alike; the larger one is
    // fitted to the first frame's size.
    PixelBufferPtr green = PixelBuffer::fromImage(picture(Qt::green));
    ASSERT_TRUE(writer.addFrame(picture(Qt::red), 0.1));
    ASSERT_TRUE(writer.addFrame(green, 0.2));
    ASSERT_TRUE(writer.addFrame(picture(Qt::blue, {96, 64}), 0.016)); // to the nearest 1/100 s
    ASSERT_TRUE(writer.addFrame(picture(Qt::white), 0.25));
    platform::Error error;
    ASSERT_TRUE(writer.finish(&error)) << error.message().toStdString();
    EXPECT_EQ(filesInFolder(), QStringList{"Animation.gif"});

    const auto asset = MediaAsset::open(path());
    ASSERT_TRUE(asset.has_value());
    ASSERT_EQ(asset->tracksWithMediaType(MediaType::Video).size(), 1);
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).first().size, QSize(48, 32));
    EXPECT_NEAR(asset->duration(), 0.1 + 0.2 + 0.02 + 0.25, 0.005);
    std::vector<double> times;
    std::vector<QRgb> colours;
    MediaAsset::readVideoFrames(path(), [&](const PixelBufferPtr& frame, double seconds) {
        times.push_back(seconds);
        colours.push_back(frame->toImage().pixel(20, 20) | 0xFF000000u);
        return true;
    });
    ASSERT_EQ(times.size(), 4u);
    const double expected[] = {0, 0.1, 0.3, 0.32};
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 0.005) << "frame " << i;
    const QRgb expectedColours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(colours[i], expectedColours[i]) << "frame " << i;
}

TEST_F(GifWriterTest, LoopCountIsWrittenForTheViewer)
{
    for (const unsigned loopCount : {0u, 3u}) {
        SCOPED_TRACE(loopCount);
        GifWriter writer(path(), loopCount);
        ASSERT_TRUE(writer.addFrame(picture(Qt::red), 0.1));
        ASSERT_TRUE(writer.finish());
        // The application extension that carries the repeat count.
        const QByteArray extension = QByteArray("NETSCAPE2.0\x03\x01", 13) + char(loopCount) + char(0);
        EXPECT_TRUE(contents().contains(extension));
    }
}

TEST_F(GifWriterTest, AnOlderFileIsReplacedOnlyByAFinishedOne)
{
    ASSERT_TRUE(vdtest::writeFile(path(), "older file"));
    {
        GifWriter abandoned(path());
        ASSERT_TRUE(abandoned.addFrame(picture(Qt::red), 0.1));
        EXPECT_EQ(contents(), "older file"); // frames go to a file beside it
    }
    EXPECT_EQ(contents(), "older file");
    EXPECT_EQ(filesInFolder(), QStringList{"Animation.gif"});

    GifWriter empty(path());
    platform::Error error;
    EXPECT_FALSE(empty.finish(&error));
    EXPECT_FALSE(error.message().isEmpty());
    EXPECT_EQ(contents(), "older file");

    GifWriter writer(path());
    ASSERT_TRUE(writer.addFrame(picture(Qt::red), 0.1));
    ASSERT_TRUE(writer.finish());
    EXPECT_TRUE(contents().startsWith("GIF89a"));
    EXPECT_EQ(filesInFolder(), QStringList{"Animation.gif"});
}

TEST_F(GifWriterTest, RefusalsAndFailures)
{
    // A folder that does not exist: the first frame fails, and so does
    // everything after it, with the same reason.
    GifWriter nowhere(home.filePath("no/such/folder/x.gif"));
    platform::Error first;
    EXPECT_FALSE(nowhere.addFrame(picture(Qt::red), 0.1, &first));
    EXPECT_FALSE(first.message().isEmpty());
    platform::Error later;
    EXPECT_FALSE(nowhere.finish(&later));
    EXPECT_EQ(later, first);
    EXPECT_FALSE(QDir(home.filePath("no")).exists());

    GifWriter unnamed{QString()};
    EXPECT_FALSE(unnamed.addFrame(picture(Qt::red), 0.1));

    // A null picture is refused without spoiling the GIF; a finished GIF
    // takes no more frames.
    GifWriter writer(path());
    EXPECT_FALSE(writer.addFrame(QImage(), 0.1));
    EXPECT_FALSE(writer.addFrame(PixelBufferPtr(), 0.1));
    ASSERT_TRUE(writer.addFrame(picture(Qt::red), 0.1));
    ASSERT_TRUE(writer.finish());
    EXPECT_FALSE(writer.addFrame(picture(Qt::red), 0.1));
    EXPECT_FALSE(writer.finish());
    EXPECT_TRUE(contents().startsWith("GIF89a"));
}

} // namespace
