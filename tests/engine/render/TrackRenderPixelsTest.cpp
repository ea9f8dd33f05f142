#include "engine/decode/AVFrameData.h"
#include "engine/decode/VideoDecode.h"
#include "engine/gl/PVVitrelPicture.h"
#include "engine/gl/VitrelFlipFilter.h"
#include "engine/metal/QVMetalImageFlipFilter.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/QVTrackRender.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"

#include "support/OpenGLTests.h"
#include "tests/engine/metal/MetalTestSupport.h"
#include "support/ForcedOpenGLPath.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

constexpr int kClipWidth = 64;
constexpr int kClipHeight = 48;
constexpr QRgb kBase = qRgb(0x20, 0x50, 0xA0);
constexpr QRgb kKey = qRgb(0x00, 0xFF, 0x00);
constexpr QRgb kLowerBox = qRgb(0xC0, 0x30, 0x20);
constexpr QRgb kUpperBox = qRgb(0xE0, 0xC0, 0x40);
const QRect kLowerBoxArea(8, 8, 24, 16);
const QRect kUpperBoxArea(24, 20, 32, 20);

// A one-second clip of one colour, with a box of another where `box` is not
// empty, written losslessly so that the decoded colours are exact.
bool makeClip(const QString& path, QRgb background, const QRect& box = {}, QRgb boxColour = 0)
{
    const auto hex = [](QRgb colour) {
        return QStringLiteral("0x%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    };
    QString graph =
        QStringLiteral("color=c=%1:s=%2x%3:r=25:d=1").arg(hex(background)).arg(kClipWidth).arg(kClipHeight);
    if (!box.isEmpty())
        graph += QStringLiteral(",drawbox=x=%1:y=%2:w=%3:h=%4:color=%5:t=fill")
                     .arg(box.x())
                     .arg(box.y())
                     .arg(box.width())
                     .arg(box.height())
                     .arg(hex(boxColour));
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", graph, "-c:v", "ffv1", "-pix_fmt", "bgr0", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

// The clip's picture at half a second as the decoder gives it, with the
// key colour made transparent where the clip is a picture-in-picture.
QImage decodedPicture(const QString& path, bool keyed)
{
    VideoDecode decoder;
    if (!decoder.openFile(path, 2, 44100))
        return {};
    decoder.setOutputSize({kClipWidth, kClipHeight});
    if (!decoder.readFrameAtTime(0.5f))
        return {};
    AVFrameData rgb = decoder.currentRGBFrame();
    if (!rgb.data)
        return {};
    QImage picture = QImage(static_cast<const uchar*>(rgb.data), rgb.width, rgb.height, rgb.width * 3,
                            QImage::Format_RGB888)
                         .convertToFormat(QImage::Format_ARGB32);
    std::free(rgb.data);
    if (keyed) {
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (qGreen(pixel) > 240 && qRed(pixel) < 16 && qBlue(pixel) < 16)
                    picture.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    return picture;
}

// A filter track that turns the picture upside down on either path.
class FlipTrack : public QVFilterSource
{
protected:
    QVMetalImageOutputPtr fetchMetalFilter() override { return keptNode(m_node); }
    VitrelFilterList fetchVitrelFilters() override { return {std::make_shared<VitrelFlipFilter>()}; }

private:
    std::shared_ptr<QVMetalImageFlipFilter> m_node;
};

// Three tracks - a full picture and two pictures-in-picture - and a flip
// filter track on the top track, which turns the lower two over before the
// top one is laid on them.
class TrackRenderPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString base = folder.filePath("base.mkv");
        const QString lower = folder.filePath("lower.mkv");
        const QString upper = folder.filePath("upper.mkv");
        ASSERT_TRUE(makeClip(base, kBase));
        ASSERT_TRUE(makeClip(lower, kKey, kLowerBoxArea, kLowerBox));
        ASSERT_TRUE(makeClip(upper, kKey, kUpperBoxArea, kUpperBox));
        pictures = {decodedPicture(base, false), decodedPicture(lower, true), decodedPicture(upper, true)};
        for (const QImage& picture : pictures)
            ASSERT_FALSE(picture.isNull());

        project = QVProject::create();
        project->setFps(25);
        project->addTrack();
        project->addTrack();
        auto flip = std::make_shared<FlipTrack>();
        flip->init();
        flip->setTrackIndex(2);
        flip->setDuration(10);
        EXPECT_TRUE(project->appendSource(flip));
    }

    static QImage expected()
    {
        QImage picture(kClipWidth, kClipHeight, QImage::Format_ARGB32);
        picture.fill(kBase);
        for (int y = kLowerBoxArea.top(); y <= kLowerBoxArea.bottom(); ++y)
            for (int x = kLowerBoxArea.left(); x <= kLowerBoxArea.right(); ++x)
                picture.setPixel(x, kClipHeight - 1 - y, kLowerBox);
        for (int y = kUpperBoxArea.top(); y <= kUpperBoxArea.bottom(); ++y)
            for (int x = kUpperBoxArea.left(); x <= kUpperBoxArea.right(); ++x)
                picture.setPixel(x, y, kUpperBox);
        return picture;
    }

    // The track outputs in the order 2, 0, 1, as a caller may hand them.
    template <class Node> static QVTrackRender::TrackOutputs shuffled(const std::vector<Node>& nodes)
    {
        return {{2, nodes[2]}, {0, nodes[0]}, {1, nodes[1]}};
    }

    QTemporaryDir folder;
    std::vector<QImage> pictures;
    std::shared_ptr<QVProject> project;
};

TEST_F(TrackRenderPixels, ComputePath)
{
    VD_REQUIRE_METAL_DEVICE();
    if (!QVVideoGeneral::isSupportMetal())
        GTEST_SKIP() << "the compute path is not in use";
    QVTrackRender render(project);
    std::vector<QVMetalImageOutputPtr> sources;
    for (const QImage& picture : pictures)
        sources.push_back(QVMetalImageInput::initWithImage(picture));
    const auto target = QVMetalImageOutput::make<QVMetalImageOutput>();

    // Twice: the second frame runs through the pool's merges again.
    for (int frame = 0; frame < 2; ++frame) {
        render.processTracksWithOutputs(shuffled(sources), QSizeF(kClipWidth, kClipHeight),
                                        0.5f + 0.04f * frame, target);
        ASSERT_GT(vdtest::metal::processChain(target).calls, 0);
        EXPECT_TRUE(vdtest::metal::imagesClose(target->image(), expected())) << "frame " << frame;
    }
}

TEST_F(TrackRenderPixels, OpenGLPath)
{
    REQUIRE_OPENGL();
    const vdtest::ForcedOpenGLPath forced;

    QVTrackRender render(project);
    EXPECT_TRUE(render.allMixFilters().empty());
    std::vector<std::shared_ptr<PVVitrelPicture>> sources;
    for (const QImage& picture : pictures)
        sources.push_back(std::make_shared<PVVitrelPicture>(picture, nullptr));
    const auto target = std::make_shared<platform::gl::VitrelFilter>();

    for (int frame = 0; frame < 2; ++frame) {
        render.setOpenGLContext(platform::gl::VitrelContext::sharedImageProcessingContext()->context());
        render.processTracksWithOutputs(shuffled(sources), QSizeF(kClipWidth, kClipHeight),
                                        0.5f + 0.04f * frame, target);
        target->useNextFrameForImageCapture();
        for (const auto& source : sources)
            ASSERT_TRUE(source->processImage());
        EXPECT_TRUE(vdtest::metal::imagesClose(target->imageFromCurrentFramebuffer(), expected()))
            << "frame " << frame;
    }
}

} // namespace
