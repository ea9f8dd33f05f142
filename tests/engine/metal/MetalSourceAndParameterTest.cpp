#include "MetalTestSupport.h"

#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/MetalParameterEncoding.h"
#include "engine/metal/QVMetalImageGeneralFilter.h"
#include "engine/metal/QVMetalImageTransitionFilter.h"

using namespace engine;
using namespace vdtest::metal;

namespace {

float firstFloat(const QByteArray& bytes)
{
    return qFromLittleEndian<float>(bytes.constData());
}

// A node with one parameter of each buffer life, written through the base's
// helpers.
class ParameterLivesNode : public QVMetalImageOutput
{
public:
    bool loadCPS() override
    {
        if (!QVMetalImageOutput::loadCPS())
            return false;
        atLoad = newParameterBuffer(8);
        return true;
    }
    void setNewPerSet(float value, std::size_t offset)
    {
        writeParameter(newPerSet, BufferLife::NewPerSet, encodeFloat(value), offset, 8);
    }
    void setKept(float value) { writeParameter(kept, BufferLife::Kept, encodeFloat(value)); }
    void setAtLoad(float value) { writeParameter(atLoad, BufferLife::Kept, encodeFloat(value), 4); }

    platform::metal::BufferPtr newPerSet;
    platform::metal::BufferPtr kept;
    platform::metal::BufferPtr atLoad;
};

} // namespace

TEST(MetalParameterTest, EncodingsAreLittleEndianInTheirKernelForms)
{
    EXPECT_EQ(encodeFloat(0.1), QByteArray::fromHex("cdcccc3d"));
    EXPECT_EQ(encodeInt(-2), QByteArray::fromHex("feffffff"));
    EXPECT_EQ(encodeUInt(0x01020304u), QByteArray::fromHex("04030201"));
    EXPECT_EQ(encodeFlag(true), QByteArray::fromHex("01"));
    EXPECT_EQ(encodeFlag(false), QByteArray::fromHex("00"));
    EXPECT_EQ(encodePoint({0.505, 0.5}), encodeFloats({0.505f, 0.5f}));
    EXPECT_EQ(encodeRect({0.21875, 0, 0.5625, 1}), encodeFloats({0.21875f, 0, 0.5625f, 1}));
    struct Case
    {
        double degrees;
        float radians;
    };
    for (const Case& c : {Case{90, float(3.141592653589793 / 2)}, Case{360, float(2 * 3.141592653589793)},
                          Case{-45, float(-45.0 / 180.0 * 3.141592653589793)}, Case{0, 0}}) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(radiansFromDegrees(c.degrees), c.radians);
        EXPECT_EQ(firstFloat(encodeDegrees(c.degrees)), c.radians);
    }
}

TEST(MetalParameterTest, NewPerSetBuffersLeaveWhatWasEncodedAloneAndKeptOnesAreRewritten)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto node = QVMetalImageOutput::make<ParameterLivesNode>();
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->newPerSet);
    EXPECT_FALSE(node->kept);
    ASSERT_TRUE(node->atLoad);
    EXPECT_EQ(node->atLoad->contents(), QByteArray(8, '\0'));

    node->setNewPerSet(1.5f, 0);
    const platform::metal::BufferPtr first = node->newPerSet;
    node->setNewPerSet(2.5f, 4);
    ASSERT_NE(node->newPerSet, first);
    // The new buffer carries the other value along; the old one is as it was.
    EXPECT_EQ(floatAt(node->newPerSet, 0), 1.5f);
    EXPECT_EQ(floatAt(node->newPerSet, 4), 2.5f);
    EXPECT_EQ(floatAt(first, 4), 0.0f);
    EXPECT_EQ(node->newPerSet->length(), 8u);

    node->setKept(3);
    const platform::metal::BufferPtr kept = node->kept;
    node->setKept(4);
    EXPECT_EQ(node->kept, kept);
    EXPECT_EQ(floatAt(kept, 0), 4.0f);

    const platform::metal::BufferPtr atLoad = node->atLoad;
    node->setAtLoad(5);
    EXPECT_EQ(node->atLoad, atLoad);
    EXPECT_EQ(floatAt(atLoad, 4), 5.0f);
}

TEST(MetalSourceTest, ASourceHandsItsPictureOnAndCallsBackItselfWhenNothingFollows)
{
    VD_REQUIRE_METAL_DEVICE();
    EXPECT_FALSE(QVMetalImageInput::initWithImage(QImage()));
    EXPECT_FALSE(QVMetalImageInput::initWithTexture(nullptr));

    const QImage picture = makeTestImage(37, 23, true);
    const auto source = QVMetalImageInput::initWithImage(picture);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->outputSize(), QSizeF(37, 23));
    const ChainResult alone = processChain(source);
    EXPECT_EQ(alone.calls, 1);
    EXPECT_EQ(alone.caller, source.get());
    EXPECT_TRUE(imagesClose(source->image(), picture, 0));

    // Targets follow a new picture's size.
    const auto node = QVMetalImageOutput::make();
    ASSERT_TRUE(node);
    source->addTarget(node);
    EXPECT_EQ(node->outputSize(), QSizeF(37, 23));
    const QImage other = makeTestImage(20, 30, false, 5);
    source->setImage(other);
    EXPECT_EQ(source->outputSize(), QSizeF(20, 30));
    EXPECT_EQ(node->outputSize(), QSizeF(20, 30));
    EXPECT_EQ(processChain(source).caller, node.get());
    EXPECT_TRUE(imagesClose(node->image(), other, 0));

    // A source of a texture hands that very texture to its targets.
    const platform::metal::TexturePtr uploaded = texture(picture);
    const auto textureSource = QVMetalImageInput::initWithTexture(uploaded);
    ASSERT_TRUE(textureSource);
    const auto target = QVMetalImageOutput::make();
    textureSource->addTarget(target);
    EXPECT_EQ(target->inputTexture1(), uploaded);
    // Asking a source for another size does not change its picture.
    textureSource->updateOutputSize({5, 5});
    EXPECT_EQ(textureSource->outputTexture(), uploaded);
    EXPECT_EQ(target->outputSize(), QSizeF(37, 23));
}

// Pictures of a playing clip take turns in the source's textures: a
// texture goes to a new picture of its size once nothing holds it any more
// (no target's slot, no pass still to run), and shows that picture.
TEST(MetalSourceTest, ASourceReusesTheTexturesOfPicturesNothingReadsAnyMore)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage first = makeTestImage(12, 8, true, 1);
    const auto source = QVMetalImageInput::initWithImage(first);
    ASSERT_TRUE(source);
    const std::weak_ptr<platform::metal::Texture> firstTexture = source->outputTexture();
    const auto node = QVMetalImageOutput::make();
    ASSERT_TRUE(node);
    source->addTarget(node);
    ASSERT_EQ(processChain(source).caller, node.get());

    // The target's slot still holds the first texture.
    source->setImage(makeTestImage(12, 8, true, 2));
    const platform::metal::TexturePtr second = source->outputTexture();
    EXPECT_NE(second, firstTexture.lock());
    ASSERT_EQ(processChain(source).caller, node.get());

    // Now only a reader outside holds the second texture: the first, free,
    // takes the picture, exactly.
    const QImage third = makeTestImage(12, 8, true, 3);
    source->setImage(third);
    EXPECT_EQ(source->outputTexture(), firstTexture.lock());
    EXPECT_TRUE(imagesClose(source->image(), third, 0));
    ASSERT_EQ(processChain(source).caller, node.get());
    EXPECT_TRUE(imagesClose(node->image(), third, 0));

    const QImage fourth = makeTestImage(12, 8, true, 4);
    source->setImage(fourth);
    EXPECT_NE(source->outputTexture(), second);
    EXPECT_NE(source->outputTexture(), firstTexture.lock());
    EXPECT_TRUE(imagesClose(source->image(), fourth, 0));

    // A picture of another size gets a texture of its size.
    const QImage wider = makeTestImage(16, 8, false, 5);
    source->setImage(wider);
    EXPECT_EQ(source->outputSize(), QSizeF(16, 8));
    EXPECT_TRUE(imagesClose(source->image(), wider, 0));
}

// A still clip hands the source its picture again with every frame: the
// texture that holds it goes on as it is, even while a target still reads
// it, until the picture changes.
TEST(MetalSourceTest, ASourceKeepsTheTextureOfAPictureItHoldsAlready)
{
    VD_REQUIRE_METAL_DEVICE();
    QImage still = makeTestImage(12, 8, true, 1);
    const auto source = QVMetalImageInput::initWithImage(still);
    ASSERT_TRUE(source);
    const auto node = QVMetalImageOutput::make();
    ASSERT_TRUE(node);
    source->addTarget(node);
    const platform::metal::TexturePtr held = source->outputTexture();
    for (int frame = 0; frame < 3; ++frame) {
        source->setImage(QImage(still));
        EXPECT_EQ(source->outputTexture(), held);
        ASSERT_EQ(processChain(source).caller, node.get());
        EXPECT_TRUE(imagesClose(node->image(), still, 0));
    }

    // Drawn on, the same image is a new picture.
    still.setPixelColor(3, 3, Qt::white);
    source->setImage(still);
    EXPECT_NE(source->outputTexture(), held);
    ASSERT_EQ(processChain(source).caller, node.get());
    EXPECT_TRUE(imagesClose(node->image(), still, 0));

    // A texture set from outside is not taken for the picture.
    const platform::metal::TexturePtr outside = texture(makeTestImage(12, 8, true, 2));
    source->setTexture(outside);
    source->setImage(still);
    EXPECT_NE(source->outputTexture(), outside);
    EXPECT_TRUE(imagesClose(source->image(), still, 0));
}

TEST(MetalSourceTest, GeneralAndTransitionNodesPassTheirFirstInputThrough)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage picture = makeTestImage(37, 23, true, 9);
    const auto general = QVMetalImageOutput::make<QVMetalImageGeneralFilter>();
    const auto transition = QVMetalImageOutput::make<QVMetalImageTransitionFilter>();
    ASSERT_TRUE(general && transition);
    general->addTarget(transition);
    EXPECT_TRUE(imagesClose(runNode(general, picture, transition), picture, 0));
}
