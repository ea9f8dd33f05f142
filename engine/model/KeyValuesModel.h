#pragma once

#include "engine/model/QVKeyFramesPoint.h"

#include <QPointF>
#include <QRectF>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace engine {

class QVSource;

// What a clip's anchor, position, scale, rotation, opacity, volume or crop is
// at a time, and the recording of key frames when the user changes one.
// Keeps no state: everything lives in the source, its parameters and its
// key-frame lists. Times are seconds from the source's start; types are those
// of QVKeyFramesParameter::KeyFrameType.
//
// Reading: a key frame within the same tenth of a second gives its own value;
// otherwise values are interpolated linearly between neighbours, held before
// the first and after the last key frame, and without key frames the
// source's static value is used. The volume of audio and video sources is
// faded in and out by their fade lengths (not at a key frame's own tenth).
//
// Values to record travel as QVariant: a QPointF (types 1-3), a QRectF
// (crop) or a number. Calls run on the caller's thread without locking.
class KeyValuesModel
{
public:
    using SourcePtr = std::shared_ptr<QVSource>;

    // Rotation, opacity or volume; 0 for other types.
    static double fetchKeyValue(const SourcePtr& source, std::int64_t type, double currentTime);
    // Anchor, position or scale; the zero point for other types.
    static QPointF fetchKeyValuePoint(const SourcePtr& source, std::int64_t type, double currentTime);
    // Crop; the zero rectangle for other types.
    static QRectF fetchKeyValueRect(const SourcePtr& source, std::int64_t type, double currentTime);
    // The source's rectangle in project pixels before rotation: its position,
    // less the anchor when asked, scaled, and cropped when a crop is set.
    static QRectF fetchBeforeRotatePointWithSource(const SourcePtr& source, double currentTime,
                                                   bool isContainAnchor);
    // A new point holding every value at that time (time and mask 0).
    static QVKeyFramesPointPtr fetchKeyFramesWithSource(const SourcePtr& source, double currentTime);
    // "anchorPoint", "position", "scale" (QPointF) and "rotation", "opacity",
    // "volume" (double) at that time.
    static QVariantMap fetchKeySource(const SourcePtr& source, double currentTime);

    // Records one property: with `isForcedAdd` or when the property already
    // has key frames, a key frame at that time (replacing one in the same
    // tenth); otherwise the value becomes the static one. Nothing for a
    // source that takes no transform. Returns the point it made.
    static QVKeyFramesPointPtr setKeyFrameParameterWithValue(const QVariant& value, const SourcePtr& source,
                                                             std::int64_t type, double time,
                                                             bool isForcedAdd);
    // Records the components of a composite point by kind (10 transform, 11
    // crop, 12 audio, or a single property type) and merges it into the
    // master list.
    static void setKeyFrameParameterTime(double time, const SourcePtr& source, std::int64_t type,
                                         const QVKeyFramesPointPtr& keyframesPoint, bool isForcedAdd);

    // The fade factor of a source's volume at a time: t / head length during
    // the fade-in, remaining time / tail length during the fade-out, else 1
    // (always 1 for sources other than audio and video).
    static double fadeFactor(const QVSource& source, double currentTime);
};

} // namespace engine
