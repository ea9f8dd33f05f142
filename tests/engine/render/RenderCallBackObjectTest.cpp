#include "engine/render/RenderCallBackObject.h"

#include <gtest/gtest.h>

#include <variant>

using engine::RenderCallBackObject;

TEST(RenderCallBackObjectTest, StartsEmpty)
{
    const RenderCallBackObject record;
    EXPECT_EQ(record.currentTime(), 0.0f);
    EXPECT_TRUE(std::visit([](const auto& node) { return node == nullptr; }, record.lastOutput()));
    EXPECT_TRUE(record.inputs().empty());
    EXPECT_TRUE(record.clipView().isNull());
    EXPECT_EQ(record.orbit(), 0);
}
