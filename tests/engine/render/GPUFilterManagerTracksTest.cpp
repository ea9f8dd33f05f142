#include "engine/gl/QVVitrelMovie.h"
#include "engine/gl/VitrelGlitchFilter.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/GPUFilterManager.h"

#include "platform/gl/VitrelFilter.h"

#include <gtest/gtest.h>

using namespace engine;
using platform::gl::VitrelFilter;
using platform::gl::VitrelInputPtr;
using platform::gl::VitrelOutput;

namespace {

// A filter track whose OpenGL form is a fixed list of filters.
class FixedFiltersSource : public QVFilterSource
{
public:
    FixedFiltersSource(double start, double duration, VitrelFilterList filters)
        : m_filters(std::move(filters))
    {
        init();
        setStartTime(start);
        setDuration(duration);
    }

protected:
    VitrelFilterList fetchVitrelFilters() override { return m_filters; }

private:
    VitrelFilterList m_filters;
};

// Takes pictures and feeds nothing, as a view does.
class PictureSink : public platform::gl::VitrelInput
{
public:
    void setInputSize(QSize, int) override {}
    void setInputFramebuffer(const platform::gl::VitrelFramebufferPtr&, int) override {}
    void newFrameReadyAtTime(const platform::gl::VitrelFrameTime&, int) override {}
};

struct OpenGLPathChosen
{
    OpenGLPathChosen() { QVVideoGeneral::defaultGeneral().setIsUseOpenGL(true); }
    ~OpenGLPathChosen() { QVVideoGeneral::defaultGeneral().setIsUseOpenGL(false); }
};

std::vector<VitrelInputPtr> only(const VitrelInputPtr& target)
{
    return {target};
}

} // namespace

TEST(GPUFilterManagerTracks, SourceIsActiveFromItsStartUntilJustBeforeItsEnd)
{
    const OpenGLPathChosen openGL;
    const struct
    {
        float time;
        bool inserted;
    } cases[] = {{2.0f, true}, {4.999f, true}, {5.0f, false}, {1.999f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const auto previous = std::make_shared<VitrelFilter>();
        const auto filter = std::make_shared<VitrelFilter>();
        const GPUFilterManager::FilterList tracks{
            std::make_shared<FixedFiltersSource>(2, 3, VitrelFilterList{filter})};

        const auto last = GPUFilterManager::addFilters(tracks, previous, c.time, 0);

        if (c.inserted) {
            EXPECT_EQ(last, filter);
            EXPECT_EQ(previous->targets(), only(filter));
        } else {
            EXPECT_EQ(last, previous);
            EXPECT_TRUE(previous->targets().empty());
        }
    }
}

TEST(GPUFilterManagerTracks, ActiveFiltersFollowThePreviousTargetInOrder)
{
    const OpenGLPathChosen openGL;
    const auto previous = std::make_shared<VitrelFilter>();
    const auto staleFirst = std::make_shared<VitrelFilter>();
    const auto staleSecond = std::make_shared<VitrelFilter>();
    previous->addTarget(staleFirst);
    staleFirst->addTarget(staleSecond);

    const auto a = std::make_shared<VitrelFilter>();
    const auto b = std::make_shared<VitrelFilter>();
    const auto later = std::make_shared<VitrelFilter>();
    const auto effect = std::make_shared<VitrelGlitchFilter>();
    const GPUFilterManager::FilterList tracks{
        std::make_shared<FixedFiltersSource>(0, 10, VitrelFilterList{a, b}),
        std::make_shared<FixedFiltersSource>(8, 2, VitrelFilterList{later}),
        std::make_shared<FixedFiltersSource>(1, 4, VitrelFilterList{effect}),
        nullptr,
    };

    const auto last = GPUFilterManager::addFilters(tracks, previous, 3.0f, 49);

    EXPECT_EQ(last, effect);
    EXPECT_EQ(previous->targets(), only(a)) << "the earlier chain behind it is gone";
    EXPECT_EQ(a->targets(), only(b));
    EXPECT_EQ(b->targets(), only(effect));
    EXPECT_TRUE(effect->targets().empty());
    EXPECT_TRUE(staleFirst->targets().empty());
    EXPECT_TRUE(later->targets().empty());
    EXPECT_EQ(effect->renderIndex(), 49);

    // Sources without an OpenGL form add nothing.
    const GPUFilterManager::FilterList empty{std::make_shared<FixedFiltersSource>(0, 10, VitrelFilterList{})};
    EXPECT_EQ(GPUFilterManager::addFilters(empty, previous, 3.0f, 0), previous);
    EXPECT_TRUE(previous->targets().empty());
}

TEST(GPUFilterManagerTracks, DetachingEmptiesTheWholeGraphButNotTheView)
{
    const auto movie = std::make_shared<QVVitrelMovie>();
    const auto a = std::make_shared<VitrelFilter>();
    const auto b = std::make_shared<VitrelFilter>();
    const auto branch = std::make_shared<VitrelFilter>();
    const auto branchEnd = std::make_shared<VitrelFilter>();
    const auto view = std::make_shared<PictureSink>();
    movie->addTarget(a);
    a->addTarget(b);
    b->addTarget(view);
    a->addTarget(branch);
    branch->addTarget(branchEnd);

    GPUFilterManager::removeTargets(movie);

    for (const std::shared_ptr<VitrelOutput>& output :
         std::vector<std::shared_ptr<VitrelOutput>>{movie, a, b, branch})
        EXPECT_TRUE(output->targets().empty());
    EXPECT_EQ(view.use_count(), 1) << "nothing holds the view any more";
}
