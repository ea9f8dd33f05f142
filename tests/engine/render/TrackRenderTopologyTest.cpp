#include "engine/model/QVProject.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/QVTrackRender.h"

#include "tests/engine/metal/MetalTestSupport.h"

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
            project->filterSources() << filter;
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
    EXPECT_EQ(composited(tracks({3, 1, 2})), "merge(merge(merge(t1), t2), t3)");
    ASSERT_EQ(render.usingMixFilters().size(), 3u);
    const auto& lowest = std::get<std::shared_ptr<QVMetalImageTwoMergeFilter>>(render.usingMixFilters()[0]);
    EXPECT_FALSE(lowest->hasSetSecondTexture()) << "the lowest track passes through alone";
    EXPECT_FALSE(lowest->autoRender());
    EXPECT_EQ(lowest->outputSize(), QSizeF(8, 8));

    // One track: one merge with only its first input, straight to the
    // target, which no merge of the larger frame before still feeds.
    EXPECT_EQ(composited(tracks({4})), "merge(t4)");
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
    EXPECT_EQ(render.allMixFilters().size(), 7u);
    EXPECT_EQ(render.usingMixFilters(), render.allMixFilters());

    const std::vector<QVTrackRender::MixFilter> pool = render.allMixFilters();
    EXPECT_EQ(composited(tracks({0, 1, 2, 3, 4, 5, 6})), "merge(merge(merge(merge(merge(merge(merge(t0), t1), t2), "
                                                         "t3), t4), t5), t6)");
    EXPECT_EQ(render.allMixFilters(), pool);
    composited(tracks({0, 1, 2}));
    EXPECT_EQ(render.allMixFilters(), pool);
    EXPECT_EQ(render.usingMixFilters(), std::vector<QVTrackRender::MixFilter>(pool.begin(), pool.begin() + 3));
}

TEST_F(ComputeTrackRender, EmptyFrameConnectsNothing)
{
    composited(tracks({0, 1}));
    const auto upper = std::get<std::shared_ptr<QVMetalImageTwoMergeFilter>>(render.usingMixFilters()[1]);
    const QVMetalImageOutputPtr fresh = QVMetalImageOutput::make<QVMetalImageOutput>();
    render.processTracksWithOutputs({}, QSizeF(8, 8), 1, fresh);
    EXPECT_TRUE(render.usingMixFilters().empty());
    EXPECT_FALSE(fresh->hasSetFirstTexture());
    EXPECT_EQ(upper->targets(), std::vector<QVMetalImageOutputPtr>{target}) << "the last frame stays as it was";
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

// --- Active filter tracks (either path) ---

TEST(TrackRenderFilterTracks, ActiveFromStartUntilBeforeEndOnShownTracks)
{
    auto project = projectWithTracks(3);
    project->tracks()[1]->setIsVisible(false);
    auto hidden = namedFilterTrack("hidden", 2, 1, 5);
    hidden->setHidden(true);
    project->filterSources() << namedFilterTrack("startsNow", 2, 2, 1) << namedFilterTrack("endsNow", 2, 1, 1)
                             << namedFilterTrack("running", 0, 0, 10) << hidden
                             << namedFilterTrack("invisibleTrack", 1, 0, 10) << namedFilterTrack("noSuchTrack", 3, 0, 10)
                             << namedFilterTrack("negativeTrack", -1, 0, 10) << namedFilterTrack("later", 2, 2.5, 1);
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
