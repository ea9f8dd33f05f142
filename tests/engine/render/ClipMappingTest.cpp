#include "engine/render/QVClipMapping.h"

#include "engine/model/QVCropFilter.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVSourceParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using engine::QVClipMapping;
using engine::QVKeyFramesPoint;
using engine::QVSource;

namespace {

std::shared_ptr<QVKeyFramesPoint> clipMappingPointAt(double time, QPointF value)
{
    auto point = std::make_shared<QVKeyFramesPoint>();
    point->setTime(time);
    point->setValuePoint(value);
    return point;
}

engine::QVKeyFramesParameter& clipMappingKeyFrames(const std::shared_ptr<QVSource>& source)
{
    return *source->parameter()->keyFramesParameter();
}

// The largest difference between the two rectangles' coordinates.
double clipMappingError(const QRectF& actual, const QRectF& expected)
{
    return std::max({std::abs(actual.x() - expected.x()), std::abs(actual.y() - expected.y()),
                     std::abs(actual.width() - expected.width()), std::abs(actual.height() - expected.height())});
}

// A 960 x 540 clip moving from the project's origin to (960, 540) over 2 s.
void clipMappingMoving(const std::shared_ptr<QVSource>& source)
{
    source->setBaseFrame({0, 0, 960, 540});
    clipMappingKeyFrames(source).setPositionArray({clipMappingPointAt(0, {0, 0}), clipMappingPointAt(2, {960, 540})});
}

} // namespace

TEST(ClipMapping, RectangleInPartsOfTheContainerFromKeyFrames)
{
    // A 1920 x 1080 project shown in a 960 x 540 container at scale 0.5.
    const QSizeF container(960, 540);
    const QSizeF half(0.5, 0.5);
    struct Case
    {
        const char* name;
        std::function<void(const std::shared_ptr<QVSource>&)> setUp;
        double time;
        QRectF expected;
    };
    const Case cases[] = {
        {"a clip over the whole project", [](const auto& s) { s->setBaseFrame({0, 0, 1920, 1080}); }, 0,
         QRectF(0, 0, 1, 1)},
        {"a quarter-size clip in the middle", [](const auto& s) { s->setBaseFrame({480, 270, 960, 540}); }, 3,
         QRectF(0.25, 0.25, 0.5, 0.5)},
        {"scaled, anchored",
         [](const auto& s) {
             s->setBaseFrame({480, 270, 960, 540});
             s->setScalePoint({0.5, 2});
             s->parameter()->setAnchorPoint({96, 54});
         },
         0, QRectF(0.2, 0.2, 0.25, 1)},
        {"position key frames, half way", clipMappingMoving, 1, QRectF(0.25, 0.25, 0.5, 0.5)},
        {"position key frames, held after the last", clipMappingMoving, 5, QRectF(0.5, 0.5, 0.5, 0.5)},
        {"scale key frames, a quarter of the way",
         [](const auto& s) {
             s->setBaseFrame({0, 0, 1920, 1080});
             clipMappingKeyFrames(s).setScaleArray({clipMappingPointAt(0, {1, 1}), clipMappingPointAt(4, {0, 0.5})});
         },
         1, QRectF(0, 0, 0.75, 0.875)},
        {"cropped to its right half",
         [](const auto& s) {
             s->setBaseFrame({0, 0, 1920, 1080});
             const auto& crop = s->parameter()->renderParameter()->cropFilter();
             crop->setCropRect({0.5, 0, 0.5, 1});
             crop->setCropType(1);
         },
         0, QRectF(0.5, 0, 0.5, 1)},
    };
    const QVClipMapping mapping;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = QVSource::create();
        c.setUp(source);
        const QRectF actual = mapping.mappingRectWithSource(source, half, container, c.time);
        EXPECT_LT(clipMappingError(actual, c.expected), 1e-9) << actual.x() << " " << actual.y() << " "
                                                              << actual.width() << " " << actual.height();
    }
}

TEST(ClipMapping, ScaleGoesWithTheContainerAndBadInputGivesTheZeroRectangle)
{
    const auto source = QVSource::create();
    source->setBaseFrame({480, 270, 960, 540});
    const QVClipMapping mapping;
    // The same clip in a container twice as large at twice the scale.
    EXPECT_LT(clipMappingError(mapping.mappingRectWithSource(source, {1, 1}, {1920, 1080}, 0),
                               QRectF(0.25, 0.25, 0.5, 0.5)),
              1e-9);
    // Unequal scales stretch each axis on its own.
    EXPECT_LT(clipMappingError(mapping.mappingRectWithSource(source, {1, 0.5}, {1920, 1080}, 0),
                               QRectF(0.25, 0.125, 0.5, 0.25)),
              1e-9);
    EXPECT_EQ(mapping.mappingRectWithSource(nullptr, {1, 1}, {1920, 1080}, 0), QRectF());
    EXPECT_EQ(mapping.mappingRectWithSource(source, {1, 1}, {0, 1080}, 0), QRectF());
    EXPECT_EQ(mapping.mappingRectWithSource(source, {1, 1}, {1920, 0}, 0), QRectF());
}
