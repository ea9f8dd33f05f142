#include "TransitionReference.h"

#include "engine/model/QVImageSource.h"
#include "engine/model/QVSource.h"
#include "engine/render/QVMaskFilter.h"
#include "engine/render/QVMetalImageRenderPictureFilter.h"
#include "engine/render/VitrelRenderPictureFilter.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelPicture.h"

#include "support/OpenGLTests.h"
#include "tests/engine/metal/MetalTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace engine;

namespace {

// Wide enough for stripes of two pixels and grid cells of five.
const QSize kTransitionPictureSize(136, 64);

// The outgoing clip: red grows to the right, green upwards, blue in a fine
// pattern; diagonal rows of transparent blocks leave holes that the wipes'
// black fill covers.
QImage outgoingPicture()
{
    const QSize size = kTransitionPictureSize;
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool hole = (x / 6 + y / 6) % 7 == 3;
            picture.setPixel(x, y,
                             hole ? qRgba(0, 0, 0, 0)
                                  : qRgb(x * 255 / (size.width() - 1), 255 - y * 255 / (size.height() - 1),
                                         (x * 37 + y * 11) % 256));
        }
    }
    return picture;
}

// The incoming clip: other gradients, with the pattern in red.
QImage incomingPicture()
{
    const QSize size = kTransitionPictureSize;
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y,
                             qRgb((x * 7 + y * 29) % 256, 255 - x * 255 / (size.width() - 1),
                                  y * 255 / (size.height() - 1)));
    }
    return picture;
}

// One clip's picture through a transition type at a value.
struct TransitionLayer
{
    const char* clip;
    const QImage* picture;
    const TransitionReference* reference;
    std::int32_t type;
    float aspect;
};

// Within 3 on every channel (8-bit rounding of two float pipelines) but
// for a few pixels on an edge of a pattern, where the processors' float
// maths may fall either side.
testing::AssertionResult transitionPicturesAgree(const QImage& drawn, const QImage& expected)
{
    constexpr int kTolerance = 3;
    constexpr double kEdgeShare = 0.002;
    return vdtest::metal::imagesClose(drawn, expected, kTolerance,
                                      int(kEdgeShare * expected.width() * expected.height()));
}

QImage drawnOnOpenGL(const TransitionLayer& layer)
{
    auto filter = std::make_shared<VitrelRenderPictureFilter>(layer.type);
    filter->forceProcessingAtSize(kTransitionPictureSize);
    filter->setCoordSize(QSizeF(kTransitionPictureSize));
    filter->setAspect(layer.aspect);
    platform::gl::VitrelPicture picture(*layer.picture);
    picture.addTarget(filter);
    filter->useNextFrameForImageCapture();
    if (!picture.processImage())
        return {};
    return filter->imageFromCurrentFramebuffer();
}

// The compute path's node of each type, made once: making one builds its kernel.
class ComputeTransitionNodes
{
public:
    QImage drawn(const TransitionLayer& layer)
    {
        std::shared_ptr<QVMetalImageRenderPictureFilter>& node = m_nodes[layer.type];
        if (!node) {
            node = QVMetalImageOutput::make<QVMetalImageRenderPictureFilter>(layer.type);
            if (!node)
                return {};
            node->setCoordSize(QSizeF(kTransitionPictureSize));
        }
        node->setAspect(layer.aspect);
        return vdtest::metal::runNode(node, *layer.picture);
    }

private:
    std::map<std::int32_t, std::shared_ptr<QVMetalImageRenderPictureFilter>> m_nodes;
};

} // namespace

// Every transition type drawn between two clips as the preview draws the
// pair (QVSource's rules give each picture its type and progress), on both
// render paths, against the transitions' formulas worked out on the
// processor.
TEST(TransitionPictures, EveryTypeOnBothPathsFollowsItsFormula)
{
    VD_REQUIRE_METAL_DEVICE();
    REQUIRE_OPENGL();
    const QImage outgoing = outgoingPicture();
    const QImage incoming = incomingPicture();
    const QImage mask = QVMaskFilter::defaultMaskImage();
    ASSERT_FALSE(mask.isNull());
    const TransitionReference outgoingReference(outgoing, mask);
    const TransitionReference incomingReference(incoming, mask);
    const QVSourcePtr outgoingClip = QVImageSource::create();
    const QVSourcePtr incomingClip = QVImageSource::create();
    ComputeTransitionNodes compute;

    for (std::int32_t type = 1; type <= 49; ++type) {
        std::vector<TransitionLayer> layers;
        for (const float progress : {0.25f, 0.5f, 0.75f}) {
            const QVSource* out = outgoingClip.get();
            const QVSource* in = incomingClip.get();
            layers.push_back({"outgoing", &outgoing, &outgoingReference,
                              QVSource::preTransitionTypeWithAsset(out, in, type, progress),
                              float(QVSource::preAspectWithAsset(out, in, type, progress))});
            layers.push_back({"incoming", &incoming, &incomingReference,
                              QVSource::nextTransitionTypeWithAsset(out, in, type, progress),
                              float(QVSource::nextAspectWithAsset(out, in, type, progress))});
        }
        // The motion blurs' value is a blur length: from 1 on their loops run.
        if (type >= 7 && type <= 9)
            layers.push_back({"outgoing", &outgoing, &outgoingReference, type, 2.5f});

        for (const TransitionLayer& layer : layers) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << layer.clip << " picture as type "
                                            << layer.type << " at " << layer.aspect);
            const QImage expected = layer.reference->render(layer.type, layer.aspect);
            EXPECT_TRUE(transitionPicturesAgree(drawnOnOpenGL(layer), expected)) << "OpenGL path";
            EXPECT_TRUE(transitionPicturesAgree(compute.drawn(layer), expected)) << "compute path";
        }
    }
}
