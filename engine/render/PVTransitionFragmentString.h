#pragma once

#include <QPointF>
#include <QString>

namespace engine {

// Writes the fragment shader that draws a clip's picture on the OpenGL path:
// its transition, its placement in the output, its opacity and the
// background around it. The text is versionless GLSL in the older desktop
// dialect; consumers compile it through platform::gl's dialect rewrite with
// the framework's standard vertex shader. Two variants: the output view's
// (pixel positions from gl_FragCoord) and the picture filter's (from the
// texture coordinate).
class PVTransitionFragmentString
{
public:
    // The complete shader for a transition type; types outside 1 to 49 get
    // the default shader.
    static QString fragmentShaderStringForTransitionType(int type, bool isShaderGPUView);
    // The picture filter's shader for a transition type that reads no mask,
    // reading the picture from the three planes of a YUV 4:2:0 picture
    // (inputs 1 to 3) with the decoder's conversion.
    static QString planarFragmentShaderStringForTransitionType(int type);

    bool isGPUViewShader = false;

    // Fixed pieces: the uniforms, the varying and the shared functions.
    static QString fragmentShaderHeader();
    // readPicture(sampler, at): every read of the picture goes through it.
    static QString readPicture();
    static QString readPlanarPicture();
    static QString sampleTextureColor();
    static QString mappingPosition();
    static QString readColorFromTexturesByRotated();
    static QString backgroundBlurRadius();
    // The background blur samples a square of (4.8 x radius + 1) texels a
    // side for every pixel; whoever sets the "blurRadius" uniform passes the
    // radius through here, so that a pixel takes at most 40 x 40 samples
    // (radius 8.125) and a negative radius blurs nothing.
    static float boundedBlurRadius(float blurRadius);
    static QString backgroundFillColor();
    static QString readPixels();
    // Extra functions, added by the families that use them.
    static QString mappingTheRecentColor();
    static QString angleMethodString();
    static QString isInsideTriangle();
    static QString intersert();
    // The triangle-weighted blur loop of the two motion blurs.
    static QString motionBlurCodeWithStep(QPointF step);

    QString gidParameterString() const;
    QString textureSampleStringWithIsFillBG(bool isFillBG) const;

    QString defaultFragmentShaderString() const;
    QString brightnessFragmentShaderString() const;
    QString brightnessBlackFragmentShaderString() const;
    QString alphaFragmentShaderString() const;
    QString radialFragmentShaderString() const;
    QString scrollLeftFragmentShaderString() const;
    QString scrollRightFragmentShaderString() const;
    QString motionBlurVFragmentShaderString() const;
    QString motionBlurHFragmentShaderString() const;
    QString gradientBlurFragmentShaderString() const;
    QString circleFragmentShaderString() const;
    QString sectorFragmentSharedString() const;
    QString waterRippleFragmentShaderString() const;
    QString rotateBlurFragmentShaderString() const;
    QString blurryCrossFragmentShaderStringWithType(int type) const;
    QString blurryRollFragmentShaderStringWithType(int type) const;
    QString evaporateFragmentShaderStringWithType(int type) const;
    QString polkaDatFragmentShaderString() const;

    QString colMergeRippleFragmentShaderString() const;
    QString colSplitFragmentShaderString() const;
    QString colSplit2FragmentShaderString() const;
    QString colWhiskFragmentShaderString() const;
    QString crossWhiskFragmentShaderString() const;
    QString crossShutter1FragmentShaderString() const;
    QString crossShutter2FragmentShaderString() const;
    QString gridZoomInFragmentShaderString() const;
    QString gridZoomOutFragmentShaderString() const;
    QString moveRectangle1FragmentShaderString() const;
    QString moveRectangle2FragmentShaderString() const;
    QString pinwheelFragmentShaderString() const;
    QString linearWipeFragmentShaderString() const;
    QString linearWipeDownFragmentShaderString() const;
    QString linearWipeRightFragmentShaderString() const;
    QString skewLeftMergeFragmentShaderString() const;
    QString skewLeftSplitFragmentShaderString() const;
    QString skewRightMergeFragmentShaderString() const;
    QString skewRightSplitFragmentShaderString() const;
    QString rowMergeFragmentSharderString() const;
    QString rowSplitFragmentShaderString() const;
    QString rowSplit2FragmentShaderString() const;
    QString rowWhiskFragmentShaderString() const;
    QString rollAnticlockwiseFragmentShaderString() const;
    QString rollClockwiseFragmentShaderString() const;

    // Which extra functions a shader carries, written in this order.
    enum Extra {
        NoExtras = 0,
        WithAngle = 1,
        WithMappingTheRecentColor = 2,
        WithTriangle = 4,
        WithIntersert = 8,
    };
    enum class Prologue { Filled, Plain, Own };

private:
    // Header, extras, "void main(){", the prologue and the body (which ends
    // the shader).
    QString assembled(int extras, Prologue prologue, const QString& body) const;
};

} // namespace engine
