#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <utility>

namespace engine {

// Values of the picture shader (PVTransitionFragmentString) that a variant
// built for one frame holds as constants: (uniform name, GLSL value) pairs.
// The compiler then drops the branches they rule out, which both render
// paths would otherwise run for every pixel.
using RenderPictureConstants = QList<std::pair<QString, QString>>;

// The settings of a clip's placement that decide its variant.
struct RenderPictureSwitches
{
    bool isHorizontalMirror = false;
    bool isVerticalMirror = false;
    bool isEmptyTexture = false;
    bool isOnlyShowBG = false;
    float rotate = 0;
    float blurRadius = 0;
    float opacity = 1;
    QColor bgColor{0, 0, 0, 0};
};

// The constants of the variant that draws with the settings: the scale and
// the switches, and a turn, a background blur, a fade and a background
// colour that leave the picture as it is. Any other value stays a uniform,
// so that a key-framed turn or fade needs one variant only.
RenderPictureConstants renderPictureFrameConstants(const RenderPictureSwitches& switches);

// Text that names the constants, for telling variants apart.
QString renderPictureConstantsKey(const RenderPictureConstants& constants);

// The fragment shader with each uniform named in `constants` declared as
// that constant instead; empty when a constant names no plain uniform of it.
QString renderPictureShaderWithConstants(const QString& fragmentShader, const RenderPictureConstants& constants);

} // namespace engine
