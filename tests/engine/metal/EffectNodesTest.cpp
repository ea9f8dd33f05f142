#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/QVMetalImageGlitchFilter.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/metal/QVMetalImageMosaicFilter.h"
#include "engine/metal/QVMetalImageOpening02.h"
#include "engine/metal/QVMetalImageParticleFilter.h"
#include "engine/metal/QVMetalImageShakeFilter.h"
#include "engine/metal/QVMetalImageVerticleOpeningFilter.h"

#include "MetalTestSupport.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;
using vdtest::metal::Rgba;

namespace {

float effectNodesClamp(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

Rgba effectNodesScaled(const Rgba& colour, float factor)
{
    return {colour[0] * factor, colour[1] * factor, colour[2] * factor, colour[3] * factor};
}

// The CPU side of each kernel's formula.
Rgba glitchReference(const QImage& input, int x, int y, QPointF offset, float split)
{
    const QSize size = input.size();
    const auto uv = vdtest::metal::pixelCentre(x, y, size);
    const float band = effectNodesClamp(float(y) + 1.0f - float(offset.y()) * float(size.height()));
    const float shift = float(offset.x()) + 2.0f * split * band;
    const Rgba centre = vdtest::metal::sampleBilinear(input, uv[0] + shift, uv[1]);
    const float red = vdtest::metal::sampleBilinear(input, uv[0] + shift + split, uv[1])[0];
    const float blue = vdtest::metal::sampleBilinear(input, uv[0] + shift - split, uv[1])[2];
    return {red, centre[1], blue, centre[3]};
}

struct MosaicSettings
{
    std::int32_t type = 0;
    float strength = 18;
    float alpha = 100;
    QRectF region{0.1, 0.1, 0.1, 0.1};
    // Degrees; none until set.
    float rotation = 0;
    bool rotated = false;
};

std::uint32_t mosaicGrainHash(int x, int y)
{
    std::uint32_t h = std::uint32_t(x) * 1973u + std::uint32_t(y) * 9277u;
    h = (h ^ (h >> 13)) * 0x5bd1e995u;
    return h ^ (h >> 15);
}

std::array<float, 2> mosaicCellCentre(float qx, float qy, float cellWidth, float cellHeight)
{
    return {(std::floor(qx / cellWidth) + 0.5f) * cellWidth,
            (std::floor(qy / cellHeight) + 0.5f) * cellHeight};
}

Rgba mosaicReference(const QImage& input, int x, int y, const MosaicSettings& m)
{
    const float width = float(input.width());
    const float height = float(input.height());
    const Rgba original = vdtest::metal::texel(input, x, y);
    const float px = float(x) + 0.5f;
    const float py = float(y) + 0.5f;
    const float ox = float(m.region.x()) * width;
    const float oy = float(m.region.y()) * height;
    const float ex = float(m.region.width()) * width;
    const float ey = float(m.region.height()) * height;
    const float cx = ox + ex * 0.5f;
    const float cy = oy + ey * 0.5f;
    const float coveredX = effectNodesClamp(std::min(px + 0.5f, ox + ex) - std::max(px - 0.5f, ox));
    const float coveredY = effectNodesClamp(std::min(py + 0.5f, oy + ey) - std::max(py - 0.5f, oy));

    const float angle = m.rotated ? float(double(m.rotation) / 180.0 * 3.141592653589793) : 0.0f;
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float s = std::max(m.strength, 1.0f);
    const float dx = px - cx;
    const float dy = py - cy;
    const float qx = cosine * dx + sine * dy + ex * 0.5f;
    const float qy = -sine * dx + cosine * dy + ey * 0.5f;

    std::array<float, 2> qc{};
    if (m.type == 2) {
        const float lx = s;
        const float ly = 1.7320508f * s;
        const auto a = mosaicCellCentre(qx, qy, lx, ly);
        auto b = mosaicCellCentre(qx - lx * 0.5f, qy - ly * 0.5f, lx, ly);
        b = {b[0] + lx * 0.5f, b[1] + ly * 0.5f};
        const float da = (qx - a[0]) * (qx - a[0]) + (qy - a[1]) * (qy - a[1]);
        const float db = (qx - b[0]) * (qx - b[0]) + (qy - b[1]) * (qy - b[1]);
        qc = da <= db ? a : b;
    } else {
        const float cellWidth = m.type == 5 ? 4 * s : s;
        const float cellHeight = m.type == 6 ? 4 * s : s;
        qc = mosaicCellCentre(qx, qy, cellWidth, cellHeight);
    }
    const float ux = qc[0] - ex * 0.5f;
    const float uy = qc[1] - ey * 0.5f;
    const float sampledX = cx + cosine * ux - sine * uy;
    const float sampledY = cy + sine * ux + cosine * uy;
    Rgba mosaic = vdtest::metal::sampleBilinear(input, sampledX / width, sampledY / height);

    const float r = std::hypot(qx - qc[0], qy - qc[1]);
    if (m.type == 1) {
        const float lit = 0.25f + 0.75f * effectNodesClamp(0.5f * s - r + 0.5f);
        for (int channel = 0; channel < 3; ++channel)
            mosaic[channel] *= lit;
    } else if (m.type == 3) {
        const float f = effectNodesClamp(1.0f - r / (0.75f * s));
        for (int channel = 0; channel < 3; ++channel)
            mosaic[channel] = 0.5f * original[channel] + (mosaic[channel] - 0.5f * original[channel]) * f * f;
    } else if (m.type == 4) {
        const float grain = float(mosaicGrainHash(x, y) & 255u) / 255.0f - 0.5f;
        for (int channel = 0; channel < 3; ++channel)
            mosaic[channel] = effectNodesClamp(mosaic[channel] + grain * 0.12f);
    }
    const float k = coveredX * coveredY * effectNodesClamp(m.alpha / 100.0f);
    Rgba result{};
    for (int channel = 0; channel < 4; ++channel)
        result[channel] = original[channel] + (mosaic[channel] - original[channel]) * k;
    return result;
}

Rgba wipeRightReference(const Rgba& c, int x, QSize size, float progress)
{
    return effectNodesScaled(c, effectNodesClamp(progress * float(size.width()) - float(x)));
}

Rgba verticalOpenReference(const Rgba& c, int y, QSize size, float progress)
{
    const float low = 0.5f * float(size.height()) * (1.0f - progress);
    const float high = 0.5f * float(size.height()) * (1.0f + progress);
    const float row = float(y);
    return effectNodesScaled(c, effectNodesClamp(std::min(row + 1.0f, high) - std::max(row, low)));
}

Rgba shakeReference(const QImage& input, int x, int y, bool horizontal, float progress)
{
    const auto uv = vdtest::metal::pixelCentre(x, y, input.size());
    const float offset = 0.05f * (1.0f - progress) * std::sin(75.398224f * progress);
    return horizontal ? vdtest::metal::sampleBilinear(input, uv[0] - offset, uv[1])
                      : vdtest::metal::sampleBilinear(input, uv[0], uv[1] - offset);
}

Rgba particleReference(const QImage& input, const QImage& particle, int x, int y, float opacity)
{
    const Rgba clip = vdtest::metal::texel(input, x, y);
    if (particle.isNull())
        return clip;
    const auto uv = vdtest::metal::pixelCentre(x, y, input.size());
    const Rgba frame = vdtest::metal::sampleBilinear(particle, uv[0], uv[1]);
    const float k = effectNodesClamp(opacity);
    return {clip[0] + k * frame[0] * (1 - clip[0]), clip[1] + k * frame[1] * (1 - clip[1]),
            clip[2] + k * frame[2] * (1 - clip[2]), clip[3]};
}

struct EffectNodeCase
{
    std::string name;
    std::function<QVMetalImageOutputPtr()> make;
    std::function<Rgba(const QImage& input, int x, int y)> reference;
};

QVMetalImageOutputPtr makeMosaicForTest(const MosaicSettings& m, bool setValues)
{
    auto node = QVMetalImageOutput::make<QVMetalImageMosaicFilter>();
    if (!node || !setValues)
        return node;
    node->setMosaicType(m.type);
    node->setStrength(m.strength);
    node->setAlpha(m.alpha);
    node->setStartX(float(m.region.x()));
    node->setStartY(float(m.region.y()));
    node->setWidth(float(m.region.width()));
    node->setHeight(float(m.region.height()));
    if (m.rotated)
        node->setRotation(m.rotation);
    return node;
}

EffectNodeCase mosaicCase(const std::string& name, const MosaicSettings& m, bool setValues = true)
{
    return {name, [m, setValues] { return makeMosaicForTest(m, setValues); },
            [m](const QImage& input, int x, int y) {
                return mosaicReference(input, x, y, m);
            }};
}

EffectNodeCase glitchCase(std::int64_t frame, float pointOffsetY, float colorOffset)
{
    return {"glitch frame " + std::to_string(frame),
            [frame] {
                auto node = QVMetalImageOutput::make<QVMetalImageGlitchFilter>();
                if (node)
                    node->setRenderIndex(frame);
                return QVMetalImageOutputPtr(node);
            },
            [=](const QImage& input, int x, int y) {
                return glitchReference(input, x, y, QPointF(0, double(pointOffsetY)), colorOffset);
            }};
}

template <class Node>
EffectNodeCase entranceCase(const std::string& name, std::optional<float> progress,
                            std::function<Rgba(const QImage&, int, int)> reference)
{
    return {name,
            [progress] {
                auto node = QVMetalImageOutput::make<Node>();
                if (node && progress)
                    node->setAspectRatio(*progress);
                return QVMetalImageOutputPtr(node);
            },
            std::move(reference)};
}

EffectNodeCase shakeCase(bool horizontal, float progress)
{
    return {std::string(horizontal ? "shaking sideways" : "shaking up and down") + " at " +
                std::to_string(progress),
            [=] {
                auto node = QVMetalImageOutput::make<QVMetalImageShakeFilter>();
                if (node) {
                    node->setIsHorizental(horizontal);
                    node->setAspectRatio(progress);
                }
                return QVMetalImageOutputPtr(node);
            },
            [=](const QImage& input, int x, int y) {
                return shakeReference(input, x, y, horizontal, progress);
            }};
}

EffectNodeCase particleCase(const QImage& particle, float opacity)
{
    return {particle.isNull() ? "particles without a frame" : "particles at " + std::to_string(opacity),
            [=] {
                auto node = QVMetalImageOutput::make<QVMetalImageParticleFilter>();
                if (node) {
                    node->setOpacity(opacity);
                    if (!particle.isNull())
                        node->setInputTexture(engine::texture(particle), 3, nullptr);
                }
                return QVMetalImageOutputPtr(node);
            },
            [=](const QImage& input, int x, int y) {
                return particleReference(input, particle, x, y, opacity);
            }};
}

std::vector<EffectNodeCase> effectNodeCases()
{
    MosaicSettings rotatedSquares;
    rotatedSquares.region = QRectF(0, 0, 1, 1);
    rotatedSquares.strength = 6;
    rotatedSquares.rotation = 90;
    rotatedSquares.rotated = true;
    MosaicSettings circles{1, 8, 80, QRectF(0.1, 0.2, 0.7, 0.6)};
    MosaicSettings hexagons{2, 6, 100, QRectF(0, 0, 1, 1)};
    MosaicSettings bokeh{3, 8, 100, QRectF(0.05, 0.1, 0.8, 0.85)};
    MosaicSettings grain{4, 5, 60, QRectF(0, 0, 1, 1)};
    MosaicSettings horizontal{5, 4, 100, QRectF(0.2, 0, 0.6, 1)};
    MosaicSettings vertical{6, 4, 100, QRectF(0, 0.3, 1, 0.5)};
    vertical.rotation = 30;
    vertical.rotated = true;
    const auto verticalOpen = [](float progress) {
        return [progress](const QImage& input, int x, int y) {
            return verticalOpenReference(vdtest::metal::texel(input, x, y), y, input.size(), progress);
        };
    };
    const QImage particle = vdtest::metal::makeTestImage(29, 17, false, 7);
    return {
        glitchCase(13, 0.9f, 0.05f),
        glitchCase(5, 0.6f, 0.055f),
        glitchCase(-2, 0.5f, 0.02f),
        mosaicCase("square cells turned 90 degrees", rotatedSquares),
        // After a mosaic that bound a rotation: a new one has none.
        mosaicCase("mosaic as loaded", MosaicSettings{}, false),
        mosaicCase("circles", circles),
        mosaicCase("hexagons", hexagons),
        mosaicCase("bokeh", bokeh),
        mosaicCase("grain", grain),
        mosaicCase("horizontal cells", horizontal),
        mosaicCase("vertical cells turned 30 degrees", vertical),
        entranceCase<QVMetalImageVerticleOpeningFilter>("vertical open as loaded", std::nullopt,
                                                        verticalOpen(0.001f)),
        entranceCase<QVMetalImageVerticleOpeningFilter>("vertical open half way", 0.5f, verticalOpen(0.5f)),
        // After a node that bound a progress: without one the picture shows whole.
        entranceCase<QVMetalImageOpening02>(
            "wipe right without progress", std::nullopt,
            [](const QImage& input, int x, int y) { return vdtest::metal::texel(input, x, y); }),
        entranceCase<QVMetalImageOpening02>("wipe right at 0.37", 0.37f,
                                            [](const QImage& input, int x, int y) {
                                                return wipeRightReference(vdtest::metal::texel(input, x, y),
                                                                          x, input.size(), 0.37f);
                                            }),
        shakeCase(true, 0.3f),
        shakeCase(false, 0.55f),
        particleCase(particle, 0.85f),
        particleCase(QImage(), 1.0f),
    };
}

} // namespace

TEST(EffectNodes, KernelsMatchTheirFormulas)
{
    VD_REQUIRE_METAL_DEVICE();
    for (const QSize size : {QSize(37, 23), QSize(1920, 1080)}) {
        const QImage input = vdtest::metal::makeTestImage(size.width(), size.height(), true);
        for (const EffectNodeCase& nodeCase : effectNodeCases()) {
            SCOPED_TRACE(nodeCase.name + " at " + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()));
            const QVMetalImageOutputPtr node = nodeCase.make();
            ASSERT_TRUE(node);
            const QImage expected =
                vdtest::metal::cpuImage(size, [&](int x, int y) { return nodeCase.reference(input, x, y); });
            EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), expected));
        }
    }
}

TEST(EffectNodes, GlitchFrameNumbersPickTheirRowOfTheCycle)
{
    VD_REQUIRE_METAL_DEVICE();
    auto node = QVMetalImageOutput::make<QVMetalImageGlitchFilter>();
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->offsetBuffer());
    EXPECT_FALSE(node->colorOffsetBuffer());

    const struct
    {
        std::int64_t frame;
        float pointOffsetY;
        float colorOffset;
    } rows[] = {
        {0, 1.0f, 0.0f},    {9, 1.0f, 0.0f},     {13, 0.9f, 0.05f}, {1, 0.965f, 0.03f},
        {-1, 0.5f, 0.025f}, {-10, 0.5f, 0.025f}, {-9, 1.0f, 0.0f},  {-4, 0.6f, 0.055f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("frame " + std::to_string(row.frame));
        node->setRenderIndex(row.frame);
        EXPECT_EQ(node->renderIndex(), row.frame);
        EXPECT_EQ(node->pointOffset(), QPointF(0, double(row.pointOffsetY)));
        EXPECT_EQ(node->colorOffset(), row.colorOffset);
        EXPECT_EQ(node->offsetBuffer()->length(), 8u);
        EXPECT_EQ(vdtest::metal::floatAt(node->offsetBuffer(), 0), 0.0f);
        EXPECT_EQ(vdtest::metal::floatAt(node->offsetBuffer(), 4), row.pointOffsetY);
        EXPECT_EQ(vdtest::metal::floatAt(node->colorOffsetBuffer(), 0), row.colorOffset);
    }
    // The table's single-precision value reaches the point widened.
    node->setRenderIndex(1);
    EXPECT_EQ(node->pointOffset().y(), double(0.965f));
    EXPECT_NE(node->pointOffset().y(), 0.965);
}

TEST(EffectNodes, MosaicLoadValuesRotationAndType)
{
    VD_REQUIRE_METAL_DEVICE();
    auto node = QVMetalImageOutput::make<QVMetalImageMosaicFilter>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->mosaicType(), 0);
    ASSERT_TRUE(node->buffer());
    EXPECT_EQ(node->buffer()->length(), 4u);
    EXPECT_EQ(vdtest::metal::int32At(node->buffer(), 0), 0);
    EXPECT_EQ(vdtest::metal::floatAt(node->strengthBuffer(), 0), 18.0f);
    EXPECT_EQ(vdtest::metal::floatAt(node->alphaBuffer(), 0), 100.0f);
    for (const auto& buffer :
         {node->startXBuffer(), node->startYBuffer(), node->widthBuffer(), node->heightBuffer()})
        EXPECT_EQ(vdtest::metal::floatAt(buffer, 0), 0.1f);
    EXPECT_TRUE(node->autoSize());
    EXPECT_FALSE(node->radianBuffer());

    node->setRotation(90);
    EXPECT_EQ(node->rotation(), 90.0f);
    EXPECT_EQ(double(vdtest::metal::floatAt(node->radianBuffer(), 0)), 1.5707963705062866);

    const auto typeBuffer = node->buffer();
    node->setMosaicType(6);
    EXPECT_EQ(node->buffer(), typeBuffer);
    EXPECT_EQ(vdtest::metal::int32At(typeBuffer, 0), 6);
}

TEST(EffectNodes, EntranceAnimationsLoadTheirProgressAndDirection)
{
    VD_REQUIRE_METAL_DEVICE();
    auto vertical = QVMetalImageOutput::make<QVMetalImageVerticleOpeningFilter>();
    auto wipe = QVMetalImageOutput::make<QVMetalImageOpening02>();
    auto shake = QVMetalImageOutput::make<QVMetalImageShakeFilter>();
    ASSERT_TRUE(vertical && wipe && shake);

    EXPECT_EQ(vdtest::metal::floatAt(vertical->aspectRatioBuffer(), 0), 0.001f);
    EXPECT_FALSE(wipe->aspectRatioBuffer());
    EXPECT_FALSE(shake->aspectRatioBuffer());
    for (const QVMetalImageOutputPtr& node :
         {QVMetalImageOutputPtr(vertical), QVMetalImageOutputPtr(wipe), QVMetalImageOutputPtr(shake)})
        EXPECT_TRUE(node->autoSize());

    EXPECT_TRUE(shake->isHorizental());
    ASSERT_TRUE(shake->horizentalBuffer());
    EXPECT_EQ(shake->horizentalBuffer()->length(), 1u);
    EXPECT_EQ(vdtest::metal::byteAt(shake->horizentalBuffer(), 0), 1);
    shake->setIsHorizental(false);
    EXPECT_EQ(shake->horizentalBuffer()->length(), 1u);
    EXPECT_EQ(vdtest::metal::byteAt(shake->horizentalBuffer(), 0), 0);

    wipe->setAspectRatio(0.25f);
    EXPECT_EQ(vdtest::metal::floatAt(wipe->aspectRatioBuffer(), 0), 0.25f);
}

TEST(EffectNodes, ParticleFramesArriveAtLocationThreeBesideTheClip)
{
    VD_REQUIRE_METAL_DEVICE();
    auto node = QVMetalImageOutput::make<QVMetalImageParticleFilter>();
    ASSERT_TRUE(node);
    EXPECT_EQ(vdtest::metal::floatAt(node->buffer(), 0), 1.0f);

    const auto clip = QVMetalImageInput::initWithImage(vdtest::metal::makeTestImage(8, 6));
    const auto particles = QVMetalImageInput::initWithImage(vdtest::metal::makeTestImage(5, 4));
    ASSERT_TRUE(clip && particles);
    clip->addTarget(node);
    EXPECT_EQ(node->inputTexture1(), clip->outputTexture());
    EXPECT_FALSE(node->particleTexture());

    particles->addTarget(node, 3);
    EXPECT_EQ(node->particleTexture(), particles->outputTexture());
    EXPECT_EQ(node->inputTexture1(), clip->outputTexture());
    EXPECT_FALSE(node->inputTexture2());
    EXPECT_FALSE(node->inputTexture3());

    // The last frame stays until the next one arrives.
    particles->removeTarget(node);
    EXPECT_EQ(node->particleTexture(), particles->outputTexture());
}

TEST(EffectNodes, NewPerSetValuesLeaveTheBuffersOfEncodedFramesAlone)
{
    VD_REQUIRE_METAL_DEVICE();
    auto glitch = QVMetalImageOutput::make<QVMetalImageGlitchFilter>();
    auto mosaic = QVMetalImageOutput::make<QVMetalImageMosaicFilter>();
    auto wipe = QVMetalImageOutput::make<QVMetalImageOpening02>();
    auto vertical = QVMetalImageOutput::make<QVMetalImageVerticleOpeningFilter>();
    auto shake = QVMetalImageOutput::make<QVMetalImageShakeFilter>();
    auto particle = QVMetalImageOutput::make<QVMetalImageParticleFilter>();
    ASSERT_TRUE(glitch && mosaic && wipe && vertical && shake && particle);

    using Buffer = platform::metal::BufferPtr;
    const struct
    {
        std::string name;
        std::function<Buffer()> buffer;
        std::function<void(float)> set;
    } parameters[] = {
        {"glitch point offset", [&] { return glitch->offsetBuffer(); },
         [&](float v) {
             glitch->setPointOffset(QPointF(v, v));
         }},
        {"glitch colour offset", [&] { return glitch->colorOffsetBuffer(); },
         [&](float v) {
             glitch->setColorOffset(v);
         }},
        {"mosaic strength", [&] { return mosaic->strengthBuffer(); },
         [&](float v) {
             mosaic->setStrength(v);
         }},
        {"mosaic alpha", [&] { return mosaic->alphaBuffer(); },
         [&](float v) {
             mosaic->setAlpha(v);
         }},
        {"mosaic start x", [&] { return mosaic->startXBuffer(); },
         [&](float v) {
             mosaic->setStartX(v);
         }},
        {"mosaic start y", [&] { return mosaic->startYBuffer(); },
         [&](float v) {
             mosaic->setStartY(v);
         }},
        {"mosaic width", [&] { return mosaic->widthBuffer(); },
         [&](float v) {
             mosaic->setWidth(v);
         }},
        {"mosaic height", [&] { return mosaic->heightBuffer(); },
         [&](float v) {
             mosaic->setHeight(v);
         }},
        {"mosaic rotation", [&] { return mosaic->radianBuffer(); },
         [&](float v) {
             mosaic->setRotation(v);
         }},
        {"wipe progress", [&] { return wipe->aspectRatioBuffer(); },
         [&](float v) {
             wipe->setAspectRatio(v);
         }},
        {"vertical open progress", [&] { return vertical->aspectRatioBuffer(); },
         [&](float v) {
             vertical->setAspectRatio(v);
         }},
        {"shake progress", [&] { return shake->aspectRatioBuffer(); },
         [&](float v) {
             shake->setAspectRatio(v);
         }},
        {"shake direction", [&] { return shake->horizentalBuffer(); },
         [&](float v) {
             shake->setIsHorizental(v > 0.5f);
         }},
        {"particle opacity", [&] { return particle->buffer(); },
         [&](float v) {
             particle->setOpacity(v);
         }},
    };
    for (const auto& parameter : parameters) {
        SCOPED_TRACE(parameter.name);
        parameter.set(0.25f);
        const Buffer encoded = parameter.buffer();
        ASSERT_TRUE(encoded);
        const QByteArray encodedBytes = encoded->contents();
        parameter.set(0.75f);
        EXPECT_NE(parameter.buffer(), encoded);
        EXPECT_EQ(encoded->contents(), encodedBytes);
        EXPECT_NE(parameter.buffer()->contents(), encodedBytes);
    }
}
