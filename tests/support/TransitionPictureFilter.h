#pragma once

#include "engine/render/PVTransitionFragmentString.h"

#include "platform/gl/ShaderDialect.h"
#include "platform/gl/VitrelFilter.h"

#include <QRectF>
#include <QSize>
#include <QVector4D>

#include <memory>

namespace vdtest {

// A transition's picture-variant shader as a filter at `progress`, drawing
// for an output of `size` the picture placed at `frame` (fractions of the
// output from its bottom left; the whole output by default), at full opacity
// with no background, rotation or mirror. Every uniform is set: filters of
// one text share their program, and with it the values another filter left.
inline std::shared_ptr<platform::gl::VitrelFilter>
transitionPictureFilter(int type, float progress, QSize size, const QRectF& frame = QRectF(0, 0, 1, 1))
{
    const QString text =
        engine::PVTransitionFragmentString::fragmentShaderStringForTransitionType(type, false);
    auto filter = std::make_shared<platform::gl::VitrelFilter>(platform::gl::coreProfileFragmentShader(text));
    filter->setSize(QSizeF(size), QStringLiteral("coordSize"));
    filter->setSize(QSizeF(1, 1), QStringLiteral("scal"));
    filter->setSize(QSizeF(frame.x(), frame.y()), QStringLiteral("centerAspect"));
    filter->setSize(frame.size(), QStringLiteral("scaleAspect"));
    filter->setFloat(progress, QStringLiteral("aspectValue"));
    filter->setFloat(1.0f, QStringLiteral("opacity"));
    filter->setFloatVec4(QVector4D(0, 0, 0, 0), QStringLiteral("bgColor"));
    filter->setInteger(1, QStringLiteral("isProcessImage"));
    filter->setFloat(0.0f, QStringLiteral("blurRadius"));
    filter->setFloat(0.0f, QStringLiteral("rotate"));
    for (const char* flag : {"aspectCount", "rotateImage", "isHorizontalMirror", "isVerticalMirror",
                             "isEmptyTexture", "isOnlyShowBG"})
        filter->setInteger(0, QString::fromLatin1(flag));
    return filter;
}

} // namespace vdtest
