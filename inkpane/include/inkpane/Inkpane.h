#pragma once

#include "inkpane/InkpaneExport.h"

#include <QString>

// The library's version, and where it finds the host's resources: the
// shader texts of "Shaders.bundle" and the tip images of "Texture.bundle".
extern "C" INKPANE_EXPORT const double InkpaneVersionNumber;
extern "C" INKPANE_EXPORT const unsigned char InkpaneVersionString[];

namespace inkpane {

// The host hands its resource folder over once at start. Until it does, the
// folder "resources" beside the executable is used.
INKPANE_EXPORT void InkpaneSetResourceFolder(const QString& folder);
INKPANE_EXPORT QString InkpaneResourceFolder();

// The path of the resource `name` ("Shaders.bundle/Line_Mac.vsh") in the
// host's resource folder, or an empty string when there is no such file.
INKPANE_EXPORT QString InkpaneResourcePath(const QString& name);

} // namespace inkpane
