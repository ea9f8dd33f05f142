#pragma once

#include "inkpane/InkpaneExport.h"

namespace inkpane {

// The names through which the canvas renderer feeds its shader programs. A host
// that hands the renderer shader texts of its own declares these. The names
// beginning with "a_" other than the position and texture coordinate are
// uniforms, not vertex attributes; the renderer never sets the colour.
INKPANE_EXPORT extern const char kImageRenderShaderAttributePosition[];
INKPANE_EXPORT extern const char kImageRenderShaderAttributeTextureCoord[];
INKPANE_EXPORT extern const char kImageRenderShaderAttributeCenter[];
INKPANE_EXPORT extern const char kImageRenderShaderAttributeFlip[];
INKPANE_EXPORT extern const char kImageRenderShaderAttributeRadian[];
INKPANE_EXPORT extern const char kImageRenderShaderAttributeRenderColor[];
INKPANE_EXPORT extern const char kImageRenderShaderUniformViewSize[];
INKPANE_EXPORT extern const char kImageRenderShaderUniformBGTextureSize[];
INKPANE_EXPORT extern const char kImageRenderShaderUniformOpacity[];
INKPANE_EXPORT extern const char kImageRenderShaderUniformBGTexture[];
INKPANE_EXPORT extern const char kImageRenderShaderUniformLineTexture[];
INKPANE_EXPORT extern const char kImageRenderShaderUniformSubLineTexture[];
INKPANE_EXPORT extern const char kImageRenderShaderUniformNeedSubLine[];

} // namespace inkpane
