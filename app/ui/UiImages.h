#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace app {

// The images of the interface, drawn for this program and kept as SVG or PNG
// files in the resources' "images" folder. A name may carry the extension its
// callers know it by ("ic_checkbox_nor.pdf"): the file of the same base name
// is used.
//
// Main thread only.
class UiImages
{
public:
    // The image file for `name`, or an empty string.
    static QString path(const QString& name);
    static bool exists(const QString& name);
    // The image at `size` (its own size when `size` is empty) for the given
    // device pixel ratio; a null pixmap for an unknown name.
    static QPixmap pixmap(const QString& name, const QSize& size = {}, qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString& name);
    // The image's own size in points, empty for an unknown name.
    static QSize naturalSize(const QString& name);
};

} // namespace app
