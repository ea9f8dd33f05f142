#pragma once

#include "inkpane/InkpaneExport.h"

namespace inkpane {

// The names through which the smudge renderer feeds its two shader programs.
// "a_position", "a_texCoord" and "a_bgCoord" are vertex attributes; the other
// names beginning with "a_" are uniforms. kSmudgeRenderShaderUniformOpacity is
// declared for shader texts that want it; the renderer does not set it.
INKPANE_EXPORT extern const char kSmudgeRenderShaderAttributePosition[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderAttributeTexCoord[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderAttributeBGCoord[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderAttributeCenter[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderAttributePointSize[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderAttributeColor[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderAttributeFlip[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderAttributeRadian[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderUniformViewSize[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderUniformBrushTexture[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderUniformBGTexture[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderUniformRoundness[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderUniformFlow[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderUniformUseColorFul[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderUniformOpacity[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderUniformMoistQuantity[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderUniformLoadQuantity[];
INKPANE_EXPORT extern const char kSmudgeRenderShaderUniformMixQuantity[];

} // namespace inkpane
