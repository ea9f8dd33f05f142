#include "engine/annotation/QVSourceItemViewConfig.h"
#include "engine/annotation/QVVideoCustomConfig.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(ItemViewConfig, FreshRecordDefaults)
{
    const QVSourceItemViewConfig config;
    EXPECT_EQ(config.width() + config.lineWidth(), 5.0);
    EXPECT_TRUE(config.isDotted());
    EXPECT_EQ(config.lineColor(), QColor(0x1c, 0xce, 0x85));
    EXPECT_EQ(config.nodeColor(), config.lineColor());
    EXPECT_TRUE(config.isNeedAnchor());
    EXPECT_EQ(config.frameNodeType(), 1);
    EXPECT_EQ(config.nodeWidth(), 0.0f);
    EXPECT_FALSE(config.nodeIsDotted());
    EXPECT_FALSE(config.nodeOuterCircle().isValid());
    EXPECT_FALSE(config.nodeOuterIsDotted());
    EXPECT_TRUE(config.nodeImage().isNull());
    EXPECT_EQ(config.supportSelectType(), QVSourceItemViewConfig::SelectAll);
}

TEST(ItemViewConfig, EditableKindsFollowTheSelectFlags)
{
    struct Case
    {
        std::int64_t flags;
        bool annotationEditable;
        bool clipEditable;
    };
    const Case cases[] = {
        {0, false, false}, {1, true, false}, {2, false, true},  {3, true, true},
        {4, true, true},   {5, true, true},  {8, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(QVSourceItemViewConfig::isSupportEdit(c.flags, false), c.annotationEditable);
        EXPECT_EQ(QVSourceItemViewConfig::isSupportEdit(c.flags, true), c.clipEditable);
    }
}

TEST(ItemViewConfig, EditorConfigurationIsTheSharedRecordWithoutAnchors)
{
    QVSourceItemViewConfig& shared = QVSourceItemViewConfig::defaultConfig();
    const std::int64_t flagsBefore = shared.supportSelectType();

    shared.setIsNeedAnchor(true);
    QVSourceItemViewConfig& config = QVVideoCustomConfig::sourceItemViewConfig();
    EXPECT_EQ(&config, &shared);
    EXPECT_FALSE(shared.isNeedAnchor());

    shared.setSupportSelectType(1);
    EXPECT_EQ(QVVideoCustomConfig::supportSelectType(), 1);
    shared.setSupportSelectType(flagsBefore);

    EXPECT_EQ(QVVideoCustomConfig::sourceMoveHandleType(), 3);
    EXPECT_EQ(QVVideoCustomConfig::editViewBackgroundColor(), QColor(Qt::black));
    EXPECT_EQ(QVVideoCustomConfig::shadowColor(), QColor(Qt::red));
    EXPECT_FALSE(QVVideoCustomConfig::isPrevailForProjectDurationUseLastClipSource());
}
