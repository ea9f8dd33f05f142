#pragma once

#include "inkpane/InkpaneExport.h"

namespace inkpane {

// The names through which the canvas renderer feeds its shader programs. A host
// that hands the renderer shader texts of its own declares these. The
// position, texture coordinate and centre are vertex attributes (the centre
// comes with each corner, so that many quads draw in one call); the other
// names beginning with "a_" are uniforms, and the renderer never sets the
// colour.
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
