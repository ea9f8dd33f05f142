#include "engine/model/QVTextAttributes.h"

namespace engine {

Qt::Alignment QVParagraphStyle::qtAlignment() const
{
    switch (alignment) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    case 3:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

QFont QVTextAttributes::drawingFont() const
{
    QFont drawn = font;
    drawn.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    drawn.setUnderline(underlineStyle == QLatin1String("1"));
    // Unhinted advances are the font's own at every size, so that the lines
    // break alike at every scale.
    drawn.setHintingPreference(QFont::PreferNoHinting);
    return drawn;
}

} // namespace engine
