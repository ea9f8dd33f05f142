#pragma once

#include "inkpane/InkpaneExport.h"

namespace inkpane {

// The names through which the line renderer feeds its shader programs. A host
// that hands the renderer shader texts of its own declares these. Every value
// of a stamp is a vertex attribute, given with each of its corners so that a
// batch of stamps draws in one call: the names beginning with "a_", and
// u_roundness, u_rand and u_flow. The other names are uniforms. A brush with
// a mask draws with the fragment text built again with LINE_MASK defined
// after its version line; u_useMask says the same to a text that tests it.
INKPANE_EXPORT extern const char kLineRenderShaderAttributePosition[];
INKPANE_EXPORT extern const char kLineRenderShaderAttributeTexCoord[];
INKPANE_EXPORT extern const char kLineRenderShaderAttributeCenter[];
INKPANE_EXPORT extern const char kLineRenderShaderAttributePointSize[];
INKPANE_EXPORT extern const char kLineRenderShaderAttributeColor[];
INKPANE_EXPORT extern const char kLineRenderShaderAttributeFlip[];
INKPANE_EXPORT extern const char kLineRenderShaderAttributeRadian[];
INKPANE_EXPORT extern const char kLineRenderShaderUniformViewSize[];
INKPANE_EXPORT extern const char kLineRenderShaderUniformRoundness[];
INKPANE_EXPORT extern const char kLineRenderShaderUniformBrushTexture[];
INKPANE_EXPORT extern const char kLineRenderShaderUniformUseColorFul[];
INKPANE_EXPORT extern const char kLineRenderShaderUniformHueTingle[];
INKPANE_EXPORT extern const char kLineRenderShaderSaturationTingle[];
INKPANE_EXPORT extern const char kLineRenderShaderBrightnessTingle[];
INKPANE_EXPORT extern const char kLineRenderShaderRandValue[];
INKPANE_EXPORT extern const char kLineRenderShaderUniformFlow[];
INKPANE_EXPORT extern const char kLineRenderShaderUniformNeedMask[];
INKPANE_EXPORT extern const char kLineRenderShaderUniformMaskTexture[];
INKPANE_EXPORT extern const char kLineRenderShaderUniformMaskSize[];
INKPANE_EXPORT extern const char kLineRenderShaderUniformMaskBaseCoord[];

} // namespace inkpane
