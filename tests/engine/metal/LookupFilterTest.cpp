#include "engine/metal/QVMetalImageLookupFilter.h"

#include "CropAndLookupReferences.h"
#include "MetalTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Levels turned about: red from the green level inverted, green from red,
// blue halved; a swapped tile axis or channel shows at once.
QImage swappingLookupTable()
{
    return references::lookupTable([](int red, int green, int blue) {
        return QColor(255 - references::lookupLevelByte(green), references::lookupLevelByte(red),
                      references::lookupLevelByte(blue) / 2);
    });
}

std::shared_ptr<QVMetalImageLookupFilter> lookupNodeWith(const QImage& table)
{
    auto node = QVMetalImageOutput::make<QVMetalImageLookupFilter>();
    if (node && !table.isNull())
        node->setLoogupImage(table);
    return node;
}

} // namespace

TEST(LookupNode, IdentityTableGivesThePictureBack)
{
    VD_REQUIRE_METAL_DEVICE();
    for (const QSize size : {QSize(37, 23), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        const QImage input = vdtest::metal::makeTestImage(size.width(), size.height(), true);
        const auto node = lookupNodeWith(references::identityLookupTable());
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), input));
    }
}

TEST(LookupNode, KernelRecoloursThroughTheTableAsItsCpuReference)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage table = swappingLookupTable();
    const QImage input = vdtest::metal::makeTestImage(37, 23, true, 5);
    for (const float intensity : {1.0f, 0.4f}) {
        SCOPED_TRACE(intensity);
        const auto node = lookupNodeWith(table);
        ASSERT_NE(node, nullptr);
        node->setIntensity(intensity);
        EXPECT_EQ(vdtest::metal::floatAt(node->intensityBuffer(), 0), intensity);
        const QImage expected = references::lookupReference(input, table, intensity);
        ASSERT_FALSE(vdtest::metal::imagesClose(expected, input, 20));
        EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), expected));
    }
    const QImage large = vdtest::metal::makeTestImage(1920, 1080, false, 6);
    const auto node = lookupNodeWith(table);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, large),
                                           references::lookupReference(large, table, 1.0f)));
}

TEST(LookupNode, WithoutATableThePicturePassesAndANullTableChangesNothing)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = vdtest::metal::makeTestImage(37, 23, true);
    const auto bare = lookupNodeWith({});
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(vdtest::metal::floatAt(bare->intensityBuffer(), 0), 1.0f);
    EXPECT_EQ(vdtest::metal::byteAt(bare->buffer(), 0), 0);
    EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(bare, input), input, 0));

    const QImage table = swappingLookupTable();
    const auto node = lookupNodeWith(table);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(vdtest::metal::byteAt(node->buffer(), 0), 1);
    const auto texture = node->lookupTexture();
    node->setLoogupImage(QImage());
    EXPECT_EQ(node->lookupTexture(), texture);
    EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input),
                                           references::lookupReference(input, table, 1.0f)));
}
