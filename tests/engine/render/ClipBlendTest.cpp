#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVTransition.h"
#include "engine/model/QVVideoSource.h"
#include "engine/render/ClipPictureSettings.h"
#include "engine/render/ClipTransitionWindow.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/VitrelRenderPictureFilter.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelPicture.h"
#include "platform/gl/VitrelTwoMergeFilter.h"

#include "support/Images.h"
#include "support/OpenGLTests.h"
#include "tests/engine/metal/MetalTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

const QSizeF kClipBlendContainer(64, 48);
const QColor kClipBlendRed(255, 0, 0);
const QColor kClipBlendBlue(0, 0, 255);

// One still picture of the OpenGL reference: the clip's picture through its
// chain and clip filter with the transition it carries.
struct ClipBlendLayer
{
    QVSourcePtr clip;
    QImage picture;
    double clipTime;
    std::int32_t type;
    float aspect;
};

// A clip's own picture as its clip view hands it over: a picture clip's
// image; a video clip's frames are left out.
QVFilterManager::Content clipBlendContent(const QVSourcePtr& clip)
{
    if (clip->sourceType() == QVSource::ImageSource)
        return static_cast<QVImageSource&>(*clip).image();
    return {};
}

// A track of two 4 s clips, from 0 and from 4 s, filling the container;
// `transition` joins them over 2 s at each side of 4 s.
struct ClipBlendTrack
{
    std::shared_ptr<QVProject> project = QVProject::create();
    QVSourcePtr first;
    QVSourcePtr second;

    ClipBlendTrack(QVSourcePtr outgoing, QVSourcePtr incoming, std::int32_t transition)
        : first(std::move(outgoing)), second(std::move(incoming))
    {
        project->addTrack();
        double start = 0;
        for (const QVSourcePtr& clip : {first, second}) {
            clip->setProject(project);
            clip->setTrackIndex(0);
            clip->setStartTime(start);
            clip->setDuration(4);
            clip->setBaseFrame({0, 0, kClipBlendContainer.width(), kClipBlendContainer.height()});
            clip->setScalePoint({1, 1});
            EXPECT_TRUE(project->appendSource(clip));
            start += 4;
        }
        if (transition)
            project->addTransitionWithType(transition, 2, {.isHead = false, .isBetweenTwoSources = true},
                                           first);
    }

    // The compute chain's picture of the track at a project time: the clip
    // spanning it, its own picture given.
    QImage render(QVFilterManager& manager, double time) const
    {
        const QVSourcePtr& clip = time < 4 ? first : second;
        manager.filterWithSource(clip, clipBlendContent(clip), kClipBlendContainer, {1, 1}, float(time), false, {}, {});
        const QVMetalImageOutputPtr last = manager.lastFilter();
        return last ? last->image().convertToFormat(QImage::Format_RGBA8888) : QImage();
    }
};

QVSourcePtr clipBlendPicture(const QColor& colour)
{
    auto clip = QVImageSource::create();
    clip->setImage(vdtest::filledImage(colour, {32, 24}));
    return clip;
}

// The OpenGL path's merge of two slots: `upper` laid over `lower`.
QImage clipBlendOpenGLMerge(const ClipBlendLayer& lower, const ClipBlendLayer& upper)
{
    QImage merged;
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        auto merge = std::make_shared<platform::gl::VitrelTwoMergeFilter>();
        merge->forceProcessingAtSize(kClipBlendContainer.toSize());
        GPUFilterManager chains[2];
        const ClipBlendLayer* layers[2] = {&lower, &upper};
        for (int slot = 0; slot < 2; ++slot) {
            const ClipBlendLayer& layer = *layers[slot];
            chains[slot].renderImage(layer.picture, 0, layer.clip, [&](const GPUFilterManager::Filter& last) {
                auto filter = std::make_shared<VitrelRenderPictureFilter>(layer.type);
                filter->forceProcessingAtSize(kClipBlendContainer.toSize());
                filter->setCoordSize(kClipBlendContainer);
                filter->setAspect(layer.aspect);
                ClipPictureSettings::atTime(layer.clip, {1, 1}, kClipBlendContainer, layer.clipTime)
                    .applyTo(*filter);
                last->addTarget(filter);
                filter->addTarget(merge, slot);
            });
        }
        merge->useNextFrameForImageCapture();
        chains[0].firstpicture()->processImage();
        chains[1].firstpicture()->processImage();
        merged = merge->imageFromCurrentFramebuffer().convertToFormat(QImage::Format_RGBA8888);
    });
    return merged;
}

// The mean colour of a picture.
QColor clipBlendMean(const QImage& image)
{
    double red = 0;
    double blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            red += image.pixelColor(x, y).red();
            blue += image.pixelColor(x, y).blue();
        }
    }
    const double count = std::max(1, int(image.width() * image.height()));
    return QColor(int(red / count), 0, int(blue / count));
}

QColor clipBlendCentre(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// A 6 s movie, green from 1 s to 5 s and blue before and after.
bool clipBlendMovie(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "color=c=blue:size=64x48:rate=25:duration=6,"
                            "drawbox=x=0:y=0:w=iw:h=ih:color=green:t=fill:enable='between(t,1,5)'",
                            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path});
    return ffmpeg.waitForFinished(30000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

} // namespace

TEST(ClipBlendPair, WindowsPartnersAndOrder)
{
    const ClipBlendTrack dissolve(clipBlendPicture(kClipBlendRed), clipBlendPicture(kClipBlendBlue), 4);
    const ClipBlendTrack crossing(clipBlendPicture(kClipBlendRed), clipBlendPicture(kClipBlendBlue), 3);
    struct Case
    {
        const ClipBlendTrack* track;
        bool onSecond;
        double clipTime;
        bool paired;
        double partnerClipTime;
        ClipTransitionWindow own;
        ClipTransitionWindow partner;
        bool partnerBelow;
    };
    const Case cases[] = {
        // Before the window, and the second clip after it.
        {&dissolve, false, 1.9, false, 0, {}, {}, false},
        {&dissolve, true, 2.0, false, 0, {}, {}, false},
        // The outgoing clip over the incoming one's first picture, then its
        // held picture over the incoming clip.
        {&dissolve, false, 2.0, true, 0, {4, 0}, {0, 1}, true},
        {&dissolve, false, 3.0, true, 0, {4, 0.25}, {0, 1}, true},
        {&dissolve, true, 1.0, true, 3.9, {0, 1}, {4, 0.75}, false},
        {&dissolve, true, 1.999, true, 3.9, {0, 1}, {4, 0.999}, false},
        // A crossing gives both pictures its type, the outgoing one under.
        {&crossing, false, 3.0, true, 0, {3, 0.25}, {3, 0.75}, false},
        {&crossing, true, 1.0, true, 3.9, {3, 0.25}, {3, 0.75}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipTime << (c.onSecond ? " on the second" : " on the first"));
        const ClipBlendTrack& t = *c.track;
        const auto pair = c.onSecond ? ClipBlendPair::atClipTime(t.second, t.first, nullptr, c.clipTime)
                                     : ClipBlendPair::atClipTime(t.first, nullptr, t.second, c.clipTime);
        ASSERT_EQ(pair.has_value(), c.paired);
        if (!pair)
            continue;
        EXPECT_EQ(pair->partner, c.onSecond ? t.first : t.second);
        EXPECT_DOUBLE_EQ(pair->partnerClipTime, c.partnerClipTime);
        EXPECT_EQ(pair->own.transitionType, c.own.transitionType);
        EXPECT_NEAR(pair->own.aspect, c.own.aspect, 1e-9);
        EXPECT_EQ(pair->partnerWindow.transitionType, c.partner.transitionType);
        EXPECT_NEAR(pair->partnerWindow.aspect, c.partner.aspect, 1e-9);
        EXPECT_EQ(pair->partnerBelow, c.partnerBelow);
    }
    // A blending tail without a clip after it, or a head whose previous
    // clip does not blend into it: no pair.
    EXPECT_FALSE(ClipBlendPair::atClipTime(dissolve.first, nullptr, nullptr, 3.0));
    dissolve.first->setTailTransition(nullptr);
    EXPECT_FALSE(ClipBlendPair::atClipTime(dissolve.second, dissolve.first, nullptr, 1.0));
}

TEST(ClipBlendChain, MatchesTheOpenGLMergeOfTheTwoSlots)
{
    VD_REQUIRE_METAL_DEVICE();
    REQUIRE_OPENGL();
    struct Case
    {
        std::int32_t type;
        double time;
        // The OpenGL path's slots at that time, lower first.
        bool firstBelow;
        double firstClipTime;
        double secondClipTime;
        std::int32_t firstType;
        float firstAspect;
        std::int32_t secondType;
        float secondAspect;
    };
    const Case cases[] = {
        {4, 3.0, false, 3.0, 0.0, 4, 0.25f, 0, 1.0f},
        {4, 5.0, false, 3.9, 1.0, 4, 0.75f, 0, 1.0f},
        {3, 3.0, true, 3.0, 0.0, 3, 0.25f, 3, 0.75f},
        {3, 5.0, true, 3.9, 1.0, 3, 0.75f, 3, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.time);
        const ClipBlendTrack track(clipBlendPicture(kClipBlendRed), clipBlendPicture(kClipBlendBlue), c.type);
        QVFilterManager manager;
        const QImage compute = track.render(manager, c.time);

        const ClipBlendLayer first{track.first, vdtest::filledImage(kClipBlendRed, {32, 24}), c.firstClipTime,
                                   c.firstType, c.firstAspect};
        const ClipBlendLayer second{track.second, vdtest::filledImage(kClipBlendBlue, {32, 24}), c.secondClipTime,
                                    c.secondType, c.secondAspect};
        const QImage openGL = c.firstBelow ? clipBlendOpenGLMerge(first, second) : clipBlendOpenGLMerge(second, first);
        EXPECT_LT(vdtest::meanRgbaDifference(compute, openGL), 2.0);
        // Some of each clip shows.
        const QColor mean = clipBlendMean(compute);
        EXPECT_GT(mean.red(), 10) << mean.name().toStdString();
        EXPECT_GT(mean.blue(), 10) << mean.name().toStdString();
    }
}

TEST(ClipBlendChain, EachClipAloneOutsideTheWindow)
{
    VD_REQUIRE_METAL_DEVICE();
    const ClipBlendTrack track(clipBlendPicture(kClipBlendRed), clipBlendPicture(kClipBlendBlue), 4);
    QVFilterManager manager;
    // Through the window and out of it again, with the same chain.
    for (const auto& [time, colour] : {std::pair{1.0, kClipBlendRed}, {3.0, QColor()}, {7.0, kClipBlendBlue}}) {
        SCOPED_TRACE(time);
        const QColor centre = clipBlendCentre(track.render(manager, time));
        if (colour.isValid()) {
            EXPECT_TRUE(vdtest::closeColour(centre, colour, 3)) << centre.name().toStdString();
        }
    }
}

TEST(ClipBlendChain, AMissingNeighbourFileLeavesTheClipAlone)
{
    VD_REQUIRE_METAL_DEVICE();
    QTemporaryDir folder;
    for (const bool missingFirst : {false, true}) {
        SCOPED_TRACE(missingFirst ? "missing outgoing file" : "missing incoming file");
        auto missing = std::make_shared<QVVideoSource>();
        missing->setFilePath(folder.filePath("gone.mp4"));
        const QVSourcePtr picture = clipBlendPicture(kClipBlendRed);
        const ClipBlendTrack track(missingFirst ? QVSourcePtr(missing) : picture,
                                   missingFirst ? picture : QVSourcePtr(missing), 4);
        const double time = missingFirst ? 5.0 : 3.0;
        QVFilterManager manager;
        const QColor centre = clipBlendCentre(track.render(manager, time));
        EXPECT_TRUE(vdtest::closeColour(centre, kClipBlendRed, 3)) << centre.name().toStdString();
    }
}

TEST(ClipBlendChain, ReadsAVideoNeighbourAtItsFirstAndHeldPictures)
{
    VD_REQUIRE_METAL_DEVICE();
    QTemporaryDir folder;
    const QString path = folder.filePath("movie.mp4");
    ASSERT_TRUE(clipBlendMovie(path));
    for (const bool videoFirst : {false, true}) {
        SCOPED_TRACE(videoFirst ? "outgoing movie" : "incoming movie");
        auto movie = std::make_shared<QVVideoSource>();
        movie->setFilePath(path);
        // The used part starts 1.2 s into the file: its first picture is
        // green, the one held 0.1 s before its end (5.1 s) blue.
        movie->setTrimLocation(1.2);
        const QVSourcePtr picture = clipBlendPicture(kClipBlendRed);
        const ClipBlendTrack track(videoFirst ? QVSourcePtr(movie) : picture,
                                   videoFirst ? picture : QVSourcePtr(movie), 3);
        QVFilterManager manager;
        const QImage image = track.render(manager, videoFirst ? 4.2 : 3.0);
        const QColor shown = image.pixelColor(image.width() / 2, image.height() / 2);
        EXPECT_GT(shown.red(), 10) << shown.name().toStdString();
        EXPECT_GT(videoFirst ? shown.blue() : shown.green(), 10) << shown.name().toStdString();
        EXPECT_LT(videoFirst ? shown.green() : shown.blue(), 5) << shown.name().toStdString();
    }
}
