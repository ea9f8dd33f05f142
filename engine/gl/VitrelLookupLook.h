#pragma once

#include "platform/gl/VitrelFilterGroup.h"
#include "platform/gl/VitrelLookupFilter.h"
#include "platform/gl/VitrelPicture.h"

#include <QString>

#include <memory>

namespace engine {

// One of the engine's colour looks on the OpenGL path: a filter group around
// a lookup filter whose colour table is the bundle image
// "DuvivIDISource.bundle/lookup_<look name>.png". The group's input reaches
// the lookup filter's first input. Without the table (logged) or without
// OpenGL the look draws nothing.
class VitrelLookupLook : public platform::gl::VitrelFilterGroup
{
public:
    explicit VitrelLookupLook(const QString& lookName);

    // False when the table could not be loaded.
    bool hasLookupTable() const { return m_lookupImageSource != nullptr; }

private:
    std::shared_ptr<platform::gl::VitrelPicture> m_lookupImageSource;
};

} // namespace engine
