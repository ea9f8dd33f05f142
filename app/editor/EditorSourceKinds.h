#pragma once

#include "engine/model/QVSource.h"

#include <QString>

namespace app {

// How the editor tells its sources apart where the model's kinds are not
// enough: the clips that make up the picture, and the shapes and drawings
// that are both pictures of sub-kind 3, told apart by the custom parameter
// the shape and drawing canvases give them.
//
// Main thread only, like the sources it reads.
class EditorSourceKinds
{
public:
    // The custom parameter's key and its two values.
    static inline const QString kImageCustomTypeKey = QStringLiteral("kImageCustomTypeKey");
    static inline const QString kImageShapeType = QStringLiteral("kImageShapeType");
    static inline const QString kImageDrawType = QStringLiteral("kImageDrawType");
    // Where a drawing or shape made by the editor keeps its picture file.
    static inline const QString kImageSavePathKey = QStringLiteral("kImageSavePathKey");
    // The image sub-kind the drawing canvas takes key-frame changes of.
    static constexpr std::int32_t kDrawingCanvasSubType = 4;

    // A video, or a picture used as a clip: placed on the clip rows by
    // whoever adds it, and shown by the canvas's clip layer.
    static bool isMainClip(const engine::QVSource& source);
    // The custom parameter's "kImageCustomTypeKey" of an image; empty for
    // any other kind.
    static QString imageCustomType(const engine::QVSource& source);
    static bool isShape(const engine::QVSource& source) { return imageCustomType(source) == kImageShapeType; }
    static bool isDrawing(const engine::QVSource& source) { return imageCustomType(source) == kImageDrawType; }
    static bool isImageOfSubType(const engine::QVSource& source, std::int32_t subType)
    {
        return source.sourceType() == engine::QVSource::ImageSource && source.subType() == subType;
    }
};

} // namespace app
