#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelFilterGroup.h"
#include "platform/gl/VitrelFramebuffer.h"
#include "platform/gl/VitrelOpenGLContext.h"
#include "platform/gl/VitrelPicture.h"

#include "support/Images.h"
#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"

#include <QOpenGLContext>

#include <gtest/gtest.h>

using namespace platform::gl;

namespace {

// A target that answers a given context and drops what it is sent.
class ContextTarget : public VitrelInput
{
public:
    explicit ContextTarget(VitrelOpenGLContextPtr context) : m_context(std::move(context)) {}
    void setInputSize(QSize, int) override {}
    void setInputFramebuffer(const VitrelFramebufferPtr&, int) override {}
    void newFrameReadyAtTime(const VitrelFrameTime&, int) override {}
    VitrelOpenGLContextPtr openGLContext() const override { return m_context; }

private:
    VitrelOpenGLContextPtr m_context;
};

// Multiplies the picture by a colour.
std::shared_ptr<VitrelFilter> tintFilter(const QColor& tint)
{
    auto filter = std::make_shared<VitrelFilter>(QStringLiteral(R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec4 tint;
out vec4 fragColor;
void main()
{
    fragColor = texture(inputImageTexture, textureCoordinate) * tint;
}
)"));
    filter->setFloatVec4({float(tint.redF()), float(tint.greenF()), float(tint.blueF()), 1}, QStringLiteral("tint"));
    return filter;
}

QImage capturedThrough(VitrelPicture& picture, VitrelOutput& last)
{
    last.useNextFrameForImageCapture();
    EXPECT_TRUE(picture.processImage());
    return last.imageFromCurrentFramebuffer();
}

VitrelOpenGLContextPtr contextOfOutput(const VitrelOutput& output)
{
    const VitrelFramebufferPtr framebuffer = output.framebufferForOutput();
    return framebuffer ? framebuffer->context() : nullptr;
}

} // namespace

TEST(VitrelContexts, ChainsPlacedInTwoContextsDrawTheirOwnPictures)
{
    REQUIRE_OPENGL();
    const VitrelOpenGLContextPtr a = VitrelOpenGLContext::create();
    const VitrelOpenGLContextPtr b = VitrelOpenGLContext::create();
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->context(), b->context());

    // Each chain crosses from one context to the other and back, so the
    // second filter samples a texture drawn in the other context.
    struct Chain
    {
        std::shared_ptr<VitrelPicture> picture;
        std::shared_ptr<VitrelFilter> first;
        std::shared_ptr<VitrelFilter> second;
        QColor expected;
    };
    const auto chain = [](const QColor& colour, const VitrelOpenGLContextPtr& one, const VitrelOpenGLContextPtr& two,
                          const QColor& tint1, const QColor& tint2, const QColor& expected) {
        Chain made{std::make_shared<VitrelPicture>(vdtest::filledImage(colour, {24, 16}), two), tintFilter(tint1),
                   tintFilter(tint2), expected};
        made.first->setOpenGLContext(one);
        made.second->setOpenGLContext(two);
        made.picture->addTarget(made.first);
        made.first->addTarget(made.second);
        return made;
    };
    Chain chains[] = {
        chain(QColor(255, 255, 255), a, b, QColor(255, 0, 255), QColor(255, 255, 0), QColor(255, 0, 0)),
        chain(QColor(255, 255, 255), b, a, QColor(0, 255, 255), QColor(255, 255, 0), QColor(0, 255, 0)),
    };
    for (int round = 0; round < 2; ++round) {
        for (Chain& c : chains) {
            SCOPED_TRACE(c.expected.name().toStdString());
            const QImage drawn = capturedThrough(*c.picture, *c.second);
            ASSERT_EQ(drawn.size(), QSize(24, 16));
            EXPECT_EQ(vdtest::largestChannelDifference(drawn, vdtest::filledImage(c.expected, {24, 16})), 0);
        }
    }
    EXPECT_EQ(contextOfOutput(*chains[0].first), a);
    EXPECT_EQ(contextOfOutput(*chains[0].second), b);
    EXPECT_EQ(contextOfOutput(*chains[1].first), b);
    EXPECT_EQ(contextOfOutput(*chains[1].second), a);
}

TEST(VitrelContexts, FilterIsBuiltInItsFirstTargetsContextElseTheGivenElseTheSharedOne)
{
    REQUIRE_OPENGL();
    VitrelContext* shared = VitrelContext::sharedImageProcessingContext();
    const VitrelOpenGLContextPtr given = VitrelOpenGLContext::create();
    const VitrelOpenGLContextPtr targets = VitrelOpenGLContext::create();
    const VitrelOpenGLContextPtr sharedSet = VitrelOpenGLContext::create();
    ASSERT_TRUE(given && targets && sharedSet);
    struct Case
    {
        const char* name;
        bool hasTarget;
        VitrelOpenGLContextPtr target;
        VitrelOpenGLContextPtr given;
        VitrelOpenGLContextPtr shared;
        VitrelOpenGLContextPtr expected;
    };
    const Case cases[] = {
        {"first target's context wins", true, targets, given, nullptr, targets},
        {"target without a context: the given one", true, nullptr, given, nullptr, given},
        {"no target: the given one", false, nullptr, given, sharedSet, given},
        {"nothing given: the shared context's", true, nullptr, nullptr, sharedSet, sharedSet},
        {"nothing given nor set: the queue's own", true, nullptr, nullptr, nullptr,
         VitrelOpenGLContext::defaultContext()},
    };
    const QImage source = vdtest::patternPicture({19, 11});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto filter = std::make_shared<VitrelFilter>();
        shared->setContext(c.shared);
        std::shared_ptr<ContextTarget> target;
        if (c.hasTarget) {
            target = std::make_shared<ContextTarget>(c.target);
            filter->addTarget(target);
        }
        filter->setOpenGLContext(c.given);
        shared->setContext(nullptr);
        ASSERT_TRUE(filter->hasProgram());
        VitrelPicture picture(source);
        picture.addTarget(filter);
        EXPECT_EQ(vdtest::largestChannelDifference(capturedThrough(picture, *filter), source), 0);
        EXPECT_EQ(contextOfOutput(*filter), c.expected);
    }
}

TEST(VitrelContexts, OutputsAskTheirFirstTargetForTheContext)
{
    REQUIRE_OPENGL();
    const VitrelOpenGLContextPtr a = VitrelOpenGLContext::create();
    const VitrelOpenGLContextPtr b = VitrelOpenGLContext::create();
    VitrelPicture picture(vdtest::filledImage(Qt::red, {4, 4}));
    auto first = std::make_shared<VitrelFilter>();
    auto second = std::make_shared<VitrelFilter>();
    EXPECT_EQ(first->openGLContext(), nullptr) << "no targets";
    first->setOpenGLContext(b);
    EXPECT_EQ(first->openGLContext(), nullptr) << "its own context is not what it answers";

    picture.addTarget(first);
    first->addTarget(second);
    second->addTarget(std::make_shared<ContextTarget>(a));
    second->addTarget(std::make_shared<ContextTarget>(b));
    EXPECT_EQ(second->openGLContext(), a);
    EXPECT_EQ(first->openGLContext(), a);
    EXPECT_EQ(picture.openGLContext(), a);

    auto group = std::make_shared<VitrelFilterGroup>();
    auto inside = std::make_shared<VitrelFilter>();
    group->addFilter(inside);
    group->setInitialFilters({inside});
    group->setTerminalFilter(inside);
    EXPECT_EQ(group->openGLContext(), nullptr);
    group->addTarget(std::make_shared<ContextTarget>(b));
    EXPECT_EQ(group->openGLContext(), b);
}

TEST(VitrelContexts, SharedContextUsesItsOwnUntilOneIsSet)
{
    REQUIRE_OPENGL();
    VitrelContext* shared = VitrelContext::sharedImageProcessingContext();
    const VitrelOpenGLContextPtr own = VitrelOpenGLContext::defaultContext();
    ASSERT_TRUE(own);
    EXPECT_EQ(shared->context(), own);

    const VitrelOpenGLContextPtr set = VitrelOpenGLContext::create();
    shared->setContext(set);
    EXPECT_EQ(shared->context(), set);
    auto filter = std::make_shared<VitrelFilter>();
    shared->setContext(nullptr);
    EXPECT_EQ(shared->context(), own);

    VitrelPicture picture(vdtest::filledImage(Qt::green, {5, 3}));
    picture.addTarget(filter);
    EXPECT_FALSE(capturedThrough(picture, *filter).isNull());
    EXPECT_EQ(contextOfOutput(*filter), set) << "a filter draws in the context it was made in";
}

TEST(VitrelContexts, CacheHandsOutFramebuffersOfTheContextInUseAndSharesTextures)
{
    REQUIRE_OPENGL();
    VitrelFramebufferCache& cache = VitrelContext::sharedImageProcessingContext()->framebufferCache();
    cache.purgeAllUnassignedFramebuffers();
    VitrelOpenGLContextPtr a = VitrelOpenGLContext::create();
    VitrelOpenGLContextPtr b = VitrelOpenGLContext::create();
    const QSize size(21, 13);
    const auto fetchIn = [&](const VitrelOpenGLContextPtr& context, bool onlyTexture) {
        VitrelFramebufferPtr fetched;
        VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
            context->makeCurrent();
            fetched = cache.fetchFramebufferForSize(size, {}, onlyTexture);
        });
        fetched->unlock();
        return fetched;
    };

    const VitrelFramebufferPtr ofA = fetchIn(a, false);
    EXPECT_EQ(ofA->context(), a);
    const VitrelFramebufferPtr ofB = fetchIn(b, false);
    EXPECT_NE(ofB, ofA) << "a framebuffer object of one context was handed to another";
    EXPECT_EQ(ofB->context(), b);
    EXPECT_EQ(fetchIn(a, false), ofA);

    const VitrelFramebufferPtr texture = fetchIn(a, true);
    EXPECT_EQ(texture->context(), nullptr);
    EXPECT_EQ(fetchIn(b, true), texture) << "textures are shared by the contexts";

    // A context that goes takes its framebuffer objects with it: none is
    // handed out again, also when given back later.
    const VitrelFramebufferPtr held = fetchIn(b, false);
    held->lock();
    b.reset();
    EXPECT_EQ(held->context(), nullptr);
    held->unlock();
    VitrelOpenGLContextPtr c = VitrelOpenGLContext::create();
    for (const VitrelOpenGLContextPtr& context : {a, c, VitrelOpenGLContext::defaultContext()}) {
        const VitrelFramebufferPtr fetched = fetchIn(context, false);
        EXPECT_NE(fetched, ofB);
        EXPECT_NE(fetched, held);
    }
}

TEST(VitrelContexts, DefaultContextIsCurrentAgainAfterEachPieceOfWork)
{
    REQUIRE_OPENGL();
    const VitrelOpenGLContextPtr other = VitrelOpenGLContext::create();
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        other->makeCurrent();
        EXPECT_EQ(VitrelOpenGLContext::currentContext(), other.get());
    });
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        EXPECT_EQ(VitrelOpenGLContext::currentContext(), VitrelOpenGLContext::defaultContext().get());
        EXPECT_EQ(QOpenGLContext::currentContext(), GLThread::shared()->context());
    });
}
