#include "engine/model/QVProject.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/QVTrackRender.h"

#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelTwoMergeFilter.h"

#include "support/QtPrinters.h"
#include "tests/engine/metal/MetalTestSupport.h"
#include "support/ForcedOpenGLPath.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>

using namespace engine;

namespace {

// A filter track that remembers the filters it handed out, so that the
// graph can be read back by name: a plain node on the compute path, one
// plain filter on the OpenGL path.
class NamedFilterTrack : public QVFilterSource
{
public:
    QString name;
    VitrelFilterList lastVitrelFilters;

protected:
    QVMetalImageOutputPtr fetchMetalFilter() override { return keptNode(m_node); }
    VitrelFilterList fetchVitrelFilters() override
    {
        lastVitrelFilters = {std::make_shared<platform::gl::VitrelFilter>()};
        return lastVitrelFilters;
    }

private:
    QVMetalImageOutputPtr m_node;
};

std::shared_ptr<NamedFilterTrack> namedFilterTrack(const QString& name, std::int64_t track, double start = 0,
                                                   double duration = 100)
{
    auto filter = std::make_shared<NamedFilterTrack>();
    filter->init();
    filter->name = name;
    filter->setTrackIndex(track);
    filter->setStartTime(start);
    filter->setDuration(duration);
    return filter;
}

// A project of `trackCount` tracks at 25 frames per second.
std::shared_ptr<QVProject> projectWithTracks(int trackCount)
{
    auto project = QVProject::create();
    project->setFps(25);
    while (project->tracks().size() < trackCount)
        project->addTrack();
    return project;
}

QStringList namesOf(const QVTrackRender::FilterList& filters)
{
    QStringList names;
    for (const auto& filter : filters)
        names << std::static_pointer_cast<NamedFilterTrack>(filter)->name;
    return names;
}

// --- Compute path ---

struct ComputeGraph
{
    std::map<const platform::metal::Texture*, QString> trackOfTexture;
    std::vector<std::shared_ptr<NamedFilterTrack>> filters;
    const QVTrackRender* render = nullptr;

    // What the texture holds, as an expression over the track names:
    // "merge(lower, upper)" for a merge, "name(input)" for a filter track.
    QString expression(const platform::metal::TexturePtr& texture) const
    {
        if (!texture)
            return QStringLiteral("none");
        if (const auto found = trackOfTexture.find(texture.get()); found != trackOfTexture.end())
            return found->second;
        for (const QVTrackRender::MixFilter& member : render->usingMixFilters()) {
            const auto& mix = std::get<std::shared_ptr<QVMetalImageTwoMergeFilter>>(member);
            if (mix->outputTexture() != texture)
                continue;
            QString text = QStringLiteral("merge(") + expression(mix->inputTexture1());
            if (mix->inputTexture2())
                text += QStringLiteral(", ") + expression(mix->inputTexture2());
            return text + QStringLiteral(")");
        }
        for (const auto& filter : filters) {
            if (filter->filterObj() && filter->filterObj()->outputTexture() == texture)
                return filter->name + QStringLiteral("(") + expression(filter->filterObj()->inputTexture1()) +
                       QStringLiteral(")");
        }
        return QStringLiteral("?");
    }
};

class ComputeTrackRender : public testing::Test
{
protected:
    void SetUp() override
    {
        VD_REQUIRE_METAL_DEVICE();
        if (!QVVideoGeneral::isSupportMetal())
            GTEST_SKIP() << "the compute path is not in use";
        target = QVMetalImageOutput::make<QVMetalImageOutput>();
        graph.render = &render;
    }

    QVMetalImageOutputPtr trackNode(std::int64_t index)
    {
        auto node = QVMetalImageOutput::make<QVMetalImageOutput>();
        node->updateOutputSize(QSizeF(8, 8));
        graph.trackOfTexture[node->outputTexture().get()] = QStringLiteral("t%1").arg(index);
        return node;
    }

    QVTrackRender::TrackOutputs tracks(std::initializer_list<std::int64_t> indexes)
    {
        QVTrackRender::TrackOutputs outputs;
        for (const std::int64_t index : indexes)
            outputs.push_back({index, trackNode(index)});
        return outputs;
    }

    void addFilters(std::initializer_list<std::shared_ptr<NamedFilterTrack>> filters)
    {
        for (const auto& filter : filters) {
            EXPECT_TRUE(project->appendSource(filter));
            graph.filters.push_back(filter);
        }
    }

    // What the target was given, as an expression.
    QString composited(const QVTrackRender::TrackOutputs& outputs, float time = 1)
    {
        render.processTracksWithOutputs(outputs, QSizeF(8, 8), time, target);
        return graph.expression(target->inputTexture1());
    }

    std::shared_ptr<QVProject> project = projectWithTracks(8);
    QVTrackRender render{project};
    QVMetalImageOutputPtr target;
    ComputeGraph graph;
};

TEST_F(ComputeTrackRender, TracksAreLaidFromTheLowestIndexUp)
{
    // The lowest track's picture is the first merge's base itself: a merge
    // of it alone would only copy it.
    EXPECT_EQ(composited(tracks({3, 1, 2})), "merge(merge(t1, t2), t3)");
    ASSERT_EQ(render.usingMixFilters().size(), 2u);
    const auto& lowest = std::get<std::shared_ptr<QVMetalImageTwoMergeFilter>>(render.usingMixFilters()[0]);
    EXPECT_FALSE(lowest->autoRender());
    EXPECT_EQ(lowest->outputSize(), QSizeF(8, 8));

    const auto upper = std::get<std::shared_ptr<QVMetalImageTwoMergeFilter>>(render.usingMixFilters()[1]);

    // One track of the output's size: its picture itself goes to the target,
    // which no merge of the larger frame before still feeds.
    EXPECT_EQ(composited(tracks({4})), "t4");
    EXPECT_FALSE(target->hasSetSecondTexture());
    EXPECT_TRUE(render.usingMixFilters().empty()) << "a merge would only copy it";
    EXPECT_TRUE(upper->targets().empty());

    // One track of another size: one merge with only its first input, which
    // the target shows at the output's size; the pooled merge that laid two
    // tracks then keeps no second input.
    const QVMetalImageOutputPtr small = trackNode(5);
    small->updateOutputSize(QSizeF(4, 4));
    graph.trackOfTexture[small->outputTexture().get()] = QStringLiteral("t5");
    EXPECT_EQ(composited({{5, small}}), "merge(t5)");
    EXPECT_FALSE(lowest->hasSetSecondTexture()) << "a lone track passes through";
    EXPECT_FALSE(target->hasSetSecondTexture());
    EXPECT_EQ(render.usingMixFilters().size(), 1u);
}

TEST_F(ComputeTrackRender, FilterTracksActOnEverythingBeneathThem)
{
    // Between tracks 0 and 2 the filters on 1 and 2 apply, in the project's
    // order; one on the lowest track does not, one above the highest
    // applies after the last merge.
    addFilters({namedFilterTrack("onTwo", 2), namedFilterTrack("onOne", 1), namedFilterTrack("onZero", 0),
                namedFilterTrack("onFive", 5)});
    EXPECT_EQ(composited(tracks({0, 2})), "onFive(merge(onOne(onTwo(merge(t0))), t2))");

    // Next frame, tracks 1 and 2 only: the filter on 1 no longer lies above
    // the lowest track.
    EXPECT_EQ(composited(tracks({2, 1})), "onFive(merge(onTwo(merge(t1)), t2))");
}

TEST_F(ComputeTrackRender, FilterTracksGetTheFrameIndexOfTheProjectRate)
{
    const auto filter = namedFilterTrack("blur", 1);
    addFilters({filter});
    EXPECT_EQ(composited(tracks({0}), 1.99f), "blur(merge(t0))");
    EXPECT_EQ(filter->filterObj()->renderIndex(), 49);
}

TEST_F(ComputeTrackRender, PoolGrowsToTheLargestFrameAndKeepsItsOrder)
{
    EXPECT_EQ(render.allMixFilters().size(), 5u);
    composited(tracks({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(render.allMixFilters().size(), 6u);
    EXPECT_EQ(render.usingMixFilters(), render.allMixFilters());

    const std::vector<QVTrackRender::MixFilter> pool = render.allMixFilters();
    EXPECT_EQ(composited(tracks({0, 1, 2, 3, 4, 5, 6})),
              "merge(merge(merge(merge(merge(merge(t0, t1), t2), "
              "t3), t4), t5), t6)");
    EXPECT_EQ(render.allMixFilters(), pool);
    composited(tracks({0, 1, 2}));
    EXPECT_EQ(render.allMixFilters(), pool);
    EXPECT_EQ(render.usingMixFilters(),
              std::vector<QVTrackRender::MixFilter>(pool.begin(), pool.begin() + 2));
}

TEST_F(ComputeTrackRender, EmptyFrameConnectsNothing)
{
    composited(tracks({0, 1}));
    const auto upper = std::get<std::shared_ptr<QVMetalImageTwoMergeFilter>>(render.usingMixFilters().back());
    const QVMetalImageOutputPtr fresh = QVMetalImageOutput::make<QVMetalImageOutput>();
    render.processTracksWithOutputs({}, QSizeF(8, 8), 1, fresh);
    EXPECT_TRUE(render.usingMixFilters().empty());
    EXPECT_FALSE(fresh->hasSetFirstTexture());
    EXPECT_EQ(upper->targets(), std::vector<QVMetalImageOutputPtr>{target})
        << "the last frame stays as it was";
}

TEST_F(ComputeTrackRender, RemovingATargetDisconnectsTheWholeGraphBehindIt)
{
    const auto a = QVMetalImageOutput::make<QVMetalImageOutput>();
    const auto b = QVMetalImageOutput::make<QVMetalImageOutput>();
    const auto c = QVMetalImageOutput::make<QVMetalImageOutput>();
    a->addTarget(b);
    b->addTarget(c);
    a->addTarget(c, 1);
    render.removeTarget(a);
    EXPECT_TRUE(a->targets().empty());
    EXPECT_TRUE(b->targets().empty());
    EXPECT_FALSE(c->hasSetFirstTexture());
    EXPECT_FALSE(c->hasSetSecondTexture());
}

// --- OpenGL path ---

// Reads the OpenGL graph back from its sources: every input remembers what
// feeds it at which texture index.
struct VitrelGraph
{
    std::map<const platform::gl::VitrelOutput*, QString> trackNames;
    std::map<const platform::gl::VitrelInput*, QString> filterNames;
    std::map<const platform::gl::VitrelInput*, std::map<int, const platform::gl::VitrelOutput*>> feeders;

    void walk(const platform::gl::VitrelOutput& output)
    {
        const std::vector<platform::gl::VitrelInputPtr> targets = output.targets();
        const std::vector<int> indexes = output.targetTextureIndices();
        for (std::size_t i = 0; i < targets.size(); ++i) {
            feeders[targets[i].get()][indexes[i]] = &output;
            if (const auto* next = dynamic_cast<const platform::gl::VitrelOutput*>(targets[i].get()))
                walk(*next);
        }
    }

    bool isFed(const platform::gl::VitrelInput* input, int index) const
    {
        const auto fed = feeders.find(input);
        return fed != feeders.end() && fed->second.count(index);
    }

    // What reaches the input at the index, as an expression.
    QString fedInto(const platform::gl::VitrelInput* input, int index) const
    {
        return isFed(input, index) ? expression(feeders.at(input).at(index)) : QStringLiteral("none");
    }

    QString expression(const platform::gl::VitrelOutput* output) const
    {
        if (const auto track = trackNames.find(output); track != trackNames.end())
            return track->second;
        const auto* input = dynamic_cast<const platform::gl::VitrelInput*>(output);
        if (const auto filter = filterNames.find(input); filter != filterNames.end())
            return filter->second + QStringLiteral("(") + fedInto(input, 0) + QStringLiteral(")");
        if (!dynamic_cast<const platform::gl::VitrelTwoMergeFilter*>(output))
            return QStringLiteral("?");
        QString text = QStringLiteral("merge(") + fedInto(input, 0);
        if (isFed(input, 1))
            text += QStringLiteral(", ") + fedInto(input, 1);
        return text + QStringLiteral(")");
    }
};

class OpenGLTrackRender : public testing::Test
{
protected:
    QVTrackRender::TrackOutputs tracks(std::initializer_list<std::int64_t> indexes)
    {
        QVTrackRender::TrackOutputs outputs;
        for (const std::int64_t index : indexes) {
            auto node = std::make_shared<platform::gl::VitrelFilter>();
            trackNodes[index] = node;
            outputs.push_back({index, node});
        }
        return outputs;
    }

    QString composited(const QVTrackRender::TrackOutputs& outputs, float time = 1)
    {
        render.processTracksWithOutputs(outputs, QSizeF(8, 8), time, target);
        VitrelGraph graph;
        for (const auto& [index, node] : trackNodes) {
            graph.trackNames[node.get()] = QStringLiteral("t%1").arg(index);
            graph.walk(*node);
        }
        for (const auto& filter : filters) {
            for (const auto& made : filter->lastVitrelFilters)
                graph.filterNames[dynamic_cast<platform::gl::VitrelInput*>(made.get())] = filter->name;
        }
        return graph.fedInto(target.get(), 0);
    }

    vdtest::ForcedOpenGLPath forced;
    std::shared_ptr<QVProject> project = projectWithTracks(8);
    QVTrackRender render{project};
    std::shared_ptr<platform::gl::VitrelFilter> target = std::make_shared<platform::gl::VitrelFilter>();
    std::map<std::int64_t, std::shared_ptr<platform::gl::VitrelFilter>> trackNodes;
    std::vector<std::shared_ptr<NamedFilterTrack>> filters;
};

TEST_F(OpenGLTrackRender, EveryFrameMergesTheTracksAnewFromTheLowestUp)
{
    EXPECT_TRUE(render.allMixFilters().empty());
    // The lowest track enters the mix as it is: over nothing, a merge would
    // only copy it.
    EXPECT_EQ(composited(tracks({3, 1, 2})), "merge(merge(t1, t2), t3)");
    const auto firstMerge = trackNodes[1]->targets();
    EXPECT_EQ(composited(tracks({3, 1, 2})), "merge(merge(t1, t2), t3)");
    EXPECT_EQ(composited(tracks({4})), "t4");
    EXPECT_NE(trackNodes[1]->targets(), firstMerge) << "a new merge each frame";
    EXPECT_TRUE(render.allMixFilters().empty()) << "the OpenGL path keeps no pool";
}

TEST_F(OpenGLTrackRender, FilterTracksActOnEverythingBeneathThem)
{
    for (const auto& filter : {namedFilterTrack("onTwo", 2), namedFilterTrack("onOne", 1),
                               namedFilterTrack("onZero", 0), namedFilterTrack("onFive", 5)}) {
        EXPECT_TRUE(project->appendSource(filter));
        filters.push_back(filter);
    }
    EXPECT_EQ(composited(tracks({0, 2})), "onFive(merge(onOne(onTwo(t0)), t2))");
}

// A picture's last stop that is not a filter.
struct FakeView : platform::gl::VitrelInput
{
    void setInputSize(QSize, int) override {}
    void setInputFramebuffer(const platform::gl::VitrelFramebufferPtr&, int) override {}
    void newFrameReadyAtTime(const platform::gl::VitrelFrameTime&, int) override {}
};

TEST_F(OpenGLTrackRender, RemovingATargetKeepsViewsConnected)
{
    const auto node = std::make_shared<platform::gl::VitrelFilter>();
    const auto filter = std::make_shared<platform::gl::VitrelFilter>();
    const auto next = std::make_shared<platform::gl::VitrelFilter>();
    const auto view = std::make_shared<FakeView>();
    const auto viewBehindFilter = std::make_shared<FakeView>();
    node->addTarget(filter);
    node->addTarget(view);
    filter->addTarget(next);
    filter->addTarget(viewBehindFilter);
    render.removeTarget(std::shared_ptr<platform::gl::VitrelOutput>(node));
    EXPECT_EQ(node->targets(), std::vector<platform::gl::VitrelInputPtr>{view});
    EXPECT_EQ(filter->targets(), std::vector<platform::gl::VitrelInputPtr>{viewBehindFilter});
}

// --- Active filter tracks (either path) ---

TEST(TrackRenderFilterTracks, ActiveFromStartUntilBeforeEndOnShownTracks)
{
    auto project = projectWithTracks(3);
    project->tracks()[1]->setIsVisible(false);
    auto hidden = namedFilterTrack("hidden", 2, 1, 5);
    hidden->setHidden(true);
    // Filters whose track went away stay out: the project takes them in on
    // a track and their number changes afterwards.
    auto noSuchTrack = namedFilterTrack("noSuchTrack", 0, 0, 10);
    auto negativeTrack = namedFilterTrack("negativeTrack", 0, 0, 10);
    for (const QVSourcePtr filter :
         {namedFilterTrack("startsNow", 2, 2, 1), namedFilterTrack("endsNow", 2, 1, 1),
          namedFilterTrack("running", 0, 0, 10), hidden, namedFilterTrack("invisibleTrack", 1, 0, 10),
          noSuchTrack, negativeTrack, namedFilterTrack("later", 2, 2.5, 1)})
        ASSERT_TRUE(project->appendSource(filter));
    noSuchTrack->setTrackIndex(3);
    negativeTrack->setTrackIndex(-1);
    QVTrackRender render(project);
    EXPECT_EQ(render.currentTime(), -1);
    render.refreshFiltersAtCurrentTime(2);
    EXPECT_EQ(namesOf(render.currentFilterTracks()), QStringList({"startsNow", "running"}));
    EXPECT_EQ(render.currentTime(), 2);

    render.refreshFiltersAtCurrentTime(2.75f);
    EXPECT_EQ(namesOf(render.currentFilterTracks()), QStringList({"startsNow", "running", "later"}));

    QVTrackRender withoutProject;
    withoutProject.refreshFiltersAtCurrentTime(2);
    EXPECT_TRUE(withoutProject.currentFilterTracks().isEmpty());
}

} // namespace
